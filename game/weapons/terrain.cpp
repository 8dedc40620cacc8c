// Effects on the ground and the ships standing on it: terraforming a new disc of rock, kicking
// every ship off a planet, orbiting a planet, and the smoke bomb that lifts ships off their feet.
#include "game/weapons/effectslocal.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/base/matchdata.h"
#include "game/sound/effects.h"

#include <cmath>

namespace {

enum : int32_t {
    // The disc's first line, swept out from the centre, is drawn in the brightest grey.
    highlightColour = 252,
    kickWait = 120,            // drawing sub-steps the kicked ships fly before the step ends
    orbitLap = 360,
    // The orbit's state beside stepTicks (the calls since it last widened).
    orbitPlanetSlot = firstScratchSlot,
    orbitAngleSlot = firstScratchSlot + 1,
    orbitTurnSlot = firstScratchSlot + 2,
    orbitRadiusSlot = firstScratchSlot + 3,
    smokeCalls = explosionFrames,
};

constexpr float kickSpeed = 4;
constexpr float kickReach = 2;       // pixels added to both circles when looking for the planet hit
constexpr float orbitLift = 8;       // an orbit starts this far above where the Skyburn is
constexpr float orbitClearance = 12; // and widens until it is this far above the surface
// The orbit's velocity while it turns only shows the trail which way it goes.
constexpr float orbitTrailFactor = -0.008064516f;
constexpr float orbitMoveToVelocity = 16;

float tableX(int32_t angle, int32_t length)
{
    return static_cast<float>(length * cosTable[angle]) / 256.0f;
}

float tableY(int32_t angle, int32_t length)
{
    return static_cast<float>(length * sinTable[angle]) / 256.0f;
}

// --- Terraform ---

// The centre pixel of the surface picture: the disc's flat colour before its texture shows.
uint8_t plainColour(const Shape* picture)
{
    if (!picture || picture->width <= 0 || picture->height <= 0)
        return highlightColour;
    return picture->pixels[(picture->height / 2) * picture->width + picture->width / 2];
}

// The surface picture as wide as the disc: the large one for the large terraform.
const Shape* discPicture(const Planet& disc, int32_t radius)
{
    if (disc.surface80 && 2 * radius >= disc.surface80->width)
        return disc.surface80;
    return disc.surface40;
}

// Rows of the disc: in the flat colour, or from the picture, which is as wide as the disc.
void fillDiscRow(const Planet& disc, int32_t radius, int32_t offset, bool textured)
{
    const int32_t centreX = static_cast<int32_t>(disc.x);
    const int32_t centreY = static_cast<int32_t>(disc.y);
    const Shape* picture = discPicture(disc, radius);
    const int32_t half =
        static_cast<int32_t>(std::sqrt(static_cast<float>(radius * radius - offset * offset)));
    const int32_t row = centreY + offset;
    if (textured && picture)
        fillSpanPattern(row, centreX - half, centreX + half, picture, radius - half, radius + offset);
    else
        fillSpan(row, centreX - half, centreX + half, plainColour(picture));
}

// A new planet record at the Skyburn, wearing the pictures of the planet nearest to it; false
// when the table is full.
bool appendDisc(Skyburn* burn, int32_t radius)
{
    if (planetCounts.inUse >= planetCapacity)
        return false;
    Planet& disc = planets[planetCounts.inUse];
    disc = Planet();
    disc.gravity = 1;
    disc.extent = 1;
    disc.x = burn->x;
    disc.y = burn->y;
    disc.radius = static_cast<float>(radius);
    const int32_t nearest = nearestPlanet(burn->x, burn->y);
    if (nearest >= 0) {
        disc.spare = planets[nearest].spare;
        disc.surface80 = planets[nearest].surface80;
        disc.surface40 = planets[nearest].surface40;
    }
    burn->workA = planetCounts.inUse++;
    playEffect(sampleGenesis);
    return true;
}

// --- Kick ---

// The planet the kick hit: the first one it touches, else the one under the first ship it
// touches; -1 for none, and flying is set when that ship stands on no planet.
int32_t kickedPlanet(const Skyburn* burn, bool* flying)
{
    *flying = false;
    const float reach = (burn->shape ? static_cast<float>(burn->shape->width) : 0.0f) + kickReach;
    for (int32_t i = 0; i < planetCounts.inUse; i++) {
        if (circlesOverlap(burn->x, burn->y, reach, planets[i].x, planets[i].y,
                           planets[i].radius + kickReach))
            return i;
    }
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (!circlesOverlap(burn->x, burn->y, halfWidthOf(burn->shape), ship->x, ship->y,
                            static_cast<float>(shipRadius(ship))))
            continue;
        const int32_t under = ship->airborne ? noPlanet : planetUnder(ship);
        *flying = under == noPlanet;
        return *flying ? -1 : under;
    }
    return -1;
}

