// Explosions and blasts: their push on the ships they reach, the damage they do, the debris
// they throw and the glow they leave; and the booking of every hit.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/base/matchdata.h"
#include "game/sound/effects.h"

#include <algorithm>
#include <cmath>

namespace {

// An explosion draws frames[stepTicks / 2] for stepTicks 1 to 59, so its set needs at least 30
// frames.
enum : int32_t {
    explosionCalls = 60,
    blastCalls = 11,
    blastGlowFrom = 4,       // the blast's glow shows from its fifth call
    blastGlowIntensity = 16,
    fullDetail = 3,
};

// Any code not listed, including codes that are not explosions, gets the massive set.
Shape* const* explosionSet(int32_t code)
{
    switch (code) {
    case stepTinyExplosion: return sprites.tinyExplosion;
    case stepSmallExplosion:
    case stepSmallBlast: return sprites.smallExplosion;
    case stepMediumExplosion:
    case stepMediumBlast: return sprites.mediumExplosion;
    case stepLargeExplosion:
    case stepLargeBlast: return sprites.largeExplosion;
    default: return sprites.massiveExplosion;
    }
}

int32_t blastDebris(int32_t code)
{
    // stepSmallBlast gives 150 pieces, and each code after it adds 50.
    return 150 + (code - stepSmallBlast) * 50;
}

int32_t widthOf(const Shape* shape)
{
    return shape ? shape->width : 0;
}

uint8_t centrePixel(const Shape* shape)
{
    if (!shape || shape->width <= 0 || shape->height <= 0)
        return 0;
    // Rows are width pixels long, so this reads the middle row's middle pixel; a missing or empty
    // shape gives 0.
    return shape->pixels[static_cast<size_t>(shape->height / 2) * shape->width + shape->width / 2];
}

bool reaches(const ShipNode* ship, const Skyburn* burn, int32_t radius)
{
    return circlesOverlap(ship->x, ship->y, static_cast<float>(shipRadius(ship)), burn->x, burn->y,
                          static_cast<float>(radius));
}

// The push of a first hit: an airborne ship is shoved by pixels it overlaps (its frame's size
// against its distance), a standing one is thrown off, away from its planet and from the blow.
void pushShip(ShipNode* ship, const Skyburn* burn, float airborneDivisor, float blowFactor,
              float scale)
{
    const float dx = ship->x - burn->x;
    const float dy = ship->y - burn->y;
    const float d2 = dx * dx + dy * dy;
    if (ship->airborne) {
        const Shape* shape = shipShape(ship);
        const float width = static_cast<float>(widthOf(shape));
        const float height = static_cast<float>(shape ? shape->height : 0);
        // Example: frame 32 wide, dx 10, divisor 128: vx drops by 22/128, about 0.17.
        ship->vx = ship->vx - (width - dx) / airborneDivisor;
        ship->vy = ship->vy - (height - dy) / airborneDivisor;
        return;
    }
    // The blow's direction also serves as the throw when no planet is under the ship.
    const int32_t blow = wrapDegrees(static_cast<int32_t>(angleOf(dx, dy)));
    int32_t away = blow;
    const int32_t planet = planetUnder(ship);
    if (planet != noPlanet)
        away = wrapDegrees(static_cast<int32_t>(angleOf(ship->x - planets[planet].x, ship->y - planets[planet].y)));
    liftShip(ship);
    // A blow at the ship's very centre has no distance to divide by.
    const float divisor = d2 > 0 ? d2 : 1.0f;
    ship->vx = (static_cast<float>(cosTable[away]) / divisor +
                static_cast<float>(cosTable[blow]) * blowFactor / divisor) * scale;
    ship->vy = (static_cast<float>(sinTable[away]) / divisor +
                static_cast<float>(sinTable[blow]) * blowFactor / divisor) * scale;
}

void damageShip(ShipNode* ship, const Skyburn* burn, int32_t size)
{
    const float dx = ship->x - burn->x;
    const float dy = ship->y - burn->y;
    const float d2 = dx * dx + dy * dy;
    const int32_t shipSize = widthOf(shipShape(ship));
    // Example: explosion 40 wide gives 400, ship 32 wide adds 256, reach 656. At d2 100 the amount
    // is 556 and the damage is 23. At d2 of 656 or more it clamps to 1, so every ship in reach
    // takes at least 1.
    const int32_t reach = size * (size / 2) / 2 + shipSize * (shipSize / 2) / 2;
    const float amount = std::max(1.0f, static_cast<float>(reach) - d2);
    applyDamage(ship, static_cast<int32_t>(std::sqrt(amount)), matchState.currentPlayer);
}

// The first ship touching the Skyburn itself, or null.
ShipNode* shipUnder(const Skyburn* burn)
{
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (reaches(ship, burn, widthOf(burn->shape) / 2))
            return ship;
    }
    return nullptr;
}

