// Computer players: a random search for angle and power by trial shots that fly like real ones
// but only look ahead, a defense chosen at random in the defense round, a weapon drawn with a
// bias toward the cheaper slots, and the fire command through the same path a person's goes.
#include "game/weapons/effectslocal.h"
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

#include "game/gfx/playfield.h"
#include "game/base/matchdata.h"
#include "platform/clock.h"

#include <algorithm>
#include <cmath>

namespace {

enum : int32_t {
    shortestValidTrial = 10,     // a trial must fly longer than this to count
    lowestTrialPower = 80,
    trialPowerRange = 280,       // fresh trials use powers 80 .. 359
    refinedTrials = 4,           // varied trials after every new best aim
    trialsPerFrame = 3,
    directionSpread = 6,         // degrees either way of the best direction when refining
    thinkingMs = 1000,           // the least a computer turn lasts, so it can be followed
    favouredWeapons = 20,        // a draw below this ends the drawing
    // A trial landing nearer its own ship than this is no aim: even a massive explosion there
    // (96 across, reaching some 60 pixels to a ship's centre) would hit the shooter.
    ownShipClearance = 64,
    passMargin = 24,             // a near pass counts as a landing this much further away
    // A landing beside the shooter is worth its weapon only with another ship as near: the
    // larger blasts reach some 60 pixels, a small explosion at this distance hurts nobody.
    besideTargetReach = 48,
    // Rock this near on every side makes a cave: the shots break on its walls, however the
    // search turns them.
    caveReach = 160,
    caveProbeStep = 15,          // degrees between the lines looked along for the walls
    // A best trial that misses every other ship by more than this hurts nobody.
    harmlessMiss = 160,
    defenseKinds = defenseShield + 1,
    // A buried ship's shot out of its pit: fast enough that a digger tunnels at once, slow
    // enough that it comes out near the surface it dug through.
    digOutPower = 200,
};

struct ComputerLevel {
    int32_t trials;
    int32_t honingFrom;  // the trial from which every trial hones the best aim (trials: never)
    // A new defense when gameRandom(defenseOdds) gives defenseHit; odds 0: always, no draw.
    int32_t defenseOdds;
    int32_t defenseHit;
    int32_t weaponDraws;
    bool seesDefenses;   // other ships' Bounce, Repel and Absorb act on the trial shots
    // With an aim at a ship, a weapon that cannot hurt is drawn again: rock, smoke and bare
    // burrows fired at a ship at random walled two computers off from each other for hundreds
    // of turns. Only the Dumb fires whatever it draws.
    bool firesToHarm;
    // A buried ship digs out with a digger, which tunnels through the rock over it and bursts
    // clear of the ship; the plain shot bursts at the muzzle, in the ship's own face.
    bool digsOut;
};

// Dumb, Average, Smart, Killer.
constexpr ComputerLevel levels[] = {
    {16, 16, 5, 2, 4, false, false, false},
    {64, 32, 2, 1, 3, false, true, true},
    {150, 60, 0, 0, 2, false, true, true},
    {210, 80, 0, 0, 1, true, true, true},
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
    const ComputerLevel* level = levelOf(matchState.currentPlayer);
    return level && level->seesDefenses;
}

// The other ships' defenses as the Killer sees them: a Bounce or a Repel moves the trial shot
// as it would in flight and is then put back as it was, so the trial leaves no trace in the
// defenses; true when an Absorb swallows the shot.
bool absorbedByDefenses(Skyburn* probe)
{
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        Defense* defense = ship->defense;
        if (ship == matchState.currentShip || !defense)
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

float squaredDistance(float x, float y, const ShipNode* ship)
{
    const float dx = x - ship->x;
    const float dy = y - ship->y;
    return dx * dx + dy * dy;
}

struct NearestShip {
    const ShipNode* ship = nullptr;  // none when the shooter is alone
    float squaredDistance = 0;
};

NearestShip nearestOtherShip(float x, float y)
{
    NearestShip nearest;
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        const float distance = squaredDistance(x, y, ship);
        if (ship != matchState.currentShip && (!nearest.ship || distance < nearest.squaredDistance))
            nearest = NearestShip{ship, distance};
    }
    return nearest;
}

// Squared distance from a point to the nearest other ship, or best when no ship is nearer.
float nearestShip(float x, float y, float best)
{
    const NearestShip nearest = nearestOtherShip(x, y);
    return nearest.ship ? std::min(best, nearest.squaredDistance) : best;
}

// Rock of a planet, where shots come down; dirt sprayed into open space lets them through.
bool planetRock(float x, float y)
{
    if (*pixelUnder(x, y) < firstTerrainColour)
        return false;
    for (int32_t i = 0; i < planetCounts.inUse; i++) {
        if (circlesOverlap(x, y, 1, planets[i].x, planets[i].y, planets[i].radius))
            return true;
    }
    return false;
}

// Rock, or the playfield's edge, which throws shots back, on every side of the ship within
// caveReach: every straight line out of it meets one or the other.
bool enclosedByRock(const ShipNode* ship)
{
    const int32_t start = shipRadius(ship) + 2;
    for (int32_t direction = 0; direction < 360; direction += caveProbeStep) {
        bool walled = false;
        for (int32_t reach = start; reach <= caveReach && !walled; reach += 2) {
            const float x = ship->x + static_cast<float>(cosTable[direction] * reach) / 256.0f;
            const float y = ship->y + static_cast<float>(sinTable[direction] * reach) / 256.0f;
            walled = !insideEdges(x, y) || planetRock(x, y);
        }
        if (!walled)
            return false;
    }
    return true;
}

// How far a trial falls short of a hit, in pixels: its landing point's distance to the nearest
// other ship, or, when its path came nearer to one, that pass and a margin. A shot that lands
// far away does nothing, but a path that passes close by tells the search where a hit lies: a
// little more or less of the same aim flies through the ship, whose pixels stop it. Landings
// draw the search by their distance alone, and those two clash only when both are near.
float trialMiss(const TrialShot& shot)
{
    const float landing = std::sqrt(nearestShip(shot.x, shot.y, 1e18f));
    const float pass = std::sqrt(shot.nearestPass) + static_cast<float>(passMargin);
    return std::min(landing, pass);
}

// The shooter's own blast would hurt it as much as the target.
bool landsBesideShooter(const TrialShot& shot)
{
    const float clearance = static_cast<float>(ownShipClearance * ownShipClearance);
    return matchState.currentShip && squaredDistance(shot.x, shot.y, matchState.currentShip) < clearance;
}

} // namespace

