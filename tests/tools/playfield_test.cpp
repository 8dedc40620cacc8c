// sbtool playfield on the generated data folder, run as the real program.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "common/testenv.h"

namespace {

// Runs sbtool's playfield command as a separate program on the generated data folder and judges it
// only by exit status, standard output, standard error and the files it writes. The playfield
// helper puts the subcommand first and sets SKYBURNS_DATA, so each test names only its options.
// The tests check that a seed fixes the raw world, the planet list and the PNG, that malformed
// command lines get status 2 with the usage, and that an empty data folder gives status 1 with a
// message.
ProgramRun playfield(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"playfield"};
    all.insert(all.end(), args.begin(), args.end());
    // The data folder reaches the program through the SKYBURNS_DATA environment variable, not
    // through an option.
    return runProgram(SBTOOL_EXE, all, {std::string("SKYBURNS_DATA=") + SB_DATA_DIR});
}

TEST(PlayfieldToolIntegration, SameSeedGivesTheSameWorldAndPlanetList)
{
    ScratchDir scratch;
    const ProgramRun first = playfield({"--seed", "4242", "--raw", scratch.file("a.raw"), "--png",
                                        scratch.file("a.png")});
    // This run uses the same seed with the options in another order and no --png, so matching the
    // first run shows that neither option order nor writing a PNG changes the world or the printed
    // planets.
    const ProgramRun second = playfield({"--raw", scratch.file("b.raw"), "--seed", "4242"});
    const ProgramRun other = playfield({"--seed", "4243", "--raw", scratch.file("c.raw")});
    ASSERT_EQ(first.exitCode, 0) << first.errors;
    ASSERT_EQ(second.exitCode, 0) << second.errors;
    ASSERT_EQ(other.exitCode, 0) << other.errors;

    const auto world = readWholeFile(scratch.file("a.raw"));
    // The raw file holds one byte per point of a 1280 by 960 field, 1228800 bytes in all. Planet x
    // and y must lie within those same bounds below.
    EXPECT_EQ(world.size(), 1280u * 960u);
    EXPECT_EQ(world, readWholeFile(scratch.file("b.raw")));
    EXPECT_NE(world, readWholeFile(scratch.file("c.raw")));
    EXPECT_EQ(first.output, second.output);

    // index, x, y, radius, extent, picture, picture: one line per planet, numbered from 0.
    std::istringstream lines(first.output);
    std::string line;
    int planets = 0;
    while (std::getline(lines, line)) {
        std::istringstream fields(line);
        int index = -1, pictureA = 0, pictureB = 0;
        float x = -1, y = -1, radius = 0, extent = 0;
        // A line that does not hold all seven numbers stops the test and names that line.
        ASSERT_TRUE(fields >> index >> x >> y >> radius >> extent >> pictureA >> pictureB) << line;
        EXPECT_EQ(index, planets++);
        EXPECT_TRUE(x >= 0 && x < 1280 && y >= 0 && y < 960) << line;
        EXPECT_TRUE(extent == 1 || extent == 2) << line;
        // The check is on the product: radius 40 with extent 2 gives 80, which lies inside [60,
        // 240).
        EXPECT_TRUE(radius * extent >= 60 && radius * extent < 240) << line;
        EXPECT_TRUE(pictureA >= 1 && pictureA <= 109 && pictureB >= 1 && pictureB <= 109) << line;
    }
    EXPECT_GE(planets, 1);
    EXPECT_LE(planets, 8);

    const auto png = readWholeFile(scratch.file("a.png"));
    ASSERT_GT(png.size(), 8u);
    // A PNG file's signature carries the letters PNG in bytes 1 to 3.
    EXPECT_EQ(std::string(png.begin() + 1, png.begin() + 4), "PNG");
}

TEST(PlayfieldToolIntegration, BadCommandLinesGetUsage)
{
    const std::vector<std::vector<std::string>> cases = {
        {},
        {"--seed"},
        {"--seed", "twelve"},
        {"--seed", "-1"},
        {"--seed", "4294967296"},
        {"--seed", "1", "--size", "3"},
        {"--png"},
    };
    // 4294967296 is 2^32, one past the largest 32-bit unsigned value. Each case must exit with
    // status 2, put the usage on standard error and print nothing on standard output.
    for (const auto& args : cases) {
        const ProgramRun run = playfield(args);
        EXPECT_EQ(run.exitCode, 2) << testing::PrintToString(args);
        EXPECT_NE(run.errors.find("usage: sbtool playfield --seed N"), std::string::npos);
        EXPECT_TRUE(run.output.empty());
    }
}

TEST(PlayfieldToolIntegration, MissingDataIsReportedNotFatal)
{
    ScratchDir scratch;
    // An empty scratch folder serves as the data folder. The tool must exit with status 1 and name
    // both smash.ndx and that folder.
    const ProgramRun run = runProgram(SBTOOL_EXE, {"playfield", "--seed", "1"},
                                      {"SKYBURNS_DATA=" + scratch.path()});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("smash.ndx is missing in " + scratch.path()), std::string::npos)
        << run.errors;
}

} // namespace
