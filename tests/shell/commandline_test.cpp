/*
 * Tests parseLongOptions, which reads a command line into LongOptions, keeping the game's long
 * options (headless, seed, seats and the record, replay, stats and weapon files) apart from the
 * lobby's two-letter words, which go to options.lobby. It also tests applyLobbyOptions and
 * fillRequestedSeats, which copy those choices into the game's global state. The lobbyOptions
 * helper puts "sb" in front of the given words and reads them. The fixture tests reset the whole
 * game before and after each test, because those calls write into shared globals such as players,
 * savedSettings, networkGame and matchSettings.
 */
#include "game/base/matchdata.h"
#include "game/shell/commandline.h"
#include "net/net.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/wholegame.h"
#include "common/generateddata.h"

#include <gtest/gtest.h>
#include <sstream>
#include <string>

namespace {

// The words exactly as the lobby starts the game with them.
const std::vector<std::string> lobbyWords = {"--lobby", "-pp1", "-ip10.0.0.5", "-po8005", "-cwNo",
                                             "-gnFriday", "-pnAnn Lee", "-wfmy.wep", "-fs1",
                                             "-mu0", "-so1", "-pi17"};

// The lobby's options of a command line (argv[0] left out); a failed read fails the test.
LobbyOptions lobbyOptions(const std::vector<std::string>& words)
{
    // Every run in these tests starts with "sb" as argv[0]. The helper adds it so that callers
    // pass only the lobby's words.
    std::vector<std::string> args{"sb"};
    args.insert(args.end(), words.begin(), words.end());
    LongOptions options;
    std::string error;
    // EXPECT rather than ASSERT lets the helper still return options.lobby after a failed read, so
    // the calling test goes on checking fields.
    EXPECT_TRUE(parseLongOptions(args, &options, &error)) << error;
    return options.lobby;
}

// Traces lobbyWords through the reader: the address, game name, lobby number 17, base port 8005,
// full screen, music 0 and sound 1 each land in their field. With no "-uk" word among them, the
// user key stays empty.
TEST(CommandLine, ReadsEveryOptionOfTheLobbysWords)
{
    LobbyOptions options = lobbyOptions(lobbyWords);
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
    EXPECT_STREQ(options.userKey, "");
}

TEST(CommandLine, EachOptionIsAWordOfItsOwn)
{
    // A name or address holding another option's letters sets nothing else.
    LobbyOptions options = lobbyOptions({"-pnx -fs1 -pp -po9 -mu1", "-ipa-fs1-pp-po9.lan", "-mu0"});
    // An option code is recognised only at the start of a word, so the whole rest of the first
    // word becomes the name. The "-fs1", "-pp" and "-po9" inside it set nothing.
    EXPECT_STREQ(options.playerName, "x -fs1 -pp -po9 -mu1");
    EXPECT_STREQ(options.serverAddress, "a-fs1-pp-po9.lan");
    EXPECT_FALSE(options.fullScreenOn);
    EXPECT_FALSE(options.creator);
    EXPECT_FALSE(options.hasBasePort);
    EXPECT_EQ(options.musicOn, 0);
    // With no "-so" word, soundOn keeps -1, its unset value. musicOn is 0 from the separate "-mu0"
    // word.
    EXPECT_EQ(options.soundOn, -1);
}

// Only the first character after the code counts. "-fs11" and "-mu10" read as 1, while "-mu2",
// "-soY" and "-fsx" read as 0, like any character other than '1'. "-so" with nothing after it
// gives 0, whereas an absent "-mu" leaves -1.
TEST(CommandLine, SwitchesTakeOnlyTheCharacterAfterThem)
{
    struct Case {
        std::vector<std::string> words;
        bool fullScreenOn;
        int32_t musicOn;
        int32_t soundOn;
    };
    const Case cases[] = {
        {{"-pnA", "-fs1", "-mu1", "-so1"}, true, 1, 1},
        {{"-pnA", "-fs0", "-mu0", "-so0"}, false, 0, 0},
        {{"-pnA", "-fsx", "-mu2", "-soY"}, false, 0, 0},
        {{"-pnA", "-fs11", "-mu10"}, true, 1, -1},
        {{"-pnA", "-so"}, false, -1, 0},  // nothing after the option
    };
    for (const Case& c : cases) {
        LobbyOptions options = lobbyOptions(c.words);
        // The failure message names the last word of the case, so a failing row can be found.
        EXPECT_EQ(options.fullScreenOn, c.fullScreenOn) << c.words.back();
        EXPECT_EQ(options.musicOn, c.musicOn) << c.words.back();
        EXPECT_EQ(options.soundOn, c.soundOn) << c.words.back();
    }
}

// A 40-character name is cut to 31 characters, and the 100-character game name and lobby number
// are cut to 63. An address of 63 characters passes whole.
TEST(CommandLine, ValuesAreCutToTheirFieldsButAnAddressIsNever)
{
    const std::string longName(40, 'N');
    const std::string longText(100, 'x');
    LobbyOptions options = lobbyOptions({"-pn" + longName, "-gn" + longText, "-pi" + longText,
                                         "-ip" + std::string(63, 'a')});
    EXPECT_EQ(std::string(options.playerName), std::string(31, 'N'));
    EXPECT_EQ(std::string(options.serverAddress), std::string(63, 'a'));
    EXPECT_EQ(std::string(options.gameName), std::string(63, 'x'));
    EXPECT_EQ(std::string(options.lobbyPlayerNumber), std::string(63, 'x'));

    // One more character of address is not cut: the whole read fails, with an error naming the
    // 63-character limit.
    LongOptions refused;
    std::string error;
    EXPECT_FALSE(parseLongOptions({"sb", "-pnA", "-ip" + std::string(64, 'a')}, &refused, &error));
    EXPECT_EQ(error, "-ip: the server address is longer than 63 characters");
}

// Only exactly 32 characters of 0-9 and a-f are taken. Uppercase hex, 33 digits, 31 digits, 31
// digits plus a 'g', and an empty value all leave userKey empty while the read itself still
// succeeds.
TEST(CommandLine, TheUserKeyIsTakenOnlyAsThirtyTwoLowercaseHexDigits)
{
    const std::string key = "0123456789abcdef0123456789abcdef";
    EXPECT_STREQ(lobbyOptions({"-pnA", "-uk" + key}).userKey, key.c_str());
    for (const std::string& bad : {std::string("0123456789ABCDEF0123456789ABCDEF"), key + "0",
                                   key.substr(1), key.substr(1) + "g", std::string()})
        EXPECT_STREQ(lobbyOptions({"-pnA", "-uk" + bad}).userKey, "") << bad;
}

// Unlike "-fs", "-wa" needs exactly "1" after it. An empty value, "0", "11" and " 1" all leave
// watching false.
TEST(CommandLine, OnlyWaOneWatches)
{
    EXPECT_TRUE(lobbyOptions({"-pnA", "-wa1"}).watching);
    for (const char* other : {"-wa", "-wa0", "-wa11", "-wa 1"})
        EXPECT_FALSE(lobbyOptions({"-pnA", other}).watching) << other;
}

// A space may come before the port number. A quote, 0, 70000, a number too big for 32 bits and an
// empty value leave hasBasePort false without failing the read.
TEST(CommandLine, BasePortMustBeAPortNumber)
{
    struct Case {
        const char* word;
        bool taken;
        int32_t port;
    };
    const Case cases[] = {
        {"-po8010", true, 8010},
        {"-po 8011", true, 8011},
        {"-po\"", false, 0},
        {"-po0", false, 0},
        {"-po70000", false, 0},
        {"-po99999999999999999999", false, 0},
        {"-po", false, 0},
    };
    for (const Case& c : cases) {
        LobbyOptions options = lobbyOptions({"-pnA", c.word});
        EXPECT_EQ(options.hasBasePort, c.taken) << c.word;
        // basePort is compared only for taken ports; for refused ones its value is left unchecked.
        if (c.taken) {
            EXPECT_EQ(options.basePort, c.port) << c.word;
        }
    }
}

// After "--lobby", any long option, stray word, empty word or unknown "-x1" is refused. "--lobby"
// itself counts only right after argv[0]. A repeated "-pn" or "-ip" is refused with or without it,
// and every refusal comes with an error text.
TEST(CommandLine, StartedByTheLobbyOnlyTheLobbysOptionsAreTaken)
{
    const std::vector<std::vector<std::string>> refused = {
        {"sb", "--lobby", "-pnA", "--record", ".bashrc"},
        {"sb", "--lobby", "--record=.bashrc", "-pnA"},
        {"sb", "--lobby", "-pnA", "--headless"},
        {"sb", "--lobby", "-pnA", "--input", "x"},
        {"sb", "--lobby", "-pnA", "sb.exe"},
        {"sb", "--lobby", "-pnA", "--lobby"},
        {"sb", "--lobby", "-pnA", ""},
        {"sb", "--lobby", "-pnA", "-x1"},
        {"sb", "-pnA", "--lobby"},
        {"sb", "-pnA", "hello"},
        {"sb", "-pnA", "-pnB"},
        {"sb", "--lobby", "-ip1.2.3.4", "-pnA", "-ip5.6.7.8"},
    };
    for (const auto& args : refused) {
        LongOptions options;
        std::string error;
        EXPECT_FALSE(parseLongOptions(args, &options, &error)) << args.back();
        EXPECT_FALSE(error.empty());
    }
    LongOptions options;
    std::string error;
    ASSERT_FALSE(parseLongOptions({"sb", "--lobby", "-pnA", "--record", ".bashrc"}, &options, &error));
    // The error quotes the first word the lobby mode refuses.
    EXPECT_EQ(error, "started with --lobby, sb takes only the lobby's options, not \"--record\"");
    std::vector<std::string> lobbyArgs{"sb"};
    lobbyArgs.insert(lobbyArgs.end(), lobbyWords.begin(), lobbyWords.end());
    // The lobby's own full word list passes in lobby mode and marks startedByLobby.
    EXPECT_TRUE(parseLongOptions(lobbyArgs, &options, &error)) << error;
    EXPECT_TRUE(options.startedByLobby);
}

// One table makes both the usage and the parser: an option the usage lists is one sb takes.
TEST(CommandLine, EveryOptionTheUsageListsIsOneTheCommandLineTakes)
{
    std::istringstream lines(usageText());
    std::string line;
    int listed = 0;
    while (std::getline(lines, line)) {
        // Only lines starting with two spaces and "--" name an option. The name is the text from
        // the third character up to the next space.
        if (line.rfind("  --", 0) != 0)
            continue;
        const std::string name = line.substr(2, line.find(' ', 2) - 2);
        LongOptions options;
        std::string error;
        // The result is ignored because a listed option may still fail for lack of a value. Only
        // an "unknown option" error counts against the usage.
        parseLongOptions({"sb", name}, &options, &error);
        EXPECT_EQ(error.find("unknown option"), std::string::npos) << name;
        ++listed;
    }
    // The count pins the usage at 16 listed options, so adding or removing one means changing this
    // number.
    EXPECT_EQ(listed, 16);
}

// Seat 0 takes the standard weapons from the generated archive.
class LobbyStart : public GeneratedDataTest {
protected:
    void SetUp() override
    {
        // The generated data is set up first, then resetWholeGame clears the shared game state the
        // test will write.
        GeneratedDataTest::SetUp();
        resetWholeGame();
    }
    void TearDown() override
    {
        // Resetting again keeps this test's writes to globals from reaching later tests.
        resetWholeGame();
    }
};

// Adds a valid user key to the lobby words. It checks that seat 0 becomes a human named "Ann Lee"
// with score 0, that each option reaches its global, that portSpread becomes 1, and that
// playerCount stays 0.
TEST_F(LobbyStart, FillsSeatZeroAndTheSettings)
{
    std::vector<std::string> words = lobbyWords;
    words.push_back("-uk0123456789abcdef0123456789abcdef");
    applyLobbyOptions(lobbyOptions(words));
    EXPECT_STREQ(players[0].name, "Ann Lee");
    EXPECT_EQ(players[0].type, playerHuman);
    EXPECT_EQ(players[0].totalScore, 0);
    EXPECT_STREQ(savedSettings.playerName, "Ann Lee");
    EXPECT_STREQ(savedSettings.serverAddress, "10.0.0.5");
    EXPECT_STREQ(networkGame.gameName, "Friday");
    EXPECT_STREQ(networkGame.lobbyPlayerNumber, "17");
    EXPECT_STREQ(networkGame.userKey, "0123456789abcdef0123456789abcdef");
    EXPECT_EQ(networkGame.basePort, 8005);
    EXPECT_EQ(networkGame.creatorFlag, 1);
    EXPECT_EQ(commandLineChoices.internetStart, 1);
    EXPECT_EQ(matchSettings.musicOn, 0);
    EXPECT_EQ(matchSettings.soundOn, 1);
    EXPECT_EQ(matchSettings.fullScreen, 1);
    EXPECT_EQ(savedSettings.portSpread, 1);
    EXPECT_EQ(matchState.currentPlayer, 0);
    EXPECT_EQ(matchState.playerCount, 0);
}

TEST_F(LobbyStart, FullScreenZeroKeepsTheStoredSetting)
{
    // "-fs0" never turns full screen off: both stored values, 0 and 1, survive the call.
    for (int32_t stored : {0, 1}) {
        matchSettings.fullScreen = stored;
        applyLobbyOptions(lobbyOptions({"-pnA", "-fs0"}));
        EXPECT_EQ(matchSettings.fullScreen, stored);
    }
}

// Without "-pn", applyLobbyOptions leaves every checked global at its reset value. That is the
// default address, full screen 0, music 1, base port 8001, the same port spread and internetStart
// 0.
TEST_F(LobbyStart, OptionsWithoutPlayerNameChangeNothing)
{
    const int32_t spread = savedSettings.portSpread;
    applyLobbyOptions(lobbyOptions({"-ip10.9.9.9", "-fs1", "-mu0", "-po9000"}));
    EXPECT_STREQ(savedSettings.serverAddress, defaultServerAddress);
    EXPECT_EQ(matchSettings.fullScreen, 0);
    EXPECT_EQ(matchSettings.musicOn, 1);
    EXPECT_EQ(networkGame.basePort, 8001);
    EXPECT_EQ(savedSettings.portSpread, spread);
    EXPECT_EQ(commandLineChoices.internetStart, 0);
}

using RequestedSeats = LobbyStart;

TEST_F(RequestedSeats, UnnamedSeatsTakeTheSetupDialogsNames)
{
    // fillRequestedSeats sets playerCount to the number of seats. A human seat with no name gets
    // "PLAYER" plus its 1-based seat number, and a named seat keeps its name.
    fillRequestedSeats({{playerHuman, ""}, {playerKiller, "Kim"}, {playerHuman, ""}, {playerDumb, ""}});
    EXPECT_EQ(matchState.playerCount, 4);
    EXPECT_STREQ(players[0].name, "PLAYER1");
    EXPECT_STREQ(players[1].name, "Kim");
    EXPECT_STREQ(players[2].name, "PLAYER3");
    EXPECT_EQ(players[3].type, playerDumb);
    // A computer seat gets neither an empty name nor the "PLAYER4" form.
    EXPECT_STRNE(players[3].name, "") << "a computer draws its name from Names.CFG";
    EXPECT_STRNE(players[3].name, "PLAYER4");
}

TEST(LongOptions, TakesOursAndPassesTheLobbysOptionsOn)
{
    // Without "--lobby", long options and lobby words may be mixed in any order. A seat written
    // without ":name", such as "killer", gets an empty name.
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
    EXPECT_FALSE(options.startedByLobby);
    EXPECT_STREQ(options.lobby.playerName, "Ann Lee");
    EXPECT_STREQ(options.lobby.serverAddress, "1.2.3.4");
    EXPECT_STREQ(options.lobby.lobbyPlayerNumber, "3");
}

TEST(LongOptions, TakesTheFilesOfRecordsReplaysStatisticsAndWeapons)
{
    // Both "--opt value" and "--opt=value" are read, and a value may hold spaces. The word after
    // "--wep" is taken as its value even when it starts with "--".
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
    EXPECT_FALSE(options.lobby.internetStart);
}

TEST(LongOptions, RefusesBadOptionsAndValues)
{
    // The 31-character name is refused and the 30-character one accepted, which puts the limit on
    // seat names at 30.
    const std::string name30(30, 'a');
    const std::string name31(31, 'a');
    // Refused runs include: an unknown option, a value given to a flag, a seed that is missing,
    // not a number, negative or above 32 bits, and a single seat. Also refused are an unknown or
    // capitalised seat type, an empty entry or name, eleven seats, a remote seat, empty file
    // names, and a missing or negative random count.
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
    // Runs just inside the limits pass: the largest 32-bit seed, a 30-character name, and ten
    // seats whose last name holds a space.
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
