// sbtool shot on the generated data folder, run as the real program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/testenv.h"

namespace {

// Runs sbtool's shot command as a separate program on the generated data folder and reads its
// standard output as lines named by their first word, such as result, ship, damage, planet, launch
// and step. linesStartingWith picks those lines out for each test. The tests check that every
// weapon's shot ends for two seeds, and that one chain of shots ends well under 18000 sub-steps.
// They also check that a seed always gives the same output and the same planets as the playfield
// command, and that bad arguments get status 2 with nothing printed.
ProgramRun shot(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"shot"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(SBTOOL_EXE, all, {std::string("SKYBURNS_DATA=") + SB_DATA_DIR});
}

std::vector<std::string> linesStartingWith(const std::string& output, const std::string& word)
{
    std::vector<std::string> found;
    std::istringstream lines(output);
    std::string line;
    while (std::getline(lines, line)) {
        // The word must be followed by a space, so asking for step does not also take lines that
        // start with steps. rfind from position 0 only tests the prefix.
        if (line.rfind(word + " ", 0) == 0)
            found.push_back(line);
    }
    return found;
}

TEST(ShotToolIntegration, EveryDefaultWeaponsShotEnds)
{
    for (const char* seed : {"11", "12"}) {
        for (int weapon = 1; weapon <= 50; weapon++) {
            // The shooter cycles 0 to 2 among the three ships and the angle spreads around the
            // circle. For example, weapon 10 shoots from ship 1 at 370 mod 360 = 10 degrees.
            const ProgramRun run = shot({"--seed", seed, "--weapon", std::to_string(weapon), "--ships", "3",
                                         "--shooter", std::to_string(weapon % 3), "--angle",
                                         std::to_string(weapon * 37 % 360)});
            ASSERT_EQ(run.exitCode, 0) << "seed " << seed << " weapon " << weapon << ": " << run.errors;
            EXPECT_EQ(linesStartingWith(run.output, "result").size(), 1u) << weapon;
            EXPECT_EQ(linesStartingWith(run.output, "ship").size(), 6u) << weapon;
        }
    }
}

TEST(ShotToolIntegration, AChainThatStopsAgainstAShipsEdgeEndsOnItsOwn)
{
    // The Rebounder's first Skyburn stops against the target's edge: its riders must still get
    // their turns, well within the guard of 18000 sub-steps.
    const ProgramRun run = shot({"--seed", "5", "--weapon", "38", "--angle", "40", "--power", "330"});
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    const std::vector<std::string> result = linesStartingWith(run.output, "result");
    ASSERT_EQ(result.size(), 1u);
    // substr(7) drops the text "result ", leaving the sub-step count that must stay below 18000.
    EXPECT_LT(std::stol(result[0].substr(7)), 18000) << result[0];
    EXPECT_GT(linesStartingWith(run.output, "damage").size(), 1u) << "the riders hit too";
}

TEST(ShotToolIntegration, ASeedAlwaysGivesTheSameShot)
{
    ScratchDir scratch;
    const std::vector<std::string> args = {"--seed", "77", "--weapon", "31", "--angle", "300", "--power",
                                           "250", "--trace"};
    std::vector<std::string> withPng = args;
    withPng.insert(withPng.end(), {"--png", scratch.file("a.png")});
    const ProgramRun first = shot(withPng);
    // The second run writes no PNG, yet its output must match the first, so drawing the picture
    // changes nothing the tool prints.
    const ProgramRun second = shot(args);
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    EXPECT_EQ(first.output, second.output);

    // The same planets as the playfield tool makes from the seed.
    const ProgramRun playfield =
        runProgram(SBTOOL_EXE, {"playfield", "--seed", "77"}, {std::string("SKYBURNS_DATA=") + SB_DATA_DIR});
    std::istringstream expected(playfield.output);
    std::string expectedLine;
    size_t planet = 0;
    const std::vector<std::string> planets = linesStartingWith(first.output, "planet");
    while (std::getline(expected, expectedLine)) {
        ASSERT_LT(planet, planets.size());
        // Each planet line, stripped of its "planet " prefix, must hold the playfield line's
        // numbers in order, compared as floats. The count check after the loop catches any extra
        // planet lines.
        std::istringstream ours(planets[planet++].substr(7));
        std::istringstream theirs(expectedLine);
        double a = 0;
        double b = 0;
        while (theirs >> b) {
            ASSERT_TRUE(ours >> a);
            EXPECT_FLOAT_EQ(a, b) << expectedLine;
        }
    }
    EXPECT_EQ(planet, planets.size());

    const std::vector<std::string> launch = linesStartingWith(first.output, "launch");
    ASSERT_EQ(launch.size(), 1u);
    const std::vector<std::string> steps = linesStartingWith(first.output, "step");
    ASSERT_FALSE(steps.empty());
    EXPECT_EQ(steps.front().rfind("step 1 ", 0), 0u);
    // Steps are numbered from 1, so the last step line carries the count of step lines. Only the
    // two ends are checked, not every number between them.
    EXPECT_EQ(steps.back().rfind("step " + std::to_string(steps.size()) + " ", 0), 0u);

    const auto png = readWholeFile(scratch.file("a.png"));
    ASSERT_GT(png.size(), 8u);
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

TEST(ShotToolIntegration, BadArgumentsAreRefusedWithStatus2)
{
    // Weapons outside 1 to 50 and an angle of 360 are refused. Shooter 2 is refused when --ships
    // is not given, though the first test accepts it with --ships 3. A --wep path that does not
    // exist, an unknown option and an option with no value are refused too.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--seed", "1"},
        {"--weapon", "3"},
        {"--seed", "1", "--weapon", "0"},
        {"--seed", "1", "--weapon", "51"},
        {"--seed", "1", "--weapon", "x"},
        {"--seed", "1", "--weapon", "2", "--angle", "360"},
        {"--seed", "1", "--weapon", "2", "--power", "-1"},
        {"--seed", "1", "--weapon", "2", "--ships", "11"},
        {"--seed", "1", "--weapon", "2", "--shooter", "2"},
        {"--seed", "1", "--weapon", "2", "--wep", "/nonexistent/weapons.wep"},
        {"--seed", "1", "--weapon", "2", "--loud"},
        {"--seed", "1", "--weapon"},
    };
    for (const auto& args : bad) {
        const ProgramRun run = shot(args);
        std::string line;
        for (const std::string& arg : args)
            line += arg + " ";
        EXPECT_EQ(run.exitCode, 2) << line;
        EXPECT_FALSE(run.errors.empty()) << line;
        EXPECT_TRUE(run.output.empty()) << line;
    }
}

} // namespace
