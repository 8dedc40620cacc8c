// The planet records and the tests other code runs against the terrain.
#include "game/gfx/playfield.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfieldlocal.h"
#include "game/gfx/shape.h"

#include <cstdlib>
#include <cstring>

// Only records below planetCounts.inUse belong to the round; clearPlanets returns every record,
// including unused ones, to its defaults.
Planet planets[planetCapacity];
PlanetCounts planetCounts;
int32_t planetPictures[planetCapacity][2];
int32_t shadowGrid[shadowRows][shadowColumns];

// Compares squared distance less squared radius rather than true distance to the surface, so a
// large planet can beat a nearer small one: radius 100 at distance 110 gives 2100, radius 10 at
// distance 50 gives 2400. Appended records are never searched.
int32_t nearestPlanetAmong(float x, float y, bool upperLeftOnly)
{
    int32_t nearest = -1;
    float best = 0;
    for (int32_t i = 0; i < planetCounts.generated; i++) {
        const Planet& planet = planets[i];
        // Strict comparisons: a planet on the same row or column as the point is not upper left.
        if (upperLeftOnly && !(planet.x < x && planet.y < y))
            continue;
        const float dx = planet.x - x;
        const float dy = planet.y - y;
        float gap = dx * dx + dy * dy - planet.radius * planet.radius;
        if (gap < 0)
            gap = 0;
        if (nearest < 0 || gap < best) {
            nearest = i;
            best = gap;
        }
    }
    return nearest;
}

int32_t nearestPlanet(float x, float y)
{
    return nearestPlanetAmong(x, y, false);
}

// Touching circles do not overlap: r1 = 3, r2 = 4, dx = 7 gives 49 > 49, false.
bool circlesOverlap(float x1, float y1, float r1, float x2, float y2, float r2)
{
    const float dx = x1 - x2;
    const float dy = y1 - y2;
    const float reach = r1 + r2;
    return reach * reach > dx * dx + dy * dy;
}

bool touchesTerrain(const Shape* shape, int32_t x, int32_t y)
{
    // Pixels are indexed with a row stride of worldWidth, so the width must match exactly, while a
    // taller world still holds every tested row.
    if (shape == nullptr || shape->outline == nullptr || world == nullptr ||
        world->width != worldWidth || world->height < worldHeight)
        return false;
    const int32_t* outline = shape->outline;
    // outline[0] gives the list's length; capping it at outlineCount keeps the loop inside the
    // stored outline.
    int32_t count = outline[0];
    if (count > shape->outlineCount)
        count = shape->outlineCount;
    const int32_t left = x - shape->hotX;
    const int32_t top = y - shape->hotY;
    // The list's last point is never tested; a one-point list tests nothing.
    for (int32_t i = 1; i + 3 < count; i += 2) {
        const int32_t px = left + outline[i];
        const int32_t py = top + outline[i + 1];
        if (px < 0 || py < 0 || px >= worldWidth || py >= worldHeight)
            continue;
        // Palette indices 64 and above are planet pixels; anything lower is space.
        if (world->pixels[py * worldWidth + px] >= firstTerrainColour)
            return true;
    }
    return false;
}

int32_t shadowAt(int32_t x, int32_t y)
{
    // The grid covers 1280 x 960 world pixels; for example (15, 27) falls in shadowGrid[2][1].
    if (x < 0 || y < 0 || x >= shadowColumns * shadowCellSize || y >= shadowRows * shadowCellSize)
        return 0;
    return shadowGrid[y / shadowCellSize][x / shadowCellSize];
}

void clearPlanets()
{
    // Appended planets share the pictures of the planet they grew from; only the generated
    // ones own theirs.
    for (int32_t i = 0; i < planetCounts.generated; i++) {
        freeShape(planets[i].surface80);
        freeShape(planets[i].surface40);
    }
    // Appended records are reset too, dropping their borrowed picture pointers without freeing
    // them.
    for (Planet& planet : planets)
        planet = Planet();
    planetCounts = PlanetCounts{};
    std::memset(planetPictures, 0, sizeof planetPictures);
    std::memset(shadowGrid, 0, sizeof shadowGrid);
}
