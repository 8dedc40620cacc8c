#include "weapons/effectsfixture.h"

namespace {

using HeatSeek = EffectsTest;

// Enemy ships pull with (dx, dy) * min(h, 256) / (h * h / 4), h half the squared distance; the
// shooter's own ship and one closer than h = 9 do not.
TEST_F(HeatSeek, EnemyShipsPullTheSeekerButItsOwnShipDoesNot)
{
    addShip(0, 300, 500, 10);
    addShip(1, 600, 520, 10);
    addShip(2, 504, 500, 2);
    Skyburn* burn = addBurn({stepHeatSeek, stepTerminate}, 500, 500);
    runSkyburns(2);
    const float h = (100.0f * 100.0f + 20.0f * 20.0f) / 2;
    const float vx = 100.0f * 256.0f / (h * h / 4);
    const float vy = 20.0f * 256.0f / (h * h / 4);
    EXPECT_FLOAT_EQ(burn->vx, vx);
    EXPECT_FLOAT_EQ(burn->vy, vy);
    EXPECT_FLOAT_EQ(burn->x, 500 + vx);
    EXPECT_EQ(burn->step, 0);
}

TEST_F(HeatSeek, PlanetsPullTheSeekerSixteenTimesLess)
{
    addPlanet(640, 700, 80);
    Skyburn* burn = addBurn({stepHeatSeek, stepTerminate}, 640, 400, 0.5f, 0);
    float x = 640;
    float y = 400;
    float vx = 0.5f;
    float vy = 0;
    integrateFlight(&x, &y, &vx, &vy, burn->shape, 16);
    runSkyburns(2);
    EXPECT_EQ(burn->vy, vy);
    EXPECT_EQ(burn->y, y);
}

} // namespace
