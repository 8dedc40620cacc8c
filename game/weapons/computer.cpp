// Computer players: a random search for angle and power by trial shots that fly like real ones
// but only look ahead, a defense chosen at random in the defense round, a weapon drawn with a
// bias toward the cheaper slots, and the fire command through the same path a person's goes.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

#include "game/gfx/playfield.h"
#include "game/base/matchdata.h"
#include "game/base/fatal.h"
#include "platform/clock.h"

#include <new>

namespace {

enum : int32_t {
    trialStepLimit = 1800,       // a trial that has not landed by then never counts
    shortestValidTrial = 10,     // a trial must fly longer than this to count
    lowestTrialPower = 80,
    trialPowerRange = 280,       // fresh trials use powers 80 .. 359
    refinedTrials = 4,           // varied trials after every new best aim
    directionSpread = 6,         // degrees either way of the best direction when refining
    thinkingMs = 1000,           // the least a computer turn lasts, so it can be followed
    favouredWeapons = 20,        // a draw below this ends the drawing
    // A trial landing nearer its own ship than this is no aim: even a massive explosion there
    // (96 across, reaching some 60 pixels to a ship's centre) would hit the shooter.
    ownShipClearance = 64,
    defenseKinds = defenseShield + 1,
};

struct ComputerLevel {
    int32_t trials;
    // A new defense when gameRandom(defenseOdds) gives defenseHit; odds 0: always, no draw.
    int32_t defenseOdds;
    int32_t defenseHit;
    int32_t weaponDraws;
    bool seesDefenses;   // other ships' Bounce, Repel and Absorb act on the trial shots
    bool firesToHarm;    // with an aim at a ship, a weapon that cannot hurt is drawn again
};

// Dumb, Average, Smart, Killer.
constexpr ComputerLevel levels[] = {
    {8, 5, 2, 4, false, false},
    {32, 2, 1, 3, false, false},
    {50, 0, 0, 2, false, false},
    {70, 0, 0, 1, true, true},
};

const ComputerLevel* levelByType(int32_t type)
{
    if (type < playerDumb || type > playerKiller)
        return nullptr;
    return &levels[type - playerDumb];
}

const ComputerLevel* levelOf(int32_t player)
{
    if (player < 0 || player >= maxPlayers)
        return nullptr;
    return levelByType(players[player].type);
}

bool isSeatIndex(int32_t seat)
{
    return seat >= 0 && seat < maxPlayers;
}

bool seesDefenses()
{
    const ComputerLevel* level = levelOf(currentPlayer);
    return level && level->seesDefenses;
}

// The other ships' defenses as the Killer sees them: a Bounce or a Repel moves the trial shot
// as it would in flight and is then put back as it was, so the trial leaves no trace in the
// defenses; true when an Absorb swallows the shot.
bool absorbedByDefenses(Skyburn* probe)
{
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        Defense* defense = ship->defense;
        if (ship == currentShip || !defense)
            continue;
        const int32_t kind = defense->defenseKind;
        if (kind != defenseBounce && kind != defenseRepel && kind != defenseAbsorb)
            continue;
        if (!circlesOverlap(ship->x, ship->y, static_cast<float>(defense->radius), probe->x,
                            probe->y, 1))
            continue;
        if (kind == defenseAbsorb)
            return true;
        const Defense untouched = *defense;
        projectiles.current = probe;
        runDefense(defense);
        *defense = untouched;
        defense->activity = 0;
    }
    return false;
}

float squaredDistance(const TrialShot& shot, const ShipNode* ship)
{
    const float dx = shot.x - ship->x;
    const float dy = shot.y - ship->y;
    return dx * dx + dy * dy;
}

// Squared distance from the landing point to the nearest other ship it improves on, or best
// itself when it comes no nearer to any.
float nearestTarget(const TrialShot& shot, float best)
{
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (ship == currentShip)
            continue;
        const float distance = squaredDistance(shot, ship);
        if (distance < best)
            best = distance;
    }
    return best;
}

// The shooter's own blast would hurt it as much as the target.
bool landsBesideShooter(const TrialShot& shot)
{
    const float clearance = static_cast<float>(ownShipClearance * ownShipClearance);
    return currentShip && squaredDistance(shot, currentShip) < clearance;
}

