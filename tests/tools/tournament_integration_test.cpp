// sbtool tournament run as the real program against the real sb beside it. Whole tournaments
// skip themselves while sb cannot play a headless match yet.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/testenv.h"

namespace {

// Runs sbtool tournament as a separate program, which in turn needs the sb game beside it, with
// the generated data folder passed through this SKYBURNS_DATA entry. Argument errors are checked
// on every run. The whole-tournament test first asks matchesPlay whether sb can finish one
// headless match, and skips itself if it cannot.
const std::vector<std::string> environment = {std::string("SKYBURNS_DATA=") + SB_DATA_DIR};

ProgramRun tournament(const std::vector<std::string>& args)
{
    std::vector<std::string> all = {"tournament"};
    all.insert(all.end(), args.begin(), args.end());
    return runProgram(SBTOOL_EXE, all, environment, {}, 280000);
}

bool matchesPlay()
{
    // The static lambda runs sb only once per test program, with SKYBURNS_CONFIG set to an empty
    // scratch folder, and caches whether the output reached "FINAL STANDINGS:", the line a
    // finished match prints.
    static const bool plays = [] {
        ScratchDir config;
        ProgramRun run = runProgram(SB_EXE, {"--headless", "--players", "dumb,dumb", "--seed", "1",
                                             "--rounds", "1"},
                                    {environment[0], "SKYBURNS_CONFIG=" + config.path()});
        return run.output.find("FINAL STANDINGS:") != std::string::npos;
    }();
    return plays;
}

TEST(TournamentToolIntegration, BadArgumentsExitWithStatusTwoAndTheUsage)
{
    ScratchDir folder;
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--matches", "3"},
        {"--matches", "x", "--players", "dumb,dumb"},
        {"--matches", "3", "--players", "human,dumb"},
        {"--matches", "3", "--players", "dumb,dumb", "--wep", folder.file("missing.wep")},
    };
    for (const auto& args : bad) {
        ProgramRun run = tournament(args);
        EXPECT_EQ(run.exitCode, 2) << run.errors;
        EXPECT_NE(run.errors.find("sbtool tournament: "), std::string::npos) << run.errors;
        EXPECT_TRUE(run.output.empty());
    }
    // --help is not an error: it gives status 0 and prints the usage on standard output.
    ProgramRun help = tournament({"--help"});
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.output.find("--matches N"), std::string::npos);
}

TEST(TournamentToolIntegration, PlaysEverySeedAndPrintsBothTables)
{
    if (!matchesPlay())
        GTEST_SKIP() << "sb does not play whole headless matches yet";
    ProgramRun run = tournament({"--matches", "3", "--players", "killer,dumb", "--rounds", "1",
                                 "--jobs", "2"});
    ASSERT_EQ(run.exitCode, 0) << run.output << run.errors;
    // Three matches of one round on two jobs must all finish. The weapon table must then reach row
    // 50.
    EXPECT_NE(run.output.find("3 matches of killer,dumb, 1 rounds each: 3 finished, 0 failed\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.output.find("\n   1  killer  "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n   2  dumb    "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("Weapons of default.wep, "), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("\n  50  "), std::string::npos) << "every weapon of the file is listed";
    // The progress count goes to standard error, while the tables go to standard output.
    EXPECT_NE(run.errors.find("3 of 3 matches done"), std::string::npos) << run.errors;
}

} // namespace
