// sbtool wep wpd: the WPD command of one weapon, run as the real program.
#include <gtest/gtest.h>

#include <string>

#include "common/testenv.h"

namespace {

// Fifty weapons: the second fires three rows (one of them a full eight steps), the rest one.
std::string weaponText()
{
    // Weapon 1 has one row and launches with 0; each expected string holds one "W" group per row,
    // in row order, before the closing "T".
    std::string text = "weapon: Missile\nlaunch: 0\nrow: Fly, Small Explosion\n";
    text += "weapon: Rain\nlaunch: 9\nrow: Fly, Heat Seek, Large Explosion\n"
            "row: Fly, Smoke Bomb, 30, Orbit, Walk, Tiny Explosion, Small Blast, Massive Blast\n"
            "row: Fly\n";
    // Weapons 3 to 50 fill the table to fifty, so 50 is the last valid number and 51 the first one
    // past it.
    for (int i = 3; i <= 50; ++i)
        text += "weapon: W" + std::to_string(i) + "\nlaunch: 1\nrow: Fly, Medium Blast\n";
    return text;
}

TEST(WpdToolIntegration, PrintsTheCommandAShotSendsAndRefusesBadNumbers)
{
    ScratchDir scratch;
    writeWholeFile(scratch.file("w.txt"), weaponText());
    ProgramRun compile =
        runProgram(SBTOOL_EXE, {"wep", "compile", scratch.file("w.txt"), scratch.file("w.wep")});
    // Every later run reads w.wep, so the compile must succeed first.
    ASSERT_EQ(compile.exitCode, 0) << compile.errors;

    struct Case {
        std::string number;
        int exitCode;
        std::string output;
    };
    // Numbers count from 1; 0, 51, a trailing non-digit and an empty argument each give exit code
    // 2 and no output.
    const Case cases[] = {
        {"1", 0, "WPD P 0 W 23 1  T\n"},
        {"2", 0, "WPD P 9 W 23 15 3  W 23 22 30 21 11 0 5 8  W 23  T\n"},
        {"50", 0, "WPD P 1 W 23 6  T\n"},
        {"0", 2, ""},
        {"51", 2, ""},
        {"2x", 2, ""},
        {"", 2, ""},
    };
    for (const Case& c : cases) {
        ProgramRun run = runProgram(SBTOOL_EXE, {"wep", "wpd", scratch.file("w.wep"), c.number});
        EXPECT_EQ(run.exitCode, c.exitCode) << c.number << ": " << run.errors;
        EXPECT_EQ(run.output, c.output) << c.number;
    }
    // A missing input file gives exit code 1 and names that file in the error text.
    ProgramRun missing = runProgram(SBTOOL_EXE, {"wep", "wpd", scratch.file("none.wep"), "1"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("none.wep"), std::string::npos) << missing.errors;
}

} // namespace