TrialShot simulateShot(int32_t direction, int32_t power)
{
    return simulateShot(direction, power, seesDefenses());
}

TrialShot simulateShot(int32_t direction, int32_t power, bool killer)
{
    TrialShot shot = {};
    ShipNode* ship = matchState.currentShip;
    if (!ship)
        return shot;
    Skyburn* cursor = projectiles.current;
    Skyburn* probe = projectiles.addHead();
    probe->shape = carrierShape();
    launchState(ship, direction, power, &probe->x, &probe->y, &probe->vx, &probe->vy);
    int32_t steps = 0;
    shot.nearestPass = 1e18f;
    for (;;) {
        integrateFlight(&probe->x, &probe->y, &probe->vx, &probe->vy, probe->shape, 1);
        shot.nearestPass = nearestShip(probe->x, probe->y, shot.nearestPass);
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
        // It comes down where a real shot would: dirt in open space stopped the trials but not
        // the shots, and a field strewn with it left the computers no aim for many turns.
        if (landed(probe))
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

// The spread is an eighth of the value either way: a harder shot varies more. No ship fires
// harder than its dial goes: a computer's shot past it was refused by every other instance.
int32_t varyAim(int32_t best, RandomDraw draw)
{
    return std::min(best - best / 8 + draw(best / 4), maxShipPower);
}

// A direction's number says nothing about how far it may stray: a spread in proportion to it
// kept aims near 0 degrees fixed and threw those near 359 about by 45 degrees, so most refined
// trials were as good as random ones. Every direction varies by the same few degrees.
int32_t varyDirection(int32_t best, RandomDraw draw)
{
    return wrapDegrees(best - directionSpread + draw(2 * directionSpread + 1));
}

namespace {

// Honing narrows from the refinement's spread down to a degree and a few units of power over
// the trials left.
int32_t honeDirection(int32_t best, int32_t left, int32_t span, RandomDraw draw)
{
    const int32_t spread = 1 + (directionSpread - 1) * left / std::max(span, 1);
    return wrapDegrees(best - spread + draw(2 * spread + 1));
}

int32_t honePower(int32_t best, int32_t left, int32_t span, RandomDraw draw)
{
    const int32_t spread = 2 + (best / 8) * left / std::max(span, 1);
    return std::clamp(best - spread + draw(2 * spread + 1), lowestTrialPower / 4, maxShipPower);
}

struct BestTrial {
    int32_t angle = 0;
    int32_t power = 0;
    float distance = 1e9f;   // the trial's miss of the nearest other ship, in pixels
    bool found = false;
};

// The search starts from the ship's own aim, which stands when no trial improves on it. A
// landing beside the shooter counts only when no trial lands clear of it: ships that stand
// together must still be able to end a round. Random trials seldom come down near a ship, and
// four varied ones after each new best seldom bring it closer: from the level's honing trial
// on, every trial varies the best aim so far, by less and less as the trials run out.
ComputerAim searchAim(int32_t trials, int32_t honingFrom, bool killer, RandomDraw draw)
{
    ComputerAim aim = {};
    const ShipNode* ship = matchState.currentShip;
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
            const float nearest = trialMiss(shot);
            if (nearest < best.distance) {
                best = BestTrial{direction, power, nearest, true};
                if (!besideShooter)
                    refine = 1;
            }
        }
        // The screen stays live while it thinks, and a trial costs far less than a frame.
        if (trial % trialsPerFrame == trialsPerFrame - 1)
            shotHost.frameTick(nullptr);
        const int32_t honingLeft = trials - 1 - trial;
        if (clear.found && trial + 1 >= honingFrom && honingLeft > 0) {
            const int32_t span = trials - std::max(honingFrom, 1);
            power = honePower(clear.power, honingLeft, span, draw);
            direction = honeDirection(clear.angle, honingLeft, span, draw);
        } else if (refine != 0) {
            power = varyAim(clear.power, draw);
            direction = varyDirection(clear.angle, draw);
            refine = refine < refinedTrials ? refine + 1 : 0;
        } else {
            power = lowestTrialPower + draw(trialPowerRange);
            direction = draw(360);
        }
    }
    // Any trial that found a ship is worth firing, however few there were: smoke changes
    // nothing, and computers left with nothing else to fire smoked each other for hundreds of
    // turns. One beside the shooter with no other ship as near only hurts the shooter with its
    // weapon: it fires the plain shot instead, whose small explosion clears the sprayed dirt
    // or rock that hems it in.
    const BestTrial& chosen = clear.found ? clear : beside;
    const bool aimed = chosen.found;
    aim.angle = aimed ? chosen.angle : draw(360);
    aim.power = aimed ? chosen.power : 0;
    aim.hemmedIn = !clear.found && beside.found
                   && beside.distance > static_cast<float>(besideTargetReach);
    // A ship boxed in by sprayed dirt is dug out by a shot straight up from its planet, the way
    // the dirt fell. Only a ship whose every trial was blocked: one that stands on open ground
    // has half its directions blocked by its own planet, and a slow shot up would fall back on
    // it.
    aim.boxedIn = !aimed && trials > 0 && blockedTrials == trials;
    // Walled into a cave, a computer fired into its walls for hundreds of turns while the
    // other ship's shots broke on the rock over it: the round never ended. It tunnels out
    // toward the nearest ship, through the rock its shots cannot clear.
    const ShipNode* target = nearestOtherShip(ship->x, ship->y).ship;
    aim.walledIn = clear.found && clear.distance > static_cast<float>(harmlessMiss) && target
                   && enclosedByRock(ship);
    if (aim.walledIn) {
        aim.angle = wrapDegrees(static_cast<int32_t>(angleOf(target->x - ship->x, target->y - ship->y)));
        aim.power = digOutPower;
    }
    const int32_t planet = planetUnder(ship);
    if (aim.boxedIn && planet != noPlanet)
        aim.angle = wrapDegrees(static_cast<int32_t>(
            angleOf(ship->x - planets[planet].x, ship->y - planets[planet].y)));
    if (aim.boxedIn)
        aim.power = digOutPower;
    return aim;
}

// The first weapon of the seat's list that tunnels straight out and that the seat can pay for
// from the half of its money it spends, or the plain shot.
int32_t diggerWeapon(int32_t seat)
{
    for (int32_t index = 1; index < weaponCount; ++index) {
        const WeaponEntry& weapon = *weaponEntry(seat, index);
        if (weapon.rows[0][1] == stepStraightBurrow && 2 * weapon.price <= players[seat].money)
            return index;
    }
    return 0;
}

} // namespace