// Whether any Skyburn of the weapon explodes, blasts, burns or walks into a ship; smoke, rock,
// kicks and bare burrows only move ships and ground.
bool weaponHarms(const WeaponEntry& weapon)
{
    for (const auto& row : weapon.rows) {
        if (row[0] == stepTerminate)
            break;
        for (const uint8_t code : row) {
            if (code == stepTerminate)
                break;
            if (code <= stepMassiveBlast || (code >= stepWalk && code <= stepLargeFire))
                return true;
        }
    }
    return false;
}

} // namespace

TrialShot simulateShot(int32_t direction, int32_t power)
{
    return simulateShot(direction, power, seesDefenses());
}

TrialShot simulateShot(int32_t direction, int32_t power, bool killer)
{
    TrialShot shot = {};
    ShipNode* ship = currentShip;
    if (!ship)
        return shot;
    Skyburn* cursor = projectiles.current;
    Skyburn* probe = projectiles.addHead();
    probe->shape = carrierShape();
    launchState(ship, direction, power, &probe->x, &probe->y, &probe->vx, &probe->vy);
    int32_t steps = 0;
    for (;;) {
        integrateFlight(&probe->x, &probe->y, &probe->vx, &probe->vy, probe->shape, 1);
        // A swallowed trial lands nowhere: counted as a landing at the Absorb's ring, it would
        // look like a near miss and draw the real shot straight into the Absorb.
        if (killer && absorbedByDefenses(probe)) {
            steps = 0;
            break;
        }
        if (++steps >= trialStepLimit) {
            steps = 0;
            break;
        }
        if (touchesTerrain(probe->shape, static_cast<int32_t>(probe->x),
                           static_cast<int32_t>(probe->y)))
            break;
    }
    shot.x = probe->x;
    shot.y = probe->y;
    shot.valid = steps > shortestValidTrial;
    shot.blocked = steps > 0 && !shot.valid;
    projectiles.current = probe;
    projectiles.deleteCurrent();
    projectiles.current = cursor;
    return shot;
}

// The spread is an eighth of the value either way: a harder shot varies more.
int32_t varyAim(int32_t best, RandomDraw draw)
{
    return best - best / 8 + draw(best / 4);
}

// A direction's number says nothing about how far it may stray: a spread in proportion to it
// kept aims near 0 degrees fixed and threw those near 359 about by 45 degrees, so most refined
// trials were as good as random ones. Every direction varies by the same few degrees.
int32_t varyDirection(int32_t best, RandomDraw draw)
{
    return wrapDegrees(best - directionSpread + draw(2 * directionSpread + 1));
}

namespace {

struct BestTrial {
    int32_t angle = 0;
    int32_t power = 0;
    float distance = 1e9f;   // squared, from the landing point to the nearest other ship
    bool found = false;
};

// The search starts from the ship's own aim, which stands when no trial improves on it. A
// landing beside the shooter counts only when no trial lands clear of it: ships that stand
// together must still be able to end a round.
ComputerAim searchAim(int32_t trials, bool killer, RandomDraw draw)
{
    ComputerAim aim = {};
    const ShipNode* ship = currentShip;
    if (!ship)
        return aim;
    BestTrial clear;
    clear.angle = ship->angle;
    clear.power = ship->power;
    BestTrial beside;
    int32_t power = lowestTrialPower + draw(trialPowerRange);
    int32_t direction = draw(360);
    int32_t refine = 0;
    int32_t blockedTrials = 0;
    for (int32_t trial = 0; trial < trials; trial++) {
        direction = wrapDegrees(direction);
        const TrialShot shot = simulateShot(direction, power, killer);
        if (shot.blocked)
            blockedTrials++;
        if (shot.valid) {
            const bool besideShooter = landsBesideShooter(shot);
            BestTrial& best = besideShooter ? beside : clear;
            const float nearest = nearestTarget(shot, best.distance);
            if (nearest < best.distance) {
                best = BestTrial{direction, power, nearest, true};
                if (!besideShooter)
                    refine = 1;
            }
        }
        shotHost.frameTick(nullptr);
        if (refine != 0) {
            power = varyAim(clear.power, draw);
            direction = varyDirection(clear.angle, draw);
            refine = refine < refinedTrials ? refine + 1 : 0;
        } else {
            power = lowestTrialPower + draw(trialPowerRange);
            direction = draw(360);
        }
    }
    // Any trial that found a ship is worth firing, however few there were, even one beside the
    // shooter: smoke changes nothing, and computers left with nothing else to fire smoked each
    // other for hundreds of turns.
    const BestTrial& chosen = clear.found ? clear : beside;
    const bool aimed = chosen.found;
    aim.angle = aimed ? chosen.angle : draw(360);
    aim.power = aimed ? chosen.power : 0;
    // A ship boxed in by sprayed dirt is dug out by a shot straight up from its planet, the way
    // the dirt fell. Only a ship whose every trial was blocked: one that stands on open ground
    // has half its directions blocked by its own planet, and a slow shot up would fall back on
    // it.
    aim.boxedIn = !aimed && trials > 0 && blockedTrials == trials;
    const int32_t planet = planetUnder(ship);
    if (aim.boxedIn && planet != noPlanet)
        aim.angle = wrapDegrees(static_cast<int32_t>(
            angleOf(ship->x - planets[planet].x, ship->y - planets[planet].y)));
    return aim;
}

} // namespace

