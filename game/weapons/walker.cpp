// The walker: a body and a swinging foot on a 12-pixel leg that cartwheels along a surface.
// Each time the foot finds ground, body and foot change places.
#include "game/weapons/effectslocal.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/sprites.h"
#include "game/base/matchdata.h"

#include <cstdlib>

namespace {

enum : int32_t {
    legLength = 12,
    turnStep = 9,          // degrees the leg swings per call
    swingLimit = 720,      // degrees of swinging without ground before the walk gives up
    stepLimit = 18,
    firstLegColour = 35,
    lastLegColour = 47,
    // The walk's progress beside workA (the leg angle) and workB (the turn since the last step).
    turnSlot = firstScratchSlot,
    stepsSlot = firstScratchSlot + 1,
    legColourSlot = firstScratchSlot + 2,
};

struct Point {
    int32_t x, y;
};

Point legEnd(float bodyX, float bodyY, int32_t angle)
{
    const int32_t a = wrapDegrees(angle);
    return {static_cast<int32_t>(bodyX) + legLength * cosTable[a] / 256,
            static_cast<int32_t>(bodyY) + legLength * sinTable[a] / 256};
}

bool footOnShip(Point foot)
{
    const float reach = halfWidthOf(sprites.walkerSprite);
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (circlesOverlap(static_cast<float>(foot.x), static_cast<float>(foot.y), reach, ship->x,
                           ship->y, static_cast<float>(shipRadius(ship))))
            return true;
    }
    return false;
}

// Bounces off the planet below and sets the leg to swing over the surface the way the
// Skyburn was heading; false when there is no planet to walk on.
bool startWalk(Skyburn* burn)
{
    const int32_t nearest = nearestPlanet(burn->x, burn->y);
    if (nearest < 0)
        return false;
    const Planet& planet = planets[nearest];
    reflectOff(burn, planet.x, planet.y);
    float heading = angleOf(burn->vx, burn->vy);
    const float outward = angleOf(burn->x - planet.x, burn->y - planet.y);
    float from = outward;
    if (heading - from > 180)
        heading -= 360;
    else if (from - heading > 180)
        from -= 360;
    burn->script[turnSlot] = heading - from <= 0 ? -turnStep : turnStep;
    burn->script[stepsSlot] = 0;
    burn->script[legColourSlot] = firstLegColour;
    burn->workA = static_cast<int32_t>(outward);
    burn->workB = 0;
    burn->shape = sprites.walkerSprite;
    return true;
}

void moveBodyToFoot(Skyburn* burn, Point foot)
{
    burn->x = static_cast<float>(foot.x);
    burn->y = static_cast<float>(foot.y);
    advanceStep(burn);
}

void drawWalker(const Skyburn* burn, Point foot)
{
    const int32_t bodyX = static_cast<int32_t>(burn->x);
    const int32_t bodyY = static_cast<int32_t>(burn->y);
    // Only over space: the leg's colours are below the terrain's, and the frame's clean-up
    // clears what it drew to empty space.
    drawLineInSpaceListed(sparkPixelList, bodyX, bodyY, foot.x, foot.y,
                          static_cast<uint8_t>(burn->script[legColourSlot]));
    if (sprites.walkerSprite) {
        drawShapeSaved(shotLayer, sprites.walkerSprite, bodyX, bodyY);
        drawShapeSaved(shotLayer, sprites.walkerSprite, foot.x, foot.y);
    }
}

// One swing of the leg: the walk ends on a ship, after its last step, or when no ground was
// found; otherwise the body steps onto the ground the foot found.
void swing(Skyburn* burn)
{
    int32_t& turn = burn->script[turnSlot];
    int32_t& colour = burn->script[legColourSlot];
    colour = colour >= lastLegColour ? firstLegColour : colour + 1;
    const int32_t previousLeg = burn->workA;
    burn->workA = wrapDegrees(burn->workA + turn);
    Point foot = legEnd(burn->x, burn->y, burn->workA);
    burn->workB += turn;
    if (std::abs(burn->workB) > swingLimit) {
        moveBodyToFoot(burn, foot);
        return;
    }
    if (!insideEdges(static_cast<float>(foot.x), static_cast<float>(foot.y))) {
        turn = -turn;
        burn->workB = -burn->workB;
        const Point back = legEnd(burn->x, burn->y, previousLeg);
        if (!insideEdges(static_cast<float>(back.x), static_cast<float>(back.y))) {
            advanceStep(burn);
            return;
        }
        burn->workA = previousLeg;
        foot = back;
    } else if (touchesTerrain(sprites.walkerSprite, foot.x, foot.y)) {
        if (++burn->script[stepsSlot] > stepLimit || footOnShip(foot)) {
            moveBodyToFoot(burn, foot);
            return;
        }
        burn->workB = 0;
        const Point body = legEnd(burn->x, burn->y, burn->workA - turn);
        burn->x = static_cast<float>(body.x);
        burn->y = static_cast<float>(body.y);
        burn->workA = wrapDegrees(burn->workA + 180);
        foot = legEnd(burn->x, burn->y, burn->workA);
    }
    drawWalker(burn, foot);
}

} // namespace

int32_t runWalk(Skyburn* burn)
{
    if (!drawingSubStep())
        return 1;
    if (burn->stepTicks == 0) {
        if (!startWalk(burn)) {
            advanceStep(burn);
            return 1;
        }
        burn->stepTicks = 1;
    }
    swing(burn);
    return 1;
}
