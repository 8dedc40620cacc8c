// Flight under gravity: the gravity step every moving body takes, the Fly step of a Skyburn,
// ships thrown off their planets, and the flight prediction of the launcher.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/base/matchdata.h"
#include "game/sound/effects.h"

#include <cmath>

namespace {

enum : int32_t {
    wallSparks = 20,
    wallSparkRate = 0,
    shipFrameTicks = 6,       // sub-steps per frame of a flying ship's animation
    shipBounceQuiet = 40,     // sub-steps between two bounce sounds of one ship
    deadShipPuffs = 3,        // drawings of a dead ship per piece of debris it sheds
};
static_assert(flightFuse > trialStepLimit);

// What a thrown ship keeps of its speed at a bounce, off rock or off the field's edge. The
// edge once gave it all back, and ships kicked clear of their planets crossed the field from
// edge to edge for a minute and more before one caught them.
constexpr float bounceSpeedKept = 0.6f;
// A ship still flying when a Skyburn's flight fuse would have burnt down drifts slowly through
// open space, far from any planet's pull: from then on the nearest planet draws it in, and the
// drag keeps it from bouncing off that planet for long.
constexpr float driftingShipPull = 0.02f;
constexpr float driftingShipSpeedKept = 0.98f;

// Draws a ship that has drifted too long toward the nearest planet's centre.
void pullDriftingShip(float x, float y, float* vx, float* vy)
{
    const int32_t planet = nearestPlanet(x, y);
    if (planet < 0)
        return;
    const float dx = planets[planet].x - x;
    const float dy = planets[planet].y - y;
    const float distance = std::sqrt(dx * dx + dy * dy);
    if (distance < 1)
        return;
    *vx = driftingShipSpeedKept * *vx + driftingShipPull * dx / distance;
    *vy = driftingShipSpeedKept * *vy + driftingShipPull * dy / distance;
}

float halfWidth(const Shape* shape)
{
    return shape ? static_cast<float>(shape->width / 2) : 0.0f;
}

void throwWallSparks(const Skyburn* burn)
{
    const float speed = std::fmax(speedOf(burn->vx, burn->vy), 0.1f);
    for (int32_t i = 0; i < wallSparks; i++) {
        const float magnitude = static_cast<float>(gameRandom(boundedWhole(speed * 100, randomBoundLimit))) * 0.02f;
        const int32_t direction = gameRandom(360);
        addSpark(&sparks, burn->x, burn->y,
                 magnitude * static_cast<float>(cosTable[direction]) / 256.0f,
                 magnitude * static_cast<float>(sinTable[direction]) / 256.0f, wallSparkRate);
    }
}

} // namespace

// True when the Skyburn sits on solid pixels of a planet or a ship it overlaps. The first
// circle it overlaps decides: a dug-out planet lets it fly on.
bool landed(const Skyburn* burn)
{
    const float radius = halfWidth(burn->shape);
    const int32_t x = static_cast<int32_t>(burn->x);
    const int32_t y = static_cast<int32_t>(burn->y);
    for (int32_t i = 0; i < planetCounts.inUse; i++) {
        const Planet& planet = planets[i];
        if (circlesOverlap(burn->x, burn->y, radius, planet.x, planet.y, planet.radius)) {
            if (touchesTerrain(burn->shape, x, y))
                return true;
            break;
        }
    }
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (circlesOverlap(burn->x, burn->y, radius, ship->x, ship->y,
                           static_cast<float>(shipRadius(ship)))) {
            return touchesTerrain(burn->shape, x, y);
        }
    }
    return false;
}

