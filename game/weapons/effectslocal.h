// What the long effects and the defenses' part in the shot share beyond weaponslocal.h.
#pragma once

#include <cstdint>

#include "game/weapons/weaponslocal.h"

// The script slots from here on are scratch for the effects that last: a row of at most 8
// codes behind at most 3 internal ones never reaches them.
enum : int32_t { firstScratchSlot = 14 };

// Strictly inside the playfield (0 < x < 1279, 0 < y < 959), where a pixel can be read under a
// position without leaving the world; and the same for one axis.
bool insideEdges(float x, float y);
bool insideSideEdges(float x);
bool insideTopBottomEdges(float y);
// The world pixel under a position for which insideEdges holds.
uint8_t* pixelUnder(float x, float y);

// Stops a burning Skyburn's looping fire sound and frees its private sparks; nothing when it
// does not burn.
void endFlames(Skyburn* burn);

// The defenses' timers of the shot back to their start-up values.
void resetDefenseContact();
