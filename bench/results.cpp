// One frame of the results screen: ten seats' entries and the standings line drawn into the
// playfield, then the frame tick that composes and presents the view.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "platform/headless.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Builds the results screen once per process: the static flag makes every later call return at
// once. A failure to open the archive prints the reason and exits with status 1.
void setUpResults()
{
    static bool done = false;
    if (done)
        return;
    done = true;
    setHeadlessMode(true);  // the surface in memory, the virtual clock: nothing waits
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
    resetPaths();
    std::string problem;
    if (!openArchive(&problem)) {
        std::fprintf(stderr, "bench_results: %s\n", problem.c_str());
        std::exit(1);
    }
    createGameWindow(displayWidth, displayHeight, "bench");
    setDisplayMode(displayWidth, displayHeight, 8, false);
    loadTextFonts();
    // A fixed seed, so whatever draws from rand after this line repeats from run to run.
    std::srand(1);
    createStarfield();
    world = newShape(worldWidth, worldHeight);
    // Squares of 160 pixels where (x / 160 + y / 160) % 3 is 0 get 64 + (x ^ y) % 190, a value
    // from 64 to 253; all others are 0. For example, (0, 0) gives 64 and (160, 0) gives 0.
    for (int32_t y = 0; y < worldHeight; y++)
        for (int32_t x = 0; x < worldWidth; x++)
            world->pixels[y * worldWidth + x] =
                ((x / 160 + y / 160) % 3 == 0) ? static_cast<uint8_t>(64 + (x ^ y) % 190) : 0;
    setDrawTarget(world);
    matchState.playerCount = maxPlayers;
    for (int32_t seat = 0; seat < maxPlayers; ++seat) {
        std::snprintf(players[seat].name, sizeof players[seat].name, "Player number %d", seat);
        // The round scores rise with the seat number and the totals fall, from 1000 at seat 0 to
        // 181 at seat 9.
        players[seat].roundScore = 37 * seat;
        players[seat].totalScore = 1000 - 91 * seat;
        players[seat].money = 5000;
    }
    matchSettings.rounds = 3;
    worldView.scrollX = 320;
    worldView.scrollY = 240;
    // Runs only after the scores above are set, so it works on the values filled in here.
    tallyResults();
}

void resultsFrame(benchmark::State& state)
{
    setUpResults();
    for (auto _ : state) {
        drawResultsScreen(200, textColour);
        frameTick(nullptr);
    }
}

}

BENCHMARK(resultsFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
