// One round's playfield from the built data folder (pictures read from disk every time), and
// the smoothing pass on its own. Goal: a whole playfield in under 100 ms.
#include "bench/benchdata.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "platform/headless.h"
#include "platform/paths.h"

namespace {

// Opens the built archive and makes a cleared world; false when the data folder is not built.
bool preparePlayfield()
{
    static const bool ready = [] {
        if (!openBuiltData())
            return false;
        makeEmptyWorld();
        return true;
    }();
    return ready;
}

void clearWorld()
{
    std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
}

void generateOneRound(benchmark::State& state)
{
    if (!preparePlayfield()) {
        state.SkipWithError("the data folder is not built");
        return;
    }
    uint32_t seed = 1;
    int64_t planetsMade = 0;
    for (auto _ : state) {
        clearWorld();
        matchState.randomState = seed++;  // without seedRandom's log line per round
        generatePlanets();
        planetsMade += planetCounts.inUse;
        benchmark::DoNotOptimize(world->pixels);
    }
    state.counters["planets/round"] =
        benchmark::Counter(static_cast<double>(planetsMade) / static_cast<double>(state.iterations()));
}
BENCHMARK(generateOneRound)->Unit(benchmark::kMillisecond);

void smoothOnePlayfield(benchmark::State& state)
{
    if (!preparePlayfield()) {
        state.SkipWithError("the data folder is not built");
        return;
    }
    clearWorld();
    matchState.randomState = 7;
    generatePlanets();
    for (auto _ : state) {
        smoothWorld();
        benchmark::DoNotOptimize(world->pixels);
    }
}
BENCHMARK(smoothOnePlayfield)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
