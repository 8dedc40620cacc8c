// Defenses at work: which Skyburns come within a defense's reach during a shot, what each kind
// does to them, and the part defenses play in the flight prediction. Outside a shot (the
// prediction, a computer player's trial shots) a defense only moves the Skyburn it is given
// and changes nothing else.
#include "game/weapons/effectslocal.h"

#include "game/gfx/shape.h"
#include "game/gfx/playfield.h"
#include "game/base/matchdata.h"
#include "game/sound/sound.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

#include <cmath>

namespace {

enum : int32_t {
    ringFade = 24,           // activity right after an action; the ring fades from there
    ringPadding = 4,         // a ring lies this far outside the ship's half width
    // Sub-steps without contact after which an action costs strength and sounds again.
    bounceQuiet = 7,
    repelQuiet = 14,
    actionCost = 20,
    absorbCost = 40,
    lastAbsorbedSlot = 15,   // an Absorb turns the codes up to here into skips
    smallestRepelRing = 4,
    largestRepelRing = 12,
};

enum RingColour : int32_t {
    repelRing = 66,
    bounceRing = 130,
    absorbRing = 162,
    shieldRing = 194,
};

// When a Bounce, any Bounce, last ran in this shot, and when each seat's Repel last met a
// Skyburn. The shot's sub-step count restarting shows that a new shot has begun.
struct ContactTimers {
    int32_t lastShotStep;
    bool bounceSeen;
    int32_t lastBounce;
    bool repelSeen[maxPlayers];
    int32_t lastRepel[maxPlayers];
};

ContactTimers timers = {};

void noteShotStep()
{
    if (shotState.steps < timers.lastShotStep)
        timers = ContactTimers();
    timers.lastShotStep = shotState.steps;
}

bool quietSince(bool seen, int32_t last, int32_t quiet)
{
    return !seen || static_cast<int64_t>(shotState.steps) - last > quiet;
}

bool inShot()
{
    return matchState.roundState == roundResolve;
}

void stampRing(const ShipNode* ship, int32_t value, int32_t colour)
{
    const Shape* picture = ship->frames[0];
    const int32_t radius = (picture ? picture->width / 2 : 0) + ringPadding;
    addStamp(static_cast<int32_t>(ship->x), static_cast<int32_t>(ship->y), radius, value, colour);
}

// A fading ring: stamped as it stands, and a step fainter every second drawing sub-step.
void fadeRing(Defense* defense, int32_t colour)
{
    if (!drawingSubStep())
        return;
    stampRing(defense->ship, defense->activity, colour);
    defense->toggle ^= 1;
    if (defense->toggle == 0)
        defense->activity--;
}

void lose(Defense* defense, int32_t cost)
{
    playSample(defense->sound);
    defense->strength -= cost;
}

void bounce(Defense* defense, Skyburn* burn)
{
    const ShipNode* ship = defense->ship;
    if (defense->activity == 0) {
        if (burn) {
            reflectOff(burn, ship->x, ship->y);
            burn->x += 2 * burn->vx;
            burn->y += 2 * burn->vy;
        }
        if (inShot()) {
            if (quietSince(timers.bounceSeen, timers.lastBounce, bounceQuiet))
                lose(defense, actionCost);
            defense->activity = ringFade;
            if (drawingSubStep())
                stampRing(ship, defense->activity, bounceRing);
        }
    } else if (inShot()) {
        fadeRing(defense, bounceRing);
    }
    if (inShot()) {
        timers.bounceSeen = true;
        timers.lastBounce = shotState.steps;
    }
}

// The ring pulses between its smallest and largest size, one step per contact.
void pulseRepelRing(Defense* defense)
{
    defense->ringSize += defense->ringStep;
    if (defense->ringSize < smallestRepelRing || defense->ringSize > largestRepelRing) {
        defense->ringStep = -defense->ringStep;
        defense->ringSize += 2 * defense->ringStep;
    }
    stampRing(defense->ship, defense->ringSize, repelRing);
}

void repel(Defense* defense, Skyburn* burn)
{
    const ShipNode* ship = defense->ship;
    if (burn) {
        const float dx = ship->x - burn->x;
        const float dy = ship->y - burn->y;
        const float a = 4 * std::fabs(dx * dx + dy * dy);
        if (a != 0) {
            burn->vx = burn->vx - dx / a;
            burn->vy = burn->vy - dy / a;
        }
    }
    const int32_t seat = ship->owner;
    if (!inShot() || !drawingSubStep() || seat < 0 || seat >= maxPlayers)
        return;
    if (timers.repelSeen[seat] && timers.lastRepel[seat] == shotState.steps)
        return;
    if (quietSince(timers.repelSeen[seat], timers.lastRepel[seat], repelQuiet))
        lose(defense, actionCost);
    timers.repelSeen[seat] = true;
    timers.lastRepel[seat] = shotState.steps;
    pulseRepelRing(defense);
}

// Only a ship standing on a planet can spring off it; a flying one has to land first.
void evade(Defense* defense)
{
    ShipNode* ship = defense->ship;
    if (!inShot() || ship->airborne)
        return;
    const int32_t under = planetUnder(ship);
    if (under == noPlanet)
        return;
    const int32_t away =
        static_cast<int32_t>(angleOf(ship->x - planets[under].x, ship->y - planets[under].y));
    liftShip(ship);
    ship->vx = 2 * static_cast<float>(cosTable[away]) / 256.0f;
    ship->vy = 2 * static_cast<float>(sinTable[away]) / 256.0f;
    lose(defense, actionCost);
}

// The Skyburn's remaining effects become skips; the ends and releases (29 and above) stay, so
// it still ends where its script ends and a carrier still lets its riders go.
void absorb(Defense* defense, Skyburn* burn)
{
    if (!inShot())
        return;
    if (defense->activity != 0) {
        fadeRing(defense, absorbRing);
        return;
    }
    if (burn) {
        endFlames(burn);
        for (int32_t i = burn->step; i >= 0 && i <= lastAbsorbedSlot && i < scriptLength; i++) {
            if (burn->script[i] < stepEnd)
                burn->script[i] = stepSkip;
        }
    }
    lose(defense, absorbCost);
    defense->activity = ringFade;
    if (drawingSubStep())
        stampRing(defense->ship, defense->activity, absorbRing);
}

// The halving itself happens where damage is booked; here only the ring shows.
void shield(Defense* defense)
{
    if (!inShot())
        return;
    if (defense->activity == 0) {
        defense->activity = ringFade;
        if (drawingSubStep())
            stampRing(defense->ship, defense->activity, shieldRing);
    } else if (drawingSubStep()) {
        stampRing(defense->ship, defense->activity, shieldRing);
        defense->activity--;
    }
}

int32_t currentCode(const Skyburn* burn)
{
    return burn->step >= 0 && burn->step < scriptLength ? burn->script[burn->step] : stepTerminate;
}

bool inReach(const ShipNode* ship, const Defense* defense, const Skyburn* burn)
{
    return circlesOverlap(ship->x, ship->y, static_cast<float>(defense->radius), burn->x, burn->y, 1);
}

} // namespace

