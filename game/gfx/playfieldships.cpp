// Setting the ships down: each walks out from a planet's centre until it stands on the surface.
#include "game/gfx/playfield.h"

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"
#include "game/base/pump.h"

#include <algorithm>
#include <cmath>

namespace {

enum : int32_t {
    // A step moves the ship at least a hundredth of a pixel along one axis, so every walk that
    // moves at all meets the surface or the world's edge within 128,000 steps. Only a step of
    // (0, 0) could walk for ever; two draws in a row never give it (the generator's successive
    // states differ by 3 modulo 4), but should one, the walk restarts here.
    walkStepLimit = 200000,
    // Restarts before the ship takes the best place seen: every planet may be crowded out.
    restartLimit = 100,
};

struct Walk {
    ShipNode* ship;
    const Shape* shape;   // the ship's current picture; may be missing
    float width;
    float height;
    int32_t planet;
    float stepX;
    float stepY;
};

void pickStep(Walk* walk)
{
    walk->stepX = static_cast<float>(50 - gameRandom(100)) / 100.0f;
    walk->stepY = static_cast<float>(50 - gameRandom(100)) / 100.0f;
}

void standOnPlanetCentre(Walk* walk)
{
    walk->planet = gameRandom(planetCounts.inUse);
    walk->ship->x = planets[walk->planet].x;
    walk->ship->y = planets[walk->planet].y;
}

// Another planet, with the ship moved its height towards the vertical middle of the world.
void restartWalk(Walk* walk)
{
    standOnPlanetCentre(walk);
    walk->ship->y += walk->ship->y >= worldHeight / 2 ? -walk->height : walk->height;
    pickStep(walk);
}

bool reachesWorldEdge(const Walk& walk)
{
    const int32_t halfWidth = static_cast<int32_t>(walk.width) / 2;
    const int32_t halfHeight = static_cast<int32_t>(walk.height) / 2;
    const float x = walk.ship->x;
    const float y = walk.ship->y;
    return x - halfWidth <= 0 || y - halfHeight <= 0 || x + halfWidth >= worldWidth - 1 ||
           y + halfHeight >= worldHeight - 1;
}

float shipWidth(const ShipNode* ship)
{
    const bool known = ship->frame >= 0 && ship->frame < shipFrameCount && ship->frames[ship->frame];
    return known ? static_cast<float>(ship->frames[ship->frame]->width) : 0.0f;
}

// Whether the ship crowds any other ship, set down or not: those still to come stand where
// they were made, at (0, 0). clearance receives the smallest gap between their circles
// (negative while they overlap).
bool crowdsAnotherShip(const Walk& walk, float* clearance)
{
    bool crowded = false;
    for (const ShipNode* other = ships.head; other != nullptr; other = other->next) {
        if (other == walk.ship)
            continue;
        const float otherWidth = shipWidth(other);
        const float dx = walk.ship->x - other->x;
        const float dy = walk.ship->y - other->y;
        const float gap = std::sqrt(dx * dx + dy * dy) - (walk.width + otherWidth);
        if (!crowded || gap < *clearance)
            *clearance = gap;
        crowded = crowded ||
                  circlesOverlap(walk.ship->x, walk.ship->y, walk.width, other->x, other->y, otherWidth);
    }
    return crowded;
}

bool leftThePlanet(const Walk& walk)
{
    const Planet& planet = planets[walk.planet];
    return !circlesOverlap(walk.ship->x, walk.ship->y, walk.width / 2, planet.x, planet.y,
                           planet.radius) ||
           !touchesTerrain(walk.shape, static_cast<int32_t>(walk.ship->x),
                           static_cast<int32_t>(walk.ship->y));
}

void resetMotion(ShipNode* ship)
{
    ship->vx = 0;
    ship->vy = 0;
    ship->airborne = 0;
    ship->pendingDamage = 0;
    ship->power = 360;
}

// Used only when every walk was crowded out: the surface spot that came closest to free, or
// else the top of the last planet tried.
void settleAtBestPlace(const Walk& walk, bool haveBest, float bestX, float bestY)
{
    ShipNode* ship = walk.ship;
    if (haveBest) {
        ship->x = bestX;
        ship->y = bestY;
        return;
    }
    const Planet& planet = planets[walk.planet];
    ship->x = planet.x;
    ship->y = planet.y - planet.radius - walk.height / 2;
    if (ship->y - walk.height / 2 <= 0)
        ship->y = planet.y + planet.radius + walk.height / 2;
    // A planet bigger than the world leaves no surface inside it: the ship stays in view.
    ship->x = std::clamp(ship->x, walk.width / 2 + 1, worldWidth - 2 - walk.width / 2);
    ship->y = std::clamp(ship->y, walk.height / 2 + 1, worldHeight - 2 - walk.height / 2);
}

void placeShip(ShipNode* ship)
{
    Walk walk{};
    walk.ship = ship;
    const bool known = ship->frame >= 0 && ship->frame < shipFrameCount && ship->frames[ship->frame];
    Shape* shape = known ? ship->frames[ship->frame] : nullptr;
    if (shape != nullptr && shape->outline == nullptr)
        buildOutline(shape);
    walk.shape = shape;
    walk.width = shape ? static_cast<float>(shape->width) : 0.0f;
    walk.height = shape ? static_cast<float>(shape->height) : 0.0f;
    resetMotion(ship);
    standOnPlanetCentre(&walk);
    pickStep(&walk);

    int32_t steps = 0;
    int32_t restarts = 0;
    bool haveBest = false;
    float bestX = 0;
    float bestY = 0;
    float bestClearance = 0;
    // Each check looks at where the ship stands now, even when the one before has just moved it
    // to another planet.
    for (;;) {
        pumpMessage();
        ship->x += walk.stepX;
        ship->y += walk.stepY;
        if (reachesWorldEdge(walk) || ++steps > walkStepLimit) {
            if (++restarts > restartLimit)
                break;
            restartWalk(&walk);
            steps = 0;
        }
        float clearance = 0;
        if (crowdsAnotherShip(walk, &clearance)) {
            if (leftThePlanet(walk) && (!haveBest || clearance > bestClearance)) {
                haveBest = true;
                bestX = ship->x - walk.stepX;
                bestY = ship->y - walk.stepY;
                bestClearance = clearance;
            }
            if (++restarts > restartLimit)
                break;
            restartWalk(&walk);
            steps = 0;
        }
        if (leftThePlanet(walk)) {
            ship->x -= walk.stepX;
            ship->y -= walk.stepY;
            return;
        }
    }
    settleAtBestPlace(walk, haveBest, bestX, bestY);
}

} // namespace

void placeShips()
{
    if (planetCounts.inUse <= 0)
        return;
    for (ShipNode* ship = ships.head; ship != nullptr; ship = ship->next)
        placeShip(ship);
}
