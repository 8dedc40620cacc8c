// The heaviest frames of the long effects: splitting burrows forking until fifty Skyburns
// live at once, and large napalms burning side by side, each run as a whole shot on a round's
// playfield with the real sprites, its frames timed one by one. Goal: the 99th percentile of
// the frames under 2 ms, a tenth of the 20 ms frame.
#include "bench/benchdata.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <string>
#include <vector>

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weaponslocal.h"
#include "platform/headless.h"
#include "platform/paths.h"

namespace {

constexpr int32_t shipCount = 4;
constexpr uint32_t roundSeed = 1;
constexpr int32_t burrowCount = 5;

std::vector<uint8_t> worldAtStart;
Planet planetsAtStart[planetCapacity];
int32_t planetCountAtStart = 0;
int32_t largestPlanet = 0;
int32_t facingCentre = 0;  // the side of the largest planet that faces the middle of the world

// A round's playfield with its ships, made once; false without the built data.
bool prepareRound()
{
    static const bool ready = [] {
        if (!openBuiltData())
            return false;
        fillTrigTables();
        loadSprites();
        loadTextFonts();
        makeEmptyWorld();
        matchState.randomState = roundSeed;
        generatePlanets();
        matchState.playerCount = shipCount;
        for (int32_t seat = 0; seat < shipCount; seat++)
            players[seat].inGame = 1;
        createShips();
        placeShips();
        for (const ShipNode* ship = ships.head; ship; ship = ship->next)
            drawShipInWorld(ship);
        for (int32_t i = 1; i < planetCounts.inUse; i++) {
            if (planets[i].radius > planets[largestPlanet].radius)
                largestPlanet = i;
        }
        facingCentre = wrapDegrees(static_cast<int32_t>(
            angleOf(worldWidth / 2 - planets[largestPlanet].x, worldHeight / 2 - planets[largestPlanet].y)));
        worldAtStart.assign(world->pixels, world->pixels + static_cast<size_t>(worldWidth) * worldHeight);
        planetCountAtStart = planetCounts.inUse;
        std::copy(planets, planets + planetCounts.inUse, planetsAtStart);
        return true;
    }();
    return ready;
}

// The round as it was made, with an empty shot under way; the ships stay where the last shot
// left them, which only moves the frames' work about a little.
void startEmptyShot()
{
    clearShotLists();
    std::copy(worldAtStart.begin(), worldAtStart.end(), world->pixels);
    std::copy(planetsAtStart, planetsAtStart + planetCountAtStart, planets);
    planetCounts.inUse = planetCountAtStart;
    matchState.randomState = roundSeed;
    matchState.currentPlayer = 0;
    matchState.currentShip = players[0].ship;
    matchState.shipsAlive = shipCount;
    matchState.roundState = roundTurn;
    launchWeapon(1);
}

// A Skyburn on the largest planet's surface at angle degrees round its centre, heading at
// heading degrees.
Skyburn* addOnSurface(int32_t angle, int32_t heading, float speed, int32_t code)
{
    const Planet& planet = planets[largestPlanet];
    angle = wrapDegrees(angle);
    heading = wrapDegrees(heading);
    Skyburn* burn = addSkyburn();
    burn->shape = plainSkyburnShape();
    burn->x = planet.x + static_cast<float>(cosTable[angle]) * planet.radius / 256.0f;
    burn->y = planet.y + static_cast<float>(sinTable[angle]) * planet.radius / 256.0f;
    burn->vx = static_cast<float>(cosTable[heading]) * speed / 256.0f;
    burn->vy = static_cast<float>(sinTable[heading]) * speed / 256.0f;
    burn->script[0] = code;
    burn->script[1] = stepTinyExplosion;
    setTrailStyles(burn);
    return burn;
}

// This thread's processor time, so that other programs on a busy machine do not count.
double threadMs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

struct FrameTimes {
    std::vector<double> ms;
    int32_t mostAlive = 0;
    int32_t frames = 0;
};

void runShot(FrameTimes* times)
{
    while (matchState.roundState == roundResolve) {
        const double start = threadMs();
        resolveShotFrame();
        times->ms.push_back(threadMs() - start);
        times->mostAlive = std::max(times->mostAlive, projectiles.count);
        times->frames++;
    }
}

void report(benchmark::State& state, FrameTimes times, int32_t shots)
{
    std::sort(times.ms.begin(), times.ms.end());
    const size_t count = times.ms.size();
    state.counters["p99_ms"] = count ? times.ms[std::min(count - 1, count * 99 / 100)] : 0;
    state.counters["worst_ms"] = count ? times.ms.back() : 0;
    state.counters["most_alive"] = times.mostAlive;
    state.counters["frames"] = shots ? times.frames / shots : 0;
}

// Five splitting burrows (every 25 pixels) dig into the largest planet from the side that faces
// the middle of the world, heading for its centre, and fork until the cap of fifty live
// Skyburns holds them.
void splittingBurrowsAtTheirCap(benchmark::State& state)
{
    if (!prepareRound()) {
        state.SkipWithError("the data folder is not built");
        return;
    }
    FrameTimes times;
    int32_t shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startEmptyShot();
        for (int32_t i = 0; i < burrowCount; i++) {
            const int32_t angle = facingCentre + 10 * (i - burrowCount / 2);
            addOnSurface(angle, angle + 180, 1, stepSplittingBurrowLarge);
        }
        state.ResumeTiming();
        runShot(&times);
        shots++;
    }
    report(state, times, shots);
}
BENCHMARK(splittingBurrowsAtTheirCap)->Unit(benchmark::kMillisecond)->Iterations(3);

// Arg: how many large napalms burn at once, side by side on the largest planet's surface.
void largeNapalms(benchmark::State& state)
{
    if (!prepareRound()) {
        state.SkipWithError("the data folder is not built");
        return;
    }
    const auto count = static_cast<int32_t>(state.range(0));
    FrameTimes times;
    int32_t shots = 0;
    for (auto _ : state) {
        state.PauseTiming();
        startEmptyShot();
        for (int32_t i = 0; i < count; i++)
            addOnSurface(facingCentre + 20 * (i - count / 2), 0, 0, stepLargeNapalm);
        state.ResumeTiming();
        runShot(&times);
        shots++;
    }
    report(state, times, shots);
}
BENCHMARK(largeNapalms)->Arg(1)->Arg(5)->Unit(benchmark::kMillisecond)->Iterations(3);

} // namespace

BENCHMARK_MAIN();
