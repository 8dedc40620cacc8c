/*
 * Runs the steps that the playfield and shot commands share around the game's planet generator:
 * check a seed argument, check that the archive and surface pictures are there, generate one round
 * into a fresh world shape, write that world as a PNG, and free it again. The archive that
 * playfieldDataComplete opens stays open for the later steps, and the callers close it themselves.
 * generateRoundPlayfield sets the global world, which must still exist when the picture is
 * written. freeRoundPlayfield then sets it back to null.
 */
#include "tools/playfieldround.h"

#include "tools/png.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>

bool parseSeed(const char* text, uint32_t* seed)
{
    // strtoull would itself skip leading whitespace and take a '+' or '-' sign, so "-1" would wrap
    // to a huge value; demanding a digit first rules all of these out.
    if (text[0] < '0' || text[0] > '9')
        return false;
    errno = 0;
    char* end = nullptr;
    const unsigned long long value = std::strtoull(text, &end, 10);
    // errno catches values too big even for unsigned long long, *end rejects trailing text such as
    // "12x", and the bound rejects 4294967296 and above.
    if (errno != 0 || *end != '\0' || value > 0xFFFFFFFFull)
        return false;
    *seed = static_cast<uint32_t>(value);
    return true;
}

// The generator ends the program over missing data, as the game must; the tools say what is
// missing and fail instead.
bool playfieldDataComplete(const char* command)
{
    std::string missing;
    if (!openArchive(&missing)) {
        std::fprintf(stderr, "sbtool %s: %s is missing in %s\n", command, missing.c_str(),
                     dataFolder().c_str());
        return false;
    }
    for (const char* entry : {"planet.pal", "planmask.shp", "combined.pal"}) {
        // Only a lookup result above zero counts as present.
        if (archiveFind(entry) <= 0) {
            std::fprintf(stderr, "sbtool %s: the archive in %s has no %s\n", command,
                         dataFolder().c_str(), entry);
            return false;
        }
    }
    // The pictures are newgfx\t1.jpg up to newgfx\tN.jpg for N = surfacePictureCount; each is only
    // opened to prove it can be read, then closed at once.
    for (int number = 1; number <= surfacePictureCount; number++) {
        const std::string path = dataFilePath("newgfx\\t" + std::to_string(number) + ".jpg");
        FILE* file = std::fopen(path.c_str(), "rb");
        if (file == nullptr) {
            std::fprintf(stderr, "sbtool %s: cannot read %s\n", command, path.c_str());
            return false;
        }
        std::fclose(file);
    }
    return true;
}

void generateRoundPlayfield(uint32_t seed)
{
    world = newShape(worldWidth, worldHeight);
    // Every pixel starts as palette index 0, so the drawn world depends only on the seed and not
    // on what the new shape held.
    std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
    setDrawTarget(world);
    // Seeding right before generatePlanets is what makes one seed always give the same planets.
    seedRandom(seed);
    generatePlanets();
}

bool writeWorldPng(const char* command, const std::string& path)
{
    uint8_t* palette = loadPalette8("combined.pal");
    std::string error;
    const bool written =
        writeIndexedPng(path, worldWidth, worldHeight, world->pixels, palette, &error);
    // The palette is freed whether or not the write succeeded.
    std::free(palette);
    if (!written)
        std::fprintf(stderr, "sbtool %s: cannot write %s: %s\n", command, path.c_str(), error.c_str());
    return written;
}

void freeRoundPlayfield()
{
    clearPlanets();
    freeShape(world);
    world = nullptr;
}
