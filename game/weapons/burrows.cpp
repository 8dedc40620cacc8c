// The burrows: the straight one, the one pushed away from its planet's core, and the splitting
// one that forks into straight children. Each digs a glowing tunnel through solid pixels until
// it comes out into space.
#include "game/weapons/effectslocal.h"

#include "game/gfx/playfield.h"
#include "game/base/matchdata.h"
#include "game/sound/effects.h"

#include <algorithm>
#include <cmath>

namespace {

enum : int32_t {
    burrowing = 255,      // stepTicks while a burrow digs
    splitChild = 254,     // stepTicks of a split-off child: digging, but never splitting
    // A slow approach gives up after this many steps as though it had found nothing.
    approachStepLimit = 4096,
    // Drawing sub-steps a burrow may dig: more than twice the longest tunnel of the weapon
    // file's burrows. One held at its planet's very centre, or caught between walls in rock
    // from edge to edge, would otherwise dig for ever and the shot would never end.
    digCallLimit = 3000,
    childScriptLength = 15,
    tunnelGlowRadius = 8,
    tunnelGlowIntensity = 16,
    straightExitMoves = 4,
};

constexpr float minimumBurrowSpeed = 0.6f;
constexpr float approachReach = 4;  // pixels a burrow looks ahead on either axis for rock to dig

enum BurrowKind { burrowStraight, burrowAntiGravity, burrowSplitting };

// The first planet whose circle the Skyburn's overlaps, or -1.
int32_t planetTouched(const Skyburn* burn)
{
    for (int32_t i = 0; i < planetCounts.inUse; i++) {
        if (circlesOverlap(burn->x, burn->y, halfWidthOf(burn->shape), planets[i].x, planets[i].y,
                           planets[i].radius))
            return i;
    }
    return -1;
}

bool touchesAnyShip(const Skyburn* burn)
{
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (circlesOverlap(burn->x, burn->y, halfWidthOf(burn->shape), ship->x, ship->y,
                           static_cast<float>(shipRadius(ship))))
            return true;
    }
    return false;
}

void raiseToMinimumSpeed(Skyburn* burn)
{
    const float speed = speedOf(burn->vx, burn->vy);
    if (speed > 0 && speed < minimumBurrowSpeed) {
        burn->vx = burn->vx * minimumBurrowSpeed / speed;
        burn->vy = burn->vy * minimumBurrowSpeed / speed;
    }
}

// First call: looks a few pixels ahead for rock. Digging starts there, or the burrow has
// nothing to dig and its step ends.
void startBurrow(Skyburn* burn, BurrowKind kind)
{
    if (kind != burrowAntiGravity)
        raiseToMinimumSpeed(burn);
    // Without speed a straight or splitting burrow could never come out: it has nothing to dig.
    const bool stuck = kind != burrowAntiGravity && burn->vx == 0 && burn->vy == 0;
    const int32_t planet = planetTouched(burn);
    if (planet < 0 || stuck) {
        advanceStep(burn);
        return;
    }
    burn->workA = kind == burrowAntiGravity ? planet : 1;
    burn->workB = 0;
    const float startX = burn->x;
    const float startY = burn->y;
    for (int32_t steps = 0; insideEdges(burn->x, burn->y) &&
                            *pixelUnder(burn->x, burn->y) < firstTerrainColour &&
                            (burn->vx != 0 || burn->vy != 0);
         steps++) {
        burn->x += burn->vx;
        burn->y += burn->vy;
        if (std::fabs(burn->x - startX) > approachReach ||
            std::fabs(burn->y - startY) > approachReach || steps >= approachStepLimit) {
            advanceStep(burn);
            return;
        }
    }
    if (insideEdges(burn->x, burn->y)) {
        burn->stepTicks = burrowing;
        if (kind != burrowSplitting)
            playEffect(sampleDirt);
        return;
    }
    burn->x -= burn->vx;
    burn->y -= burn->vy;
    advanceStep(burn);
}

