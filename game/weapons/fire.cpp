// Napalm and fire: a flame that falls under a weak gravity of its own, creeps over the ground
// in random hops, burns the ships it touches and leaves a trail of private sparks.
#include "game/weapons/effectslocal.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/base/fatal.h"
#include "game/base/matchdata.h"
#include "game/sound/effects.h"
#include "game/sound/sound.h"

#include <algorithm>
#include <new>

namespace {

enum : int32_t {
    napalmDuration = 300,
    creepsPerCall = 2,
    creepTries = 20,
    // A ship whose pending damage has reached this burns no more.
    burnLimit = 100,
    burnAwayChance = 30,   // napalm burns the rock under it away once in this many stays
    flameSparkRate = 2,
};

struct FlameKind {
    bool napalm;
    int32_t reach;          // a hop goes up to this many pixels on either axis
    float damping;          // applied to the velocity on every try of a hop
    int32_t damage;
    int32_t gravitySteps;   // weak gravity steps per creep
};

constexpr FlameKind napalmKind = {true, 4, 0.97f, 8, 1};
constexpr FlameKind fireKind = {false, 3, 0.95f, 6, 2};

bool onPixel(float x, float y)
{
    return x >= 0 && x <= worldWidth - 1 && y >= 0 && y <= worldHeight - 1;
}

// A gravity weaker than every other body's: a divisor of 4 d2 squared in place of 2/3 d2
// squared, half the offset (not a quarter) pulling inside a planet, and walls that reflect the
// flame's centre rather than its picture's edges.
void weakGravityStep(Skyburn* burn)
{
    addPlanetPulls(burn->x, burn->y, &burn->vx, &burn->vy, 2, 4, 1);
    burn->x = burn->x + burn->vx;
    burn->y = burn->y + burn->vy;
    if (burn->x < 0 || burn->x > worldWidth - 1) {
        burn->x -= burn->vx;
        burn->vx = -burn->vx;
    }
    if (burn->y < 0 || burn->y > worldHeight - 1) {
        burn->y -= burn->vy;
        burn->vy = -burn->vy;
    }
}

// The first ship touching the flame takes the damage, unless it has already taken its fill.
void burnShip(const Skyburn* burn, int32_t damage)
{
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (!circlesOverlap(ship->x, ship->y, static_cast<float>(shipRadius(ship)), burn->x,
                            burn->y, 1))
            continue;
        if (ship->pendingDamage < burnLimit)
            applyDamage(ship, damage, matchState.currentPlayer);
        return;
    }
}

// One hop over the ground, the spark it leaves and its fall; false when no hop could be found.
bool creep(Skyburn* burn, const FlameKind& kind)
{
    burn->x = std::clamp(burn->x, 0.0f, static_cast<float>(worldWidth - 1));
    burn->y = std::clamp(burn->y, 0.0f, static_cast<float>(worldHeight - 1));
    if (*pixelUnder(burn->x, burn->y) >= firstTerrainColour) {
        float spotX = 0;
        float spotY = 0;
        bool found = false;
        for (int32_t tries = 0; tries < creepTries && !found; tries++) {
            burn->vx *= kind.damping;
            burn->vy *= kind.damping;
            spotX = burn->x + static_cast<float>(gameRandom(2 * kind.reach + 1) - kind.reach);
            spotY = burn->y + static_cast<float>(gameRandom(2 * kind.reach + 1) - kind.reach);
            found = onPixel(spotX, spotY);
        }
        if (!found)
            return false;
        const uint8_t spot = *pixelUnder(spotX, spotY);
        if (kind.napalm ? spot == 0 : spot < firstTerrainColour) {
            burn->x = spotX;
            burn->y = spotY;
        } else {
            burnShip(burn, kind.damage);
            if (kind.napalm && gameRandom(burnAwayChance) == 0)
                *pixelUnder(burn->x, burn->y) = 0;
        }
    }
    if (kind.napalm) {
        addSpark(burn->flameSparks, burn->x, burn->y, 0, 0, flameSparkRate);
    } else {
        const float sparkX = (static_cast<float>(gameRandom(128) - 64) - burn->vx) / 1024;
        const float sparkY = (static_cast<float>(gameRandom(128) - 64) - burn->vy) / 1024;
        addSpark(burn->flameSparks, burn->x, burn->y, sparkX, sparkY, flameSparkRate);
    }
    for (int32_t i = 0; i < kind.gravitySteps; i++)
        weakGravityStep(burn);
    return true;
}

int32_t runFlame(Skyburn* burn, const FlameKind& kind, int32_t duration)
{
    if (!drawingSubStep())
        return 1;
    if (burn->stepTicks == 0 || !burn->flameSparks) {
        endFlames(burn);
        burn->vx = 0;
        burn->vy = 0;
        burn->flameSparks = new (std::nothrow) SparkList;
        if (!burn->flameSparks)
            fatalExit(fatalStatus);
        burn->flameVoice = playEffectLooped(sampleFire);
    }
    if (++burn->stepTicks < duration) {
        for (int32_t i = 0; i < creepsPerCall; i++) {
            if (!creep(burn, kind)) {
                endFlames(burn);
                advanceStep(burn);
                return 1;
            }
        }
    }
    if (runSparkList(burn->flameSparks) == 0 && burn->stepTicks >= duration) {
        endFlames(burn);
        advanceStep(burn);
    }
    return 1;
}

} // namespace

int32_t runNapalm(Skyburn* burn)
{
    return runFlame(burn, napalmKind, napalmDuration);
}

int32_t runFire(Skyburn* burn, int32_t duration)
{
    return runFlame(burn, fireKind, duration);
}

void endFlames(Skyburn* burn)
{
    if (burn->flameVoice >= 0)
        stopVoice(burn->flameVoice);
    burn->flameVoice = -1;
    delete burn->flameSparks;
    burn->flameSparks = nullptr;
}
