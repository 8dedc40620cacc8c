// The shot: one gravity step with a full round of planets, whole shots of every default
// weapon, and the heaviest frames of a shot. Goal: the 99th percentile of the heaviest shot's
// frames under 2 ms, a tenth of the 20 ms frame.
#include "bench/benchdata.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdlib>
#include <cstring>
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
#include "game/weapons/weapontable.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/paths.h"

namespace {

constexpr int32_t shipCount = 3;

struct ShipStart {
    float x, y;
};

std::vector<uint8_t> worldAtStart;
std::vector<ShipStart> shipsAtStart;
int32_t planetCountAtStart = 0;
Planet planetsAtStart[planetCapacity];

// One round's playfield from seed 3 with three ships, made once; false without the data.
bool prepareRound()
{
    static const bool ready = [] {
        if (!openBuiltData())
            return false;
        fillTrigTables();
        loadSprites();
        loadTextFonts();
        makeEmptyWorld();
        matchState.randomState = 3;
        generatePlanets();
        matchState.playerCount = shipCount;
        matchState.shipsAlive = shipCount;
        for (int32_t seat = 0; seat < shipCount; seat++) {
            players[seat].inGame = 1;
            loadWeaponFile(seat);
        }
        createShips();
        placeShips();
        for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
            drawShipInWorld(ship);
            shipsAtStart.push_back({ship->x, ship->y});
        }
        worldAtStart.assign(world->pixels, world->pixels + static_cast<size_t>(worldWidth) * worldHeight);
        planetCountAtStart = planetCounts.inUse;
        std::copy(planets, planets + planetCounts.inUse, planetsAtStart);
        return true;
    }();
    return ready;
}

// Back to the round as it was made, the shooter aiming at the middle of the world.
void restoreRound(int32_t seed)
{
    clearShotLists();
    std::copy(worldAtStart.begin(), worldAtStart.end(), world->pixels);
    std::copy(planetsAtStart, planetsAtStart + planetCountAtStart, planets);
    planetCounts.inUse = planetCountAtStart;
    size_t i = 0;
    for (ShipNode* ship = ships.head; ship; ship = ship->next, i++) {
        ship->x = shipsAtStart[i].x;
        ship->y = shipsAtStart[i].y;
        ship->vx = ship->vy = 0;
        ship->airborne = 0;
        ship->pendingDamage = 0;
        ship->health = 100;
        ship->frame = 0;
    }
    matchState.randomState = static_cast<uint32_t>(seed);
    matchState.currentPlayer = 0;
    matchState.currentShip = players[0].ship;
    matchState.currentShip->angle = wrapDegrees(static_cast<int32_t>(angleOf(640 - matchState.currentShip->x, 480 - matchState.currentShip->y)));
    matchState.currentShip->power = 260;
    matchState.shipsAlive = shipCount;
    matchState.roundState = roundTurn;
}

struct ShotRun {
    int32_t frames = 0;
    std::vector<double> frameMs;
};

// The processor time of this thread: frames are timed by it, so that other programs on a
// busy machine do not count.
double threadMs()
{
    timespec now;
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &now);
    return static_cast<double>(now.tv_sec) * 1000.0 + static_cast<double>(now.tv_nsec) / 1e6;
}

ShotRun runShot(bool timeFrames)
{
    ShotRun run;
    while (matchState.roundState == roundResolve) {
        const double start = timeFrames ? threadMs() : 0;
        resolveShotFrame();
        if (timeFrames)
            run.frameMs.push_back(threadMs() - start);
        run.frames++;
    }
    return run;
}

double percentile99(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[std::min(values.size() - 1, values.size() * 99 / 100)];
}

// The first default weapon one of whose rows holds code; -1 when none does.
int32_t weaponWith(uint8_t code)
{
    for (int32_t index = 0; index < weaponCount; index++) {
        const WeaponEntry* weapon = weaponEntry(0, index);
        for (const auto& row : weapon->rows) {
            if (std::find(std::begin(row), std::end(row), code) != std::end(row))
                return index;
        }
    }
    return -1;
}

