// The behaviour script: one step per call of each Skyburn, and the internal steps with which
// the launch patterns release riders and hand a chain on.
#include "game/weapons/weaponslocal.h"

#include "game/gfx/playfield.h"
#include "game/base/matchdata.h"
#include "game/sound/effects.h"

#include <cmath>

ReleaseRecord releaseRecord;

namespace {

enum : int32_t {
    noHandler = -1,
    smallTerraformRadius = 20,
    largeTerraformRadius = 40,
    smallFireTicks = 70,
    largeFireTicks = 120,
    splitInterval = 50,
    splitIntervalLarge = 25,
};

int32_t currentCode(const Skyburn* burn)
{
    if (burn->step < 0 || burn->step >= scriptLength)
        return stepTerminate;
    return burn->script[burn->step];
}

void setVelocity(Skyburn* burn, int32_t direction, float speed)
{
    burn->vx = static_cast<float>(cosTable[direction]) * speed / 256.0f;
    burn->vy = static_cast<float>(sinTable[direction]) * speed / 256.0f;
}

void takeReleaseRecord(Skyburn* burn)
{
    burn->x = releaseRecord.x;
    burn->y = releaseRecord.y;
    burn->vx = releaseRecord.vx;
    burn->vy = releaseRecord.vy;
}

float recordedSpeed()
{
    return speedOf(releaseRecord.vx, releaseRecord.vy);
}

// The direction from the centre of the planet nearest to the release point; straight on along
// the recorded flight when there is no planet at all.
float outwardAngle()
{
    const int32_t planet = nearestPlanet(releaseRecord.x, releaseRecord.y);
    if (planet < 0)
        return angleOf(releaseRecord.vx, releaseRecord.vy);
    return angleOf(releaseRecord.x - planets[planet].x, releaseRecord.y - planets[planet].y);
}

void addKick(Skyburn* burn, float share)
{
    const int32_t direction = gameRandom(360);
    const float kick = recordedSpeed() * share;
    burn->vx = burn->vx + static_cast<float>(cosTable[direction]) * kick / 256.0f;
    burn->vy = burn->vy + static_cast<float>(sinTable[direction]) * kick / 256.0f;
}

void moveTwice(Skyburn* burn)
{
    burn->x = burn->x + 2 * burn->vx;
    burn->y = burn->y + 2 * burn->vy;
}

int32_t flyAndRecord(Skyburn* burn)
{
    const int32_t step = burn->step;
    const int32_t alive = flyStep(burn, 1);
    releaseRecord = {burn->x, burn->y, burn->vx, burn->vy};
    // Landing has already moved the carrier on to its release; moving it on a second time
    // would skip the release and leave the riders waiting.
    if (burn->step == step && burn->waitUntil < shotState.steps)
        advanceStep(burn);
    return alive;
}

int32_t releaseTurned(Skyburn* burn)
{
    takeReleaseRecord(burn);
    const int32_t direction = wrapDegrees(static_cast<int32_t>(angleOf(burn->vx, burn->vy) + burn->param));
    setVelocity(burn, direction, recordedSpeed());
    advanceStep(burn);
    return 1;
}

int32_t releaseKicked(Skyburn* burn, float share, bool loud)
{
    takeReleaseRecord(burn);
    addKick(burn, share);
    if (loud)
        playEffect(sampleSplit);
    advanceStep(burn);
    return 1;
}

int32_t releaseHalfSpeed(Skyburn* burn)
{
    takeReleaseRecord(burn);
    burn->vx = burn->vx / 2;
    burn->vy = burn->vy / 2;
    playEffect(sampleSplit);
    advanceStep(burn);
    return 1;
}

int32_t releaseFan(Skyburn* burn)
{
    takeReleaseRecord(burn);
    const int32_t direction = wrapDegrees(static_cast<int32_t>(outwardAngle() + burn->param));
    setVelocity(burn, direction, recordedSpeed() / 2);
    moveTwice(burn);
    advanceStep(burn);
    return 1;
}

int32_t releaseSpray(Skyburn* burn)
{
    takeReleaseRecord(burn);
    const float base = outwardAngle();
    const int32_t direction = wrapDegrees(50 - gameRandom(100) + static_cast<int32_t>(base));
    const float s = recordedSpeed();
    const float speed = static_cast<float>(gameRandom(boundedWhole(s * 1024, randomBoundLimit))) * 0.00083333335f + s / 8;
    setVelocity(burn, direction, speed);
    moveTwice(burn);
    advanceStep(burn);
    return 1;
}

int32_t releaseRadial(Skyburn* burn)
{
    takeReleaseRecord(burn);
    const int32_t direction = wrapDegrees(static_cast<int32_t>(outwardAngle()));
    const float s = recordedSpeed();
    // Only the launcher gives this step a parameter (1, 2, 3, ...); a weapon file that writes
    // the step itself leaves it 0, and the rider then leaves at half speed.
    float speed = s / 2;
    if (burn->param > 0)
        speed = s * 0.33333334f / burn->param + s / 2;
    setVelocity(burn, direction, std::isfinite(speed) ? speed : 0.0f);
    moveTwice(burn);
    advanceStep(burn);
    return 1;
}

int32_t releaseAll(Skyburn* burn)
{
    advanceStep(burn);
    shotState.steps = releaseSteps;
    playEffect(sampleSplit);
    return 1;
}

void handOn(Skyburn* burn, Skyburn* next)
{
    next->x = burn->x;
    next->y = burn->y;
    next->vx = 0.8f * burn->vx;
    next->vy = 0.8f * burn->vy;
    advanceStep(next);
    advanceStep(burn);
}

int32_t handOnReflected(Skyburn* burn)
{
    Skyburn* next = burn->next;
    if (!next) {
        advanceStep(burn);
        return 1;
    }
    const float vx = burn->vx;
    const float vy = burn->vy;
    const int32_t planet = nearestPlanet(burn->x, burn->y);
    if (planet >= 0)
        reflectOff(burn, planets[planet].x, planets[planet].y);
    burn->x = burn->x + 4 * burn->vx;
    burn->y = burn->y + 4 * burn->vy;
    handOn(burn, next);
    burn->vx = vx;
    burn->vy = vy;
    return 1;
}

int32_t handOnReversed(Skyburn* burn)
{
    Skyburn* next = burn->next;
    if (!next) {
        advanceStep(burn);
        return 1;
    }
    // No waiting for a touch here: the step before ends only where the Skyburn has landed,
    // measured by its own size, and a stopped Skyburn never moves again, so a touch measured by
    // any other size might never come and would hold the shot to its sub-step bound.
    const float x = burn->x;
    const float y = burn->y;
    const float vx = burn->vx;
    const float vy = burn->vy;
    burn->vx = -vx;
    burn->vy = -vy;
    moveTwice(burn);
    handOn(burn, next);
    burn->x = x;
    burn->y = y;
    burn->vx = vx;
    burn->vy = vy;
    return 1;
}

int32_t advanceOnly(Skyburn* burn)
{
    advanceStep(burn);
    return 1;
}

// Alive (1), finished (0), or noHandler for a code no step answers to.
int32_t performStep(Skyburn* burn, int32_t code)
{
    switch (code) {
    case stepTinyExplosion:
    case stepSmallExplosion:
    case stepMediumExplosion:
    case stepLargeExplosion:
    case stepMassiveExplosion: return runExplosion(burn, code);
    case stepSmallBlast:
    case stepMediumBlast:
    case stepLargeBlast:
    case stepMassiveBlast: return runBlast(burn, code);
    case stepStraightBurrow: return runStraightBurrow(burn);
    case stepAntiZiraBurrow: return runAntiGravityBurrow(burn);
    case stepWalk: return runWalk(burn);
    case stepLargeNapalm: return runNapalm(burn);
    case stepSmallFire: return runFire(burn, smallFireTicks);
    case stepLargeFire: return runFire(burn, largeFireTicks);
    case stepHeatSeek: return runHeatSeek(burn);
    case stepSmallTerraform: return runTerraform(burn, smallTerraformRadius);
    case stepLargeTerraform: return runTerraform(burn, largeTerraformRadius);
    case stepKickShips: return runKick(burn);
    case stepSplittingBurrow: return runSplittingBurrow(burn, splitInterval);
    case stepSplittingBurrowLarge: return runSplittingBurrow(burn, splitIntervalLarge);
    case stepOrbit: return runOrbit(burn);
    case stepSmokeBomb: return runSmokeBomb(burn);
    case stepFly: return flyStep(burn, 1);
    case stepWait: return 1;
    case stepFlyAndRecord: return flyAndRecord(burn);
    case stepReleaseFan: return releaseFan(burn);
    case stepReleaseSpray: return releaseSpray(burn);
    case stepReleaseRadial: return releaseRadial(burn);
    case stepHandOnReflected: return handOnReflected(burn);
    case stepHandOnReversed: return handOnReversed(burn);
    case stepSkip: return advanceOnly(burn);
    case stepReleaseTurned: return releaseTurned(burn);
    case stepReleaseQuarterKick: return releaseKicked(burn, 0.25f, false);
    case stepReleaseHalfSpeed: return releaseHalfSpeed(burn);
    case stepReleaseHalfKick: return releaseKicked(burn, 0.5f, true);
    case stepReleaseAll: return releaseAll(burn);
    case stepTerminate: return 0;
    default: return noHandler;
    }
}

} // namespace

int32_t runScript(Skyburn* burn)
{
    bool waited = false;
    if (currentCode(burn) == stepWait && burn->waitUntil <= shotState.steps) {
        advanceStep(burn);
        waited = true;
    }
    int32_t alive = performStep(burn, currentCode(burn));
    if (alive == noHandler)
        alive = waited ? 1 : 0;
    const int32_t now = currentCode(burn);
    if (now != stepTerminate && now != stepWait)
        widenActionBox(burn->x, burn->y);
    return alive;
}
