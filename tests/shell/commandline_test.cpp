#include "game/match/records.h"
#include "game/shell/commandline.h"
#include "game/shell/settingsfiles.h"
#include "common/generateddata.h"

#include <gtest/gtest.h>
#include <string>

namespace {

// The line exactly as the lobby writes it (trailing blank included).
const std::string lobbyLine = "-pp1 -ip10.0.0.5 -po8005 -cwNo -gnFriday \"-pnAnn Lee\" "
                              "\"-wfmy.wep\" \"-fs1\" \"-mu0\" \"-so1\" \"-pi17\" ";

TEST(CommandLine, ReadsEveryOptionOfTheLobbysLine)
{
    LobbyOptions options = scanLobbyOptions(lobbyLine);
    EXPECT_TRUE(options.internetStart);
    EXPECT_STREQ(options.playerName, "Ann Lee");
    EXPECT_STREQ(options.serverAddress, "10.0.0.5");
    EXPECT_STREQ(options.gameName, "Friday");
    EXPECT_STREQ(options.lobbyPlayerNumber, "17");
    EXPECT_TRUE(options.hasBasePort);
    EXPECT_EQ(options.basePort, 8005);
    EXPECT_TRUE(options.fullScreenOn);
    EXPECT_EQ(options.musicOn, 0);
    EXPECT_EQ(options.soundOn, 1);
    EXPECT_TRUE(options.creator);
}

TEST(CommandLine, WithoutPlayerNameEveryOtherOptionIsIgnored)
{
    LobbyOptions options = scanLobbyOptions("-pp1 -ip10.0.0.5 -po8005 -gnFriday \"-fs1\" \"-mu0\"");
    EXPECT_FALSE(options.internetStart);
    EXPECT_FALSE(options.hasServerAddress);
    EXPECT_FALSE(options.hasGameName);
    EXPECT_FALSE(options.hasBasePort);
    EXPECT_FALSE(options.fullScreenOn);
    EXPECT_EQ(options.musicOn, -1);
    EXPECT_FALSE(options.creator);
}

TEST(CommandLine, SwitchesTakeOnlyTheCharacterAfterThem)
{
    struct Case {
        const char* line;
        bool fullScreenOn;
        int32_t musicOn;
        int32_t soundOn;
    };
    const Case cases[] = {
        {"\"-pnA\" -fs1 -mu1 -so1", true, 1, 1},
        {"\"-pnA\" -fs0 -mu0 -so0", false, 0, 0},
        {"\"-pnA\" -fsx -mu2 -soY", false, 0, 0},
        {"\"-pnA\" -fs11 -mu10", true, 1, -1},
        {"\"-pnA\" -so", false, -1, 0},  // nothing after the option at the end of the line
    };
    for (const Case& c : cases) {
        LobbyOptions options = scanLobbyOptions(c.line);
        EXPECT_EQ(options.fullScreenOn, c.fullScreenOn) << c.line;
        EXPECT_EQ(options.musicOn, c.musicOn) << c.line;
        EXPECT_EQ(options.soundOn, c.soundOn) << c.line;
    }
}

TEST(CommandLine, UnterminatedValuesStopAtTheEndOfTheLine)
{
    LobbyOptions options = scanLobbyOptions("-gnLast -pi42 -ip192.168.1.9 -pnBob");
    EXPECT_STREQ(options.playerName, "Bob");
    EXPECT_STREQ(options.lobbyPlayerNumber, "42 -ip192.168.1.9 -pnBob");
    EXPECT_STREQ(options.serverAddress, "192.168.1.9");
    EXPECT_STREQ(options.gameName, "Last");

    LobbyOptions empty = scanLobbyOptions("-ip -gn -pn");
    EXPECT_STREQ(empty.playerName, "");
    EXPECT_STREQ(empty.serverAddress, "");
    EXPECT_STREQ(empty.gameName, "");
}

TEST(CommandLine, OverlongValuesAreCutToTheirFields)
{
    const std::string longName(40, 'N');
    const std::string longText(100, 'x');
    LobbyOptions options = scanLobbyOptions("\"-pn" + longName + "\" -ip" + longText + " -gn"
                                            + longText + " \"-pi" + longText);
    EXPECT_EQ(std::string(options.playerName), std::string(31, 'N'));
    EXPECT_EQ(std::string(options.serverAddress), std::string(63, 'x'));
    EXPECT_EQ(std::string(options.gameName), std::string(63, 'x'));
    EXPECT_EQ(std::string(options.lobbyPlayerNumber), std::string(63, 'x'));
}

TEST(CommandLine, BasePortMustBeAPortNumber)
{
    struct Case {
        const char* line;
        bool taken;
        int32_t port;
    };
    const Case cases[] = {
        {"\"-pnA\" -po8010", true, 8010},
        {"\"-pnA\" -po 8011", true, 8011},
        {"\"-pnA\" -po\"", false, 0},
        {"\"-pnA\" -po0", false, 0},
        {"\"-pnA\" -po70000", false, 0},
        {"\"-pnA\" -po99999999999999999999", false, 0},
        {"\"-pnA\" -po", false, 0},
    };
    for (const Case& c : cases) {
        LobbyOptions options = scanLobbyOptions(c.line);
        EXPECT_EQ(options.hasBasePort, c.taken) << c.line;
        if (c.taken) {
            EXPECT_EQ(options.basePort, c.port) << c.line;
        }
    }
}

// Seat 0 takes the standard weapons from the generated archive.
class LobbyStart : public GeneratedDataTest {
protected:
    void SetUp() override
    {
        GeneratedDataTest::SetUp();
        resetMatchRecords();
        resetSettings();
        resetCommandLine();
    }
    void TearDown() override
    {
        resetMatchRecords();
        resetSettings();
        resetCommandLine();
    }
};

TEST_F(LobbyStart, FillsSeatZeroAndTheSettings)
{
    applyLobbyOptions(scanLobbyOptions(lobbyLine));
    EXPECT_STREQ(players[0].name, "Ann Lee");
    EXPECT_EQ(players[0].type, playerHuman);
    EXPECT_EQ(players[0].totalScore, 0);
    EXPECT_STREQ(playerName, "Ann Lee");
    EXPECT_STREQ(serverAddress, "10.0.0.5");
    EXPECT_STREQ(gameName, "Friday");
    EXPECT_STREQ(lobbyPlayerNumber, "17");
    EXPECT_EQ(basePort, 8005);
    EXPECT_EQ(creatorFlag, 1);
    EXPECT_EQ(internetStart, 1);
    EXPECT_EQ(musicOn, 0);
    EXPECT_EQ(soundOn, 1);
    EXPECT_EQ(fullScreen, 1);
    EXPECT_EQ(portSpread, 1);
    EXPECT_EQ(currentPlayer, 0);
    EXPECT_EQ(playerCount, 0);
}

TEST_F(LobbyStart, FullScreenZeroKeepsTheStoredSetting)
{
    for (int32_t stored : {0, 1}) {
        fullScreen = stored;
        applyLobbyOptions(scanLobbyOptions("\"-pnA\" \"-fs0\""));
        EXPECT_EQ(fullScreen, stored);
    }
}

TEST_F(LobbyStart, OptionsWithoutPlayerNameChangeNothing)
{
    const int32_t spread = portSpread;
    applyLobbyOptions(scanLobbyOptions("-ip10.9.9.9 \"-fs1\" \"-mu0\" -po9000"));
    EXPECT_STREQ(serverAddress, defaultServerAddress);
    EXPECT_EQ(fullScreen, 0);
    EXPECT_EQ(musicOn, 1);
    EXPECT_EQ(basePort, 8001);
    EXPECT_EQ(portSpread, spread);
    EXPECT_EQ(internetStart, 0);
}

using RequestedSeats = LobbyStart;

TEST_F(RequestedSeats, UnnamedSeatsTakeTheSetupDialogsNames)
{
    fillRequestedSeats({{playerHuman, ""}, {playerKiller, "Kim"}, {playerHuman, ""}, {playerDumb, ""}});
    EXPECT_EQ(playerCount, 4);
    EXPECT_STREQ(players[0].name, "PLAYER1");
    EXPECT_STREQ(players[1].name, "Kim");
    EXPECT_STREQ(players[2].name, "PLAYER3");
    EXPECT_EQ(players[3].type, playerDumb);
    EXPECT_STRNE(players[3].name, "") << "a computer draws its name from Names.CFG";
    EXPECT_STRNE(players[3].name, "PLAYER4");
}

TEST(LongOptions, TakesOursAndPassesTheLobbysOptionsOn)
{
    LongOptions options;
    std::string error;
    ASSERT_TRUE(parseLongOptions({"sb", "-pp1", "--headless", "-ip1.2.3.4", "--seed", "7",
                                  "-pnAnn Lee", "--players=human:Ann,killer", "-fs1", "-pi3"},
                                 &options, &error))
        << error;
    EXPECT_TRUE(options.headless);
    EXPECT_TRUE(options.hasSeed);
    EXPECT_EQ(options.seed, 7u);
    ASSERT_EQ(options.seats.size(), 2u);
    EXPECT_EQ(options.seats[0].type, playerHuman);
    EXPECT_EQ(options.seats[0].name, "Ann");
    EXPECT_EQ(options.seats[1].type, playerKiller);
    EXPECT_EQ(options.seats[1].name, "");
    // Split by the launcher's shell rules and joined again, the line scans as the lobby wrote it.
    EXPECT_EQ(options.lobbyLine, "-pp1 -ip1.2.3.4 \"-pnAnn Lee\" -fs1 \"-pi3\"");
    LobbyOptions lobby = scanLobbyOptions(options.lobbyLine);
    EXPECT_STREQ(lobby.playerName, "Ann Lee");
    EXPECT_STREQ(lobby.serverAddress, "1.2.3.4");
    EXPECT_STREQ(lobby.lobbyPlayerNumber, "3");
}

TEST(LongOptions, TakesTheFilesOfRecordsReplaysStatisticsAndWeapons)
{
    LongOptions options;
    std::string error;
    ASSERT_TRUE(parseLongOptions({"sb", "--record", "a b.rec", "--replay=b.rec", "--stats", "c.tsv",
                                  "--wep", "--d.wep"},
                                 &options, &error))
        << error;
    EXPECT_EQ(options.recordPath, "a b.rec");
    EXPECT_EQ(options.replayPath, "b.rec");
    EXPECT_EQ(options.statsPath, "c.tsv");
    EXPECT_EQ(options.weaponFile, "--d.wep");
    EXPECT_EQ(options.lobbyLine, "");
}

TEST(LongOptions, RefusesBadOptionsAndValues)
{
    const std::string name30(30, 'a');
    const std::string name31(31, 'a');
    const std::vector<std::vector<std::string>> badRuns = {
        {"sb", "--bogus"},
        {"sb", "--headless=1"},
        {"sb", "--seed"},
        {"sb", "--seed", "seven"},
        {"sb", "--seed", "-1"},
        {"sb", "--seed", "4294967296"},
        {"sb", "--players"},
        {"sb", "--players", "human:Ann"},
        {"sb", "--players", "human:Ann,wizard"},
        {"sb", "--players", "human:Ann,Human:Bob"},
        {"sb", "--players", "human:Ann,"},
        {"sb", "--players", "human:,dumb"},
        {"sb", "--players", "human:" + name31 + ",dumb"},
        {"sb", "--players", "dumb,dumb,dumb,dumb,dumb,dumb,dumb,dumb,dumb,dumb,dumb"},
        {"sb", "--players", "remote,dumb"},  // remote seats come only from the network
        {"sb", "--record"},
        {"sb", "--stats="},
        {"sb", "--replay", ""},
        {"sb", "--wep=", "--headless"},
        {"sb", "--input-random"},
        {"sb", "--input-random", "-3"},
    };
    for (const auto& args : badRuns) {
        LongOptions options;
        std::string error;
        EXPECT_FALSE(parseLongOptions(args, &options, &error)) << args.back();
        EXPECT_FALSE(error.empty()) << args.back();
    }
    LongOptions options;
    std::string error;
    EXPECT_TRUE(parseLongOptions({"sb", "--seed", "4294967295", "--players",
                                  "human:" + name30 + ",dumb,dumb,dumb,dumb,dumb,dumb,dumb,"
                                  "dumb,average:Al Smart"},
                                 &options, &error))
        << error;
    EXPECT_EQ(options.seed, 4294967295u);
    ASSERT_EQ(options.seats.size(), 10u);
    EXPECT_EQ(options.seats[9].type, playerAverage);
    EXPECT_EQ(options.seats[9].name, "Al Smart");
}

}
