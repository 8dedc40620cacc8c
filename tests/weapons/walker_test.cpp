#include "weapons/effectsfixture.h"

#include <cmath>

namespace {

class Walker : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        sprites.walkerSprite = solidShape(3, 3, spriteColour);
    }
};

// Reflected off a planet whose rock is gone, the walker swings its leg round and round: after
// more than 720 degrees it gives up and stands where its foot is.
TEST_F(Walker, WalkerThatFindsNoGroundEndsAtItsFootAfterTwoTurns)
{
    dugOutPlanet(200, 200, 50);
    Skyburn* burn = addBurn({stepWalk, stepTerminate}, 400, 400);
    EXPECT_EQ(drawingCallsUntilAdvance(burn, 200), 81);
    // A still velocity points along 180 degrees, more than the direction out from the planet:
    // the leg turns by +9, 81 times from that direction.
    const int32_t leg = (static_cast<int32_t>(angleOf(200, 200)) + 81 * 9) % 360;
    EXPECT_EQ(burn->x, 400 + 12 * cosTable[leg] / 256);
    EXPECT_EQ(burn->y, 400 + 12 * sinTable[leg] / 256);
    EXPECT_EQ(burn->shape, sprites.walkerSprite);
}

TEST_F(Walker, WalkerWithNoPlanetAtAllEndsAtOnce)
{
    Skyburn* burn = addBurn({stepWalk, stepTerminate}, 400, 400, 1, 0);
    EXPECT_EQ(drawingCallsUntilAdvance(burn, 1), 1);
    EXPECT_EQ(burn->x, 400);
}

// Landing on top of a large planet heading right, it cartwheels to the right over the surface.
TEST_F(Walker, WalkerCartwheelsAlongTheSurface)
{
    addPlanet(640, 900, 400);
    Skyburn* burn = addBurn({stepWalk, stepTerminate}, 600, 499, 1, 1);
    const int32_t calls = drawingCallsUntilAdvance(burn, 5000);
    EXPECT_LT(calls, 5000);
    EXPECT_GT(burn->x, 600 + 12 * 10) << "many steps to the right";
    const float dx = burn->x - 640;
    const float dy = burn->y - 900;
    EXPECT_NEAR(std::sqrt(dx * dx + dy * dy), 400, 14) << "on the surface";
}

TEST_F(Walker, WalkerStopsWhereItsFootReachesAShip)
{
    addPlanet(640, 900, 400);
    ShipNode* ship = addShip(1, 660, 494, 10);
    Skyburn* burn = addBurn({stepWalk, stepTerminate}, 600, 499, 1, 1);
    EXPECT_LT(drawingCallsUntilAdvance(burn, 5000), 5000);
    const float dx = burn->x - ship->x;
    const float dy = burn->y - ship->y;
    EXPECT_LT(dx * dx + dy * dy, 7.0f * 7.0f) << "the foot within the ship's circle and its own";
}

} // namespace
