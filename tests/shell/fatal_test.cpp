/*
 * Tests fatalError and fatalFileError. In headless mode they end the process with a message of the
 * form "title: detail" on standard error. fatalError uses the given code; fatalFileError uses 1
 * and adds a reason for each FileFault. Also tests unopenedFileFault, and the clock, whose
 * headless time moves only when advanced or waited.
 */
#include "common/testenv.h"
#include "game/base/fatal.h"
#include "platform/clock.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

namespace {

TEST(FatalShutdown, ShowsTheMessageAndExitsWithTheCode)
{
    // EXPECT_EXIT runs the block in a child process, so headless mode and the exit touch only that
    // child.
    EXPECT_EXIT(
        {
            setHeadlessMode(true);
            fatalError("new shape", "Could Not Allocate Memory", 3);
        },
        testing::ExitedWithCode(3), "Could Not Allocate Memory: new shape");
}

TEST(FatalShutdown, DataFileFailuresSayWhatIsWrongAndReportFailure)
{
    struct Case {
        FileFault fault;
        const char* message;
    };
    for (const Case& c : {Case{FileFault::missing, "Could Not Open: planmask.shp: the file is missing"},
                          Case{FileFault::damaged, "Could Not Open: planmask.shp: the file is damaged"},
                          Case{FileFault::unreadable,
                               "Could Not Open: planmask.shp: the file cannot be read"}}) {
        EXPECT_EXIT(
            {
                setHeadlessMode(true);
                fatalFileError("planmask.shp", "Could Not Open", c.fault);
            },
            testing::ExitedWithCode(1), c.message);
    }
    ScratchDir folder;
    writeWholeFile(folder.file("there"), std::string("x"));
    // A file that exists is classed unreadable, and one that does not exist is classed missing.
    EXPECT_EQ(unopenedFileFault(folder.file("there")), FileFault::unreadable);
    EXPECT_EQ(unopenedFileFault(folder.file("absent")), FileFault::missing);
}

TEST(Clock, HeadlessTimeMovesOnlyWhenTold)
{
    setHeadlessMode(true);
    resetClock();
    EXPECT_EQ(elapsedMs(), 0u);
    advanceVirtualClock(20);
    // In headless mode waitMs adds its wait to the virtual clock at once: 20 + 33000 gives 33020.
    waitMs(33000);  // the intro's longest hold, without sleeping
    EXPECT_EQ(elapsedMs(), 33020u);
    // Adding UINT32_MAX in 32 bits is the same as subtracting 1, so 33020 becomes 33019.
    advanceVirtualClock(UINT32_MAX);  // 32-bit counts wrap, as the game expects
    EXPECT_EQ(elapsedMs(), 33019u);

    // With headless mode off, the reading stays under a second even after
    // advanceVirtualClock(5000), and it never goes backwards.
    setHeadlessMode(false);
    resetClock();
    advanceVirtualClock(5000);
    uint32_t first = elapsedMs();
    EXPECT_LT(first, 1000u);
    EXPECT_GE(elapsedMs(), first);
    resetClock();
}

}