void throwShipsOff(int32_t planet)
{
    const Planet& ground = planets[planet];
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (ship->airborne || planetUnder(ship) != planet)
            continue;
        const int32_t away = static_cast<int32_t>(angleOf(ship->x - ground.x, ship->y - ground.y));
        liftShip(ship);
        ship->vx = kickSpeed * static_cast<float>(cosTable[away]) / 256.0f;
        ship->vy = kickSpeed * static_cast<float>(sinTable[away]) / 256.0f;
    }
}

// --- Orbit ---

bool startOrbit(Skyburn* burn)
{
    const int32_t nearest = nearestPlanet(burn->x, burn->y);
    if (nearest < 0)
        return false;
    const Planet& planet = planets[nearest];
    const float dx = burn->x - planet.x;
    const float dy = burn->y - planet.y;
    const int32_t angle = static_cast<int32_t>(angleOf(dx, dy));
    const int32_t behind = wrapDegrees(static_cast<int32_t>(angleOf(burn->vx, burn->vy)) - 180);
    burn->script[orbitPlanetSlot] = nearest;
    burn->script[orbitAngleSlot] = angle;
    burn->script[orbitTurnSlot] = angle < behind ? 1 : -1;
    burn->script[orbitRadiusSlot] = static_cast<int32_t>(std::sqrt(dx * dx + dy * dy) + orbitLift);
    return true;
}

// One degree round the planet, after widening the orbit while it is still low; one lap after
// the last widening the step ends.
void orbitOnce(Skyburn* burn)
{
    const Planet& planet = planets[burn->script[orbitPlanetSlot]];
    int32_t& angle = burn->script[orbitAngleSlot];
    int32_t& turn = burn->script[orbitTurnSlot];
    int32_t& radius = burn->script[orbitRadiusSlot];
    burn->vx = static_cast<float>(cosTable[angle]) * orbitTrailFactor;
    burn->vy = static_cast<float>(sinTable[angle]) * orbitTrailFactor;
    const bool wider = insideEdges(planet.x + tableX(angle, radius + 1),
                                       planet.y + tableY(angle, radius + 1));
    if (wider && static_cast<float>(radius) < planet.radius + orbitClearance) {
        radius++;
        burn->stepTicks = 1;
    } else if (++burn->stepTicks >= orbitLap) {
        burn->vx = 0;
        burn->vy = 0;
        advanceStep(burn);
        return;
    } else {
        angle = wrapDegrees(angle + turn);
    }
    const float x = planet.x + tableX(angle, radius);
    const float y = planet.y + tableY(angle, radius);
    burn->vx = (x - burn->x) / orbitMoveToVelocity;
    burn->vy = (y - burn->y) / orbitMoveToVelocity;
    burn->x = x;
    burn->y = y;
    if (!insideEdges(x, y)) {
        turn = -turn;
        return;
    }
    if (touchesTerrain(burn->shape, static_cast<int32_t>(x), static_cast<int32_t>(y))) {
        burn->vx = 0;
        burn->vy = 0;
        advanceStep(burn);
        return;
    }
    drawFlight(burn);
}

// --- Smoke bomb ---