bool aimComputer(int32_t trials)
{
    ShipNode* ship = currentShip;
    if (!ship)
        return false;
    const ComputerAim aim = searchAim(trials, seesDefenses(), gameRandom);
    ship->angle = aim.angle;
    ship->power = aim.power;
    return aim.boxedIn;
}

int32_t planComputerDefense(int32_t type, RandomDraw draw)
{
    const ComputerLevel* level = levelByType(type);
    if (!level)
        return -1;
    if (level->defenseOdds != 0 && draw(level->defenseOdds) != level->defenseHit)
        return -1;
    return draw(defenseKinds);
}

ComputerAim planComputerAim(int32_t type, RandomDraw draw)
{
    const ComputerLevel* level = levelByType(type);
    if (!level)
        return ComputerAim{};
    return searchAim(level->trials, level->seesDefenses, draw);
}

int32_t planComputerWeapon(int32_t type, RandomDraw draw, const ComputerAim& aim)
{
    const ComputerLevel* level = levelByType(type);
    int32_t weapon = 0;
    for (int32_t pick = 0; level && pick < level->weaponDraws; pick++) {
        weapon = draw(weaponCount);
        if (weapon < favouredWeapons)
            break;
    }
    if (level && level->firesToHarm && aim.power != 0 && isSeatIndex(currentPlayer)
        && !weaponHarms(*weaponEntry(currentPlayer, weapon)))
        weapon = draw(weaponCount);
    // Smoke cannot clear the rock or dirt that blocks the trials, and with nothing else to fire
    // a boxed-in computer would stay boxed in for good, holding the round for ever: it blasts
    // its way out with the plain shot instead.
    if (aim.power == 0 && isSeatIndex(currentPlayer))
        weapon = aim.boxedIn ? 0 : players[currentPlayer].smokeWeapon;
    return weapon;
}

void computerDefense()
{
    ShipNode* ship = currentShip;
    if (!ship)
        return;
    freeDefense(ship->defense);
    ship->defense = nullptr;
    const ComputerLevel* level = levelOf(currentPlayer);
    if (!level)
        return;
    const int32_t kind = planComputerDefense(players[currentPlayer].type, gameRandom);
    if (kind < 0)
        return;
    Defense* defense = new (std::nothrow) Defense();
    if (!defense)
        fatalExit(1);
    initDefense(defense, kind);
    ship->defense = defense;
}

void computerTurn()
{
    const ComputerLevel* level = levelOf(currentPlayer);
    ShipNode* ship = currentShip;
    if (!level || !ship)
        return;
    const uint32_t start = elapsedMs();
    // The defense comes from the defense round at the start of the round, as a person's does,
    // and wears out from there: a fresh one before every turn, free, made the stronger levels
    // all but untouchable and a round of four computers last well over a hundred turns.
    ComputerAim aim = {};
    aim.boxedIn = aimComputer(level->trials);
    aim.angle = ship->angle;
    aim.power = ship->power;
    selectedWeapon = planComputerWeapon(players[currentPlayer].type, gameRandom, aim);
    // The fire command comes between two frames, and a frame follows it before the turn moves
    // on, as with a panel's commands: a replay, which applies it from the record at the start
    // of the next frame, then spends the same frames. The wait gives way to a quit: firing then
    // would start a shot in a match that is ending.
    while (roundState != roundMatchEnd && panelState == panelIdle) {
        if (elapsedMs() - start >= thinkingMs)
            shotHost.issueCommand("FIR0", 1);
        shotHost.frameTick(nullptr);
    }
}
