// The game's screen: the picture it draws and every point it reads are in these pixels,
// whatever the size of the window or the desktop that shows them.
#pragma once

#include <cstdint>

enum : int32_t {
    displayWidth = 640,
    displayHeight = 480,
};
