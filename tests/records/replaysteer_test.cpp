// Steering a replay: which frames are shown at each speed and during skips, the pause, leaving,
// and the frame clock that keeps every wait of the match the same number of frames.
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

namespace {

class ReplaySteering : public testing::Test {
protected:
    void SetUp() override
    {
        resetReplaySteering();
        roundState = roundTurn;
        panelState = panelIdle;
    }
    void TearDown() override
    {
        resetReplaySteering();
        resetMatchRecords();
    }

    static int shownOf(int frames)
    {
        int shown = 0;
        for (int i = 0; i < frames; ++i)
            shown += replayFrameShown() ? 1 : 0;
        return shown;
    }
};

TEST_F(ReplaySteering, EachSpeedShowsOneFrameOfSoMany)
{
    EXPECT_EQ(shownOf(16), 16) << "1x from the start";
    for (const int speed : {2, 4, 8, 1}) {
        ASSERT_TRUE(steerReplay('0' + speed));
        EXPECT_EQ(shownOf(16), 16 / speed) << speed << "x";
    }
    EXPECT_FALSE(steerReplay('3')) << "no such speed";
    EXPECT_FALSE(steerReplay('Q'));
}

TEST_F(ReplaySteering, SkipsShowNothingUntilTheirTurnOrRoundBegins)
{
    steerReplay('N');
    EXPECT_EQ(shownOf(50), 0);
    replayRoundBegins();
    EXPECT_EQ(shownOf(5), 0) << "a new round is no new turn's end";
    replayTurnBegins();
    EXPECT_EQ(shownOf(5), 5);

    steerReplay('R');
    replayTurnBegins();
    EXPECT_EQ(shownOf(5), 0) << "a turn does not end a skip to the next round";
    replayRoundBegins();
    EXPECT_EQ(shownOf(5), 5);

    // The last round has no next one: its final standings wait for the viewer at 1x.
    steerReplay('8');
    steerReplay('R');
    replayReachesItsEnd();
    EXPECT_EQ(shownOf(5), 5);
}

TEST_F(ReplaySteering, APauseHoldsUnlessASkipRunsAndEscapeLeavesWithoutAQuestion)
{
    steerReplay(keySpace);
    EXPECT_TRUE(replayHeld());
    steerReplay('N');
    EXPECT_FALSE(replayHeld()) << "the skip runs to its turn first";
    replayTurnBegins();
    EXPECT_TRUE(replayHeld()) << "and the pause holds there";
    steerReplay(keySpace);
    EXPECT_FALSE(replayHeld());

    steerReplay(keySpace);
    steerReplay(keyEscape);
    EXPECT_FALSE(replayHeld());
    EXPECT_EQ(roundState, roundMatchEnd);
    EXPECT_EQ(panelState, panelDisconnected);
}

// A replay shown in a window reads frame time: the match's waits take the same frames at
// every speed, and waits outside the frames still move it, so none waits forever.
TEST(ReplayClock, MovesWithTheFramesAndTheWaitsOnly)
{
    const bool headless = headlessMode();
    setHeadlessMode(false);
    resetClock();
    useFrameClock(true);
    const uint32_t start = elapsedMs();
    const uint32_t realStart = steadyMs();
    sleepMs(30);
    EXPECT_EQ(elapsedMs(), start) << "real time passing moves nothing";
    EXPECT_GE(steadyMs() - realStart, 30u);
    advanceVirtualClock(20);
    EXPECT_EQ(elapsedMs(), start + 20);
    waitMs(5);
    EXPECT_EQ(elapsedMs(), start + 25);
    resetClock();
    setHeadlessMode(headless);
}

// A match caught up on frame time goes on on the steady clock from where the frames left it,
// so that a deadline set on one clock holds on the other.
TEST(ReplayClock, SwitchingBetweenTheClocksNeverJumps)
{
    const bool headless = headlessMode();
    setHeadlessMode(false);
    resetClock();
    const uint32_t start = elapsedMs();
    useFrameClock(true);
    EXPECT_GE(elapsedMs(), start);
    EXPECT_LT(elapsedMs(), start + 1000);
    advanceVirtualClock(600000);
    const uint32_t caughtUp = elapsedMs();
    useFrameClock(false);
    EXPECT_GE(elapsedMs(), caughtUp);
    EXPECT_LT(elapsedMs(), caughtUp + 1000);
    resetClock();
    setHeadlessMode(headless);
}

} // namespace
