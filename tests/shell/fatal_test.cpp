#include "game/shell/fatal.h"
#include "platform/clock.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

namespace {

TEST(FatalShutdown, ShowsTheMessageAndExitsWithTheCode)
{
    EXPECT_EXIT(
        {
            setHeadlessMode(true);
            fatalError("planmask.shp", "Could Not Open", 0);
        },
        testing::ExitedWithCode(0), "Could Not Open: planmask.shp");
    EXPECT_EXIT(
        {
            setHeadlessMode(true);
            fatalError("new shape", "Could Not Allocate Memory", 1);
        },
        testing::ExitedWithCode(1), "Could Not Allocate Memory: new shape");
}

TEST(Clock, HeadlessTimeMovesOnlyWhenTold)
{
    setHeadlessMode(true);
    resetClock();
    EXPECT_EQ(elapsedMs(), 0u);
    advanceVirtualClock(20);
    waitMs(33000);  // the intro's longest hold, without sleeping
    EXPECT_EQ(elapsedMs(), 33020u);
    advanceVirtualClock(UINT32_MAX);  // 32-bit counts wrap, as the game expects
    EXPECT_EQ(elapsedMs(), 33019u);

    setHeadlessMode(false);
    resetClock();
    advanceVirtualClock(5000);
    uint32_t first = elapsedMs();
    EXPECT_LT(first, 1000u);
    EXPECT_GE(elapsedMs(), first);
    resetClock();
}

}
