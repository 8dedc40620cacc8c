/*
 * Checks coins, coin placement, defense purchases and the settling of defenses after a shot. The
 * tests build ships through the ShotTest fixture and then set the global match state directly:
 * round state, current ship, player money and the random seed. Coin tests switch roundState before
 * each updateCoin call, and defense tests set currentShip before buying.
 */
#include "weapons/shotfixture.h"

namespace {

using StoreTest = ShotTest;

TEST_F(StoreTest, CoinsHealOrPayWhenAShipTouchesThemDuringAShot)
{
    ShipNode* ship = addShip(2, 300, 300);
    matchSettings.startingHealth = 100;
    CoinNode coin = {};
    coin.x = 305;
    coin.y = 300;
    coin.shapes = sprites.healthCoinSprites;
    coin.value = 100;
    matchState.roundState = roundTurn;
    // During roundTurn a coin sitting 5 pixels from the ship is left alone and the call returns
    // true. Under roundResolve the same coin is collected and the call returns false.
    EXPECT_TRUE(updateCoin(&coin)) << "only a shot collects coins";
    matchState.roundState = roundResolve;
    EXPECT_FALSE(updateCoin(&coin));
    EXPECT_EQ(ship->health, 150);
    EXPECT_EQ(players[2].money, 0);
    // With the gold sprite and value 500, the touch pays 500 to player 2 and leaves health at 150.
    coin.value = 500;
    coin.shapes = sprites.goldCoinSprites;
    EXPECT_FALSE(updateCoin(&coin));
    EXPECT_EQ(players[2].money, 500);
    EXPECT_EQ(ship->health, 150);
}

TEST_F(StoreTest, PlacedCoinsKeepClearOfShips)
{
    addShip(0, 300, 300);
    // A fixed seed makes the 50 placements repeat on every run.
    matchState.randomState = 7;
    for (int i = 0; i < 50; i++) {
        CoinNode coin = {};
        placeCoin(&coin);
        EXPECT_TRUE(coin.value == 100 || coin.value == 500);
        EXPECT_EQ(coin.shapes, coin.value == 500 ? sprites.goldCoinSprites : sprites.healthCoinSprites);
        // A coin circle of radius 10 must not meet a circle of radius 16 around the ship at (300,
        // 300).
        EXPECT_FALSE(circlesOverlap(coin.x, coin.y, 10, 300, 300, 16));
        EXPECT_GE(coin.x, 10);
        // The allowed x range is 10 up to, but not including, 2 * (640 - 10) + 10 = 1270.
        EXPECT_LT(coin.x, 2 * (640 - 10) + 10);
    }
}

TEST_F(StoreTest, AnUnusedDefenseIsRefundedWhenReplaced)
{
    ShipNode* ship = addShip(0, 300, 300, 20);
    matchState.currentShip = ship;
    players[0].money = 1000;
    buyDefense(defenseRepel);
    ASSERT_NE(ship->defense, nullptr);
    EXPECT_EQ(players[0].money, 900);
    EXPECT_EQ(ship->defense->radius, 70) << "seven half widths";
    EXPECT_STREQ(ship->defense->name, "Repel    100");
    buyDefense(defenseAbsorb);
    // The Repel's 100 comes back and the Absorb costs 120: 900 + 100 - 120 = 880.
    EXPECT_EQ(players[0].money, 880) << "the Repel never acted: its 100 came back";
    ship->defense->strength = 60;
    buyDefense(defenseBounce);
    // Setting strength to 60 counts as use, so nothing is refunded; Bounce then costs 880 - 800 =
    // 80.
    EXPECT_EQ(players[0].money, 800) << "a used Absorb is not refunded";
    EXPECT_EQ(ship->defense->radius, 14);
    buyDefense(defenseKeep);
    EXPECT_EQ(ship->defense->defenseKind, defenseBounce) << "Cancel keeps what the ship has";
    EXPECT_EQ(players[0].money, 800);
}

TEST_F(StoreTest, DefensesRestAfterAShotAndWornOnesAreGone)
{
    ShipNode* worn = addShip(0, 300, 300);
    ShipNode* kept = addShip(1, 800, 300);
    for (ShipNode* ship : {worn, kept}) {
        matchState.currentShip = ship;
        ship->defense = new Defense();
        initDefense(ship->defense, defenseBounce);
        ship->defense->activity = 12;
    }
    // A strength below zero marks the defense as worn out. A strength of zero stays, and its
    // activity is reset to 0.
    worn->defense->strength = -1;
    kept->defense->strength = 0;
    settleDefenses();
    EXPECT_EQ(worn->defense, nullptr);
    ASSERT_NE(kept->defense, nullptr);
    EXPECT_EQ(kept->defense->activity, 0);
}

} // namespace
