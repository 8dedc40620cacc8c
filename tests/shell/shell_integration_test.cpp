/*
 * Runs the built game as a child process with chosen arguments and environment, then checks its
 * exit code, its output streams and the files it leaves. Each run gets a new scratch settings
 * folder, and some get a data folder built for the test. Status 0 marks a finished headless match
 * or help; 1 marks missing or damaged data or a missing names file; 2 marks rejected options.
 * Several tests also check that a failed run writes no settings file.
 */
#include "common/testenv.h"

#include <filesystem>
#include <gtest/gtest.h>

namespace {

// A person who quits at the match's first frame.
std::string quitScript(const ScratchDir& dir)
{
    // Written into the test's own scratch folder, so each run reads a fresh copy.
    writeWholeFile(dir.file("quit.txt"), "key escape\nwait quit\ntype y\n");
    return dir.file("quit.txt");
}

TEST(ShellIntegration, HeadlessLocalMatchRunsAndSavesTheSettings)
{
    ScratchDir config;
    // "SKYBURNS_DATA=" SB_DATA_DIR joins two string literals, so SB_DATA_DIR must be one.
    ProgramRun run = runProgram(SB_EXE, {"--headless", "--players", "human:Ann,human:Bob",
                                         "--seed", "7", "--input", quitScript(config)},
                                {"SKYBURNS_CONFIG=" + config.path(), "SKYBURNS_DATA=" SB_DATA_DIR});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // 172 bytes, the full settings record.
    EXPECT_EQ(readWholeFile(config.file("Skyburns.ini")).size(), 172u);
    EXPECT_TRUE(std::filesystem::exists(config.file("SBServers.ini")));
    // The seed 7 is printed as "7\n" only with --verbose, so here that text must not appear at
    // all.
    EXPECT_EQ(run.errors.find("7\n"), std::string::npos) << "progress texts only when asked";

    // Uses the same settings folder, so this run starts with the file the first run wrote.
    ProgramRun verbose = runProgram(SB_EXE, {"--headless", "--players", "human:Ann,human:Bob",
                                             "--seed", "7", "--verbose", "--input",
                                             quitScript(config)},
                                    {"SKYBURNS_CONFIG=" + config.path(),
                                     "SKYBURNS_DATA=" SB_DATA_DIR});
    EXPECT_EQ(verbose.exitCode, 0) << verbose.errors;
    EXPECT_NE(verbose.errors.find("7\n"), std::string::npos) << "the seed goes to the debug output";
    EXPECT_NE(verbose.errors.find("Normal playAGame"), std::string::npos) << verbose.errors;
}

// Quitting at the first frame takes the round from its set-up straight to the match's end, the
// panel to the disconnected state; with --verbose both changes are traced, without it none.
TEST(ShellIntegration, VerboseHeadlessRunTracesTheTurnsStates)
{
    // Each pass gets its own settings folder, so the second run does not start from the first
    // run's files.
    for (const bool verbose : {true, false}) {
        ScratchDir config;
        std::vector<std::string> arguments = {"--headless", "--players", "human:Ann,human:Bob",
                                              "--seed", "7", "--input", quitScript(config)};
        if (verbose)
            arguments.push_back("--verbose");
        ProgramRun run = runProgram(SB_EXE, arguments,
                                    {"SKYBURNS_CONFIG=" + config.path(), "SKYBURNS_DATA=" SB_DATA_DIR});
        ASSERT_FALSE(run.timedOut);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        // Any "state" on stderr counts as tracing, so a run without --verbose must not print that
        // word at all.
        const bool traced = run.errors.find("state") != std::string::npos;
        EXPECT_EQ(traced, verbose) << run.errors;
        if (verbose) {
            // Both changes must appear in this order on consecutive lines.
            EXPECT_NE(run.errors.find("round state 0 -> 4\npanel state 0 -> 7\n"),
                      std::string::npos)
                << run.errors;
        }
    }
}

TEST(ShellIntegration, OnlyUnnamedComputerSeatsNeedTheNamesFile)
{
    // The data folder without "Names.CFG".
    ScratchDir data;
    // Links every data file these runs need except Names.CFG; the file system must allow symbolic
    // links.
    for (const char* name : {"smash.ndx", "smash.wad", "newgfx", "phrases.cfg", "death.cfg"})
        std::filesystem::create_symlink(std::string(SB_DATA_DIR) + "/" + name, data.file(name));
    const std::vector<std::string> environment = {"SKYBURNS_DATA=" + data.path()};

    ScratchDir named;
    // The killer seat has a name, so no names file is read and the run succeeds.
    ProgramRun run = runProgram(SB_EXE, {"--headless", "--players", "human,killer:Kim", "--input",
                                         quitScript(named)},
                                {environment[0], "SKYBURNS_CONFIG=" + named.path()});
    EXPECT_EQ(run.exitCode, 0) << run.errors;

    ScratchDir unnamed;
    run = runProgram(SB_EXE, {"--headless", "--players", "human,killer", "--input",
                              quitScript(unnamed)},
                     {environment[0], "SKYBURNS_CONFIG=" + unnamed.path()});
    // The unnamed killer seat must draw a name; with no file, the run ends with status 1.
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("Could Not Open Names.Cfg: the file is missing"), std::string::npos)
        << run.errors;
}

