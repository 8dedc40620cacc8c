/*
 * Builds one fixed three-seat match in headless mode and restores it after each input.
 * setUpFuzzMatch opens the build's data archive and draws onto a blank world shape. It gives each
 * seat a weapon file and a 16x16 ship in the ship list, then snapshots the player records, ship
 * fields, settings and random state into file-level copies. restoreFuzzMatch resets the network,
 * command and quote state, copies the snapshots back and places the turn again. It depends on
 * setUpFuzzMatch having run first, because it follows the ship pointers saved in the snapshot.
 */
#include "fuzz/fuzzmatch.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/base/pump.h"
#include "game/shell/wholegame.h"
#include "game/sound/archive.h"
#include "game/weapons/weapontable.h"
#include "net/net.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/paths.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

enum : int32_t { seatCount = 3 };

PlayerRecord startingPlayers[maxPlayers];
ShipNode startingShips[seatCount];
uint32_t startingRandom = 0;

MatchSettings startingSettings;

// Only the motion, aim and damage fields are copied; other fields such as frames and owner keep
// their values from setup.
void copyShip(ShipNode& to, const ShipNode& from)
{
    to.x = from.x;
    to.y = from.y;
    to.vx = from.vx;
    to.vy = from.vy;
    to.angle = from.angle;
    to.power = from.power;
    to.health = from.health;
    to.pendingDamage = from.pendingDamage;
    to.airborne = from.airborne;
}

void placeTurn()
{
    matchState.gameState = gameMatch;
    matchState.roundState = roundTurn;
    matchState.panelState = panelIdle;
    // Seat 1 is a remote seat, so the turn belongs to a seat other than the local seat 0.
    matchState.currentPlayer = 1;
    matchState.currentShip = players[1].ship;
    matchState.localPlayer = 0;
    matchState.selectedWeapon = 0;
    matchState.networkActive = 0;
}

} // namespace

void setUpFuzzMatch()
{
    // The generated data folder of this build: the weapon file, the texts and the font.
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
    resetWholeGame();
    std::string missing;
    if (!openArchive(&missing)) {
        std::fprintf(stderr, "no %s in %s\n", missing.c_str(), SB_DATA_DIR);
        std::abort();
    }
    setHeadlessMode(true);
    fillTrigTables();
    world = newShape(worldWidth, worldHeight);
    std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
    setDrawTarget(world);
    gamePalette = static_cast<uint8_t*>(std::calloc(768, 1));
    menuPalette = static_cast<uint8_t*>(std::calloc(768, 1));
    seedRandom(7);
    matchState.playerCount = seatCount;
    for (int32_t seat = 0; seat < seatCount; ++seat) {
        PlayerRecord& player = players[seat];
        std::snprintf(player.name, sizeof player.name, "Seat%d", seat);
        player.type = seat == 0 ? playerHuman : playerRemote;
        player.inGame = 1;
        player.money = matchSettings.startingMoney;
        loadWeaponFile(seat);
        findSmokeWeapon(seat);
        ShipNode* ship = ships.addTail();
        ship->frames[0] = newShape(16, 16);
        std::memset(ship->frames[0]->pixels, 200, 16 * 16);
        centreHotSpot(ship->frames[0]);
        // Seats stand 300 apart on one row, at x 200, 500 and 800 and y 400.
        ship->x = 200.0f + 300.0f * static_cast<float>(seat);
        ship->y = 400.0f;
        ship->owner = seat;
        ship->health = matchSettings.startingHealth;
        ship->power = 180;
        ship->angle = 45;
        player.ship = ship;
        player.shipAlive = 1;
        ++matchState.shipsAlive;
        copyShip(startingShips[seat], *ship);
    }
    placeTurn();
    // The copy includes each player's ship pointer, which restoreFuzzMatch follows to reach the
    // same ships again.
    std::memcpy(startingPlayers, players, sizeof players);
    startingSettings = matchSettings;
    startingRandom = matchState.randomState;
}

void restoreFuzzMatch()
{
    resetNetwork();
    resetCommands();
    resetQuotes();
    std::memcpy(players, startingPlayers, sizeof players);
    for (int32_t seat = 0; seat < seatCount; ++seat)
        copyShip(*players[seat].ship, startingShips[seat]);
    matchSettings = startingSettings;
    matchState.playerCount = seatCount;
    // With the random state restored, each input draws the same sequence of random numbers from
    // the start.
    matchState.randomState = startingRandom;
    matchState.turnDeadline = 0;
    placeTurn();
}
