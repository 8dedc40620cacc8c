// The view composed from the world each frame: unscaled, halved and magnified, with stars.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "platform/headless.h"

#include <benchmark/benchmark.h>

#include <cstdlib>

namespace {

// A world of planets' worth of terrain over empty space, so the starfield has work to do.
Shape* benchWorld()
{
    static Shape* made = nullptr;
    if (made == nullptr) {
        setHeadlessMode(true);  // the surface in memory, nothing on screen
        createGameWindow(displayWidth, displayHeight, "bench");
        setDisplayMode(displayWidth, displayHeight, 8, false);
        std::srand(1);
        createStarfield();
        made = newShape(worldWidth, worldHeight);
        for (int32_t y = 0; y < worldHeight; y++)
            for (int32_t x = 0; x < worldWidth; x++)
                made->pixels[y * worldWidth + x] =
                    ((x / 160 + y / 160) % 3 == 0) ? static_cast<uint8_t>(64 + (x ^ y) % 190) : 0;
    }
    return made;
}

void composeAt(benchmark::State& state, int32_t viewX, int32_t viewY, int32_t viewWidth)
{
    const Shape* world = benchWorld();
    for (auto _ : state)
        composeView(world, viewX, viewY, viewWidth);
}

}

BENCHMARK_CAPTURE(composeAt, unscaled, 320, 240, 640)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composeAt, wholeWorldHalved, 0, 0, 1280)->Unit(benchmark::kMicrosecond);
BENCHMARK_CAPTURE(composeAt, magnified, 500, 400, 320)->Unit(benchmark::kMicrosecond);
// The zoom of the title and the match start passes through every width.
BENCHMARK_CAPTURE(composeAt, oddWidth, 101, 77, 1008)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