int32_t runDefense(Defense* defense)
{
    if (!defense->ship)
        return 1;
    Skyburn* burn = projectiles.current;
    switch (defense->defenseKind) {
    case defenseBounce:
        bounce(defense, burn);
        break;
    case defenseRepel:
        repel(defense, burn);
        break;
    case defenseEvade:
        evade(defense);
        break;
    case defenseAbsorb:
        absorb(defense, burn);
        break;
    case defenseShield:
        shield(defense);
        break;
    default:
        break;
    }
    return 1;
}

bool defenseContact(ShipNode* ship)
{
    noteShotStep();
    Defense* defense = ship->defense;
    if (!defense || ship->owner == matchState.currentPlayer)
        return false;
    Skyburn* const cursor = projectiles.current;
    bool active = false;
    for (Skyburn* burn = projectiles.head; burn; burn = burn->next) {
        if (currentCode(burn) == stepWait || !inReach(ship, defense, burn))
            continue;
        defense->activity = 0;
        projectiles.current = burn;
        runDefense(defense);
        widenActionBox(ship->x, ship->y);
        active = true;
    }
    projectiles.current = cursor;
    if (!active && defense->activity != 0) {
        runDefense(defense);
        widenActionBox(ship->x, ship->y);
        active = true;
    }
    return active;
}

bool predictionMeetsDefense(Skyburn* probe)
{
    Skyburn* const cursor = projectiles.current;
    bool stopped = false;
    for (ShipNode* ship = ships.head; ship && !stopped; ship = ship->next) {
        Defense* defense = ship->defense;
        if (!defense || ship->owner == matchState.currentPlayer || !inReach(ship, defense, probe))
            continue;
        if (defense->defenseKind == defenseBounce || defense->defenseKind == defenseAbsorb) {
            stopped = true;
        } else if (defense->defenseKind == defenseRepel) {
            projectiles.current = probe;
            runDefense(defense);
            defense->activity = 0;
        }
    }
    projectiles.current = cursor;
    return stopped;
}

void resetDefenseContact()
{
    timers = ContactTimers();
}