ComputerAim aimComputer(int32_t trials)
{
    ShipNode* ship = matchState.currentShip;
    if (!ship)
        return ComputerAim{};
    const ComputerLevel* level = levelOf(matchState.currentPlayer);
    const ComputerAim aim =
        searchAim(trials, level ? level->honingFrom : trials, seesDefenses(), gameRandom);
    ship->angle = aim.angle;
    ship->power = aim.power;
    return aim;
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
    return searchAim(level->trials, level->honingFrom, level->seesDefenses, draw);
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
    if (level && level->firesToHarm && aim.power != 0 && isSeatIndex(matchState.currentPlayer)
        && !weaponHarms(*weaponEntry(matchState.currentPlayer, weapon)))
        weapon = draw(weaponCount);
    // Smoke cannot clear the rock or dirt that blocks the trials, and with nothing else to fire
    // a boxed-in computer would stay boxed in for good, holding the round for ever: it digs or
    // blasts its way out instead.
    if (aim.boxedIn && isSeatIndex(matchState.currentPlayer))
        weapon = level && level->digsOut ? diggerWeapon(matchState.currentPlayer) : 0;
    else if (aim.walledIn && level && level->digsOut && isSeatIndex(matchState.currentPlayer))
        weapon = diggerWeapon(matchState.currentPlayer);
    else if (aim.power == 0 && isSeatIndex(matchState.currentPlayer))
        weapon = players[matchState.currentPlayer].smokeWeapon;
    if (aim.hemmedIn)
        weapon = 0;
    return weapon;
}

