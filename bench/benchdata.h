// What the benchmarks that play on a generated round share: headless mode and the data folder
// the build generated, and an empty world as the drawing target.
#pragma once

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/sound/archive.h"
#include "platform/headless.h"
#include "platform/paths.h"

// Headless, with the generated data folder and its archive open; false when the data folder is
// not built (the benchmark then skips).
inline bool openBuiltData()
{
    setHeadlessMode(true);
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
    resetPaths();
    std::string missing;
    return openArchive(&missing) &&
           std::filesystem::exists(std::string(SB_DATA_DIR) + "/newgfx/t109.jpg");
}

// A new world of empty space, the drawing target from now on.
inline void makeEmptyWorld()
{
    world = newShape(worldWidth, worldHeight);
    std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
    setDrawTarget(world);
}
