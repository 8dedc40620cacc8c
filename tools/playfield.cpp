// sbtool playfield: one round's planets from a seed, printed and written out as a picture, to
// look at the generator's work and to check that a seed always gives the same world.
#include "tools/commands.h"
#include "tools/playfieldround.h"
#include "tools/wadfile.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "platform/headless.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Printed to stdout when help is asked for, and to stderr after any argument error.
const char* playfieldUsage =
    "usage: sbtool playfield --seed N [--png FILE] [--raw FILE]\n"
    "  Generates one round's planets from seed N (0 to 4294967295) with the data folder\n"
    "  (SKYBURNS_DATA, else \"data\" beside sbtool) and prints one line per planet:\n"
    "  index, centre x, centre y, radius, extent factor and the two surface pictures.\n"
    "  --png FILE  writes the 1280 x 960 world as a PNG through \"combined.pal\"\n"
    "  --raw FILE  writes the world's palette indices, row after row\n";

// haveSeed is kept apart from seed because 0 is itself a valid seed.
struct Options {
    uint32_t seed = 0;
    bool haveSeed = false;
    std::string pngPath;
    std::string rawPath;
};

// Returns false after printing what was wrong.
bool parseOptions(int argc, char** argv, Options* options)
{
    // Every option takes the next argument as its value, so i moves on by two per option. An empty
    // value counts as missing, a text starting with "--" is still taken as a value, and a repeated
    // option replaces the earlier value.
    for (int i = 0; i < argc; i++) {
        const std::string option = argv[i];
        if (option != "--seed" && option != "--png" && option != "--raw") {
            std::fprintf(stderr, "sbtool playfield: unknown option '%s'\n", argv[i]);
            return false;
        }
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "sbtool playfield: %s needs a value\n", option.c_str());
            return false;
        }
        const char* value = argv[++i];
        if (option == "--seed") {
            if (!parseSeed(value, &options->seed)) {
                std::fprintf(stderr, "sbtool playfield: the seed '%s' is not a number from 0 to 4294967295\n",
                             value);
                return false;
            }
            options->haveSeed = true;
        } else if (option == "--png") {
            options->pngPath = value;
        } else {
            options->rawPath = value;
        }
    }
    if (!options->haveSeed) {
        std::fprintf(stderr, "sbtool playfield: --seed is required\n");
        return false;
    }
    return true;
}

// Writes the world's pixels one byte each, rows in order, with no header: worldWidth × worldHeight
// bytes. The world must not have been freed yet.
bool writeRaw(const std::string& path)
{
    const size_t size = static_cast<size_t>(worldWidth) * worldHeight;
    if (writeFileBytes(path, world->pixels, size))
        return true;
    std::fprintf(stderr, "sbtool playfield: cannot write %s\n", path.c_str());
    return false;
}

} // namespace

int runPlayfieldCommand(int argc, char** argv)
{
    // Help is given only when it is the sole argument; "--help" among other options is an unknown
    // option, with the usage on stderr and status 2.
    if (argc == 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        std::fputs(playfieldUsage, stdout);
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::fputs(playfieldUsage, stderr);
        return 2;
    }
    setHeadlessMode(true);
    // Missing data gives status 1, unlike the status 2 for bad arguments.
    if (!playfieldDataComplete("playfield"))
        return 1;
    generateRoundPlayfield(options.seed);

    // Each line holds index, x, y, radius, extent and the two surface picture numbers; %g prints
    // at most six significant digits.
    for (int32_t i = 0; i < planetCounts.inUse; i++) {
        const Planet& planet = planets[i];
        std::printf("%d %g %g %g %g %d %d\n", i, static_cast<double>(planet.x),
                    static_cast<double>(planet.y), static_cast<double>(planet.radius),
                    static_cast<double>(planet.extent), planetPictures[i][0], planetPictures[i][1]);
    }
    // Flushing here puts the listing out before any error that writing the files may print on
    // stderr.
    std::fflush(stdout);

    bool ok = true;
    if (!options.rawPath.empty())
        ok = writeRaw(options.rawPath) && ok;
    if (!options.pngPath.empty())
        ok = writeWorldPng("playfield", options.pngPath) && ok;
    // The planets and world are freed before the archive is closed, and the world is freed only
    // after both files are written.
    freeRoundPlayfield();
    closeArchive();
    return ok ? 0 : 1;
}
