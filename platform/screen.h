// The game's screen: its size, and whether the game is the application in front.
#pragma once

#include <cstdint>

// The picture the game draws and every point it reads are in these pixels, whatever the size
// of the window or the desktop that shows them.
enum : int32_t {
    displayWidth = 640,
    displayHeight = 480,
};

// 1 while the game is the active application, 0 while another has the focus; the game window's
// activation handling keeps it. While it is 0 nothing is drawn straight onto the display, no
// view is composed, the mouse is not read and no sound starts.
extern int32_t appActive;

// Back to the start-up value (active).
void resetScreen();

// The names by which the desktop knows the game's windows: the X11 window class, which the
// desktop entry's StartupWMClass names, and the Wayland application id, which is the desktop
// entry's id. Docks and task bars group and label the windows by them.
constexpr const char* gameWindowClass = "sb";
constexpr const char* gameDesktopId = "net.skyburns.sb";
// Gives SDL's windows those names; SDL reads them once, when its video starts.
void nameGameWindows();
