// The playfield of a round: the planets painted into the world, the smoothing pass, the shadow
// grid that shades sprites near planets, ship placement, and the tests against the terrain.
// A world pixel above 63 is solid planet; 0 is empty space.
#pragma once

#include <cstdint>

struct Shape;

enum : int32_t {
    planetCapacity = 600,      // records in `planets`
    shadowColumns = 128,       // cells of 10 x 10 world pixels
    shadowRows = 96,
    shadowCellSize = 10,
    firstTerrainColour = 64,   // palette indices 64..255 are planet pixels
    surfacePictureCount = 109, // newgfx\t1.jpg ... newgfx\t109.jpg
};

// One planet. Appended records (made by terraforming) copy the pictures of the planet they grew
// from; those pictures stay owned by the planet that made them.
struct Planet {
    float gravity = 0;             // 1 while the planet pulls; 0 once destroyed
    float extent = 0;              // 1 plain, 2 ringed: the ring reaches twice the body radius
    int32_t reserved[2] = {};      // not set by the generator
    float x = 0;                   // centre in world pixels
    float y = 0;
    float radius = 0;              // radius of the solid body
    int32_t spare = 0;             // not set by the generator; copied along with the pictures
    Shape* surface80 = nullptr;    // 80 x 80 surface picture, centred hot spot
    Shape* surface40 = nullptr;    // 40 x 40 surface picture, centred hot spot
};

extern Planet planets[planetCapacity];
// How many records of `planets` the round uses.
struct PlanetCounts {
    int32_t inUse = 0;      // records in use, including appended ones
    int32_t generated = 0;  // records the generator made this round
};
extern PlanetCounts planetCounts;
// The two surface pictures (1..surfacePictureCount) each generated planet was blended from.
extern int32_t planetPictures[planetCapacity][2];
// Darkness 0..11 per cell, light coming from the upper left.
extern int32_t shadowGrid[shadowRows][shadowColumns];

// Makes the round's planets in the world (which must be cleared to 0 and be the draw target),
// smooths them and builds the shadow grid. Draws from gameRandom in a fixed order, so that
// every instance of a network match paints the same playfield. The pictures are matched
// against planetPalette8 (display.h), loaded here when start-up has not. Pictures that cannot
// be read are replaced by other random ones a bounded number of times; after that the program
// ends with a message naming the picture folder.
void generatePlanets();

// Every pixel of 64 or above takes the average shade of itself (counted twice) and its non-zero
// neighbours, within its own ramp. Reads an unchanged copy, so the order does not matter.
void smoothWorld();
void buildShadowGrid();

// Sets every ship of `ships` down on a planet's surface, in list order: each walks out from a
// random planet's centre with a random step. A walk that reaches the world's edge or crowds
// another ship restarts on another planet; after 100 restarts the ship is put at the best place
// found, so placement always ends.
void placeShips();

// Index of the planet among the first planetCounts.generated whose surface is nearest
// (dx² + dy² - radius², negatives as 0; the first wins ties), or -1 when there is none.
int32_t nearestPlanet(float x, float y);
// (r1 + r2)² > dx² + dy².
bool circlesOverlap(float x1, float y1, float r1, float x2, float y2, float r2);
// True when an outline point of shape (buildOutline), put with its hot spot at (x, y), lies on a
// world pixel above 63. Every point but the last is tested; points outside the world are not
// terrain. A shape without an outline touches nothing.
bool touchesTerrain(const Shape* shape, int32_t x, int32_t y);
// The shadow grid cell of a world position; 0 outside the world.
int32_t shadowAt(int32_t x, int32_t y);

// Frees the planets' surface pictures and returns every global of this file to its start-up
// value (the palette stays loaded).
void clearPlanets();
