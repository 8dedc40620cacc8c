/*
 * Tests the shared match records: the game's own generator, which multiplies its state by 201,
 * adds 11 and returns the new state modulo the bound, its seeding, the sine and cosine tables, and
 * the reset of settings, state, players and lists. Each test begins and ends with resetWholeGame,
 * so the globals it changes do not carry into the next test.
 */
#include "game/base/matchdata.h"

#include <gtest/gtest.h>

#include <cstdlib>

#include "game/gfx/shape.h"
#include "game/base/debugoutput.h"
#include "game/shell/wholegame.h"

namespace {

class MatchRecords : public testing::Test {
protected:
    void SetUp() override { resetWholeGame(); }
    void TearDown() override { resetWholeGame(); }
};

TEST_F(MatchRecords, GameRandomFollowsTheLinearCongruenceAndWrapsAt32Bits)
{
    // From state 1: 1 x 201 + 11 = 212. Then 212 x 201 + 11 = 42623, which gives 623. Then 42623 x
    // 201 + 11 = 8567234, which gives 4 modulo 10.
    matchState.randomState = 1;
    EXPECT_EQ(gameRandom(1000), 212);
    EXPECT_EQ(gameRandom(1000), 623);
    EXPECT_EQ(gameRandom(10), 4);

    // State x 201 + 11 wraps modulo 2^32 and the remainder is taken unsigned.
    matchState.randomState = 0xFFFFFFFFu;
    // (0xFFFFFFFF x 201 + 11) mod 2^32 is 2^32 - 190 = 4294967106, and that modulo 7 is 3.
    EXPECT_EQ(gameRandom(7), 3);
    EXPECT_EQ(matchState.randomState, 4294967106u);
    EXPECT_EQ(gameRandom(1000003), 916235);
}

TEST_F(MatchRecords, BoundOfZeroOrLessReturnsZeroAndKeepsTheState)
{
    matchState.randomState = 12345;
    // Bounds of zero or below return 0 without advancing the state, as the unchanged 12345 shows.
    EXPECT_EQ(gameRandom(0), 0);
    EXPECT_EQ(gameRandom(-5), 0);
    EXPECT_EQ(matchState.randomState, 12345u);
}

TEST_F(MatchRecords, SeedRandomGivesEqualSequencesSeedsTheRuntimeAndLogsTheSeed)
{
    // The seed is debugger output: on standard error only when asked for.
    testing::internal::CaptureStderr();
    // Without verbose output, seeding prints nothing.
    seedRandom(987654321u);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    setVerboseOutput(true);
    testing::internal::CaptureStderr();
    seedRandom(987654321u);
    setVerboseOutput(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "987654321\n");
    // The first std::rand draw after seeding is kept, and reseeding with the same value must
    // reproduce it, which shows that seedRandom seeds the runtime generator too.
    int runtimeDraw = std::rand();
    int first[20];
    for (int& draw : first)
        draw = gameRandom(360);

    testing::internal::CaptureStderr();
    seedRandom(987654321u);
    // The captured seed line is thrown away, since the output was already checked above.
    testing::internal::GetCapturedStderr();
    EXPECT_EQ(std::rand(), runtimeDraw);
    for (int draw : first)
        EXPECT_EQ(gameRandom(360), draw);
}

TEST_F(MatchRecords, TrigTablesAreScaledBy256AndTruncatedTowardZero)
{
    fillTrigTables();
    struct Case {
        int degree, cosine, sine;
    };
    // i x 0.0174533 radians overshoots i x pi / 180 a little, so the entries at 30, 60, 90, ...
    // fall on the other side of a whole number than exact angles would put them: sin 90 is
    // sin(1.570797) x 256 = 255.99999..., cos 180 is -255.99999..., sin 30 is 128.00005...
    const Case cases[] = {
        {0, 256, 0},      {30, 221, 128},     {45, 181, 181},  {60, 127, 221},
        {90, 0, 255},     {120, -128, 221},   {180, -255, 0},  {225, -181, -181},
        {240, -127, -221}, {270, 0, -255},    {330, 221, -127}, {359, 255, -4},
    };
    // At 359 the sine is sin(-0.0174533) x 256, about -4.47, which becomes -4 and not -5, so the
    // conversion truncates toward zero rather than flooring.
    for (const Case& c : cases) {
        EXPECT_EQ(cosTable[c.degree], c.cosine) << c.degree;
        EXPECT_EQ(sinTable[c.degree], c.sine) << c.degree;
    }
}

TEST_F(MatchRecords, ResetRestoresDefaultsAndFreesShipsWithTheirFrames)
{
    matchSettings.rounds = 10;
    matchSettings.startingMoney = 1000;
    matchSettings.turnSeconds = 60000;
    matchSettings.detailLevel = 0;
    matchState.playerCount = 4;
    matchState.currentPlayer = -1;
    matchState.gameState = 3;
    players[2].money = 777;
    // The ship gets shapes in its first and thirtieth frame slots, so the reset has frames to free
    // along with the node.
    ShipNode* ship = ships.addTail();
    ship->frames[0] = newShape(4, 4);
    ship->frames[29] = newShape(2, 2);
    // The scan header copies the ship list, so after the reset it is checked for nullptr as well.
    shipScan.copyFrom(ships);
    coins.addTail()->value = 500;

    // One call restores the settings to their defaults, zeroes the match state and players, and
    // empties the ships, the scan and the coins.
    resetMatchRecords();

    EXPECT_EQ(matchSettings.rounds, 3);
    EXPECT_EQ(matchSettings.startingMoney, 5000);
    EXPECT_EQ(matchSettings.interestPercent, 20);
    EXPECT_EQ(matchSettings.startingHealth, 100);
    EXPECT_EQ(matchSettings.turnSeconds, 60);
    EXPECT_EQ(matchSettings.soundOn, 1);
    EXPECT_EQ(matchSettings.musicOn, 1);
    EXPECT_EQ(matchSettings.fullScreen, 0);
    EXPECT_EQ(matchSettings.detailLevel, 3);
    EXPECT_EQ(matchState.playerCount, 0);
    EXPECT_EQ(matchState.currentPlayer, 0);
    EXPECT_EQ(matchState.gameState, 0);
    EXPECT_EQ(players[2].money, 0);
    EXPECT_EQ(ships.current, nullptr);
    EXPECT_EQ(shipScan.current, nullptr);
    EXPECT_EQ(coins.count, 0);
}

} // namespace
