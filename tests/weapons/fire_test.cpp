/*
 * Checks the fire and napalm script codes: damage from a flame held still in rock, how long each
 * flame burns before dropping its sparks and sound, napalm sinking under weak gravity, and small
 * fire hopping off a planet's surface. Flames act only on drawing sub-steps, so the tests set
 * subStepsLeft to 0 and count calls with the fixture's drawingCallsUntilAdvance.
 */
#include "weapons/effectsfixture.h"

#include <algorithm>

namespace {

using Flames = EffectsTest;

void paintBlock(int32_t x, int32_t y, int32_t half)
{
    // Half 10 paints a 21 x 21 square, with x and y from 390 to 410.
    for (int32_t row = y - half; row <= y + half; row++)
        fillSpan(row, x - half, x + half, planetColour);
}

// Inside solid rock every hop is blocked, so the flame stays and burns what it touches. The
// rock is painted again before every call because napalm burns it away now and then.
TEST_F(Flames, BurningStopsAtOneHundredPendingDamageAndHurtsOneShipAtATime)
{
    struct Case {
        int32_t code;
        int32_t damage;
    };
    for (const Case& c : {Case{stepLargeNapalm, 8}, Case{stepSmallFire, 6}, Case{stepLargeFire, 6}}) {
        SCOPED_TRACE(c.code);
        resetMatchRecords();
        fillTrigTables();
        projectiles.clear();
        ShipNode* first = addShip(1, 400, 400, 10);
        ShipNode* second = addShip(2, 401, 400, 10);
        first->pendingDamage = 90;
        Skyburn* burn = addBurn({c.code, stepTerminate}, 400, 400, 1, 1);
        shotState.subStepsLeft = 0;
        for (int32_t call = 0; call < 30; call++) {
            paintBlock(400, 400, 10);
            runScript(burn);
        }
        // At 8 a call, 90 becomes 98 and then 106, past 100, and burning stops; at 6 a call it
        // becomes 96 and then 102.
        EXPECT_EQ(first->pendingDamage, 90 + 2 * c.damage) << "burnt until it passed 100";
        EXPECT_EQ(second->pendingDamage, 0) << "the first ship touching shields the other";
        EXPECT_EQ(burn->vx, 0);
        EXPECT_EQ(burn->vy, 0);
    }
}

TEST_F(Flames, FlameBurnsForItsDurationThenLetsGoOfItsSparks)
{
    struct Case {
        int32_t code;
        int32_t duration;
    };
    for (const Case& c : {Case{stepSmallFire, 70}, Case{stepLargeFire, 120}, Case{stepLargeNapalm, 300}}) {
        SCOPED_TRACE(c.code);
        projectiles.clear();
        paintBlock(400, 400, 40);
        Skyburn* burn = addBurn({c.code, stepTerminate}, 400, 400);
        shotState.subStepsLeft = 1;
        runScript(burn);
        EXPECT_EQ(burn->flameSparks, nullptr) << "flames work on drawing sub-steps only";
        shotState.subStepsLeft = 0;
        runScript(burn);
        ASSERT_NE(burn->flameSparks, nullptr);
        // The drawing call just made counts as the first.
        const int32_t calls = 1 + drawingCallsUntilAdvance(burn, 1000);
        EXPECT_GE(calls, c.duration);
        EXPECT_LT(calls, c.duration + 200);
        EXPECT_EQ(burn->flameSparks, nullptr);
        EXPECT_EQ(burn->flameVoice, -1);
    }
}

// Two hops a call, each followed by one step of a gravity a sixth of the flight's.
TEST_F(Flames, NapalmInSpaceFallsUnderItsWeakGravity)
{
    addPlanet(400, 600, 50);
    Skyburn* burn = addBurn({stepLargeNapalm, stepTerminate}, 400, 400);
    shotState.subStepsLeft = 0;
    runScript(burn);
    const float d2 = 200.0f * 200.0f;
    // The planet 200 pixels below, with radius 50, gives 200 * 2500 / (4 * 200^4) = 7.8125e-5 per
    // step, so two steps make about 1.5625e-4.
    const float oneStep = 200.0f * 2500.0f / (4 * d2 * d2);
    EXPECT_EQ(burn->vx, 0);
    EXPECT_NEAR(burn->vy, 2 * oneStep, oneStep * 0.01f);
    EXPECT_GT(burn->y, 400);
}

TEST_F(Flames, FireHopsOffTheGroundIntoSpace)
{
    addPlanet(400, 400, 100);
    // The planet's top is at y 300, so the fire starts one pixel inside the rock.
    Skyburn* burn = addBurn({stepSmallFire, stepTerminate}, 400, 301);
    shotState.subStepsLeft = 0;
    float highest = burn->y;
    for (int32_t call = 0; call < 60; call++) {
        runScript(burn);
        highest = std::min(highest, burn->y);
        EXPECT_GE(burn->x, 0);
        EXPECT_LE(burn->x, worldWidth - 1);
    }
    EXPECT_LT(highest, 300) << "it hopped off the rock";
}

} // namespace
