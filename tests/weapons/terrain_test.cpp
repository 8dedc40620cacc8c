/*
 * Checks the burn steps that change the ground or move ships: terraform discs, kick, orbit and
 * smoke. Each test places planets, ships and a burn script through the EffectsTest helpers. It
 * then advances the script with runScript or drawingCallsUntilAdvance and checks world pixels, the
 * planet table, the burn's position and velocity, and ship flight state. Tests that loop over
 * cases in one body reset the shared globals at the start of each case.
 */
#include "weapons/effectsfixture.h"

#include <cmath>

namespace {

using TerrainEffects = EffectsTest;

// A surface picture whose rows differ, so that a drawn disc shows which row went where.
Shape* stripedPicture(int32_t size, uint8_t first)
{
    // Row r is filled with first + r % 16, so a pixel copied into the disc shows which picture row
    // it came from, modulo 16.
    Shape* picture = solidShape(size, size, first);
    for (int32_t row = 0; row < size; row++)
        std::memset(picture->pixels + row * size, first + row % 16, static_cast<size_t>(size));
    return picture;
}

TEST_F(TerrainEffects, TerraformedDiscIsSolidAndCanBeLandedOnButDoesNotAttract)
{
    struct Case {
        int32_t code;
        int32_t radius;
        bool large;
    };
    for (const Case& c : {Case{stepSmallTerraform, 20, false}, Case{stepLargeTerraform, 40, true}}) {
        SCOPED_TRACE(c.code);
        // The case loop runs inside a single test, so records, planets, projectiles and world
        // pixels are cleared again for each case.
        resetMatchRecords();
        fillTrigTables();
        clearPlanets();
        projectiles.clear();
        std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
        addPlanet(300, 300, 60);
        planets[0].surface80 = stripedPicture(80, 128);
        planets[0].surface40 = stripedPicture(40, 160);
        const Shape* picture = c.large ? planets[0].surface80 : planets[0].surface40;

        float vx = 0;
        float vy = 0;
        float x = 700;
        float y = 440;
        // The pull at (700, 440) is measured before the disc exists, so it can be compared with
        // the pull afterwards.
        integrateFlight(&x, &y, &vx, &vy, nullptr, 1);
        const float pullBefore = vy;

        Skyburn* burn = addBurn({c.code, stepTerminate}, 700, 500);
        // Drawing takes radius + 2 * (radius - 1) calls: 20 + 38 = 58 for the small disc and 40 +
        // 78 = 118 for the large one.
        EXPECT_EQ(drawingCallsUntilAdvance(burn, 1000), c.radius + 2 * (c.radius - 1));
        ASSERT_EQ(planetCounts.inUse, 2);
        EXPECT_EQ(planetCounts.generated, 1);
        const Planet& disc = planets[1];
        EXPECT_EQ(disc.x, 700);
        EXPECT_EQ(disc.y, 500);
        EXPECT_EQ(disc.radius, static_cast<float>(c.radius));
        EXPECT_EQ(disc.extent, 1);
        EXPECT_EQ(disc.gravity, 1);
        EXPECT_EQ(disc.surface80, planets[0].surface80);
        EXPECT_EQ(disc.surface40, planets[0].surface40);

        // Every row from the picture row that lies over it.
        for (int32_t k = -(c.radius - 1); k < c.radius; k++) {
            // The half-width of row k is the truncated sqrt(r² - k²). For r = 20 and k = 12 this
            // is sqrt(256) = 16, so x = 716 must hold the byte of picture row 32, and x = 717 must
            // be empty.
            const int32_t half = static_cast<int32_t>(std::sqrt(static_cast<float>(c.radius * c.radius - k * k)));
            EXPECT_EQ(pixel(700 + half, 500 + k), picture->pixels[(c.radius + k) * picture->width]) << k;
            EXPECT_EQ(pixel(700 + half + 1, 500 + k), 0) << k;
        }
        // The rows at exactly ±radius lie outside the loop and must stay empty.
        EXPECT_EQ(pixel(700, 500 - c.radius), 0);
        EXPECT_EQ(pixel(700, 500 + c.radius), 0);

        x = 700;
        y = 440;
        vx = vy = 0;
        integrateFlight(&x, &y, &vx, &vy, nullptr, 1);
        // The velocity after one step is the same as before, so the disc adds no gravity, and the
        // original planet 0 is still the nearest one.
        EXPECT_EQ(vy, pullBefore) << "no pull of its own";
        EXPECT_EQ(nearestPlanet(700, 500), 0);

        // The ship starts 6 pixels above the disc's top with a downward speed of 0.2 and gets up
        // to 100 flight steps to land.
        ShipNode* ship = addShip(1, 700, 500.0f - static_cast<float>(c.radius) - 6, 10);
        liftShip(ship);
        ship->vy = 0.2f;
        shotState.subStepsLeft = 1;
        for (int32_t i = 0; i < 100 && ship->airborne; i++)
            runShipFlight(ship);
        EXPECT_EQ(ship->airborne, 0) << "landed on the disc";
        EXPECT_EQ(planetUnder(ship), 1);
    }
}

TEST_F(TerrainEffects, TerraformWithAFullPlanetTableDoesNothing)
{
    addPlanet(300, 300, 60);
    // With the table forced full, the burn advances after one call and draws no pixel.
    planetCounts.inUse = planetCapacity;
    Skyburn* burn = addBurn({stepLargeTerraform, stepTerminate}, 700, 500);
    EXPECT_EQ(drawingCallsUntilAdvance(burn, 1), 1);
    EXPECT_EQ(planetCounts.inUse, planetCapacity);
    EXPECT_EQ(pixel(700, 500), 0);
}

class Kick : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        // Two planets of radius 50 are placed. The top and side ships stand 54 pixels out from
        // planet 0, above it and to its right, and the third ship stands above planet 1.
        addPlanet(400, 400, 50);
        addPlanet(800, 400, 50);
        top = addShip(0, 400, 346, 10);
        side = addShip(1, 454, 400, 10);
        elsewhere = addShip(2, 800, 346, 10);
    }

    ShipNode* top = nullptr;
    ShipNode* side = nullptr;
    ShipNode* elsewhere = nullptr;
};

