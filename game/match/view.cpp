// The view over the playfield: where it is, how it glides toward its target, and the scroll to
// a ship with the planet check.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/weapons/weapons.h"
#include "game/base/pump.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cstdlib>

namespace {

enum : int32_t {
    muzzleDistance = 20,
    tooManyPlanets = 580,
    // A scroll reaches any target of the world in far fewer steps; the bound only keeps a
    // view that cannot settle from holding the turn.
    scrollStepLimit = 400,
};

// The playfield's planets are bounded by their array; far more than a round makes means
// something has gone wrong, and the match ends rather than overrun it.
bool planetCheckFails()
{
    if (planetCounts.inUse <= tooManyPlanets)
        return false;
    showMessageBox("Too many planets", "OVER 600");
    endMatchNow(panelDisconnected);
    return true;
}

}

int32_t shownAngle(int32_t angle)
{
    return (360 - angle % 360) % 360;
}

int32_t shownPower(int32_t power)
{
    return power * 100 / maxShipPower;
}

int32_t powerShowing(int32_t percent)
{
    return (percent * maxShipPower + 99) / 100;
}

void pointFromShip(const ShipNode* ship, int32_t angle, int32_t distance, int32_t* x, int32_t* y)
{
    angle = std::clamp(angle, 0, 359);
    *x = static_cast<int32_t>(ship->x) + cosTable[angle] * distance / 256;
    *y = static_cast<int32_t>(ship->y) + sinTable[angle] * distance / 256;
}

void viewFollowsMouse()
{
    int32_t x = gameInput.mouseX;
    int32_t y = gameInput.mouseY;
    readMouse(&x, &y);
    setViewTarget(x + viewCentreX, y + viewCentreY);
    stepView();
}

void scrollToShip(const ShipNode* ship)
{
    if (ship == nullptr)
        return;
    int32_t targetX = 0;
    int32_t targetY = 0;
    pointFromShip(ship, ship->angle, muzzleDistance, &targetX, &targetY);
    setViewTarget(targetX, targetY);
    for (int32_t step = 0; step < scrollStepLimit && matchState.roundState != roundMatchEnd; ++step) {
        const bool moved = stepView();
        frameTick(nullptr);
        if (planetCheckFails() || !moved)
            return;
    }
}