void integrateFlightWithEightPlanets(benchmark::State& state)
{
    // Eight planets of its own in place of the round's, which are put back afterwards.
    Planet saved[8];
    std::copy(planets, planets + 8, saved);
    const int32_t savedCount = planetCounts.inUse;
    const int32_t savedGenerated = planetCounts.generated;
    for (int32_t i = 0; i < 8; i++) {
        planets[i] = Planet();
        planets[i].x = static_cast<float>(100 + 150 * i);
        planets[i].y = static_cast<float>(200 + 80 * (i % 4));
        planets[i].radius = static_cast<float>(60 + 10 * i);
        planets[i].gravity = 1;
        planets[i].extent = 1;
    }
    planetCounts.inUse = planetCounts.generated = 8;
    float x = 640;
    float y = 100;
    float vx = 1.3f;
    float vy = 0.2f;
    for (auto _ : state) {
        integrateFlight(&x, &y, &vx, &vy, nullptr, 1);
        benchmark::DoNotOptimize(x);
        benchmark::DoNotOptimize(vy);
    }
    std::copy(saved, saved + 8, planets);
    planetCounts.inUse = savedCount;
    planetCounts.generated = savedGenerated;
}
BENCHMARK(integrateFlightWithEightPlanets);

// Arg: the weapon's number, 1 to 50.
void wholeShotOfADefaultWeapon(benchmark::State& state)
{
    if (!prepareRound()) {
        state.SkipWithError("the data folder is not built");
        return;
    }
    int32_t frames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        restoreRound(static_cast<int32_t>(state.range(0)));
        matchState.selectedWeapon = static_cast<int32_t>(state.range(0)) - 1;
        launchWeapon(0);
        state.ResumeTiming();
        frames = runShot(false).frames;
    }
    state.counters["frames"] = frames;
}
BENCHMARK(wholeShotOfADefaultWeapon)->DenseRange(1, weaponCount)->Unit(benchmark::kMillisecond);

// The frames of a whole shot of the first default weapon that holds the code (Arg), timed one
// by one: the 99th percentile and the worst.
void heaviestFramesOfAShot(benchmark::State& state)
{
    if (!prepareRound()) {
        state.SkipWithError("the data folder is not built");
        return;
    }
    const int32_t weapon = weaponWith(static_cast<uint8_t>(state.range(0)));
    if (weapon < 0) {
        state.SkipWithError("no default weapon holds that code");
        return;
    }
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        restoreRound(1);
        matchState.selectedWeapon = weapon;
        launchWeapon(0);
        state.ResumeTiming();
        const ShotRun run = runShot(true);
        frameMs.insert(frameMs.end(), run.frameMs.begin(), run.frameMs.end());
    }
    state.counters["weapon"] = weapon + 1;
    state.counters["p99_ms"] = percentile99(frameMs);
    state.counters["worst_ms"] = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
}
BENCHMARK(heaviestFramesOfAShot)
    ->Arg(stepSplittingBurrowLarge)
    ->Arg(stepSplittingBurrow)
    ->Arg(stepLargeNapalm)
    ->Arg(stepMassiveBlast)
    ->Unit(benchmark::kMillisecond);

// Fifty Skyburns in flight at once, the most a splitting burrow lets live, each ending in a
// massive blast: the frames of the whole shot, timed one by one.
void fiftySkyburnsWithMassiveBlasts(benchmark::State& state)
{
    if (!prepareRound()) {
        state.SkipWithError("the data folder is not built");
        return;
    }
    std::vector<double> frameMs;
    for (auto _ : state) {
        state.PauseTiming();
        restoreRound(2);
        launchWeapon(1);
        for (int32_t i = 0; i < splitLimit; i++) {
            Skyburn* burn = addSkyburn();
            burn->shape = plainSkyburnShape();
            burn->x = static_cast<float>(40 + 24 * i);
            burn->y = 40;
            const int32_t direction = 30 + 2 * i;
            burn->vx = static_cast<float>(cosTable[direction]) / 256.0f;
            burn->vy = static_cast<float>(sinTable[direction]) / 256.0f;
            burn->script[0] = stepFly;
            burn->script[1] = stepMassiveBlast;
            setTrailStyles(burn);
        }
        state.ResumeTiming();
        const ShotRun run = runShot(true);
        frameMs.insert(frameMs.end(), run.frameMs.begin(), run.frameMs.end());
    }
    state.counters["p99_ms"] = percentile99(frameMs);
    state.counters["worst_ms"] = frameMs.empty() ? 0 : *std::max_element(frameMs.begin(), frameMs.end());
}
BENCHMARK(fiftySkyburnsWithMassiveBlasts)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
