// Weapons no weapon file should hold, fired on a real playfield: every shot must end, with
// every list in its bounds, whatever the codes and launch types.
#include "common/generateddata.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapontable.h"
#include "weapons/shotfixture.h"
#include "platform/clock.h"
#include "platform/headless.h"

#include <cstring>
#include <random>

namespace {

// A match-like world for the fuzz. Unlike the hand-made ShotTest world, it has generated data,
// real sprites, generated planets and three seated players with placed ships.
class StrangeWeaponsTest : public GeneratedDataTest {
protected:
    void SetUp() override
    {
        GeneratedDataTest::SetUp();
        startEmptyShotWorld();
        loadSprites();
        // A fixed value for the match's random state, set before the planets are generated and the
        // ships placed.
        matchState.randomState = 4242;
        generatePlanets();
        matchState.playerCount = 3;
        for (int32_t seat = 0; seat < matchState.playerCount; seat++)
            players[seat].inGame = 1;
        createShips();
        placeShips();
        // Draws each ship's picture into the world so that shots can strike it.
        for (const ShipNode* ship = ships.head; ship; ship = ship->next)
            drawShipInWorld(ship);
        // Counts every seated ship as alive.
        matchState.shipsAlive = matchState.playerCount;
    }

    // Undoes SetUp in the same steps as ShotTest: frees the sprites and world, resets the game and
    // leaves headless mode.
    void TearDown() override
    {
        freeSprites();
        freeShape(world);
        world = nullptr;
        resetWholeGame();
        setHeadlessMode(false);
    }
};

// Mostly the codes a weapon author writes, now and then an internal step or a code past 38,
// and rows that may lack their 38.
uint8_t strangeCode(std::mt19937& random)
{
    // A ten-way split. Kinds 0-5 give a public code up to lastPublicStep, 6-7 give stepWait up to
    // 13 past it, 8 gives the terminator, and 9 gives any byte.
    const int kind = static_cast<int>(random() % 10);
    if (kind < 6)
        return static_cast<uint8_t>(random() % (lastPublicStep + 1));
    if (kind < 8)
        return static_cast<uint8_t>(stepWait + random() % 14);
    if (kind < 9)
        return stepTerminate;
    return static_cast<uint8_t>(random() % 256);
}

TEST_F(StrangeWeaponsTest, EveryShotEndsWithItsListsInBounds)
{
    // A fixed seed, so a failing trial repeats exactly.
    std::mt19937 random(20240601);
    // Forty trials cycle through the three seats, each rewriting that seat's weapon 1.
    for (int32_t trial = 0; trial < 40; trial++) {
        WeaponEntry* weapon = weaponEntry(trial % matchState.playerCount, 1);
        // random() % 14 gives 0 to 13, so launch types run from -2 to 11.
        weapon->launchType = static_cast<int32_t>(random() % 14) - 2;
        std::memset(weapon->rows, stepTerminate, sizeof weapon->rows);
        // From 0 to weaponRowCount rows are filled; the rest stay all terminators, so a weapon may
        // be empty.
        const int32_t rows = static_cast<int32_t>(random() % (weaponRowCount + 1));
        for (int32_t r = 0; r < rows; r++) {
            for (int32_t c = 0; c < weaponRowLength; c++)
                weapon->rows[r][c] = strangeCode(random);
            // A filled row never starts with the terminator; it gets stepFly there instead.
            if (weapon->rows[r][0] == stepTerminate)
                weapon->rows[r][0] = stepFly;
        }
        matchState.currentPlayer = trial % matchState.playerCount;
        matchState.currentShip = players[matchState.currentPlayer].ship;
        // Skips the trial if this seat has no ship.
        if (!matchState.currentShip)
            continue;
        matchState.currentShip->angle = static_cast<int32_t>(random() % 360);
        matchState.currentShip->power = static_cast<int32_t>(random() % 361);
        matchState.selectedWeapon = 1;
        matchState.roundState = roundTurn;
        launchWeapon(0);
        int32_t frames = 0;
        // Runs at most shotSubStepLimit + 1 frames. The assertions stop at the first frame where
        // any list has grown past its limit.
        while (matchState.roundState == roundResolve && frames <= shotSubStepLimit) {
            resolveShotFrame();
            frames++;
            ASSERT_LE(projectiles.count, projectileLimit);
            ASSERT_LE(sparks.count, sparkLimit);
            ASSERT_LE(debris.count, debrisLimit);
            ASSERT_LE(animations.count, animationLimit);
        }
        // A shot still resolving after the bound fails, naming the trial and its launch type.
        EXPECT_NE(matchState.roundState, roundResolve) << "trial " << trial << ", launch type " << weapon->launchType;
    }
}

} // namespace
