/*
 * Drives runScript directly on hand-built Skyburns to check how scripts behave. It covers
 * terminators and unknown codes, waits against shotState.steps, release steps that read
 * releaseRecord, a carrier landing, hand-overs to the next Skyburn in the list, and the trail
 * styles setTrailStyles picks. skyburnWith copies codes into a fresh Skyburn from slot 0 and gives
 * it the plain shape. In these checks runScript returns 1 while the Skyburn lives and 0 when its
 * script ends, and step shows how far the script has moved on.
 */
#include "weapons/shotfixture.h"

#include <cmath>
#include <vector>

namespace {

using ScriptTest = ShotTest;

Skyburn* skyburnWith(std::initializer_list<int32_t> codes)
{
    Skyburn* burn = addSkyburn();
    burn->shape = plainSkyburnShape();
    int32_t at = 0;
    for (int32_t code : codes)
        burn->script[at++] = code;
    return burn;
}

TEST_F(ScriptTest, WaitsEndAndCodesWithoutAStepFinish)
{
    struct Case {
        const char* what;
        std::vector<int32_t> script;
        int32_t waitUntil;
        int32_t shotStepsNow;
        int32_t alive;
        int32_t step;
    };
    // Each case is one fresh Skyburn run once. In the fourth, code 24 waits until sub-step 5 while
    // shotState.steps is 4, so the Skyburn stays at step 0. In the fifth the clock reads 5, the
    // wait ends and code 32 runs in the same call, leaving step 2.
    const Case cases[] = {
        {"29 ends the script", {29}, 0, 1, 0, 0},
        {"so does 38", {38}, 0, 1, 0, 0},
        {"and any code above 38", {200}, 0, 1, 0, 0},
        {"a wait holds", {24, 32, 38}, 5, 4, 1, 0},
        {"a wait that ends runs the next code in the same call", {24, 32, 38}, 5, 5, 1, 2},
        {"a code without a step right after a wait lives one more call", {24, 29}, 5, 5, 1, 1},
    };
    for (const Case& c : cases) {
        Skyburn* burn = addSkyburn();
        std::copy(c.script.begin(), c.script.end(), burn->script);
        burn->waitUntil = c.waitUntil;
        shotState.steps = c.shotStepsNow;
        EXPECT_EQ(runScript(burn), c.alive) << c.what;
        EXPECT_EQ(burn->step, c.step) << c.what;
        // Empties the list so each case starts alone in it.
        projectiles.clear();
    }
}

TEST_F(ScriptTest, ReleaseStepsTakeTheCarriersRecord)
{
    // Position (100, 200) and velocity (2, 0), as the checks below read them.
    releaseRecord = {100, 200, 2, 0};
    Skyburn* turned = skyburnWith({stepReleaseTurned, 38});
    // Turns the recorded velocity by 90 degrees: vx becomes about 0 and vy becomes 2 *
    // sinTable[90] / 256.
    turned->param = 90;
    runScript(turned);
    EXPECT_EQ(turned->x, 100);
    EXPECT_EQ(turned->y, 200);
    EXPECT_NEAR(turned->vx, 0, 1e-6f);
    EXPECT_FLOAT_EQ(turned->vy, 2 * sinTable[90] / 256.0f) << "turned by 90 degrees at the same speed";
    EXPECT_EQ(turned->step, 1);

    Skyburn* halved = skyburnWith({stepReleaseHalfSpeed, 38});
    runScript(halved);
    // Half of the recorded vx of 2.
    EXPECT_EQ(halved->vx, 1);

    Skyburn* all = skyburnWith({stepReleaseAll, 38});
    runScript(all);
    // The release sets shotState.steps to releaseSteps.
    EXPECT_EQ(shotState.steps, releaseSteps) << "every waiting rider is let go";
}

TEST_F(ScriptTest, ACarrierThatLandsStillReleasesItsRiders)
{
    addPlanet(600, 480, 50);
    Skyburn* carrier = skyburnWith({stepFlyAndRecord, stepReleaseAll, 38});
    // One pixel inside the planet's edge at x 550, so the flight lands in this very call.
    carrier->x = 551;
    carrier->y = 480;
    carrier->vx = 1;
    carrier->waitUntil = 0;  // already past its time
    shotState.steps = 10;
    runScript(carrier);
    EXPECT_EQ(carrier->step, 1) << "landing moves it on once, to the release";
    // The landing place becomes the release record.
    EXPECT_EQ(releaseRecord.x, carrier->x);
}

TEST_F(ScriptTest, AHandOverPassesPositionAndSpeedToTheNextInLine)
{
    addPlanet(600, 480, 50);
    // The only Skyburn in the list has nobody to hand on to.
    Skyburn* last = skyburnWith({stepHandOnReflected, 38});
    last->x = 700;
    last->y = 480;
    last->vx = -1;
    runScript(last);
    EXPECT_EQ(last->step, 1) << "with nobody to hand on to it just goes on";

    projectiles.clear();
    Skyburn* first = skyburnWith({stepHandOnReflected, 38});
    first->x = 700;
    first->y = 480;
    first->vx = -1;
    // Next in the list after the giver, waiting on a sub-step that never comes.
    Skyburn* next = skyburnWith({stepWait, stepFly, 38});
    next->waitUntil = 99999999;
    runScript(first);
    EXPECT_EQ(first->step, 1);
    EXPECT_EQ(first->vx, -1) << "the giver keeps its own velocity";
    EXPECT_EQ(next->step, 1) << "the wait of the next one is over";
    EXPECT_EQ(next->x, first->x);
    // The receiver's vx is 0.8 times the giver's x displacement from 700, divided by 4.
    EXPECT_FLOAT_EQ(next->vx, 0.8f * (first->x - 700) / 4);
}

TEST_F(ScriptTest, AReversedHandOverSendsTheNextBackFromWhereverTheCarrierStopped)
{
    // Stopped in open space, clear of every planet and ship: it still hands on at once, or the
    // shot would wait there until its sub-step bound.
    addPlanet(600, 480, 50);
    Skyburn* first = skyburnWith({stepHandOnReversed, 38});
    first->x = 900;
    first->y = 200;
    first->vx = 1.5f;
    first->vy = -0.5f;
    Skyburn* next = skyburnWith({stepWait, stepFly, 38});
    next->waitUntil = 99999999;
    runScript(first);
    EXPECT_EQ(first->step, 1);
    EXPECT_EQ(first->x, 900) << "the giver stays where it stopped";
    EXPECT_EQ(next->step, 1);
    // Reversed and scaled by 0.8: (1.5, -0.5) becomes (-1.2, 0.4).
    EXPECT_FLOAT_EQ(next->vx, -0.8f * 1.5f) << "straight back the way it came";
    EXPECT_FLOAT_EQ(next->vy, 0.8f * 0.5f);
    // The receiver sets off back toward smaller x.
    EXPECT_LT(next->x, 900);
}

TEST_F(ScriptTest, TrailStylesFollowTheNextEffect)
{
    Skyburn* burn = skyburnWith({stepFly, stepHeatSeek, stepSmallBlast, stepSmallFire, stepLargeTerraform, 38});
    setTrailStyles(burn);
    // The flight codes take the style of the blast that follows them. Small fire gives 1, large
    // terraform gives 4 and the terminator gives 0.
    EXPECT_EQ(burn->trailStyle[0], 3) << "fly and heat seek look ahead to the blast";
    EXPECT_EQ(burn->trailStyle[1], 3);
    EXPECT_EQ(burn->trailStyle[3], 1);
    EXPECT_EQ(burn->trailStyle[4], 4);
    EXPECT_EQ(burn->trailStyle[5], 0);
}

} // namespace
