// Shape drawing: a 64 x 64 sprite blitted transparently into the world (a ball: empty corners,
// solid middle), the same sprite saved under and restored, and the scaler shrinking a 512 x 512
// planet picture to a planet's size and doubling a 640 x 480 picture; and the fireball light.
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"

#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

namespace {

Shape* makeBall(int32_t size)
{
    Shape* ball = newShape(size, size);
    const int32_t radius = size / 2;
    for (int32_t y = 0; y < size; y++) {
        for (int32_t x = 0; x < size; x++) {
            const int32_t dx = x - radius;
            const int32_t dy = y - radius;
            ball->pixels[y * size + x] =
                dx * dx + dy * dy < radius * radius ? static_cast<uint8_t>(96 + (x + y) % 32) : 0;
        }
    }
    centreHotSpot(ball);
    return ball;
}

Shape* makePicture(int32_t width, int32_t height)
{
    Shape* picture = newShape(width, height);
    for (int32_t i = 0; i < width * height; i++)
        picture->pixels[i] = static_cast<uint8_t>(64 + i % 192);
    return picture;
}

struct WorldTarget {
    WorldTarget()
    {
        world = newShape(worldWidth, worldHeight);
        std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
        resetDrawing();
    }
    ~WorldTarget()
    {
        resetDrawing();
        freeShape(world);
        world = nullptr;
    }
};

void transparentBlit64(benchmark::State& state)
{
    WorldTarget target;
    Shape* ball = makeBall(64);
    int32_t x = 100;
    for (auto _ : state) {
        drawShape(ball, x, 300);
        x = x < 1100 ? x + 7 : 100;  // odd steps: unaligned rows in the world
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * 64 * 64);
    freeShape(ball);
}
BENCHMARK(transparentBlit64);

void savedBlitAndRestore64(benchmark::State& state)
{
    WorldTarget target;
    Shape* ball = makeBall(64);
    for (auto _ : state) {
        drawShapeSaved(1, ball, 333, 300);
        restoreLayer(1);
        benchmark::ClobberMemory();
    }
    freeShape(ball);
}
BENCHMARK(savedBlitAndRestore64);

// The explosion light of a large blast: a radius-40 fireball over a planet's edge (half terrain,
// half space), saved under and restored as every frame of a shot does.
void fireballSavedRadius40(benchmark::State& state)
{
    WorldTarget target;
    Shape* ball = makeBall(128);
    drawShape(ball, 600, 400);
    for (auto _ : state) {
        drawFireballSaved(0, 600 + 64, 400, 40, 31, 224);
        restoreLayer(0);
        benchmark::ClobberMemory();
    }
    freeShape(ball);
}
BENCHMARK(fireballSavedRadius40);

void scaleShape(benchmark::State& state)
{
    const auto sourceWidth = static_cast<int32_t>(state.range(0));
    const auto sourceHeight = static_cast<int32_t>(state.range(1));
    const auto width = static_cast<int32_t>(state.range(2));
    const auto height = static_cast<int32_t>(state.range(3));
    Shape* source = makePicture(sourceWidth, sourceHeight);
    std::vector<uint8_t> destination(static_cast<size_t>(scaledWidth(width)) * height);
    for (auto _ : state) {
        scalePixels(source, destination.data(), scaledWidth(width), width, height);
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * width * height);
    freeShape(source);
}
BENCHMARK(scaleShape)->Args({512, 512, 300, 300})->Args({640, 480, 1280, 960});

} // namespace

BENCHMARK_MAIN();
