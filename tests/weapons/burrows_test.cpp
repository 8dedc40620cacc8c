/*
 * Tests the burrow steps of Skyburns on the effects fixture's planets: when a burrow may act (only
 * with shotState.subStepsLeft at 0), how it approaches and stamps its glow, the tunnel it colours,
 * the speed it sets, the push on the anti-gravity burrow, and how splitting burrows fork.
 * runSplitting drives the whole projectile list one Skyburn at a time, setting projectiles.current
 * to each before its script runs. It also counts splits and the most Skyburns alive at once.
 */
#include "weapons/effectsfixture.h"

#include <algorithm>
#include <cmath>

namespace {

using Burrows = EffectsTest;

TEST_F(Burrows, StraightBurrowDigsAGlowingTunnelAndComesOutBeyond)
{
    addPlanet(400, 400, 50);
    // Setting this pixel one shade under the top of its band lets the test check that the glow
    // stops at planetColour | 31.
    pixel(360, 400) = (planetColour | 31) - 1;  // one shade below the top of its band
    Skyburn* burn = addBurn({stepStraightBurrow, stepTerminate}, 349, 400, 1, 0);

    shotState.subStepsLeft = 1;
    runScript(burn);
    EXPECT_EQ(burn->x, 349) << "burrows work on drawing sub-steps only";

    shotState.subStepsLeft = 0;
    runScript(burn);
    EXPECT_EQ(burn->stepTicks, 255);
    EXPECT_EQ(burn->x, 350) << "the approach stops on the first solid pixel";
    runScript(burn);
    ASSERT_EQ(stamps.count, 1);
    EXPECT_EQ(stamps.head->radius, 8);
    EXPECT_EQ(stamps.head->intensity, 16);
    EXPECT_EQ(stamps.head->colour, 0);

    // The cap of 1000 calls only guards the loop; staying below it shows the burrow really reached
    // its next step.
    const int32_t calls = drawingCallsUntilAdvance(burn, 1000);
    EXPECT_LT(calls, 1000);
    // The planet spans x 350 to 450 (centre 400, radius 50), so the first empty column on the far
    // side is 451.
    EXPECT_EQ(burn->x, 455) << "out at 451, then four more moves";
    EXPECT_EQ(pixel(355, 400), planetColour + 2);
    EXPECT_EQ(pixel(450, 400), planetColour + 2);
    EXPECT_EQ(pixel(360, 400), planetColour | 31) << "the glow never leaves its band";
    EXPECT_EQ(pixel(400, 401), planetColour) << "only the tunnel's own pixels change";
}

TEST_F(Burrows, OnlyTheNonSplittingBurrowsKeepTheirSlowSpeed)
{
    struct Case {
        int32_t code;
        float speed;
    };
    // Each burrow is launched at vx 0.1; the straight and splitting burrows leave their first run
    // at 0.6, while the anti-gravity burrow keeps 0.1.
    for (const Case& c : {Case{stepStraightBurrow, 0.6f}, Case{stepSplittingBurrow, 0.6f},
                          Case{stepAntiZiraBurrow, 0.1f}}) {
        SCOPED_TRACE(c.code);
        // The list is cleared so each case sees only its own Skyburn.
        projectiles.clear();
        addPlanet(400, 400, 50);
        Skyburn* burn = addBurn({c.code, stepTerminate}, 349, 400, 0.1f, 0);
        shotState.subStepsLeft = 0;
        runScript(burn);
        EXPECT_NEAR(burn->vx, c.speed, 1e-6f);
    }
}

// Far from any planet it advances where it is; over a dug-out planet it looks no further than
// four pixels.
TEST_F(Burrows, BurrowWithNothingToDigMovesOnToItsNextStep)
{
    for (int32_t code : {stepStraightBurrow, stepAntiZiraBurrow, stepSplittingBurrow}) {
        SCOPED_TRACE(code);
        clearPlanets();
        projectiles.clear();
        Skyburn* far = addBurn({code, stepTerminate}, 100, 100, 1, 0);
        EXPECT_EQ(drawingCallsUntilAdvance(far, 1), 1);
        EXPECT_EQ(far->x, 100);

        dugOutPlanet(400, 400, 50);
        Skyburn* dugOut = addBurn({code, stepTerminate}, 349, 400, 1, 0);
        EXPECT_EQ(drawingCallsUntilAdvance(dugOut, 1), 1);
        // It starts at 349 and finds no rock, ending at 354. The count of 2 is far plus dugOut,
        // both added since the last clear.
        EXPECT_EQ(dugOut->x, 354);
        EXPECT_EQ(projectiles.count, 2) << "nothing split off";
    }
}

TEST_F(Burrows, AntiGravityBurrowIsPushedBackOutOfItsPlanet)
{
    addPlanet(400, 400, 50);
    Skyburn* burn = addBurn({stepAntiZiraBurrow, stepTerminate}, 349, 400, 0.6f, 0);
    shotState.subStepsLeft = 0;
    float deepest = burn->x;
    // The loop stops once the step leaves 0 or after 1000 calls, and deepest keeps the largest x
    // reached on the way.
    for (int32_t call = 0; call < 1000 && burn->step == 0; call++) {
        runScript(burn);
        deepest = std::fmax(deepest, burn->x);
    }
    EXPECT_EQ(burn->step, 1);
    EXPECT_LT(deepest, 380) << "never near the core";
    EXPECT_LT(burn->x, 350) << "out on the side it came in";
    EXPECT_LT(burn->vx, 0);
}

TEST_F(Burrows, BurrowThatCannotMoveStillEnds)
{
    addPlanet(400, 400, 50);
    Skyburn* straight = addBurn({stepStraightBurrow, stepTerminate}, 400, 400);
    EXPECT_EQ(drawingCallsUntilAdvance(straight, 1), 1) << "nothing to dig without speed";
    // At the very centre nothing pushes it either.
    Skyburn* antiGravity = addBurn({stepAntiZiraBurrow, stepTerminate}, 400, 400);
    EXPECT_LE(drawingCallsUntilAdvance(antiGravity, 5000), 3002);
}

// Runs every Skyburn on drawing sub-steps as the shot does, until no burrow digs any more.
// Notes the most Skyburns alive at once and whether anyone but first ever split.
struct SplitRun {
    int32_t most = 0;
    int32_t splits = 0;
    bool childSplit = false;
};

SplitRun runSplitting(const Skyburn* first)
{
    SplitRun run;
    shotState.subStepsLeft = 0;
    for (int32_t call = 0; call < 2000; call++) {
        bool digging = false;
        for (Skyburn* burn = projectiles.head; burn; burn = burn->next) {
            const int32_t before = projectiles.count;
            projectiles.current = burn;
            runScript(burn);
            // A split is seen as the count growing during one Skyburn's run, so several children
            // from one run would still count as one split.
            if (projectiles.count > before) {
                run.splits++;
                run.childSplit = run.childSplit || burn != first;
            }
            // The outer loop ends on the first pass in which no Skyburn is left on
            // stepSplittingBurrowLarge.
            digging = digging || burn->script[burn->step] == stepSplittingBurrowLarge;
            run.most = std::max(run.most, projectiles.count);
        }
        if (!digging)
            break;
    }
    return run;
}

TEST_F(Burrows, SplittingBurrowForksStraightChildrenThatNeverSplit)
{
    addPlanet(640, 480, 200);
    Skyburn* parent = addBurn({stepSplittingBurrowLarge, stepTinyExplosion, stepTerminate}, 439, 480, 1, 0);
    const SplitRun run = runSplitting(parent);
    EXPECT_GT(run.splits, 3);
    EXPECT_FALSE(run.childSplit);
    // One Skyburn per split on top of the parent means each split adds exactly one child.
    EXPECT_EQ(projectiles.count, 1 + run.splits);
    for (const Skyburn* child = parent->next; child; child = child->next) {
        EXPECT_EQ(child->script[0], stepSplittingBurrowLarge);
        EXPECT_EQ(child->script[1], stepTinyExplosion);
        EXPECT_EQ(child->script[2], stepTerminate);
        EXPECT_EQ(child->shape, parent->shape);
    }
}

TEST_F(Burrows, SplittingBurrowNeverMakesMoreThanFiftySkyburns)
{
    addPlanet(640, 480, 200);
    // The 45 waiting Skyburns plus the parent make 46, so with a limit of fifty only four splits
    // fit.
    for (int32_t i = 0; i < 45; i++) {
        Skyburn* waiting = addBurn({stepWait, stepTerminate}, 10, 10);
        // Held on stepWait, these Skyburns stay in the list and take up room toward the limit.
        waiting->waitUntil = releaseSteps;
    }
    Skyburn* parent = addBurn({stepSplittingBurrowLarge, stepTerminate}, 439, 480, 1, 0);
    const SplitRun run = runSplitting(parent);
    EXPECT_EQ(run.most, splitLimit);
    EXPECT_EQ(run.splits, splitLimit - 46);
}

} // namespace
