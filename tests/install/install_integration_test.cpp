// The installation: every program, the data, the desktop files and the manual pages land under
// a prefix, and the installed programs work from there with no help from the environment.
#include "common/testenv.h"
#include "platform/screen.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <sstream>

namespace fs = std::filesystem;

namespace {

// Reads the whole file into a string. A missing file gives an empty string, so the find checks on
// it fail instead of throwing.
std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The desktop ids of the programs with a desktop entry that this build made.
std::vector<std::string> builtDesktopIds()
{
    // Starts with the game's id and adds the lobby's only when SKYLOBBY_EXE is defined, so the
    // desktop checks cover just the programs this build can install.
    std::vector<std::string> ids = {gameDesktopId};
#ifdef SKYLOBBY_EXE
    ids.push_back("net.skyburns.skylobby");
#endif
    return ids;
}

// One installation into a scratch prefix for the whole suite, the way a user or a packager
// installs: cmake --install on this very build folder.
class InstallIntegration : public testing::Test {
protected:
    // Runs once before all the tests. It installs this build folder into a fresh scratch prefix
    // and keeps the result instead of asserting on it, so each test reports a failed install by
    // itself. SKYBURNS_DATA is cleared afterwards, so the installed programs cannot be pointed at
    // the source tree's data.
    static void SetUpTestSuite()
    {
        prefix = std::make_unique<ScratchDir>();
        install = runProgram(SB_CMAKE_COMMAND, {"--install", SB_BINARY_DIR, "--prefix", prefix->path()},
                             {}, {}, 240000);
        // The installed programs have to find their data without being told.
        unsetenv("SKYBURNS_DATA");
    }
    static void TearDownTestSuite()
    {
        // Puts SKYBURNS_DATA back to the source data folder for any suite that runs later in the
        // same process, then drops the prefix.
        setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
        prefix.reset();
    }
    // A failed install stops every test here, with cmake's output and errors attached.
    void SetUp() override { ASSERT_EQ(install.exitCode, 0) << install.output << install.errors; }

    static std::string installed(const std::string& relative) { return prefix->file(relative); }

    // Checks that bin/program exists, exits 0 on --help and prints its usage on standard output.
    // Searching for "sage" accepts both "Usage" and "usage".
    static void expectHelp(const std::string& program)
    {
        const std::string path = installed("bin/" + program);
        ASSERT_TRUE(fs::exists(path)) << path;
        ProgramRun run = runProgram(path, {"--help"});
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_NE(run.output.find("sage"), std::string::npos) << "usage on standard output: " << run.output;
    }

    static void expectExampleUnit(const std::string& server)
    {
        const std::string examples = installed("share/doc/skyburns-se/examples/");
        const std::string unit = fileText(examples + server + ".service");
        // The example unit must start the server by a path ending in its own name with a --port
        // option, and must restart it on failure.
        EXPECT_NE(unit.find("/" + server + " --port "), std::string::npos) << unit;
        EXPECT_NE(unit.find("Restart=on-failure"), std::string::npos) << unit;
        EXPECT_TRUE(fs::exists(examples + server)) << "the option file for /etc/default";
        // Installing shipped no unit into a unit folder, so nothing starts a server by surprise.
        EXPECT_FALSE(fs::exists(installed("lib/systemd/system/" + server + ".service")));
    }