TEST_F(Kick, KickThrowsEveryStandingShipOffThePlanetItHits)
{
    Skyburn* burn = addBurn({stepKickShips, stepTerminate}, 400, 345);
    shotState.subStepsLeft = 2;
    runScript(burn);
    EXPECT_EQ(top->airborne, 1);
    EXPECT_EQ(top->vx, 0);
    // Each ship is thrown outward from the planet's centre at speed 4: the top ship along angle
    // 270 of the table and the side ship along +x.
    EXPECT_FLOAT_EQ(top->vy, 4.0f * sinTable[270] / 256.0f);
    EXPECT_EQ(side->airborne, 1);
    EXPECT_EQ(side->vx, 4);
    EXPECT_EQ(side->vy, 0);
    EXPECT_EQ(elsewhere->airborne, 0) << "another planet's ship stays";
    runScript(burn);
    // After kicking, the burn waits 120 drawing calls before it advances.
    EXPECT_EQ(drawingCallsUntilAdvance(burn, 200), 120) << "the thrown ships fly meanwhile";
}

// The flying ship passes low over the planet, but only a standing ship leads a kick to it.
TEST_F(Kick, KickTouchingOnlyAFlyingShipEndsAtOnce)
{
    // This ship is lifted into flight 54 pixels below planet 0. The burn at y 460 touches it, but
    // planetUnder already reports planet 0 for it.
    ShipNode* flying = addShip(3, 400, 454, 10);
    liftShip(flying);
    flying->vx = 0.3f;
    ASSERT_EQ(planetUnder(flying), 0);
    Skyburn* burn = addBurn({stepKickShips, stepTerminate}, 400, 460);
    EXPECT_EQ(drawingCallsUntilAdvance(burn, 1), 1);
    EXPECT_EQ(flying->vx, 0.3f);
    EXPECT_EQ(top->airborne + side->airborne, 0);
}

