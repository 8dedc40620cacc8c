// The view over the playfield: where it is, how it glides toward its target, and the scroll to
// a ship with the planet check.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/shell/pump.h"
#include "platform/dialogs.h"

#include <algorithm>
#include <cstdlib>

int32_t scrollX = 0;
int32_t scrollY = 0;
int32_t viewWidth = displayWidth;
int32_t scrollTargetX = worldWidth / 2;
int32_t scrollTargetY = worldHeight / 2;

namespace {

enum : int32_t {
    glideDivisor = 8,       // each step covers an eighth of the way ...
    glideLimit = 24,        // ... at most this many pixels
    zoomStep = 32,          // the view shrinks back to the screen's size this fast
    muzzleDistance = 20,
    tooManyPlanets = 580,
    // A scroll reaches any target of the world in far fewer steps; the bound only keeps a
    // view that cannot settle from holding the turn.
    scrollStepLimit = 400,
};

int32_t glide(int32_t from, int32_t to)
{
    int32_t step = (to - from) / glideDivisor;
    if (step == 0 && to != from)
        step = to > from ? 1 : -1;
    return std::clamp<int32_t>(step, -glideLimit, glideLimit);
}

// The playfield's planets are bounded by their array; far more than a round makes means
// something has gone wrong, and the match ends rather than overrun it.
bool planetCheckFails()
{
    if (planetCount <= tooManyPlanets)
        return false;
    showMessageBox("Too many planets", "OVER 600");
    roundState = roundMatchEnd;
    panelState = panelDisconnected;
    return true;
}

}

bool stepView()
{
    const int32_t oldX = scrollX;
    const int32_t oldY = scrollY;
    const int32_t oldWidth = viewWidth;
    int32_t centreX = scrollX + viewWidth / 2;
    int32_t centreY = scrollY + viewWidth * 3 / 8;
    if (viewWidth > displayWidth)
        viewWidth = std::max<int32_t>(displayWidth, viewWidth - zoomStep);
    centreX += glide(centreX, scrollTargetX);
    centreY += glide(centreY, scrollTargetY);
    const int32_t viewHeight = viewWidth * 3 / 4;
    scrollX = std::clamp<int32_t>(centreX - viewWidth / 2, 0, worldWidth - viewWidth);
    scrollY = std::clamp<int32_t>(centreY - viewHeight / 2, 0, worldHeight - viewHeight);
    return scrollX != oldX || scrollY != oldY || viewWidth != oldWidth;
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
    int32_t x = mouseX;
    int32_t y = mouseY;
    readMouse(&x, &y);
    scrollTargetX = x + viewCentreX;
    scrollTargetY = y + viewCentreY;
    stepView();
}

void scrollToShip(const ShipNode* ship)
{
    if (ship == nullptr)
        return;
    pointFromShip(ship, ship->angle, muzzleDistance, &scrollTargetX, &scrollTargetY);
    for (int32_t step = 0; step < scrollStepLimit && roundState != roundMatchEnd; ++step) {
        const bool moved = stepView();
        frameTick(nullptr);
        if (planetCheckFails() || !moved)
            return;
    }
}

void resetView()
{
    scrollX = 0;
    scrollY = 0;
    viewWidth = displayWidth;
    scrollTargetX = worldWidth / 2;
    scrollTargetY = worldHeight / 2;
}