    // Static inline, so one prefix and one install result are shared by every test of the suite
    // and set once in SetUpTestSuite.
    static inline std::unique_ptr<ScratchDir> prefix;
    static inline ProgramRun install;
};

TEST_F(InstallIntegration, InstalledGameFindsItsDataAndPlaysAMatch)
{
    EXPECT_TRUE(fs::exists(installed("share/skyburns/smash.ndx")));
    EXPECT_TRUE(fs::exists(installed("share/skyburns/newgfx/t1.jpg")));
    EXPECT_FALSE(fs::exists(installed("share/skyburns/icons"))) << "icons belong to the icon theme";

    // A fresh config folder serves as both SKYBURNS_CONFIG and the working directory, so neither
    // the environment nor the current folder supplies the game's data.
    ScratchDir config;
    ProgramRun run = runProgram(installed("bin/sb"),
                                {"--headless", "--players", "dumb,dumb", "--rounds", "1", "--seed", "3"},
                                {"SKYBURNS_CONFIG=" + config.path()}, config.path(), 240000);
    ASSERT_FALSE(run.timedOut);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    // "seat " is looked for only after the standings header, so a seat named earlier in the output
    // does not count.
    const size_t standings = run.output.find("FINAL STANDINGS:");
    ASSERT_NE(standings, std::string::npos) << run.output << run.errors;
    EXPECT_NE(run.output.find("seat ", standings), std::string::npos) << run.output;
}

TEST_F(InstallIntegration, InstalledToolAnswersHelp)
{
    expectHelp("sbtool");
}

TEST_F(InstallIntegration, InstalledRelayAnswersHelpAndShipsItsUnit)
{
#ifndef SKYRELAY_EXE
    GTEST_SKIP() << "skyrelay is not built";
#else
    expectHelp("skyrelay");
    expectExampleUnit("skyrelay");
#endif
}

TEST_F(InstallIntegration, InstalledMasterAnswersHelpAndShipsItsUnit)
{
#ifndef SKYMASTER_EXE
    GTEST_SKIP() << "skymaster is not built";
#else
    expectHelp("skymaster");
    expectExampleUnit("skymaster");
#endif
}

TEST_F(InstallIntegration, DesktopEntriesMetainfoAndIconsAreValid)
{
    for (const std::string& id : builtDesktopIds()) {
        SCOPED_TRACE(id);
        const std::string desktop = installed("share/applications/" + id + ".desktop");
        // desktop-file-validate must exit 0 and print nothing at all, so a warning fails the test
        // just as an error does.
        ProgramRun check = runProgram("desktop-file-validate", {desktop});
        EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
        EXPECT_EQ(check.output + check.errors, "");
        const std::string metainfo = installed("share/metainfo/" + id + ".metainfo.xml");
        // --no-net keeps appstreamcli from checking links over the network.
        check = runProgram("appstreamcli", {"validate", "--no-net", metainfo});
        EXPECT_EQ(check.exitCode, 0) << check.output << check.errors;
        EXPECT_NE(fileText(metainfo).find("<launchable type=\"desktop-id\">" + id + ".desktop<"),
                  std::string::npos);
        // The newlines on both sides make Icon= match the whole id, not a longer id that starts
        // with it.
        EXPECT_NE(fileText(desktop).find("\nIcon=" + id + "\n"), std::string::npos);
        // Each built id needs a PNG in the hicolor theme at every one of these six sizes.
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
            EXPECT_TRUE(fs::exists(installed("share/icons/hicolor/" + dimensions + "/apps/" + id + ".png")))
                << dimensions;
        }
    }
    // Docks match the game's window to its entry by this class.
    const std::string game = fileText(installed("share/applications/" + std::string(gameDesktopId) + ".desktop"));
    EXPECT_NE(game.find("\nStartupWMClass=" + std::string(gameWindowClass) + "\n"), std::string::npos) << game;
}

TEST_F(InstallIntegration, EveryInstalledProgramHasAManualPage)
{
    const std::map<std::string, std::string> sections = {
        {"sb", "6"}, {"skylobby", "6"}, {"sbtool", "1"}, {"skyrelay", "8"}, {"skymaster", "8"}};
    // The page files are checked everywhere, but their rendering only where man is installed.
    const bool haveMan = fs::exists("/usr/bin/man");
    int programs = 0;
    // Every file in the installed bin must have a section in the map, so a new program without a
    // page fails here. For example, sb needs share/man/man6/sb.6.gz.
    for (const fs::directory_entry& entry : fs::directory_iterator(installed("bin"))) {
        const std::string program = entry.path().filename().string();
        SCOPED_TRACE(program);
        ++programs;
        const auto section = sections.find(program);
        ASSERT_NE(section, sections.end()) << "a program without a manual page";
        const std::string page = installed("share/man/man" + section->second + "/" + program + "." + section->second + ".gz");
        ASSERT_TRUE(fs::exists(page)) << page;
        if (!haveMan)
            continue;
        // --warnings with a fixed width and a UTF-8 C locale makes man report formatting problems
        // on standard error, which must stay empty.
        ProgramRun shown = runProgram("man", {"--warnings", "-l", page}, {"MANWIDTH=80", "LC_ALL=C.UTF-8"});
        EXPECT_EQ(shown.exitCode, 0) << shown.errors;
        EXPECT_EQ(shown.errors, "");
        EXPECT_NE(shown.output.find("NAME"), std::string::npos) << shown.output;
    }
    // The game and sbtool are tested above with no build condition, so fewer than two programs
    // means the bin folder came out short.
    EXPECT_GE(programs, 2);
}

TEST_F(InstallIntegration, ADebianPackageOutsideUsrIsRefusedWithTheWayOut)
{
    // cpack is told to package for /usr/local whatever this build was configured for.
    ScratchDir packages;
    ProgramRun run = runProgram(SB_CPACK_COMMAND,
                                {"-G", "DEB", "--config", std::string(SB_BINARY_DIR) + "/CPackConfig.cmake",
                                 "-B", packages.path(), "-D", "CPACK_PACKAGING_INSTALL_PREFIX=/usr/local"});
    // The run must fail, its output must name the -DCMAKE_INSTALL_PREFIX=/usr way out, and no
    // package file may be left in the output folder.
    EXPECT_NE(run.exitCode, 0);
    EXPECT_NE((run.output + run.errors).find("-DCMAKE_INSTALL_PREFIX=/usr"), std::string::npos)
        << run.output << run.errors;
    EXPECT_TRUE(fs::is_empty(packages.path()));
}

} // namespace
