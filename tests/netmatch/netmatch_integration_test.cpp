// Whole network matches through the real relay: a lobby client announces a two-round game, and
// headless game instances, started with the command line the lobby builds, join it and play it
// through the relay, with the computer at their seats or a person's input from a script.
#include "common/runningprogram.h"
#include "common/testenv.h"
#include "net/netconnection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace {

#ifdef SKYRELAY_EXE

constexpr int matchTimeoutMs = 240000;

// The lines every instance must print alike: the results screens, every seat's money and
// points, and the standings. The match line holds each instance's own frames and time.
std::string sharedResults(const std::string& output)
{
    std::istringstream lines(output);
    std::string line;
    std::string shared;
    while (std::getline(lines, line)) {
        if (line.rfind("match:", 0) != 0)
            shared += line + "\n";
    }
    return shared;
}

class NetMatchIntegration : public testing::Test {
protected:
    // A dropped player's seat is held for graceSeconds: a second unless a test is about
    // coming back, so that one who stays away is taken out while the others still play.
    explicit NetMatchIntegration(int graceSeconds = 1)
        : relay{SKYRELAY_EXE, {"--port", "0", "--command-rate", "1000000", "--grace-seconds", std::to_string(graceSeconds)}}
    {
    }

    void SetUp() override
    {
        port = relay.waitForPort();
        ASSERT_GT(port, 0) << relay.errors();
        gameName = "NetTest" + std::to_string(getpid());
        // What the lobby does when its user creates a game: the relay keeps the game's rules,
        // and the creator's instance is the one that names this lobby user's number.
        ASSERT_EQ(lobby.open(port, "127.0.0.1"), 1);
        ASSERT_EQ(lobby.connect("127.0.0.1"), 1);
        lobby.send("PNA tester");
        lobby.send("MODCHAT");
        // The number and the secret that proves the creator's instance to the relay.
        for (int tries = 0; tries < 500 && (lobbyNumber.empty() || userKey.empty()); ++tries) {
            const int result = lobby.receive();
            ASSERT_GE(result, 0) << relay.errors();
            const std::string message = result > 0 ? lobby.lastMessage() : "";
            if (message.rfind("/PN", 0) == 0)
                lobbyNumber = message.substr(3);
            else if (message.rfind("/UK", 0) == 0)
                userKey = message.substr(3);
            else if (result == 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        ASSERT_FALSE(lobbyNumber.empty());
        ASSERT_FALSE(userKey.empty());
    }

    // Two rounds of ships with ten points of health: any hit kills, so the computer's rounds
    // stay short whatever the playfield (at a hundred points, two bots firing their cheapest
    // weapon can miss each other for a thousand turns).
    void announce(int turnSeconds, int rounds = 2, int health = 10, int money = 2000)
    {
        lobby.send(("/NG 127.0.0.1 " + std::to_string(rounds) + " " + std::to_string(health) + " 8 " +
                    std::to_string(money) + " 15 " +
                    std::to_string(turnSeconds) + " 1 " + gameName).c_str());
    }

    // An instance with the lobby's command line (the creator's has -pp1 and announces the game)
    // and our options; the computer plays its seat unless extra gives an --input script.
    void start(const std::string& name, bool creator, const std::vector<std::string>& extra = {},
               int startWhen = 3)
    {
        folders.push_back(std::make_unique<ScratchDir>());
        std::vector<std::string> args = {"--headless"};
        if (std::find(extra.begin(), extra.end(), "--input") == extra.end())
            args.insert(args.end(), {"--autoplay", "killer"});
        if (creator) {
            if (!announced)
                announce(60);
            announced = true;
            args.insert(args.end(), {"--start-when", std::to_string(startWhen), "-pp1", "-uk" + userKey});
        }
        args.insert(args.end(), extra.begin(), extra.end());
        const std::string lobbyPlayer = creator ? lobbyNumber : std::to_string(100 + games.size());
        args.insert(args.end(), {"-ip127.0.0.1", "-po" + std::to_string(port), "-cwYes",
                                 "-gn" + gameName, "-pn" + name, "-wfdefault.wep", "-fs0", "-mu0",
                                 "-so0", "-pi" + lobbyPlayer});
        gameArgs[games.size()] = args;
        games.push_back(std::make_unique<RunningProgram>(
            SB_EXE, args, std::vector<std::string>{"SKYBURNS_CONFIG=" + folders.back()->path()}));
        ASSERT_TRUE(games.back()->started());
    }

    // Instance game started again as the player would, with the same command line and settings.
    void restart(size_t game)
    {
        folders.push_back(nullptr);
        std::swap(folders.back(), folders[game]);
        gameArgs[games.size()] = gameArgs[game];
        games.push_back(std::make_unique<RunningProgram>(
            SB_EXE, gameArgs[game], std::vector<std::string>{"SKYBURNS_CONFIG=" + folders.back()->path()}));
        ASSERT_TRUE(games.back()->started());
    }

    // A headless instance that watches the running match, with the command line the lobby's
    // Watch link builds.
    void startWatcher(const std::string& name)
    {
        folders.push_back(std::make_unique<ScratchDir>());
        games.push_back(std::make_unique<RunningProgram>(
            SB_EXE,
            std::vector<std::string>{"--headless", "-ip127.0.0.1", "-po" + std::to_string(port), "-cwYes",
                                     "-gn" + gameName, "-pn" + name, "-wfdefault.wep", "-fs0", "-mu0", "-so0",
                                     "-pi" + std::to_string(200 + games.size()), "-wa1"},
            std::vector<std::string>{"SKYBURNS_CONFIG=" + folders.back()->path()}));
        ASSERT_TRUE(games.back()->started());
    }

    void startThree(const std::vector<std::string>& lastExtra = {})
    {
        start("Ann", true);
        start("Bob", false);
        start("Cid", false, lastExtra);
    }

    // Waits for the instances from first on to end, each with status 0 and the final standings,
    // and returns their shared results, which must all be alike.
    std::string finishedAlike(size_t first, size_t count)
    {
        std::string results;
        for (size_t i = first; i < first + count; ++i) {
            RunningProgram& game = *games[i];
            EXPECT_EQ(game.waitForExit(matchTimeoutMs), 0) << game.errors();
            const std::string shared = sharedResults(game.output());
            EXPECT_NE(shared.find("FINAL STANDINGS:"), std::string::npos) << game.output();
            if (i == first)
                results = shared;
            else
                EXPECT_EQ(shared, results) << "instance " << i;
        }
        return results;
    }

    // A person at the creator's seat, played from script, against the computer at another.
    void startScriptedAgainstComputer(const std::string& script)
    {
        writeWholeFile(scripts.file("input.txt"), script);
        start("Ann", true, {"--input", scripts.file("input.txt")}, 2);
        start("Bob", false);
    }

    // Every command text the record of an instance holds, in order.
    std::vector<std::string> commandsOf(size_t game)
    {
        std::istringstream lines(recordOf(game));
        std::vector<std::string> commands;
        std::string line;
        while (std::getline(lines, line)) {
            if (line.rfind("command ", 0) == 0)
                commands.push_back(line.substr(line.find(' ', 8) + 1));
        }
        return commands;
    }

    // Whether a command that the instance applied holds text.
    bool appliedCommandHolds(size_t game, const std::string& text)
    {
        const std::vector<std::string> commands = commandsOf(game);
        return std::any_of(commands.begin(), commands.end(),
                           [&](const std::string& command) { return command.find(text) != std::string::npos; });
    }

    // The one record the game made in its records folder.
    std::string recordOf(size_t game)
    {
        std::error_code error;
        std::filesystem::directory_iterator records(folders[game]->file("records"), error);
        if (error || records == std::filesystem::directory_iterator())
            return {};
        const std::vector<unsigned char> bytes = readWholeFile(records->path().string());
        return std::string(bytes.begin(), bytes.end());
    }

    // Computer players without a window play far faster than people, whom the relay expects.
    RunningProgram relay;
    NetConnection lobby;
    int port = 0;
    std::string lobbyNumber;
    std::string userKey;
    std::string gameName;
    std::vector<std::unique_ptr<ScratchDir>> folders;
    std::vector<std::unique_ptr<RunningProgram>> games;
    std::map<size_t, std::vector<std::string>> gameArgs;  // by instance, as start made them
    bool announced = false;
    ScratchDir scripts;
};

bool hasCommand(const std::vector<std::string>& commands, const std::string& start)
{
    return std::any_of(commands.begin(), commands.end(),
                       [&](const std::string& command) { return command.rfind(start, 0) == 0; });
}

TEST_F(NetMatchIntegration, ThreeInstancesPlayOneMatchThroughTheRelay)
{
    startThree();
    const std::string results = finishedAlike(0, 3);
    EXPECT_NE(results.find("ROUND 2 RESULTS"), std::string::npos) << results;
    for (const auto& game : games)
        EXPECT_EQ(game->errors().find("desync"), std::string::npos) << game->errors();
}

// Killed and never started again: the seat waits out the grace time, then the relay takes it out.
TEST_F(NetMatchIntegration, AnInstanceKilledInTheMiddleIsTakenOutAndTheOthersFinish)
{
    // Rounds enough, and long enough, that the others still play when the grace time has
    // passed: at ten points of health the computers can play out five rounds within it.
    announce(60, 10, 100);
    announced = true;
    startThree();
    // Between the rounds, so that the others meet his seat again in the next one.
    ASSERT_TRUE(games[2]->waitForOutput("ROUND 1 RESULTS", matchTimeoutMs)) << games[2]->errors();
    games[2]->kill();
    finishedAlike(0, 2);
    for (size_t i = 0; i < 2; ++i) {
        const std::string record = recordOf(i);
        EXPECT_LT(record.find(" AWY"), record.find(" KIL")) << "the relay told of the drop, then of the kill";
        EXPECT_NE(record.find(" KIL"), std::string::npos) << record;
    }
}

class NetRejoinIntegration : public NetMatchIntegration {
protected:
    NetRejoinIntegration() : NetMatchIntegration(120) {}

    // The seat the relay gave instance game, from the secret it keeps in its settings folder.
    std::pair<std::string, std::string> keptSeat(size_t game)
    {
        const std::vector<unsigned char> bytes = readWholeFile(folders[game]->file("seat.txt"));
        std::istringstream fields(std::string(bytes.begin(), bytes.end()));
        std::string relayHost, relayPort, name, seat, secret;
        fields >> relayHost >> relayPort >> name >> seat >> secret;
        return {seat, secret};
    }
};

// Killed in the middle and started again within the grace time: a stranger cannot take the
// seat meanwhile, the player's own instance takes it back, catches up from the relay's log and
// plays on, and every instance ends with the same results and no desync.
TEST_F(NetRejoinIntegration, AnInstanceKilledAndStartedAgainTakesItsSeatBack)
{
    // Rounds enough that the others still play when the restarted instance has caught up.
    announce(60, 10);
    announced = true;
    startThree();
    ASSERT_TRUE(games[2]->waitForOutput("ROUND 1 RESULTS", matchTimeoutMs)) << games[2]->errors();
    const auto [seat, secret] = keptSeat(2);
    ASSERT_EQ(secret.size(), 32u) << seat;
    games[2]->kill();
    ASSERT_TRUE(relay.waitForError("is held 120 seconds", 20000)) << relay.errors();

    NetConnection stranger;
    ASSERT_EQ(stranger.open(port, "127.0.0.1"), 1);
    ASSERT_EQ(stranger.connect("127.0.0.1"), 1);
    const std::string wrong = std::string(secret.rbegin(), secret.rend());
    stranger.send(("CLM" + gameName + " " + seat + " " + wrong).c_str());
    std::string answer;
    for (int tries = 0; tries < 500 && answer.empty(); ++tries) {
        if (stranger.receive() > 0)
            answer = stranger.lastMessage();
        else
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    EXPECT_EQ(answer, "NOC");
    EXPECT_TRUE(relay.waitForError("claimed a seat without its secret", 20000)) << relay.errors();

    restart(2);
    EXPECT_TRUE(relay.waitForError("came back to seat " + seat, 20000)) << relay.errors();
    const std::string results = finishedAlike(0, 2);
    RunningProgram& back = *games[3];
    EXPECT_EQ(back.waitForExit(matchTimeoutMs), 0) << back.errors();
    EXPECT_EQ(sharedResults(back.output()), results);
    EXPECT_NE(back.errors().find("caught up with the match"), std::string::npos) << back.errors();
    EXPECT_LT(back.errors().find("caught up with the match"), back.errors().find("back in the match; this seat plays again"))
        << back.errors();
    for (const auto& game : {games[0].get(), games[1].get(), games[3].get()})
        EXPECT_EQ(game->errors().find("desync"), std::string::npos) << game->errors();
    for (size_t i = 0; i < 2; ++i) {
        const std::string record = recordOf(i);
        EXPECT_NE(record.find(" BAK" + seat), std::string::npos) << record;
        EXPECT_EQ(record.find(" KIL"), std::string::npos) << record;
    }
    EXPECT_FALSE(std::filesystem::exists(folders[3]->file("seat.txt"))) << "forgotten at the match's end";
}

TEST_F(NetMatchIntegration, AWorldMadeToDifferIsReportedAtThatShot)
{
    startThree({"--desync-test", "2"});
    for (size_t i = 0; i < 2; ++i) {
        RunningProgram& game = *games[i];
        EXPECT_TRUE(game.waitForError("sb: desync after shot 2: seat ", matchTimeoutMs))
            << game.errors();
        EXPECT_NE(game.errors().find("(Cid) has world hash"), std::string::npos) << game.errors();
        EXPECT_FALSE(readWholeFile(folders[i]->file("desync-shot2.txt")).empty());
    }
    EXPECT_TRUE(games[2]->waitForError("sb: desync after shot 2: seat ", matchTimeoutMs));
}

// What a person does on the way to Fire: confirms the dial with a click and moves the mouse on
// at once; the dial must keep what was sent, not what the mouse did while it came back. The
// first turn buys a weapon and jumps, which pays it back on every instance alike. Each shot has
// its own quote, never the last one's; five rounds make enough shots to tell.
const char* const dialingPlayer =
    "wait any\nif defenses click\n"
    "wait idle\nclick button 2\nwait weapons\nmove 320 244\nwait frames 2\nclick\n"
    "wait idle\nclick button 5\n"
    "loop\n"
    "wait any\n"
    "if defenses click\n"
    "if idle click button 3\n"
    "and wait angle\nand move 300 240\nand wait frames 2\nand click\nand move 400 240\n"
    "and wait idle\nand click button 4\n"
    "and wait power\nand move 330 240\nand wait frames 2\nand click\nand move 200 240\n"
    "and wait idle\nand click button 6\n"
    "again\n";

TEST_F(NetMatchIntegration, APersonWhoBuysJumpsAndDialsPlaysTheSameMatchAsTheOthers)
{
    announce(60, 5);
    announced = true;
    startScriptedAgainstComputer(dialingPlayer);
    const std::string results = finishedAlike(0, 2);
    for (const auto& game : games)
        EXPECT_EQ(game->errors().find("desync"), std::string::npos) << game->errors();
    const std::vector<std::string> commands = commandsOf(0);
    EXPECT_EQ(commands, commandsOf(1));
    for (const char* made : {"WPD", "BLA", "ANG", "POW"})
        EXPECT_TRUE(hasCommand(commands, made)) << made << " was never made";
    std::vector<std::string> quotes;
    std::copy_if(commands.begin(), commands.end(), std::back_inserter(quotes),
                 [](const std::string& command) { return command.rfind("QUO", 0) == 0; });
    ASSERT_GE(quotes.size(), 3u);
    EXPECT_GT(std::set<std::string>(quotes.begin(), quotes.end()).size(), 1u)
        << "every shot said " << quotes.front();
}

// The defense choice runs out of time (SKI0) and the person then fires at once: when he moves
// first in a round, that turn must take his clicks, so the only turns he loses are the defense
// choices, one a round. Four rounds make it near certain that he moves first in one of them.
TEST_F(NetMatchIntegration, ADefenseChoiceThatRunsOutLeavesTheFirstTurnPlayable)
{
    announce(8, 4);
    announced = true;
    startScriptedAgainstComputer("loop\nwait idle\nclick button 6\nagain\n");
    finishedAlike(0, 2);
    const std::vector<std::string> commands = commandsOf(0);
    EXPECT_EQ(std::count(commands.begin(), commands.end(), "SKI0"), 4);
    EXPECT_TRUE(hasCommand(commands, "FIR0"));
}

// The end of a network match names the winner and only leaves, back to the lobby: the others
// may be gone already, so there is no playing again. A person answers it; here, his script.
TEST_F(NetMatchIntegration, TheEndOfANetworkMatchOnlyLeaves)
{
    announce(8, 1);
    announced = true;
    startScriptedAgainstComputer("loop\nwait any\nif idle click button 6\n"
                                 "if end print\nand key p\nand key escape\nagain\n");
    for (const auto& game : games)
        EXPECT_EQ(game->waitForExit(matchTimeoutMs), 0) << game->errors();
    const std::string& output = games[0]->output();
    EXPECT_NE(output.find("FINAL STANDINGS:"), std::string::npos) << output;
    // Printed at the end, where the script's keys then left.
    EXPECT_NE(output.find("input: Ann"), std::string::npos) << output;
    EXPECT_EQ(output.find("match:"), output.rfind("match:")) << "one match only\n" << output;
}

// A player who speaks for another seat (as a modified game could): every word of it is ignored
// alike on every instance, nothing of it is recorded, and the match plays on in step. The victim
// is a person who holds the angle dial for three seconds in her first turn, so the forged words
// surely arrive while her turn, not the forger's own, is being played. Her ship's hundred points
// of health, and no money to buy a heavy weapon with, make sure the Killer cannot take the round
// before she has a turn.
const char* const slowDialingPlayer =
    "wait any\nif defenses click\n"
    "wait idle\nclick button 3\nwait angle\nwait frames 150\nclick\nwait idle\nclick button 6\n"
    "loop\nwait any\nif defenses click\nif idle click button 6\nagain\n";

TEST_F(NetMatchIntegration, AnotherSeatsCommandsChangeNothingAnywhere)
{
    announce(15, 1, 100, 0);
    announced = true;
    writeWholeFile(scripts.file("input.txt"), slowDialingPlayer);
    start("Ann", true, {"--input", scripts.file("input.txt")});
    start("Bob", false);
    ASSERT_TRUE(relay.waitForError("(2 players)", 20000)) << relay.errors();
    NetConnection impostor;
    ASSERT_EQ(impostor.open(port, "127.0.0.1"), 1);
    ASSERT_EQ(impostor.connect("127.0.0.1"), 1);
    for (const std::string& message : {std::string("PNA Eve"), std::string("MRK"), "GNU" + gameName})
        impostor.send(message.c_str());
    // Ann's seat comes with her name; her angle dial opening is the moment to speak for her.
    // Meanwhile the impostor lets its own defense choice and turns pass, as a timed-out panel
    // does; every instance ignores that word at any other time.
    std::string victim;
    bool dialing = false;
    auto passed = std::chrono::steady_clock::now();
    const auto deadline = passed + std::chrono::seconds(120);
    while (!dialing && std::chrono::steady_clock::now() < deadline) {
        if (std::chrono::steady_clock::now() - passed > std::chrono::seconds(1)) {
            impostor.send("SKI0");
            passed = std::chrono::steady_clock::now();
        }
        const int result = impostor.receive();
        ASSERT_GE(result, 0) << relay.errors();
        if (result == 0) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            continue;
        }
        const std::string message = impostor.lastMessage();
        if (message.size() < 5 || message[0] != '@')
            continue;
        const std::string seat = message.substr(1, 1);
        const std::string word = message.substr(2);
        if (word.rfind("PNA" + seat + "  Ann", 0) == 0)
            victim = seat;
        dialing = !victim.empty() && seat == victim && word.rfind("ASL", 0) == 0;
    }
    ASSERT_TRUE(dialing) << "Ann's turn was never seen";
    const std::vector<std::string> forged = {
        "ANG77", "POW11", "DEF3", "WSL0", "QUOForged quote", "WPD P 0 W 1 T", "BLA0", "SKI0",
        "FIR0", "CHA" + victim + " forged chat", "PNA" + victim + "  Forger",
        "SYN1 0123456789abcdef " + victim,
    };
    for (const std::string& message : forged)
        impostor.send(message.c_str());
    impostor.close();

    finishedAlike(0, 2);
    for (size_t i = 0; i < 2; ++i) {
        for (const char* unique : {"QUOForged quote", "WPD P 0 W 1 T", "forged chat", "Forger"})
            EXPECT_FALSE(appliedCommandHolds(i, unique)) << unique;
        EXPECT_EQ(games[i]->errors().find("forged chat"), std::string::npos);
        EXPECT_EQ(games[i]->errors().find("desync"), std::string::npos) << games[i]->errors();
    }
}

// A watcher that comes in the middle catches up from the relay's log and ends with the players'
// results, its world agreeing after every shot; what a watcher sends beyond chat reaches nobody.
TEST_F(NetMatchIntegration, AWatcherWhoComesInTheMiddleEndsWithThePlayersResultsAndCommandsNothing)
{
    startThree();
    ASSERT_TRUE(games[0]->waitForOutput("ROUND 1 RESULTS", matchTimeoutMs)) << games[0]->errors();
    startWatcher("Eve");
    NetConnection forger;
    ASSERT_EQ(forger.open(port, "127.0.0.1"), 1);
    ASSERT_EQ(forger.connect("127.0.0.1"), 1);
    for (const std::string& message : {std::string("PNA Fay"), std::string("MRK"), "WAT" + gameName})
        forger.send(message.c_str());
    ASSERT_TRUE(relay.waitForError("watcher \"Fay\"", 20000)) << relay.errors();
    for (const char* message : {"ANG77", "POW11", "QUOForged quote", "WPD P 0 W 1 T", "SKI0", "FIR0", "BLA0",
                                "PNA0  Forger", "SYN1 0123456789abcdef 0", "KIL0", "CHA0 from the stands"})
        forger.send(message);
    ASSERT_TRUE(games[3]->waitForError("caught up with the match", matchTimeoutMs)) << games[3]->errors();

    const std::string results = finishedAlike(0, 4);
    EXPECT_NE(results.find("ROUND 2 RESULTS"), std::string::npos) << results;
    for (const auto& game : games)
        EXPECT_EQ(game->errors().find("desync"), std::string::npos) << game->errors();
    for (size_t i = 0; i < 3; ++i) {
        for (const char* unique : {"Forged quote", "WPD P 0 W 1 T", "Forger", "from the stands"})
            EXPECT_FALSE(appliedCommandHolds(i, unique)) << unique;
    }
    forger.close();
}

#else

TEST(NetMatchIntegration, NeedsTheRelay)
{
    GTEST_SKIP() << "skyrelay is not part of this build";
}

#endif

} // namespace
