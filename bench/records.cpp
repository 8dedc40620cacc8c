// What match records cost: the world hash taken after every shot (recorded and replayed), and
// reading a long record before a replay. Goal: the hash well under one 20 ms frame, so the shot's
// end never stutters; a record of a long match read in well under a second.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"

namespace {

void hashTheWorld(benchmark::State& state)
{
    resetWholeGame();
    world = newShape(worldWidth, worldHeight);
    for (int32_t i = 0; i < worldWidth * worldHeight; ++i)
        world->pixels[i] = static_cast<uint8_t>(i * 7);
    matchState.playerCount = maxPlayers;
    for (int32_t seat = 0; seat < maxPlayers; ++seat)
        ships.addTail()->owner = seat;
    for (auto _ : state)
        benchmark::DoNotOptimize(worldHash());
    resetWholeGame();
    freeShape(world);
    world = nullptr;
}
BENCHMARK(hashTheWorld)->Unit(benchmark::kMillisecond);

// A record of state.range(0) commands with a shot after every fourth, as a long match leaves it.
void readALongRecord(benchmark::State& state)
{
    const std::string path =
        (std::filesystem::temp_directory_path() / "sb-bench-record.rec").string();
    resetWholeGame();
    matchState.playerCount = 4;
    std::string error;
    if (!openRecord(path, &error)) {
        state.SkipWithError(error.c_str());
        return;
    }
    beginMatchRecords();
    const char* commands[] = {"ANG135", "POW300", "QUO Eat this!", "FIR0"};
    for (int64_t i = 0; i < state.range(0); ++i) {
        recordCommand(static_cast<uint32_t>(i * 50), commands[i % 4]);
        if (i % 4 == 3)
            recordShotEnd(static_cast<int32_t>(i / 4 + 1));
    }
    closeRecord();
    for (auto _ : state) {
        if (!openReplay(path, &error))
            state.SkipWithError(error.c_str());
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
    resetWholeGame();
    std::remove(path.c_str());
}
BENCHMARK(readALongRecord)->Arg(100000)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
