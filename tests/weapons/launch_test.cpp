/*
 * Checks how launchWeapon turns the selected weapon's rows into Skyburns for each launch type, and
 * how shipJump throws the shooter. LaunchTest puts the shooter at (400, 500), aiming at 100
 * degrees with power 300, and an enemy at (900, 500), with the round in its turn state. Each test
 * writes weapon 1 with setWeapon and fires it. It then reads the projectile list in order through
 * fired() and compares launch positions, velocities, wait times and scripts with values worked
 * from the trig tables.
 */
#include "weapons/shotfixture.h"

#include <cmath>
#include <vector>

namespace {

class LaunchTest : public ShotTest {
protected:
    void SetUp() override
    {
        ShotTest::SetUp();
        shooter = addShip(0, 400, 500);
        addShip(1, 900, 500);
        matchState.currentPlayer = 0;
        matchState.currentShip = shooter;
        shooter->angle = 100;
        shooter->power = 300;
        matchState.shipsAlive = 2;
        matchState.roundState = roundTurn;
    }

    // Head to tail, so index i is the i-th Skyburn in list order.
    static std::vector<Skyburn*> fired()
    {
        std::vector<Skyburn*> all;
        for (Skyburn* burn = projectiles.head; burn; burn = burn->next)
            all.push_back(burn);
        return all;
    }

    static float expectedVx(int32_t angle, int32_t power)
    {
        // The tests compare with EXPECT_EQ, so this must round exactly as the launch does: an
        // integer division by 256 that truncates toward zero, then a float division by 256.
        return static_cast<float>(cosTable[wrapDegrees(angle)] * power / 256) / 256.0f;
    }

