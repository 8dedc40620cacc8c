/*
 * Checks three parts of shot resolution on the ShotTest world. First, trackAction eases the view
 * toward the action box and zooms out to fit it. Second, startDeathBlast replaces every flying
 * Skyburn with one blast and starts a score animation. Third, loseTurn pays back a bought weapon
 * and leaves a resolution with nothing fired, which resolveShot ends.
 */
#include "weapons/shotfixture.h"

namespace {

using ResolutionTest = ShotTest;

TEST_F(ResolutionTest, TheViewEasesTowardTheActionAndZoomsOutToFitIt)
{
    // Starts at the top-left corner with the narrowest view, 640 wide.
    worldView.scrollX = 0;
    worldView.scrollY = 0;
    worldView.viewWidth = 640;
    int32_t lastX = 0;
    for (int frame = 0; frame < 200; frame++) {
        clearActionBox();
        // Each frame rebuilds the box around one point near the bottom-right corner.
        widenActionBox(1100, 800);
        trackAction(frame == 0);
        ASSERT_GE(worldView.scrollX, lastX) << "it never swings back";
        // Over 200 frames scrollX may only grow, and by at most 16 pixels a frame.
        ASSERT_LE(worldView.scrollX - lastX, 16) << "nor jumps";
        lastX = worldView.scrollX;
    }
    // The view's height is three quarters of its width, so 640 wide is 480 tall, and the clamp
    // gives 1280 - 640 = 640 and 960 - 480 = 480.
    EXPECT_EQ(worldView.scrollX, 1280 - 640) << "it ends at the edge of the world, not beyond";
    EXPECT_EQ(worldView.scrollY, 960 - 480);

    for (int frame = 0; frame < 200; frame++) {
        clearActionBox();
        widenActionBox(100, 100);
        // This box spans 1100 pixels, more than half the 1280-pixel world.
        widenActionBox(1200, 900);
        trackAction(false);
        ASSERT_GE(worldView.viewWidth, 640);
        ASSERT_LE(worldView.viewWidth, 1280);
        ASSERT_LE(worldView.scrollX + worldView.viewWidth, 1280);
        // Checks every frame that the zoomed view stays inside the 1280 x 960 world.
        ASSERT_LE(worldView.scrollY + worldView.viewWidth * 3 / 4, 960);
    }
    EXPECT_EQ(worldView.viewWidth, 1280) << "a box wider than half the world shows all of it";

    clearActionBox();
    const int32_t x = worldView.scrollX;
    trackAction(true);
    EXPECT_EQ(worldView.scrollX, x) << "with nothing to follow it stays";
}

TEST_F(ResolutionTest, ADeathBlastReplacesWhateverFlies)
{
    addSkyburn();
    addSkyburn();
    // Two Skyburns are in flight when the blast starts.
    startDeathBlast(300, 200, stepLargeBlast, nullptr);
    ASSERT_EQ(projectiles.count, 1);
    const Skyburn* blast = projectiles.head;
    EXPECT_EQ(blast->x, 300);
    EXPECT_EQ(blast->vx, 0);
    EXPECT_EQ(blast->script[0], stepLargeBlast);
    EXPECT_EQ(blast->script[1], stepTerminate);
    EXPECT_EQ(blast->shape, plainSkyburnShape());
    ASSERT_EQ(animations.count, 1);
    EXPECT_STREQ(animations.head->text, "100");
}

TEST_F(ResolutionTest, TheSlowTurnRefundsAndGoesToAResolutionWithNothingFired)
{
    ShipNode* ship = addShip(0, 300, 300);
    matchState.currentShip = ship;
    players[0].type = playerHuman;
    // A bought weapon is loaded into the spare entry, the one a turn that runs out pays back.
    matchState.selectedWeapon = remoteWeaponIndex;
    weaponEntry(0, remoteWeaponIndex)->price = 45;
    // A moving ship, so the test can show that loseTurn stops it.
    ship->vx = 1;
    matchState.shipsAlive = 2;
    loseTurn();
    EXPECT_EQ(players[0].money, 45);
    EXPECT_EQ(ship->vx, 0);
    EXPECT_EQ(matchState.roundState, roundResolve);
    EXPECT_EQ(matchState.panelState, panelIdle);
    resolveShot();
    EXPECT_EQ(matchState.roundState, roundTurn);
}

} // namespace
