/*
 * Checks how blasts and direct hits become pending damage, pay and score, and how a shield halves
 * damage and is dropped once worn below zero. explodeAt puts a Skyburn with one script code at a
 * point and runs it on the drawing sub-step, so the code takes effect in that single call. Each
 * test then reads what the damage code wrote on the ships, players, animations and debris. The
 * case loop shares one fixture, so it clears the shot state and the ships after each case.
 */
#include "weapons/shotfixture.h"

namespace {

class DamageTest : public ShotTest {
protected:
    // A Skyburn exploding with code at (x, y) on the drawing sub-step.
    static void explodeAt(int32_t code, float x, float y)
    {
        Skyburn* burn = addSkyburn();
        burn->x = x;
        burn->y = y;
        burn->script[0] = code;
        // Zero is the drawing sub-step, and the script code runs on it.
        shotState.subStepsLeft = 0;
        runScript(burn);
    }
};

TEST_F(DamageTest, ExplosionDamageFallsWithDistanceAndShieldsHalveIt)
{
    struct Case {
        const char* what;
        int32_t shipSize;
        float distance;
        bool shield;
        int32_t damage;
    };
    // Results are truncated: 32 * 16 = 512 has root 22.6, giving 22, and 220 has root 14.8, giving
    // 14. The shield case halves 22 to 11.
    const Case cases[] = {
        {"a direct hit on a ship of the explosion's size", 32, 0, false, 22},  // sqrt(32 * 16)
        {"ten pixels off, a smaller ship", 16, 10, false, 14},                // sqrt(256 + 64 - 100)
        {"a shield halves it", 32, 0, true, 11},
        {"a graze still hurts", 16, 23, false, 1},
    };
    for (const Case& c : cases) {
        ShipNode* ship = addShip(0, 400, 400, c.shipSize);
        if (c.shield) {
            matchState.currentShip = ship;
            ship->defense = new Defense();
            initDefense(ship->defense, defenseShield);
        }
        explodeAt(stepSmallExplosion, 400 + c.distance, 400);
        EXPECT_EQ(ship->pendingDamage, c.damage) << c.what;
        if (c.shield) {
            // The shield takes the halved amount from its 100, leaving 89.
            EXPECT_EQ(ship->defense->strength, 100 - c.damage) << c.what;
        }
        EXPECT_EQ(ship->airborne, 1) << c.what << ": a standing ship is thrown off";
        resetShotState();
        ships.clear();
    }
}

TEST_F(DamageTest, HitsPayTheShooterButNeverForItsOwnShip)
{
    ShipNode* own = addShip(0, 300, 300);
    ShipNode* other = addShip(1, 800, 300);
    matchState.currentPlayer = 0;
    // A hit on the shooter's own ship still counts as damage but pays nothing.
    applyDamage(own, 20, 0);
    EXPECT_EQ(players[0].money, 0);
    EXPECT_EQ(own->pendingDamage, 20);
    applyDamage(other, 30, 0);
    EXPECT_EQ(players[0].money, 30);
    EXPECT_EQ(players[0].roundScore, 30);
    EXPECT_EQ(players[0].totalScore, 30);
    EXPECT_EQ(players[1].money, 0);
    EXPECT_EQ(animations.count, 2) << "each hit shows its number";
}

TEST_F(DamageTest, AWornShieldIsGoneAfterTheShot)
{
    ShipNode* ship = addShip(1, 300, 300);
    matchState.currentShip = ship;
    ship->defense = new Defense();
    initDefense(ship->defense, defenseShield);
    ship->defense->strength = 10;
    applyDamage(ship, 30, 0);
    EXPECT_EQ(ship->pendingDamage, 15);
    // Half of 30 goes to the ship, and the other 15 come off a strength of 10.
    EXPECT_EQ(ship->defense->strength, -5);
    settleDefenses();
    EXPECT_EQ(ship->defense, nullptr);
}

TEST_F(DamageTest, BlastsThrowDebrisAndSprayItOntoSpace)
{
    addPlanet(600, 480, 50);
    Skyburn* burn = addSkyburn();
    burn->x = 600;
    burn->y = 430;
    burn->vy = 1;
    // The planet's top is at y 430, so the blast starts on its surface while moving down into it.
    burn->script[0] = stepLargeBlast;
    shotState.subStepsLeft = 0;
    runScript(burn);
    EXPECT_EQ(debris.count, 250);
    EXPECT_LT(burn->vy, 0) << "the Skyburn bounces off the planet";
    for (int frame = 0; frame < 20; frame++) {
        for (Debris* piece = debris.head; piece; piece = piece->next)
            updateDebris(piece);
    }
    int32_t sprayed = 0;
    // The window covers x 480 to 719 and y 300 to 419, the space above the planet and around the
    // blast.
    for (int32_t y = 300; y < 420; y++) {
        for (int32_t x = 480; x < 720; x++)
            sprayed += pixelAt(x, y) >= firstTerrainColour;
    }
    EXPECT_GT(sprayed, 20) << "dirt lands in the space around the blast";
}

} // namespace
