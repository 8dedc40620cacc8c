// Heat seeking: a flight that every enemy ship pulls toward itself, under a sixteenth of the
// planets' gravity.
#include "game/weapons/weaponslocal.h"

#include "game/base/matchdata.h"

#include <algorithm>

namespace {

// Half the squared distance below which a ship stops pulling, and the cap of its pull's reach.
constexpr float nearestPull = 9;
constexpr float farthestPull = 256;
constexpr float seekerMassDivisor = 16;

} // namespace

int32_t runHeatSeek(Skyburn* burn)
{
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (ship->owner == matchState.currentPlayer)
            continue;
        const float dx = ship->x - burn->x;
        const float dy = ship->y - burn->y;
        const float h = (dx * dx + dy * dy) / 2;
        if (h <= nearestPull)
            continue;
        const float reach = std::min(h, farthestPull);
        burn->vx = burn->vx + dx * reach / (h * h / 4);
        burn->vy = burn->vy + dy * reach / (h * h / 4);
    }
    return flyStep(burn, seekerMassDivisor);
}