TEST_F(Kick, KickTouchingNothingStillWaits)
{
    Skyburn* burn = addBurn({stepKickShips, stepTerminate}, 1000, 800);
    // The count is 121 here against 120 after a kick, because the kick test spent its first call
    // in runScript.
    EXPECT_EQ(drawingCallsUntilAdvance(burn, 200), 121);
    EXPECT_EQ(top->airborne + side->airborne + elsewhere->airborne, 0);
}

TEST_F(TerrainEffects, OrbitWidensToItsHeightThenGoesOnceRound)
{
    struct Case {
        float startY;
        int32_t radius;
        int32_t calls;
    };
    // The orbit starts 8 pixels out and widens to 12 above the surface.
    for (const Case& c : {Case{415, 73, 360}, Case{418, 72, 361}}) {
        SCOPED_TRACE(c.startY);
        projectiles.clear();
        clearPlanets();
        addPlanet(640, 480, 60);
        // The burn starts straight above the planet's centre, 65 or 62 pixels out, with velocity
        // (1, 0).
        Skyburn* burn = addBurn({stepOrbit, stepTerminate}, 640, c.startY, 1, 0);
        shotState.subStepsLeft = 0;
        int32_t calls = 0;
        while (burn->step == 0 && calls < 1000) {
            runScript(burn);
            calls++;
            // From the fourth call onward, each position while the step is still 0 must lie within
            // 1 pixel of the case's radius.
            if (calls > 3 && burn->step == 0) {
                EXPECT_NEAR(std::hypot(burn->x - 640, burn->y - 480), c.radius, 1.0f);
            }
        }
        EXPECT_EQ(calls, c.calls);
        EXPECT_EQ(burn->vx, 0);
        EXPECT_EQ(burn->vy, 0);
    }
}

TEST_F(TerrainEffects, OrbitEndsOnRockInItsWay)
{
    addPlanet(640, 480, 60);
    // A block of rock filling rows 470 to 490 and columns 560 to 575 lies on the orbit's left
    // side, so the burn stops before x 580.
    for (int32_t row = 470; row <= 490; row++)
        fillSpan(row, 560, 575, planetColour);
    Skyburn* burn = addBurn({stepOrbit, stepTerminate}, 640, 415, 1, 0);
    EXPECT_LT(drawingCallsUntilAdvance(burn, 400), 100);
    EXPECT_LT(burn->x, 580);
    EXPECT_EQ(burn->vx, 0);
}

TEST_F(TerrainEffects, SmokeLiftsTheShipsItCoversForTwentyNineCalls)
{
    // Frame 0 is a 20 x 20 square, which covers the ship 14 pixels below the burn but not the one
    // 16 pixels below.
    sprites.smokeFrames[0] = solidShape(20, 20, spriteColour);
    for (int32_t frame = 1; frame < explosionFrames; frame++)
        sprites.smokeFrames[frame] = solidShape(4, 4, spriteColour);
    ShipNode* covered = addShip(1, 400, 414, 10);
    ShipNode* clear = addShip(2, 400, 416, 10);
    Skyburn* burn = addBurn({stepSmokeBomb, stepTerminate}, 400, 400);
    shotState.subStepsLeft = 1;
    runScript(burn);
    EXPECT_EQ(covered->airborne, 0) << "smoke works on drawing sub-steps only";
    EXPECT_EQ(drawingCallsUntilAdvance(burn, 100), 30);
    EXPECT_EQ(covered->airborne, 1);
    EXPECT_EQ(clear->airborne, 0);
}

} // namespace
