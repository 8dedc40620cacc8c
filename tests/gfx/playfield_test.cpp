#include "common/jpegfile.h"
#include "game/gfx/playfield.h"

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "gfx/shapefixture.h"

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

namespace {

uint8_t& worldPixel(int32_t x, int32_t y)
{
    return world->pixels[static_cast<size_t>(y) * worldWidth + x];
}

// A cleared world as the draw target, and every global the playfield touches at its start.
class PlayfieldTest : public ArchiveTest {
protected:
    void SetUp() override
    {
        ArchiveTest::SetUp();
        resetWholeGame();
        world = newShape(worldWidth, worldHeight);
        std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
        setDrawTarget(world);
    }

    void TearDown() override
    {
        freeShape(world);
        world = nullptr;
        resetWholeGame();
        ArchiveTest::TearDown();
    }

    static void setPlanet(int32_t index, float x, float y, float radius)
    {
        planets[index] = Planet();
        planets[index].x = x;
        planets[index].y = y;
        planets[index].radius = radius;
        planets[index].gravity = 1;
        planets[index].extent = 1;
    }

    // A shape of width x height filled with colour, hot spot at its centre, outline built.
    static Shape* solidShape(int32_t width, int32_t height, uint8_t colour = 200)
    {
        Shape* shape = newShape(width, height);
        std::memset(shape->pixels, colour, static_cast<size_t>(width) * height);
        centreHotSpot(shape);
        buildOutline(shape);
        return shape;
    }
};

// The generator's inputs in small: a grey planet palette (entry i is grey i), a 64 x 64 disc
// mask and flat grey surface pictures, picture n in grey 100 + n.
class GeneratedPlanets : public PlayfieldTest {
protected:
    void SetUp() override
    {
        PlayfieldTest::SetUp();
        std::string palette = "JASC-PAL\n0100\n256\n";
        for (int i = 0; i < 256; i++)
            palette += std::to_string(i) + " " + std::to_string(i) + " " + std::to_string(i) + "\n";
        Bytes mask(64 * 64);
        for (int y = 0; y < 64; y++)
            for (int x = 0; x < 64; x++)
                mask[static_cast<size_t>(y) * 64 + x] = (x - 32) * (x - 32) + (y - 32) * (y - 32) < 31 * 31;
        openWith({{"PLANET.PAL", text(palette)}, {"PLANMASK.SHP", shapeFile(64, 64, mask)}});
        std::filesystem::create_directory(scratch.file("newgfx"));
    }