namespace {

void playShipBounce(ShipNode* ship)
{
    if (ship->bounceSteps > shipBounceQuiet) {
        playEffect(sampleShipBounce);
        ship->bounceSteps = 0;
    }
}

// Overlapping ships push each other apart, harder the closer they are.
void pushOffOtherShips(ShipNode* ship, float x, float y, float* vx, float* vy)
{
    const float radius = static_cast<float>(shipRadius(ship));
    for (const ShipNode* other = ships.head; other; other = other->next) {
        if (other == ship)
            continue;
        if (!circlesOverlap(x, y, radius + 1, other->x, other->y,
                            static_cast<float>(shipRadius(other)) + 1))
            continue;
        const float dx = other->x - x;
        const float dy = other->y - y;
        const float e = std::fabs(dx * dx + dy * dy - radius * radius) * 32;
        if (e == 0)
            continue;
        if (std::fabs(dx) > 1)
            *vx = *vx - dx * 100 / e;
        if (std::fabs(dy) > 1)
            *vy = *vy - dy * 100 / e;
        playShipBounce(ship);
    }
}

// The first planet whose whole extent overlaps the ship's circle, or -1.
int32_t planetTouched(const ShipNode* ship, float x, float y)
{
    const float radius = halfWidth(ship->frames[0]);
    for (int32_t i = 0; i < planetCounts.inUse; i++) {
        const Planet& planet = planets[i];
        if (circlesOverlap(x, y, radius, planet.x, planet.y, planet.radius * planet.extent))
            return i;
    }
    return -1;
}

void flyShip(ShipNode* ship)
{
    if (++ship->frameTicks >= shipFrameTicks) {
        ship->frameTicks = 0;
        ship->frame = (ship->frame + 1) % shipFrameCount;
    }
    float x = ship->x;
    float y = ship->y;
    float vx = ship->vx;
    float vy = ship->vy;
    if (++ship->flightSteps > flightFuse)
        pullDriftingShip(x, y, &vx, &vy);
    if (integrateFlight(&x, &y, &vx, &vy, shipShape(ship), 1)) {
        playShipBounce(ship);
        vx = bounceSpeedKept * vx;
        vy = bounceSpeedKept * vy;
    }
    pushOffOtherShips(ship, x, y, &vx, &vy);

    const int32_t planet = touchesTerrain(shipShape(ship), static_cast<int32_t>(x), static_cast<int32_t>(y))
                               ? planetTouched(ship, x, y)
                               : -1;
    if (planet >= 0) {
        playShipBounce(ship);
        if (std::fabs(vx) + std::fabs(vy) >= 0.5f) {
            reflectVelocity(x, y, planets[planet].x, planets[planet].y, &vx, &vy);
            x = x + 2 * vx;
            y = y + 2 * vy;
            vx = bounceSpeedKept * vx;
            vy = bounceSpeedKept * vy;
        } else {
            // Landed: back where it was a sub-step ago, and part of the terrain again.
            ship->airborne = 0;
            ship->vx = 0;
            ship->vy = 0;
            drawShipInWorld(ship);
            widenActionBox(ship->x, ship->y);
            return;
        }
    }
    ship->x = x;
    ship->y = y;
    ship->vx = vx;
    ship->vy = vy;
    widenActionBox(x, y);
}

void drawShipFrame(ShipNode* ship)
{
    for (int32_t i = shipHistoryLength - 1; i > 0; i--) {
        ship->pastX[i] = ship->pastX[i - 1];
        ship->pastY[i] = ship->pastY[i - 1];
        ship->pastFrame[i] = ship->pastFrame[i - 1];
    }
    ship->pastX[0] = ship->x;
    ship->pastY[0] = ship->y;
    ship->pastFrame[0] = ship->frame;
    drawShipSaved(shotLayer, ship);
    if (shipDead(ship) && ++ship->deadSteps >= deadShipPuffs) {
        addShipDebris(ship->x, ship->y);
        ship->deadSteps = 0;
    }
}

} // namespace

void addPlanetPulls(float x, float y, float* vx, float* vy, float insideDivisor, float massFactor,
                    float scale)
{
    for (int32_t i = 0; i < planetCounts.generated; i++) {
        const Planet& planet = planets[i];
        const float dx = planet.x - x;
        const float dy = planet.y - y;
        const float d2 = dx * dx + dy * dy;
        if (d2 <= 9)
            continue;
        const float r2 = planet.radius * planet.radius;
        float c;
        float pullX;
        float pullY;
        if (d2 >= r2) {
            c = planet.gravity * r2;
            pullX = dx;
            pullY = dy;
        } else {
            c = planet.gravity * d2;
            pullX = dx / insideDivisor;
            pullY = dy / insideDivisor;
        }
        const float b = massFactor * d2 * d2 * scale;
        *vx = *vx + pullX * c / b;
        *vy = *vy + pullY * c / b;
    }
}