void liftShipsInSmoke(const Skyburn* burn)
{
    const Shape* cloud = sprites.smokeFrames[0];
    if (!cloud)
        return;
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        const Shape* picture = shipShape(ship);
        if (!picture ||
            !centredRectsOverlap(ship->x, ship->y, static_cast<float>(picture->width),
                                 static_cast<float>(picture->height), burn->x, burn->y,
                                 static_cast<float>(cloud->width), static_cast<float>(cloud->height)))
            continue;
        liftShip(ship);
    }
}

} // namespace

bool insideSideEdges(float x)
{
    return x > 0 && x < worldWidth - 1;
}

bool insideTopBottomEdges(float y)
{
    return y > 0 && y < worldHeight - 1;
}

bool insideEdges(float x, float y)
{
    return insideSideEdges(x) && insideTopBottomEdges(y);
}

float halfWidthOf(const Shape* shape)
{
    return shape ? static_cast<float>(shape->width / 2) : 0.0f;
}

uint8_t* pixelUnder(float x, float y)
{
    return world->pixels + static_cast<size_t>(y) * worldWidth + static_cast<size_t>(x);
}

// The disc grows from a bright line along its middle row, then row pairs outward, each shown
// flat for one call before its texture.
int32_t runTerraform(Skyburn* burn, int32_t radius)
{
    if (burn->stepTicks == 0) {
        if (!appendDisc(burn, radius)) {
            advanceStep(burn);
            return 1;
        }
    } else if (!drawingSubStep()) {
        return 1;
    } else if (burn->workA < 0 || burn->workA >= planetCounts.inUse) {
        advanceStep(burn);
        return 1;
    }
    const Planet& disc = planets[burn->workA];
    const int32_t call = ++burn->stepTicks;
    if (call < radius) {
        const int32_t centreX = static_cast<int32_t>(disc.x);
        fillSpan(static_cast<int32_t>(disc.y), centreX - call, centreX + call, highlightColour);
        return 1;
    }
    if (call == radius) {
        fillDiscRow(disc, radius, 0, true);
        return 1;
    }
    const int32_t pairCall = call - radius - 1;
    const int32_t offset = pairCall / 2 + 1;
    const bool textured = pairCall % 2 == 1;
    fillDiscRow(disc, radius, -offset, textured);
    fillDiscRow(disc, radius, offset, textured);
    if (textured && offset + 1 >= radius) {
        // The ships standing on the new rock show on top of it again.
        for (ShipNode* ship = ships.head; ship; ship = ship->next) {
            if (!ship->airborne && circlesOverlap(ship->x, ship->y, static_cast<float>(shipRadius(ship)),
                                                  disc.x, disc.y, disc.radius))
                drawShipInWorld(ship);
        }
        advanceStep(burn);
    }
    return 1;
}

int32_t runKick(Skyburn* burn)
{
    if (burn->stepTicks == 0) {
        bool flying = false;
        const int32_t planet = kickedPlanet(burn, &flying);
        if (flying) {
            advanceStep(burn);
            return 1;
        }
        if (planet >= 0)
            throwShipsOff(planet);
        playEffect(sampleShot2);
        burn->stepTicks = 1;
        return 1;
    }
    if (drawingSubStep() && ++burn->stepTicks > kickWait)
        advanceStep(burn);
    return 1;
}

int32_t runOrbit(Skyburn* burn)
{
    if (!drawingSubStep())
        return 1;
    if (burn->stepTicks == 0 && !startOrbit(burn)) {
        advanceStep(burn);
        return 1;
    }
    orbitOnce(burn);
    return 1;
}

// Thirty calls: the cloud rises through frames 1 to 29, and every ship it covers is lifted.
int32_t runSmokeBomb(Skyburn* burn)
{
    if (!drawingSubStep())
        return 1;
    if (burn->stepTicks == 0)
        playEffect(sampleIgnite);
    const int32_t call = ++burn->stepTicks;
    if (call >= smokeCalls) {
        advanceStep(burn);
        return 1;
    }
    liftShipsInSmoke(burn);
    if (sprites.smokeFrames[call])
        drawShapeSaved(shotLayer, sprites.smokeFrames[call], static_cast<int32_t>(burn->x),
                       static_cast<int32_t>(burn->y));
    return 1;
}