    void writePictures(int first, int last)
    {
        for (int n = first; n <= last; n++) {
            const Bytes grey(64 * 64, static_cast<unsigned char>(100 + n));
            writeWholeFile(scratch.file("newgfx/t" + std::to_string(n) + ".jpg"), compressJpeg(grey, 64, 64, TJPF_GRAY));
        }
    }
};

// The generator's draws worked out independently, in their order, without any painting.
struct ExpectedPlanet {
    float x, y, radius, extent;
    int32_t pictures[2];
};

struct ExpectedPlayfield {
    std::vector<ExpectedPlanet> planets;
    bool lastRadiusFromOddBudget = false;  // the even rounding of the last budget mattered
    bool ringed = false;
};

ExpectedPlayfield expectedPlayfield(uint32_t seed)
{
    uint32_t state = seed;
    auto advance = [&] { return state = state * 201u + 11u; };
    auto random = [&](int32_t bound) { return bound <= 0 ? 0 : static_cast<int32_t>(advance() % static_cast<uint32_t>(bound)); };
    ExpectedPlayfield result;
    const int32_t total = random(4) + 5;
    int32_t budget = random(620) + 420;
    while (budget > 29 && static_cast<int32_t>(result.planets.size()) < total) {
        const bool last = static_cast<int32_t>(result.planets.size()) == total - 1;
        bool placed = false;
        int32_t x = 0, y = 0, radius = 0;
        for (int attempt = 0; attempt < 30 && !placed; attempt++) {
            x = random(1280);
            y = random(960);
            radius = random(std::min(last ? budget / 2 * 2 : budget, 180)) + 60;
            placed = true;
            for (const ExpectedPlanet& other : result.planets) {
                const float dx = static_cast<float>(x) - other.x, dy = static_cast<float>(y) - other.y;
                const float reach = static_cast<float>(radius + 20) + other.radius * other.extent + 20.0f;
                placed = placed && !(reach * reach > dx * dx + dy * dy);
            }
        }
        if (!placed)
            break;
        if (last && budget % 2 == 1 && budget < 180)
            result.lastRadiusFromOddBudget = true;
        budget -= radius;
        random(50);
        const bool ringed = radius > 100 && random(3) == 1;
        ExpectedPlanet planet{static_cast<float>(x), static_cast<float>(y), static_cast<float>(radius), 1.0f, {}};
        planet.pictures[0] = static_cast<int32_t>(advance() % 109 + 1);
        planet.pictures[1] = static_cast<int32_t>(advance() % 109 + 1);
        if (ringed) {
            random(radius - 3 * radius / 4);
            advance();
            advance();
            planet.radius /= 2;
            planet.extent = 2;
            budget += radius / 2;
            result.ringed = true;
        }
        result.planets.push_back(planet);
    }
    return result;
}

TEST_F(GeneratedPlanets, FollowTheDrawsInOrderSeedAfterSeed)
{
    writePictures(1, 109);
    bool sawOddLastBudget = false;
    bool sawRing = false;
    for (uint32_t seed = 1; seed <= 60; seed++) {
        SCOPED_TRACE(seed);
        const ExpectedPlayfield expected = expectedPlayfield(seed);
        std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
        seedRandom(seed);
        generatePlanets();
        ASSERT_EQ(planetCounts.inUse, static_cast<int32_t>(expected.planets.size()));
        EXPECT_EQ(planetCounts.generated, planetCounts.inUse);
        for (int32_t i = 0; i < planetCounts.inUse; i++) {
            const ExpectedPlanet& want = expected.planets[static_cast<size_t>(i)];
            EXPECT_EQ(planets[i].x, want.x) << i;
            EXPECT_EQ(planets[i].y, want.y) << i;
            EXPECT_EQ(planets[i].radius, want.radius) << i;
            EXPECT_EQ(planets[i].extent, want.extent) << i;
            EXPECT_EQ(planets[i].gravity, 1.0f) << i;
            EXPECT_EQ(planetPictures[i][0], want.pictures[0]) << i;
            EXPECT_EQ(planetPictures[i][1], want.pictures[1]) << i;
            ASSERT_NE(planets[i].surface80, nullptr);
            EXPECT_EQ(planets[i].surface80->width, 80);
            EXPECT_EQ(planets[i].surface80->hotX, 40);
            EXPECT_EQ(planets[i].surface40->height, 40);
            EXPECT_EQ(planets[i].surface40->hotY, 20);
        }
        sawOddLastBudget = sawOddLastBudget || expected.lastRadiusFromOddBudget;
        sawRing = sawRing || expected.ringed;
    }
    EXPECT_TRUE(sawOddLastBudget) << "no seed tested the last planet's even budget";
    EXPECT_TRUE(sawRing) << "no seed made a ringed planet";
}

TEST_F(GeneratedPlanets, SameSeedPaintsTheSameWorldWithOnlyTerrainColours)
{
    writePictures(1, 109);
    seedRandom(77);
    generatePlanets();
    const std::vector<uint8_t> first(world->pixels, world->pixels + worldWidth * worldHeight);
    const uint32_t stateAfter = matchState.randomState;
    std::memset(world->pixels, 0, first.size());
    seedRandom(77);
    generatePlanets();
    EXPECT_EQ(matchState.randomState, stateAfter);
    EXPECT_TRUE(std::equal(first.begin(), first.end(), world->pixels));
    const int64_t painted = std::count_if(first.begin(), first.end(), [](uint8_t p) { return p != 0; });
    EXPECT_GT(painted, 5 * 3 * 60 * 60);
    EXPECT_TRUE(std::none_of(first.begin(), first.end(), [](uint8_t p) { return p != 0 && p < 64; }));
}

TEST_F(GeneratedPlanets, RingsReachTwiceTheBodyAndStayClearOfLaterPlanets)
{
    writePictures(1, 109);
    int rings = 0;
    for (uint32_t seed = 1; seed <= 40; seed++) {
        std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
        seedRandom(seed);
        generatePlanets();
        for (int32_t i = 0; i < planetCounts.inUse; i++) {
            const Planet& planet = planets[i];
            for (int32_t j = i + 1; j < planetCounts.inUse; j++)
                EXPECT_FALSE(circlesOverlap(planets[j].x, planets[j].y, planets[j].radius * planets[j].extent + 20,
                                            planet.x, planet.y, planet.radius + 20))
                    << seed << ": planet " << j << " crowds " << i;
            if (planet.extent != 2.0f)
                continue;
            rings++;
            // The ring's outer edge is terrain on the centre row; just beyond it is space.
            const int32_t reach = static_cast<int32_t>(planet.radius * 2);
            const int32_t x = static_cast<int32_t>(planet.x);
            const int32_t y = static_cast<int32_t>(planet.y);
            for (const int32_t side : {-1, 1}) {
                const int32_t edge = x + side * (reach - 2);
                const int32_t beyond = x + side * (reach + 3);
                if (edge >= 0 && edge < worldWidth) {
                    EXPECT_GE(worldPixel(edge, y), 64) << seed << " planet " << i;
                }
                if (beyond >= 0 && beyond < worldWidth) {
                    EXPECT_EQ(worldPixel(beyond, y), 0) << seed << " planet " << i;
                }
            }
        }
    }
    EXPECT_GT(rings, 0);
}

TEST_F(GeneratedPlanets, UnreadablePicturesAreReplacedByOthers)
{
    writePictures(1, 20);
    seedRandom(5);
    generatePlanets();
    ASSERT_GT(planetCounts.inUse, 0);
    for (int32_t i = 0; i < planetCounts.inUse; i++) {
        EXPECT_LE(planetPictures[i][0], 20);
        EXPECT_LE(planetPictures[i][1], 20);
    }
}

TEST_F(GeneratedPlanets, UnreadablePicturesEndTheProgramNamingTheFolderInsteadOfLooping)
{
    EXPECT_EXIT(
        {
            seedRandom(5);
            generatePlanets();
        },
        testing::ExitedWithCode(1), "Could Not Open: .*newgfx: pictures are missing");
    for (int n = 1; n <= surfacePictureCount; n++)
        writeWholeFile(scratch.file("newgfx/t" + std::to_string(n) + ".jpg"), std::string("not a JPEG"));
    EXPECT_EXIT(
        {
            seedRandom(5);
            generatePlanets();
        },
        testing::ExitedWithCode(1), "Could Not Open: .*newgfx: they are damaged");
}

TEST_F(PlayfieldTest, SmoothingAveragesShadesWithinEachPixelsOwnRamp)
{
    worldPixel(10, 10) = 64 + 20;   // among three neighbours
    worldPixel(11, 10) = 96 + 10;   // another ramp
    worldPixel(10, 11) = 40;        // a mark: not smoothed, but counts as a neighbour
    worldPixel(0, 0) = 64 + 30;     // the corner: only neighbours inside the world count
    worldPixel(1, 1) = 64 + 3;
    worldPixel(500, 500) = 64 + 9;  // alone
    smoothWorld();
    struct Case {
        int32_t x, y, value;
    } cases[] = {
        {10, 10, 64 + (2 * 20 + 10 + 8) / 4},
        {11, 10, 96 + (2 * 10 + 20 + 8) / 4},  // the neighbours' shades from the unchanged copy
        {10, 11, 40},
        {0, 0, 64 + (2 * 30 + 3) / 3},
        {1, 1, 64 + (2 * 3 + 30) / 3},
        {500, 500, 64 + 9},
        {600, 600, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(worldPixel(c.x, c.y), c.value) << c.x << "," << c.y;
}

TEST_F(PlayfieldTest, ShadowsFallToTheLowerRightOfPlanets)
{
    setPlanet(0, 100, 100, 50);
    planetCounts.generated = planetCounts.inUse = 1;
    buildShadowGrid();
    struct Case {
        int32_t x, y, shadow;
    } cases[] = {
        {135, 135, 11},   // inside the body on the diagonal
        {155, 105, 1},    // 5 past the surface, 5 degrees off the axis
        {195, 195, 4},    // 84 past the surface on the diagonal: (11 - 7) x 45 / 45
        {505, 505, 0},    // beyond the shadow's reach
        {55, 55, 0},      // up and to the left: lit
        {135, 95, 0},     // above the centre: the planet is not above the cell
        {-1, 5, 0},       // outside the world
        {1280, 955, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(shadowAt(c.x, c.y), c.shadow) << c.x << "," << c.y;
    // A planet straight above the cell casts nothing, and a nearer surface wins over a nearer
    // centre: planet 2, just 4 pixels away, darkens the cell fully.
    setPlanet(0, 195, 190, 5);
    setPlanet(1, 160, 160, 2);
    setPlanet(2, 100, 100, 130);
    planetCounts.generated = planetCounts.inUse = 3;
    buildShadowGrid();
    EXPECT_EQ(shadowAt(195, 195), 11);

    // A ringed planet's half-pixel radius is subtracted as it is: the cell centre (145, 145) is
    // 62.2 from (101, 101), so 62 - 50.5 = 11.5, truncated 11, and 11 / 12 = 0 gives the full
    // 11 on the diagonal (not 62 - 50 = 12, which gives 10).
    setPlanet(0, 101, 101, 50.5f);
    planetCounts.generated = planetCounts.inUse = 1;
    buildShadowGrid();
    EXPECT_EQ(shadowAt(145, 145), 11);
}

TEST_F(PlayfieldTest, NearestPlanetMeasuresToTheSurfaceAndTheFirstWinsTies)
{
    EXPECT_EQ(nearestPlanet(10, 10), -1);
    setPlanet(0, 100, 100, 10);   // nearer centre, small
    setPlanet(1, 300, 100, 150);  // farther centre, nearer surface
    setPlanet(2, 110, 100, 10);
    setPlanet(3, 150, 100, 5);    // appended later: not among the generated ones
    planetCounts.generated = 3;
    planetCounts.inUse = 4;
    struct Case {
        float x, y;
        int32_t nearest;
    } cases[] = {
        {170, 100, 1},
        {105, 100, 0},  // inside planets 0 and 2: both count 0
        {150, 101, 1},
        {60, 100, 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(nearestPlanet(c.x, c.y), c.nearest) << c.x;
    EXPECT_FALSE(circlesOverlap(0, 0, 3, 5, 0, 2));  // touching is not overlapping
    EXPECT_TRUE(circlesOverlap(0, 0, 3, 4.9f, 0, 2));
}

TEST_F(PlayfieldTest, TouchesTerrainTestsEveryOutlinePointButTheLast)
{
    Shape* shape = newShape(4, 4);
    std::memset(shape->pixels, 1, 16);
    setHotSpot(shape, 1, 1);
    auto setOutline = [shape](std::initializer_list<int32_t> points) {
        std::free(shape->outline);
        shape->outlineCount = static_cast<int32_t>(points.size()) + 1;
        shape->outline = static_cast<int32_t*>(std::malloc(sizeof(int32_t) * shape->outlineCount));
        shape->outline[0] = shape->outlineCount;
        std::copy(points.begin(), points.end(), shape->outline + 1);
    };
    // The shape at (100, 50) puts its point (0, 0) on world (99, 49) and (3, 0) on (102, 49).
    setOutline({0, 0, 3, 0, 2, 2});
    worldPixel(99, 49) = 63;
    EXPECT_FALSE(touchesTerrain(shape, 100, 50)) << "63 is not terrain";
    worldPixel(99, 49) = 64;
    EXPECT_TRUE(touchesTerrain(shape, 100, 50)) << "64 is";
    worldPixel(99, 49) = 0;
    worldPixel(101, 51) = 255;  // under the last point only
    EXPECT_FALSE(touchesTerrain(shape, 100, 50));
    worldPixel(102, 49) = 255;
    EXPECT_TRUE(touchesTerrain(shape, 100, 50));

    setOutline({0, 0});
    worldPixel(99, 49) = 200;
    EXPECT_FALSE(touchesTerrain(shape, 100, 50)) << "a one-point list tests nothing";

    setOutline({0, 0, 3, 0, 2, 2});
    std::memset(world->pixels, 200, static_cast<size_t>(worldWidth) * worldHeight);
    EXPECT_FALSE(touchesTerrain(shape, -10, -10)) << "outside the world is not terrain";
    EXPECT_TRUE(touchesTerrain(shape, 1, 1));
    EXPECT_FALSE(touchesTerrain(shape, worldWidth + 1, 500));
    freeShape(shape);
}

class ShipPlacement : public PlayfieldTest {
protected:
    ShipNode* addShip()
    {
        ShipNode* ship = ships.addTail();
        ship->frames[0] = solidShape(12, 12);
        ship->vx = 3;
        ship->airborne = 1;
        return ship;
    }
};

TEST_F(ShipPlacement, ShipsRestAgainstTheSurfaceWithoutCrowdingEachOther)
{
    fillCircle(640, 480, 100, 150);
    setPlanet(0, 640, 480, 100);
    planetCounts.generated = planetCounts.inUse = 1;
    for (int i = 0; i < 4; i++)
        addShip();
    seedRandom(3);
    placeShips();
    for (ShipNode* ship = ships.head; ship != nullptr; ship = ship->next) {
        const float distance = std::hypot(ship->x - 640, ship->y - 480);
        EXPECT_NEAR(distance, 100 + 6, 3) << "not on the surface";
        EXPECT_TRUE(touchesTerrain(ship->frames[0], static_cast<int32_t>(ship->x), static_cast<int32_t>(ship->y)));
        EXPECT_EQ(ship->vx, 0);
        EXPECT_EQ(ship->airborne, 0);
        EXPECT_EQ(ship->power, 360);
        for (ShipNode* other = ship->next; other != nullptr; other = other->next)
            EXPECT_FALSE(circlesOverlap(ship->x, ship->y, 12, other->x, other->y, 12));
    }
}

uint32_t advanced(uint32_t state, int draws)
{
    for (int i = 0; i < draws; i++)
        state = state * 201u + 11u;
    return state;
}

// A seed whose placement draws (a planet pick, then the step's two draws) give stepX and stepY.
uint32_t seedForStep(uint32_t stepX, uint32_t stepY)
{
    for (uint32_t seed = 1; seed < 100000000; seed++) {
        if (advanced(seed, 2) % 100 == stepX && advanced(seed, 3) % 100 == stepY)
            return seed;
    }
    return 0;
}

TEST_F(ShipPlacement, AWalkKeepsClearOfShipsStillToBePlaced)
{
    fillCircle(640, 480, 100, 150);
    setPlanet(0, 640, 480, 100);
    planetCounts.generated = planetCounts.inUse = 1;
    ShipNode* first = addShip();
    seedRandom(3);
    placeShips();
    const float aloneX = first->x;
    const float aloneY = first->y;

    // The second ship waits right where the first would land alone: the first walks elsewhere.
    ShipNode* second = addShip();
    second->x = aloneX;
    second->y = aloneY;
    seedRandom(3);
    placeShips();
    EXPECT_FALSE(circlesOverlap(first->x, first->y, 12, aloneX, aloneY, 12))
        << first->x << "," << first->y;
    EXPECT_FALSE(circlesOverlap(first->x, first->y, 12, second->x, second->y, 12));
}

TEST_F(ShipPlacement, TheSlowestWalkStillGoesAllTheWayToTheSurface)
{
    // A step of (0, 0.01), the slowest two draws can give: over 30,000 steps out of a planet of
    // radius 300, straight down and with no restart.
    const uint32_t seed = seedForStep(50, 49);
    ASSERT_NE(seed, 0u);
    fillCircle(640, 480, 300, 150);
    setPlanet(0, 640, 480, 300);
    planetCounts.generated = planetCounts.inUse = 1;
    ShipNode* ship = addShip();
    seedRandom(seed);
    placeShips();
    // The first position whose 6-pixel circle clears the planet has y >= 786; one step back.
    EXPECT_EQ(ship->x, 640.0f);
    EXPECT_GE(ship->y, 785.985f);
    EXPECT_LT(ship->y, 786.0f);
    EXPECT_EQ(matchState.randomState, advanced(seed, 3)) << "the walk was restarted";
}

TEST_F(ShipPlacement, PlacementEndsWhenNoPlanetHasRoom)
{
    // A planet larger than the world: every walk reaches the world's edge.
    std::memset(world->pixels, 150, static_cast<size_t>(worldWidth) * worldHeight);
    setPlanet(0, 640, 480, 2000);
    planetCounts.generated = planetCounts.inUse = 1;
    ShipNode* ship = addShip();
    seedRandom(9);
    placeShips();
    EXPECT_GT(ship->x, 0);
    EXPECT_LT(ship->x, worldWidth);
    EXPECT_GT(ship->y, 0);
    EXPECT_LT(ship->y, worldHeight);
}

} // namespace
