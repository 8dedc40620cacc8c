// Stand-in for the launch state until the launcher shares its own.
#include "game/weapons/weaponslocal.h"

#include "game/match/records.h"

void launchState(const ShipNode* ship, int32_t direction, int32_t power, float* x, float* y,
                 float* vx, float* vy)
{
    const int32_t d = wrapDegrees(direction);
    *x = ship->x + static_cast<float>(cosTable[d] * 20 / 256);
    *y = ship->y + static_cast<float>(sinTable[d] * 20 / 256);
    *vx = static_cast<float>(cosTable[d] * power / 256) / 256.0f;
    *vy = static_cast<float>(sinTable[d] * power / 256) / 256.0f;
}