void throwBlastDebris(Skyburn* burn, int32_t count)
{
    // The debris colour comes from the ship it touches, otherwise from the nearest planet's
    // surface, otherwise 0.
    const int32_t planet = nearestPlanet(burn->x, burn->y);
    const ShipNode* touched = shipUnder(burn);
    if (touched)
        reflectOff(burn, touched->x, touched->y);
    else if (planet >= 0)
        reflectOff(burn, planets[planet].x, planets[planet].y);
    const int32_t x = static_cast<int32_t>(burn->x);
    const int32_t y = static_cast<int32_t>(burn->y);
    // The pixel is cleared only when the position lies inside the world.
    if (world && x >= 0 && x < worldWidth && y >= 0 && y < worldHeight)
        world->pixels[static_cast<size_t>(y) * worldWidth + x] = 0;
    uint8_t colour = 0;
    if (touched)
        colour = centrePixel(shipShape(touched));
    else if (planet >= 0)
        colour = centrePixel(planets[planet].surface80);
    for (int32_t i = 0; i < count; i++)
        addDebris(burn->x, burn->y, colour);
}

// What the blow leaves in the world stays: the flames burn the terrain into a crater.
void drawBlow(const Shape* frame, const Skyburn* burn)
{
    if (frame)
        drawShape(frame, static_cast<int32_t>(burn->x), static_cast<int32_t>(burn->y));
}

} // namespace

int32_t runExplosion(Skyburn* burn, int32_t code)
{
    // Explosions count only drawing sub-steps, so their length follows those and not every physics
    // sub-step.
    if (!drawingSubStep())
        return 1;
    Shape* const* frames = explosionSet(code);
    const int32_t size = widthOf(frames[0]);
    // The sound, push and damage happen once, on the call where stepTicks is still 0; later calls
    // only lift ships still in reach.
    const bool first = burn->stepTicks == 0;
    if (first)
        playEffect(sampleExplosion);
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (!reaches(ship, burn, size / 2))
            continue;
        if (first) {
            pushShip(ship, burn, 128, static_cast<float>(size) * 0.01f, 0.25f);
            damageShip(ship, burn, size);
        } else {
            liftShip(ship);
        }
    }
    // On the 60th call (stepTicks 59) the script moves on and nothing is drawn.
    if (burn->stepTicks >= explosionCalls - 1) {
        advanceStep(burn);
        return 1;
    }
    burn->stepTicks++;
    drawBlow(frames[burn->stepTicks / 2], burn);
    if (matchSettings.detailLevel == fullDetail) {
        // Intensity rises from 2 at stepTicks 1 to 31 at stepTicks 30, then falls: 30 at 31, down
        // to 2 at 59.
        const int32_t intensity = burn->stepTicks < 31 ? burn->stepTicks + 1 : 61 - burn->stepTicks;
        addStamp(static_cast<int32_t>(burn->x), static_cast<int32_t>(burn->y), size / 6, intensity, 0);
    }
    return 1;
}

int32_t runBlast(Skyburn* burn, int32_t code)
{
    if (!drawingSubStep())
        return 1;
    Shape* const* frames = explosionSet(code);
    const int32_t size = widthOf(frames[0]);
    const int32_t debrisCount = blastDebris(code);
    if (burn->stepTicks == 0) {
        playEffect(samplePop);
        throwBlastDebris(burn, debrisCount);
        // Truncated to a whole number: 150 pieces give 0.5, hence 0, and 200 give 0 as well, so
        // those blasts throw only away from the planet.
        const float blowFactor = static_cast<float>(static_cast<int32_t>(static_cast<float>(debrisCount) * 0.0033333334f));
        for (ShipNode* ship = ships.head; ship; ship = ship->next) {
            if (!reaches(ship, burn, size / 2))
                continue;
            pushShip(ship, burn, 64, blowFactor, 0.5f);
            damageShip(ship, burn, size);
        }
        drawBlow(frames[0], burn);
    }
    // Glow shows for stepTicks 4 to 10. With 150 pieces the radius shrinks from 8 * 150 / 48 = 25
    // to 2 * 150 / 48 = 6.
    if (burn->stepTicks >= blastGlowFrom) {
        addStamp(static_cast<int32_t>(burn->x), static_cast<int32_t>(burn->y),
                 (12 - burn->stepTicks) * debrisCount / 48, blastGlowIntensity, 0);
    }
    // The 11th call raises stepTicks to 11 and ends the blast.
    if (++burn->stepTicks >= blastCalls)
        advanceStep(burn);
    return 1;
}

void applyDamage(ShipNode* ship, int32_t amount, int32_t shooter)
{
    // Integer halving, so 5 becomes 2. The Shield wears by the halved amount, and only the halved
    // amount is reported, shown, booked and added.
    if (ship->defense && ship->defense->defenseKind == defenseShield) {
        amount /= 2;
        ship->defense->strength -= amount;
    }
    if (shotWatch.damage)
        shotWatch.damage(ship, amount);
    addDamageNumber(ship->x, ship->y, amount);
    shotHost.damageBooked(ship->owner, amount);
    // Hits on the current player's own ships pay nothing. Otherwise a valid shooter gains the
    // amount as money and as both round and total score.
    if (ship->owner != matchState.currentPlayer && shooter >= 0 && shooter < maxPlayers) {
        PlayerRecord& player = players[shooter];
        player.money += amount;
        player.roundScore += amount;
        player.totalScore += amount;
    }
    ship->pendingDamage += amount;
}