int32_t affordableWeapon(int32_t seat, int32_t type, int32_t weapon)
{
    if (!isSeatIndex(seat))
        return 0;
    // Every level but the Dumb keeps half its money back for the shots to come: spending down to
    // nothing left a computer the plain shot alone, and two such traded harmless shots for
    // hundreds of turns. Nor does stepping down to a cheaper weapon end at one that harms nobody.
    const ComputerLevel* level = levelByType(type);
    const bool saves = level && level->firesToHarm;
    const int32_t budget = saves ? players[seat].money / 2 : players[seat].money;
    const int32_t drawn = weapon;
    auto unfit = [&](int32_t index) {
        const WeaponEntry& entry = *weaponEntry(seat, index);
        return entry.price > budget || (saves && index != drawn && !weaponHarms(entry));
    };
    while (weapon > 0 && unfit(weapon))
        --weapon;
    return weapon;
}

void computerDefense()
{
    ShipNode* ship = matchState.currentShip;
    if (!ship)
        return;
    freeDefense(ship->defense);
    ship->defense = nullptr;
    const ComputerLevel* level = levelOf(matchState.currentPlayer);
    if (!level)
        return;
    // It pays for its defense as a person does, and goes without one it cannot pay for.
    const int32_t kind = planComputerDefense(players[matchState.currentPlayer].type, gameRandom);
    if (kind < 0 || defensePrice(kind) > players[matchState.currentPlayer].money)
        return;
    buyDefense(kind);
}

void computerTurn()
{
    const ComputerLevel* level = levelOf(matchState.currentPlayer);
    ShipNode* ship = matchState.currentShip;
    if (!level || !ship)
        return;
    const uint32_t start = elapsedMs();
    // The defense comes from the defense round at the start of the round, as a person's does,
    // and wears out from there: a fresh one before every turn, free, made the stronger levels
    // all but untouchable and a round of four computers last well over a hundred turns.
    const ComputerAim aim = aimComputer(level->trials);
    // It pays for what it fires, as a person does: a free arsenal let computers fire the dearest
    // weapons as often as the cheapest and end every round as rich as they began it.
    PlayerRecord& player = players[matchState.currentPlayer];
    matchState.selectedWeapon = affordableWeapon(matchState.currentPlayer, player.type,
                                      planComputerWeapon(player.type, gameRandom, aim));
    player.money -= weaponEntry(matchState.currentPlayer, matchState.selectedWeapon)->price;
    // The fire command comes between two frames, and a frame follows it before the turn moves
    // on, as with a panel's commands: a replay, which applies it from the record at the start
    // of the next frame, then spends the same frames. The wait gives way to a quit: firing then
    // would start a shot in a match that is ending.
    while (matchState.roundState != roundMatchEnd && matchState.panelState == panelIdle) {
        if (elapsedMs() - start >= thinkingMs)
            shotHost.issueCommand("FIR0", 1);
        shotHost.frameTick(nullptr);
    }
}
