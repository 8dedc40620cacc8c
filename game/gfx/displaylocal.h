// What the display's own files share.
#pragma once

#include <cstdint>

// The 1024-byte entries last given to setDisplayPalette (red, green, blue, unused).
extern uint8_t shownEntries[1024];

void resetDisplayPalettes();
void resetDisplayView();