TEST(ShellIntegration, MissingDataFolderNamesTheMissingFile)
{
    ScratchDir config;
    ScratchDir emptyData;
    // The error gives the full path of smash.ndx in the empty folder.
    ProgramRun run = runProgram(SB_EXE, {"--headless", "--players", "human,human"},
                                {"SKYBURNS_CONFIG=" + config.path(),
                                 "SKYBURNS_DATA=" + emptyData.path()});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("Could Not Open: " + emptyData.file("smash.ndx") +
                              ": the file is missing"),
              std::string::npos)
        << run.errors;
    // Nothing was read, so nothing may be written over the user's settings.
    EXPECT_FALSE(std::filesystem::exists(config.file("Skyburns.ini")));
}

TEST(ShellIntegration, DamagedDataEndsWithStatusOneAndSaysSo)
{
    // The index of the real archive over an empty data file: every entry reaches past its end.
    ScratchDir config;
    ScratchDir data;
    std::filesystem::create_symlink(std::string(SB_DATA_DIR) + "/smash.ndx", data.file("smash.ndx"));
    writeWholeFile(data.file("smash.wad"), std::string());
    ProgramRun run = runProgram(SB_EXE, {"--headless", "--players", "human,human"},
                                {"SKYBURNS_CONFIG=" + config.path(), "SKYBURNS_DATA=" + data.path()});
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 1);
    // The message names an entry inside the archive, not the archive file.
    EXPECT_NE(run.errors.find("Could Not Open: deffont.shp: the file is damaged"), std::string::npos)
        << run.errors;
}

TEST(ShellIntegration, HelpListsTheOptions)
{
    ProgramRun run = runProgram(SB_EXE, {"--help"});
    EXPECT_EQ(run.exitCode, 0);
    // Help goes to stdout, and "wait idle" comes from the input-script help, not an option.
    for (const char* option : {"--headless", "--seed", "--players", "--help", "--rounds",
                               "--max-frames", "--input", "wait idle", "--record", "--replay", "--stats",
                               "--wep", "--autoplay", "--start-when", "--verbose"})
        EXPECT_NE(run.output.find(option), std::string::npos) << option;
}

TEST(ShellIntegration, BadOptionsExitWithStatusTwo)
{
    // Among the cases, eleven seats exceed ten, a 31-character name exceeds 30, and --rounds 0 and
    // 11 are both refused.
    const std::vector<std::vector<std::string>> badRuns = {
        {"--frobnicate"},
        {"--seed", "x7"},
        {"--headless", "--players", "human:Ann"},
        {"--headless", "--players", "human:Ann,wizard"},
        {"--headless", "--players", "dumb,dumb,dumb,dumb,dumb,dumb,dumb,dumb,dumb,dumb,dumb"},
        {"--headless", "--players", "human:" + std::string(31, 'x') + ",dumb"},
        {"--headless"},
        {"--players", "human,human", "-pnAnn"},
        {"--headless", "--players", "human,human", "--rounds", "0"},
        {"--headless", "--players", "human,human", "--rounds", "11"},
        {"--headless", "--players", "human,human", "--rounds", "2x"},
        {"--headless", "--players", "human,human", "--rounds=-1"},
        {"--headless", "--players", "human,human", "--max-frames", "0"},
        {"--headless", "--players", "human,human", "--input", "/nonexistent/script.txt"},
        // Started by the lobby, a word that slipped through a link chooses nothing.
        {"--lobby", "-ip127.0.0.1", "--record", "written.rec", "-pnAnn"},
        {"--lobby", "-pnAnn", "--headless"},
        {"--lobby", "-pnAnn", "sb.exe"},
    };
    for (const auto& args : badRuns) {
        ScratchDir config;
        ProgramRun run = runProgram(SB_EXE, args, {"SKYBURNS_CONFIG=" + config.path()});
        // Every bad run must end with status 2, print an "sb: " message and write no settings
        // file.
        EXPECT_EQ(run.exitCode, 2) << args.back();
        EXPECT_NE(run.errors.find("sb: "), std::string::npos) << args.back();
        EXPECT_FALSE(std::filesystem::exists(config.file("Skyburns.ini"))) << args.back();
        // A relative path, so this checks the current directory for the record file the lobby case
        // names.
        EXPECT_FALSE(std::filesystem::exists("written.rec"));
    }
}

}
