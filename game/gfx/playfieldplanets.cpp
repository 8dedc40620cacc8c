// The planet generator: where the planets go, and their surfaces and rings painted into the world.
#include "game/gfx/playfield.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"
#include "game/base/fatal.h"
#include "platform/paths.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace {

enum : int32_t {
    // Pairs of random names tried before giving up: even with only a tenth of the pictures
    // readable a pair is found long before this, so running out means the folder is missing.
    surfacePictureTries = 1000,
    placementAttempts = 30,
    planetSpacing = 20,            // empty space kept around every planet's reach
    smallestRadius = 60,
    radiusRange = 180,
    thumbnailSize = 80,
    smallThumbnailSize = 40,
    // The ring takes its colours from the large thumbnail: its row 40, from column 5, every
    // fourth pixel per unit of distance from the centre.
    ringColourStart = 40 * thumbnailSize + 5,
};

Shape* loadSurfacePicture(int32_t* pictures)
{
    for (int32_t attempt = 0; attempt < surfacePictureTries; attempt++) {
        char first[32];
        char second[32];
        // Both names are drawn before either is tried, so every instance stays in step.
        const uint32_t firstNumber = advanceRandomState() % surfacePictureCount + 1;
        const uint32_t secondNumber = advanceRandomState() % surfacePictureCount + 1;
        std::snprintf(first, sizeof first, "newgfx\\t%u.jpg", firstNumber);
        std::snprintf(second, sizeof second, "newgfx\\t%u.jpg", secondNumber);
        if (Shape* picture = loadJpegShape(first, second, planetPalette8)) {
            pictures[0] = static_cast<int32_t>(firstNumber);
            pictures[1] = static_cast<int32_t>(secondNumber);
            return picture;
        }
    }
    // Pictures to put back, or broken copies to replace: the message says which.
    bool everyPictureThere = true;
    for (int32_t number = 1; number <= surfacePictureCount && everyPictureThere; number++) {
        std::error_code failure;
        everyPictureThere = std::filesystem::exists(
            dataFilePath("newgfx\\t" + std::to_string(number) + ".jpg"), failure);
    }
    const std::string text = "The planet pictures (t1.jpg to t" +
                             std::to_string(surfacePictureCount) + ".jpg) cannot be read in " +
                             dataFilePath("newgfx") +
                             (everyPictureThere ? ": they are damaged" : ": pictures are missing");
    fatalError(text.c_str(), "Could Not Open", fatalStatus);
}

// Loads a random blended picture, fills the planet's thumbnails from it and returns it cut to
// the round planet mask.
Shape* loadPlanetSurface(const Planet& planet)
{
    Shape* picture = loadSurfacePicture(planetPictures[&planet - planets]);
    Shape* mask = loadShape("planmask.shp");
    const size_t pixelCount = static_cast<size_t>(picture->width) * picture->height;
    // Indices below 64 are not terrain: the surface must use planet colours only.
    for (size_t i = 0; i < pixelCount; i++) {
        if (picture->pixels[i] < firstTerrainColour)
            picture->pixels[i] = 224;
    }
    scalePixels(picture, planet.surface80->pixels, thumbnailSize, thumbnailSize, thumbnailSize);
    scalePixels(picture, planet.surface40->pixels, smallThumbnailSize, smallThumbnailSize,
                smallThumbnailSize);
    // A picture larger than the mask is cut away where the mask has no pixels.
    for (int32_t row = 0; row < picture->height; row++) {
        uint8_t* line = picture->pixels + static_cast<size_t>(row) * picture->width;
        for (int32_t column = 0; column < picture->width; column++) {
            const bool inMask = row < mask->height && column < mask->width &&
                                mask->pixels[static_cast<size_t>(row) * mask->width + column] != 0;
            if (!inMask)
                line[column] = 0;
        }
    }
    freeShape(mask);
    return picture;
}

void drawScaledSurface(const Shape* surface, int32_t x, int32_t y, int32_t size)
{
    Shape* scaled = scaleShape(surface, size, size);
    centreHotSpot(scaled);
    drawShape(scaled, x, y);
    freeShape(scaled);
}

struct Ring {
    int32_t x, y;       // planet centre
    int32_t reach;      // outer radius: the radius drawn before halving
    int32_t inner;      // no ring at this distance or nearer
    int32_t flatness;   // rows are squeezed by this factor (4..7)
    const Shape* colours;
};