// A straight child where the parent is, running the parent's script from its current step;
// the parent then turns up to 45 degrees either way.
void splitOff(Skyburn* parent)
{
    Skyburn* child = addSkyburn();
    if (!child)
        return;
    child->shape = parent->shape;
    child->x = parent->x;
    child->y = parent->y;
    child->vx = parent->vx;
    child->vy = parent->vy;
    child->param = parent->param;
    child->waitUntil = parent->waitUntil;
    child->trailTicks = parent->trailTicks;
    for (int32_t i = 0; i < childScriptLength && parent->step + i < scriptLength; i++) {
        child->script[i] = parent->script[parent->step + i];
        child->trailStyle[i] = parent->trailStyle[parent->step + i];
    }
    child->step = 0;
    child->stepTicks = splitChild;
    child->workA = parent->workA;
    child->workB = parent->workB;

    const float speed = speedOf(parent->vx, parent->vy);
    const int32_t direction = wrapDegrees(
        static_cast<int32_t>(angleOf(parent->vx, parent->vy) + static_cast<float>(gameRandom(90) - 45)));
    parent->vx = static_cast<float>(cosTable[direction]) * speed / 256.0f;
    parent->vy = static_cast<float>(sinTable[direction]) * speed / 256.0f;
}

// Pushed away from the remembered planet's centre, harder near the centre.
void pushFromCore(Skyburn* burn)
{
    if (burn->workA < 0 || burn->workA >= planetCounts.inUse)
        return;
    const Planet& planet = planets[burn->workA];
    const float dx = planet.x - burn->x;
    const float dy = planet.y - burn->y;
    const float d2 = dx * dx + dy * dy;
    if (d2 == 0)
        return;
    const float reach = std::min(planet.radius * planet.radius, d2);
    burn->vx = burn->vx - dx * reach / (d2 * d2);
    burn->vy = burn->vy - dy * reach / (d2 * d2);
}

void comeOut(Skyburn* burn, BurrowKind kind)
{
    const int32_t moves = kind == burrowAntiGravity ? 1 : straightExitMoves;
    for (int32_t i = 0; i < moves; i++) {
        burn->x += burn->vx;
        burn->y += burn->vy;
    }
    advanceStep(burn);
}

// One call while digging: the tunnel glows, the burrow moves on, and either stays in rock,
// turns back from a wall, or comes out into space.
void dig(Skyburn* burn, BurrowKind kind, int32_t interval)
{
    if (kind == burrowSplitting && burn->stepTicks == burrowing && interval > 0 &&
        burn->workA % interval == 0 && projectiles.count < splitLimit)
        splitOff(burn);
    if (++burn->workB > digCallLimit) {
        advanceStep(burn);
        return;
    }
    if (insideEdges(burn->x, burn->y)) {
        uint8_t* pixel = pixelUnder(burn->x, burn->y);
        *pixel = static_cast<uint8_t>(std::min(*pixel + 2, *pixel | 31));
    }
    const float wasX = std::trunc(burn->x);
    const float wasY = std::trunc(burn->y);
    if (kind == burrowAntiGravity)
        pushFromCore(burn);
    burn->x += burn->vx;
    burn->y += burn->vy;
    if (kind == burrowSplitting && (std::trunc(burn->x) != wasX || std::trunc(burn->y) != wasY))
        burn->workA++;

    if (insideEdges(burn->x, burn->y)) {
        if (*pixelUnder(burn->x, burn->y) >= firstTerrainColour)
            addStamp(static_cast<int32_t>(burn->x), static_cast<int32_t>(burn->y), tunnelGlowRadius,
                     tunnelGlowIntensity, 0);
        else
            comeOut(burn, kind);
        return;
    }
    if (!insideSideEdges(burn->x)) {
        burn->x -= burn->vx;
        burn->vx = -burn->vx;
    }
    if (!insideTopBottomEdges(burn->y)) {
        burn->y -= burn->vy;
        burn->vy = -burn->vy;
    }
    if (touchesAnyShip(burn))
        advanceStep(burn);
}

int32_t runBurrow(Skyburn* burn, BurrowKind kind, int32_t interval)
{
    if (!drawingSubStep())
        return 1;
    if (burn->stepTicks == 0)
        startBurrow(burn, kind);
    else
        dig(burn, kind, interval);
    return 1;
}

} // namespace

int32_t runStraightBurrow(Skyburn* burn)
{
    return runBurrow(burn, burrowStraight, 0);
}

int32_t runAntiGravityBurrow(Skyburn* burn)
{
    return runBurrow(burn, burrowAntiGravity, 0);
}

int32_t runSplittingBurrow(Skyburn* burn, int32_t interval)
{
    return runBurrow(burn, burrowSplitting, interval);
}
