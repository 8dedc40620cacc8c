// What the playfield's own files share.
#pragma once

#include <cstdint>

// nearestPlanet, optionally only over the planets strictly to the left of and above (x, y):
// those that cast their shadow onto it.
int32_t nearestPlanetAmong(float x, float y, bool upperLeftOnly);