// Rows first..last of the ring's ellipse. The front half also darkens the body below each ring
// pixel, a tenth of the ring's reach further down: the ring's shadow.
void paintRingRows(const Ring& ring, int32_t firstRow, int32_t lastRow, bool castShadow)
{
    const int32_t r = ring.reach;
    const int32_t shadowDrop = r / 10;
    uint8_t* pixels = world->pixels;
    for (int32_t t = firstRow; t <= lastRow; t++) {
        const int32_t halfWidth = static_cast<int32_t>(std::sqrt(static_cast<double>(r * r - t * t)));
        const int32_t row = ring.y + t / ring.flatness;
        if (row < 0 || row >= worldHeight)
            continue;
        for (int32_t u = -halfWidth; u <= halfWidth; u++) {
            const int32_t d = static_cast<int32_t>(std::sqrt(static_cast<double>(u * u + t * t)));
            const int32_t column = ring.x + u;
            if (d <= ring.inner || column < 0 || column >= worldWidth)
                continue;
            const int32_t at =
                std::min(ringColourStart + 4 * d, thumbnailSize * thumbnailSize - 1);
            const uint8_t colour = ring.colours->pixels[at];
            // Lit from the left at 110 %, falling to 30 % on the right.
            const int32_t light = static_cast<int32_t>(
                110.0f - static_cast<float>(std::abs(u + r / 2)) * 80.0f /
                             static_cast<float>(r / 2 + r));
            const int32_t shade = std::min(light * (colour & 31) / 100, 31);
            pixels[row * worldWidth + column] = static_cast<uint8_t>((colour & 224) | shade);
            const int32_t shadowRow = row + shadowDrop;
            if (castShadow && shadowRow < worldHeight) {
                uint8_t& under = pixels[shadowRow * worldWidth + column];
                under = static_cast<uint8_t>((under & 224) | ((under & 31) * 7 / 8));
            }
        }
    }
}

// radius is the whole reach of the ring; the body gets half of it.
void paintRingedPlanet(const Planet& planet, int32_t x, int32_t y, int32_t radius)
{
    Shape* surface = loadPlanetSurface(planet);
    Ring ring;
    ring.x = x;
    ring.y = y;
    ring.reach = radius;
    ring.inner = 3 * radius / 4 - radius / 8 + gameRandom(radius - 3 * radius / 4);
    ring.flatness = static_cast<int32_t>(advanceRandomState() & 3) + 4;
    advanceRandomState();
    ring.colours = planet.surface80;
    paintRingRows(ring, -(radius - 1), 0, false);
    drawScaledSurface(surface, x, y, radius);
    paintRingRows(ring, 1, radius - 1, true);
    freeShape(surface);
}

void paintPlainPlanet(const Planet& planet, int32_t x, int32_t y, int32_t radius)
{
    Shape* surface = loadPlanetSurface(planet);
    drawScaledSurface(surface, x, y, 2 * radius);
    freeShape(surface);
}

// Planets keep their distance from the whole reach of earlier ones, rings included.
bool crowdsEarlierPlanet(int32_t made, int32_t x, int32_t y, int32_t radius)
{
    for (int32_t i = 0; i < made; i++) {
        const Planet& other = planets[i];
        if (circlesOverlap(static_cast<float>(x), static_cast<float>(y),
                           static_cast<float>(radius + planetSpacing), other.x, other.y,
                           other.radius * other.extent + static_cast<float>(planetSpacing)))
            return true;
    }
    return false;
}

Shape* newThumbnail(int32_t size)
{
    Shape* thumbnail = newShape(size, size);
    centreHotSpot(thumbnail);
    return thumbnail;
}

} // namespace

void generatePlanets()
{
    clearPlanets();
    if (world == nullptr || world->width != worldWidth || world->height != worldHeight)
        fatalError("The playfield picture has not been made", "Playfield", fatalStatus);
    if (planetPalette8 == nullptr)
        planetPalette8 = loadPalette8("planet.pal");
    Shape* const previousTarget = drawState.target;
    const ClipRect previousClip = drawState.targetClip;
    setDrawTarget(world);
    setClip(0, 0, worldWidth - 1, worldHeight - 1);

    const int32_t total = gameRandom(4) + 5;
    int32_t budget = gameRandom(620) + 420;
    int32_t made = 0;
    while (budget > 29 && made < total) {
        int32_t x = 0;
        int32_t y = 0;
        int32_t radius = 0;
        bool placed = false;
        for (int32_t attempt = 0; attempt < placementAttempts && !placed; attempt++) {
            x = gameRandom(worldWidth);
            y = gameRandom(worldHeight);
            const int32_t limit = made == total - 1 ? budget & ~1 : budget;
            radius = gameRandom(std::min(limit, static_cast<int32_t>(radiusRange))) + smallestRadius;
            placed = !crowdsEarlierPlanet(made, x, y, radius);
        }
        if (!placed)
            break;
        budget -= radius;
        Planet& planet = planets[made];
        planet = Planet();
        planet.x = static_cast<float>(x);
        planet.y = static_cast<float>(y);
        planet.radius = static_cast<float>(radius);
        planet.surface80 = newThumbnail(thumbnailSize);
        planet.surface40 = newThumbnail(smallThumbnailSize);
        // Picks nothing; every instance draws it all the same.
        gameRandom(50);
        // Counted before painting, so the pictures are freed even when a later one is fatal.
        planetCounts.generated = planetCounts.inUse = ++made;
        if (radius > 100 && gameRandom(3) == 1) {
            paintRingedPlanet(planet, x, y, radius);
            planet.gravity = 1.0f;
            planet.extent = 2.0f;
            planet.radius = static_cast<float>(radius) / 2.0f;
            budget += radius / 2;
        } else {
            paintPlainPlanet(planet, x, y, radius);
            planet.gravity = 1.0f;
            planet.extent = 1.0f;
        }
    }
    smoothWorld();
    buildShadowGrid();
    setDrawTarget(previousTarget);
    drawState.targetClip = previousClip;
}