    ShipNode* shooter = nullptr;
};

TEST_F(LaunchTest, ASpreadLeavesTheMuzzleAtAlternatingOffsets)
{
    setWeapon(0, {{stepFly, stepSmallExplosion}, {stepFly, stepSmallExplosion}, {stepFly, stepSmallExplosion}});
    launchWeapon(0);
    EXPECT_EQ(matchState.roundState, roundResolve);
    const std::vector<Skyburn*> burns = fired();
    ASSERT_EQ(burns.size(), 3u);
    // The first leaves at the aim, the second one degree above it, the third two below.
    const int32_t angles[] = {100, 101, 98};
    for (size_t i = 0; i < burns.size(); i++) {
        EXPECT_EQ(burns[i]->vx, expectedVx(angles[i], 300)) << i;
        // Each muzzle sits 20 pixels out along that Skyburn's own angle, truncated to whole pixels
        // in the same integer arithmetic.
        EXPECT_EQ(burns[i]->x, 400.0f + static_cast<float>(cosTable[angles[i]] * 20 / 256)) << i;
        EXPECT_EQ(burns[i]->waitUntil, 0);
        EXPECT_EQ(burns[i]->script[0], stepFly);
        // Only two codes were written, yet the ninth slot is still the terminator.
        EXPECT_EQ(burns[i]->script[8], stepTerminate) << "the row is always closed";
    }
}

TEST_F(LaunchTest, ASalvoLeavesOneSkyburnEvery200SubSteps)
{
    setWeapon(5, {{stepFly, stepTinyExplosion}, {stepFly, stepTinyExplosion}, {stepFly, stepTinyExplosion},
                  {stepFly, stepTinyExplosion}});
    launchWeapon(0);
    const std::vector<Skyburn*> burns = fired();
    ASSERT_EQ(burns.size(), 4u);
    for (size_t i = 0; i < burns.size(); i++) {
        // The i-th waits until sub-step 200 * i: 0, 200, 400, 600.
        EXPECT_EQ(burns[i]->waitUntil, 200 * static_cast<int32_t>(i));
        EXPECT_EQ(burns[i]->x, burns[0]->x) << "all from the muzzle";
        EXPECT_EQ(burns[i]->vx, expectedVx(100, 300));
        EXPECT_EQ(burns[i]->script[0], stepWait);
    }
    // runSkyburns increments shotState.steps before it runs any script, so these two calls run
    // sub-steps 199 and 200.
    shotState.steps = 198;
    runSkyburns();
    EXPECT_EQ(burns[1]->step, 0);
    runSkyburns();
    EXPECT_EQ(burns[1]->step, 1) << "the second leaves at sub-step 200";
}

TEST_F(LaunchTest, PowerBelowTwoIsRaisedForGood)
{
    // A power of 0 is stored back on the ship as 2, and the launch speed uses 2.
    shooter->power = 0;
    setWeapon(0, {{stepFly, stepSmallExplosion}});
    launchWeapon(0);
    EXPECT_EQ(shooter->power, 2);
    EXPECT_EQ(projectiles.head->vx, expectedVx(100, 2));
}

TEST_F(LaunchTest, ASingleRowChainHandsOnToNobody)
{
    // With one row, the single Skyburn's script gets the hand-on code between its flight and its
    // explosion: reflected for type 9, reversed for type 10.
    for (int32_t type : {9, 10}) {
        setWeapon(type, {{stepFly, stepMediumExplosion}});
        launchWeapon(0);
        ASSERT_EQ(projectiles.count, 1);
        const Skyburn* burn = projectiles.head;
        EXPECT_EQ(burn->script[0], stepFly);
        EXPECT_EQ(burn->script[1], type == 9 ? stepHandOnReflected : stepHandOnReversed);
        EXPECT_EQ(burn->script[2], stepMediumExplosion);
        // Empties the list so the next type's count starts at zero.
        projectiles.clear();
    }
    setWeapon(9, {{stepFly, stepSmallExplosion}, {stepFly, stepSmallExplosion}, {stepFly, stepSmallExplosion}});
    launchWeapon(0);
    const std::vector<Skyburn*> chain = fired();
    ASSERT_EQ(chain.size(), 3u);
    // In a three-row chain, each one after the first starts with a wait at 99999999, so only a
    // hand-on ends it. The middle one hands on after its flight; the last goes straight to its
    // explosion.
    EXPECT_EQ(chain[1]->script[0], stepWait);
    EXPECT_EQ(chain[1]->script[2], stepHandOnReflected);
    EXPECT_EQ(chain[1]->waitUntil, 99999999);
    EXPECT_EQ(chain[2]->script[1], stepFly) << "the last one hands on to nobody";
    EXPECT_EQ(chain[2]->script[2], stepSmallExplosion);
}

TEST_F(LaunchTest, RidersWaitForTheirCarrier)
{
    addPlanet(900, 200, 60);
    shooter->angle = 0;
    shooter->power = 200;
    setWeapon(2, {{stepFly, stepTinyExplosion}, {stepFly, stepTinyExplosion}});
    launchWeapon(0);
    const std::vector<Skyburn*> burns = fired();
    // Two rows give three Skyburns, and the first is the carrier that flies and records.
    ASSERT_EQ(burns.size(), 3u);
    const Skyburn* carrier = burns[0];
    EXPECT_EQ(carrier->script[0], stepFlyAndRecord);
    EXPECT_EQ(carrier->trailStyle[0], 2);
    EXPECT_GT(carrier->waitUntil, 0);
    Skyburn* rider = burns[1];
    // This wait lies far past the 10000-step bound below, so only the carrier's release can start
    // a rider.
    EXPECT_EQ(rider->waitUntil, 999996);
    // Runs sub-steps until the carrier's script moves past its first code, checking after each one
    // that the rider has not moved on.
    while (carrier->step == 0) {
        runSkyburns();
        ASSERT_EQ(rider->step, 0) << "no rider leaves before the carrier lets it go";
        ASSERT_LT(shotState.steps, 10000);
    }
    runSkyburns();
    EXPECT_GT(rider->step, 0);
    // A nonzero x shows the rider took the carrier's place.
    EXPECT_NE(rider->x, 0) << "released where the carrier was";
}

TEST_F(LaunchTest, UnknownLaunchTypesAndEmptyWeaponsFireNothing)
{
    // Type 11 fires nothing, yet the round still goes to its resolution.
    setWeapon(11, {{stepFly, stepSmallExplosion}});
    launchWeapon(0);
    EXPECT_EQ(projectiles.count, 0);
    EXPECT_EQ(matchState.roundState, roundResolve);
    // An empty weapon also fires nothing, and resolveShot finds the round back in its turn state.
    setWeapon(0, {});
    launchWeapon(0);
    EXPECT_EQ(projectiles.count, 0);
    resolveShot();
    EXPECT_EQ(matchState.roundState, roundTurn) << "the resolution ends at once";
}

TEST_F(LaunchTest, AJumpThrowsTheShipAndRefundsABoughtWeapon)
{
    setWeapon(0, {{stepFly, stepLargeExplosion}});
    weaponEntry(0, remoteWeaponIndex)->price = 30;
    matchState.selectedWeapon = remoteWeaponIndex;
    players[0].type = playerHuman;
    // At 270 degrees the throw has a negative vy, so the ship leaves upward.
    shooter->angle = 270;
    shipJump();
    EXPECT_EQ(players[0].money, 30);
    EXPECT_EQ(shooter->airborne, 1);
    EXPECT_LT(shooter->vy, 0);
    EXPECT_EQ(matchState.roundState, roundResolve);
    // The ship's pixels are erased from the world when it is thrown.
    EXPECT_EQ(pixelAt(400, 500), 0) << "its picture has left the terrain";
}

} // namespace
