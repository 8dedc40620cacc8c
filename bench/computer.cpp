// A Killer's thinking on a round's playfield: the 70 trial shots of its aim search, with the
// other ships carrying the defenses computer players pick, and without the turn's wait.
// Goal: under 30 ms a turn.
#include "bench/benchdata.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weaponslocal.h"
#include "platform/headless.h"
#include "platform/paths.h"

namespace {

enum : int32_t { shipCount = 4 };

// A generated playfield with four ships set down on it, a Killer's among them; each ship has
// the defense its computer player draws. False when the data folder is not built.
bool prepareRound()
{
    static const bool ready = [] {
        if (!openBuiltData())
            return false;
        fillTrigTables();
        loadSprites();
        makeEmptyWorld();
        matchState.randomState = 11;
        const int32_t types[shipCount] = {playerKiller, playerKiller, playerSmart, playerAverage};
        for (int32_t seat = 0; seat < shipCount; seat++) {
            players[seat].type = types[seat];
            players[seat].inGame = 1;
            players[seat].shipAlive = 1;
        }
        matchState.playerCount = shipCount;
        createShips();
        generatePlanets();
        placeShips();
        for (ShipNode* ship = ships.head; ship; ship = ship->next) {
            drawShipInWorld(ship);
            matchState.currentShip = ship;
            matchState.currentPlayer = ship->owner;
            computerDefense();
        }
        matchState.currentShip = ships.head;
        matchState.currentPlayer = 0;
        matchState.roundState = roundTurn;
        return true;
    }();
    return ready;
}

void killerAim(benchmark::State& state)
{
    if (!prepareRound()) {
        state.SkipWithError("the data folder is not built");
        return;
    }
    uint32_t seed = 1;
    for (auto _ : state) {
        matchState.randomState = seed++;
        aimComputer(70);
        benchmark::DoNotOptimize(matchState.currentShip->angle);
    }
}
BENCHMARK(killerAim)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