bool integrateFlight(float* x, float* y, float* vx, float* vy, const Shape* shape, float massDivisor)
{
    addPlanetPulls(*x, *y, vx, vy, 4, massDivisor, 0.6666667f);
    *x = *x + *vx;
    *y = *y + *vy;

    const float hotX = shape ? shape->hotX : 0;
    const float hotY = shape ? shape->hotY : 0;
    const float width = shape ? static_cast<float>(shape->width) : 0;
    const float height = shape ? static_cast<float>(shape->height) : 0;
    bool bounced = false;
    const float right = static_cast<float>(worldWidth - 1) - hotX;
    const float left = width - hotX;
    if (*x > right || *x < left) {
        *vx = -*vx;
        *x = std::fmin(std::fmax(*x, left), right);
        bounced = true;
    }
    const float bottom = static_cast<float>(worldHeight - 1) - hotY;
    const float top = height - hotY;
    if (*y > bottom || *y < top) {
        *vy = -*vy;
        *y = std::fmin(std::fmax(*y, top), bottom);
        bounced = true;
    }
    return bounced;
}

int32_t flyStep(Skyburn* burn, float massDivisor)
{
    const bool flying = burn->traced && burn->step >= 0 && burn->step < scriptLength &&
                        burn->script[burn->step] == stepFly;
    const bool bounced = integrateFlight(&burn->x, &burn->y, &burn->vx, &burn->vy, burn->shape, massDivisor);
    if (flying && shotWatch.flightStep)
        shotWatch.flightStep(burn->x, burn->y, burn->vx, burn->vy);
    if (bounced) {
        playEffect(sampleRicochet);
        throwWallSparks(burn);
    }
    if (landed(burn) || ++burn->stepTicks >= flightFuse) {
        advanceStep(burn);
        return 1;
    }
    if (drawingSubStep())
        drawFlight(burn);
    return 1;
}

int32_t planetUnder(const ShipNode* ship)
{
    const int32_t planet = planetTouched(ship, ship->x, ship->y);
    return planet < 0 ? noPlanet : planet;
}

int32_t shipRadius(const ShipNode* ship)
{
    const Shape* shape = shipShape(ship);
    return shape ? shape->width / 2 : 0;
}

bool shipDead(const ShipNode* ship)
{
    return ship->health - ship->pendingDamage <= 0;
}

void liftShip(ShipNode* ship)
{
    if (ship->airborne)
        return;
    if (const Shape* shape = shipShape(ship))
        carveShape(shape, static_cast<int32_t>(ship->x), static_cast<int32_t>(ship->y));
    ship->airborne = 1;
    ship->flightSteps = 0;
}

// Ships that stand keep their place and show where they are; thrown ones fly, push, bounce and
// land. Returns whether the ship still flies.
bool runShipFlight(ShipNode* ship)
{
    ship->bounceSteps++;
    if (!ship->airborne) {
        for (int32_t i = 0; i < shipHistoryLength; i++) {
            ship->pastX[i] = 0;
            ship->pastY[i] = 0;
            ship->pastFrame[i] = ship->frame;
        }
    } else {
        flyShip(ship);
    }
    // Every ship is drawn, in view or not, so that every instance of a match puts the same
    // pixels into the world and draws the same random numbers for the debris of dead ships.
    if (drawingSubStep())
        drawShipFrame(ship);
    return ship->airborne != 0;
}

int32_t predictFlightSteps(float x, float y, float vx, float vy)
{
    Skyburn* cursor = projectiles.current;
    Skyburn* probe = projectiles.addHead();
    probe->shape = carrierShape();
    probe->x = x;
    probe->y = y;
    probe->vx = vx;
    probe->vy = vy;
    int32_t count = 0;
    while (count < predictionStepLimit) {
        integrateFlight(&probe->x, &probe->y, &probe->vx, &probe->vy, probe->shape, 1);
        count++;
        projectiles.current = probe;
        if (predictionMeetsDefense(probe))
            break;
        // Where the flight lands, not wherever it crosses dirt that blasts sprayed into open
        // space: the flight goes through that, and a carrier timed by dirt near the muzzle
        // released its load over its own shooter.
        if (landed(probe))
            break;
    }
    projectiles.current = probe;
    projectiles.deleteCurrent();
    projectiles.current = cursor;
    return count;
}
