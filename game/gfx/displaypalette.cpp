// The palette the display shows: 6-bit game palettes widened to 8 bits, fades and single entries.
#include "game/gfx/display.h"

#include "game/gfx/displaylocal.h"
#include "game/base/matchdata.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

// Keeps the last 1024 palette bytes given to the display and builds every palette shown from 6-bit
// sources. showPaletteLevel widens and scales each component, and showPalette is its full-level
// case. setPaletteEntry edits one entry of a copy of shownEntries and hands the whole table back
// through setDisplayPalette. showActivePalette picks a palette by match state, and
// resetDisplayPalettes frees the loaded palettes and zeroes the stored table.
uint8_t shownEntries[1024] = {};

uint8_t* gamePalette = nullptr;
uint8_t* menuPalette = nullptr;
uint8_t* planetPalette8 = nullptr;
uint8_t* menuPalette8 = nullptr;

void setDisplayPalette(const uint8_t* entries)
{
    std::memcpy(shownEntries, entries, sizeof shownEntries);
}

void showPalette(const uint8_t* palette6)
{
    showPaletteLevel(palette6, 256);
}

void showPaletteLevel(const uint8_t* palette6, int32_t level)
{
    level = std::max(level, 0);
    uint8_t entries[1024] = {};
    for (int i = 0; i < 256; i++) {
        for (int component = 0; component < 3; component++) {
            // Example: level 128 and value 50 give 25, shown as 100; level 512 and value 50 give
            // 100, which is capped to 63 and shown as 252.
            int32_t value = level * palette6[i * 3 + component] / 256;
            entries[i * 4 + component] = static_cast<uint8_t>(std::min(value, 63) * 4);
        }
    }
    setDisplayPalette(entries);
}

void setPaletteEntry(int32_t index, int32_t red, int32_t green, int32_t blue)
{
    if (index < 0 || index > 255)
        return;
    // Starts from a copy of what is shown, so the other 255 entries and every fourth byte stay as
    // they were.
    uint8_t entries[1024];
    std::memcpy(entries, shownEntries, sizeof entries);
    // Components beyond 6 bits would wrap into dark colours; they saturate instead.
    entries[index * 4] = static_cast<uint8_t>(std::clamp(red, 0, 63) * 4);
    entries[index * 4 + 1] = static_cast<uint8_t>(std::clamp(green, 0, 63) * 4);
    entries[index * 4 + 2] = static_cast<uint8_t>(std::clamp(blue, 0, 63) * 4);
    setDisplayPalette(entries);
}

void showActivePalette()
{
    bool panelUp = matchState.roundState == roundTurn && matchState.panelState != panelFire;
    const uint8_t* palette = panelUp ? menuPalette : gamePalette;
    if (palette == nullptr)
        return;  // activation before the title has loaded anything
    showPalette(palette);
    setPaletteEntry(0, 0, 0, 0);
}

void resetDisplayPalettes()
{
    std::memset(shownEntries, 0, sizeof shownEntries);
    for (uint8_t** palette : {&gamePalette, &menuPalette, &planetPalette8, &menuPalette8}) {
        std::free(*palette);
        *palette = nullptr;
    }
}
