// Whole network matches through the real relay: a lobby client announces a two-round game, and
// three headless game instances, started with the command line the lobby builds, join it and
// play it through the relay with the computer at their seats.
#include "common/runningprogram.h"
#include "common/testenv.h"
#include "net/netconnection.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <memory>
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
        // Two rounds of ships with ten points of health: any hit kills, so the computer's
        // rounds stay short whatever the playfield (at a hundred points, two bots firing
        // their cheapest weapon can miss each other for a thousand turns).
        lobby.send(("/NG 127.0.0.1 2 10 8 2000 15 60 1 " + gameName).c_str());
    }

    // An instance with the lobby's command line (the creator's has -pp1) and our options.
    void start(const std::string& name, bool creator, const std::vector<std::string>& extra = {})
    {
        folders.push_back(std::make_unique<ScratchDir>());
        std::vector<std::string> args = {"--headless", "--autoplay", "killer"};
        if (creator)
            args.insert(args.end(), {"--start-when", "3", "-pp1", "-uk" + userKey});
        args.insert(args.end(), extra.begin(), extra.end());
        const std::string lobbyPlayer = creator ? lobbyNumber : std::to_string(100 + games.size());
        args.insert(args.end(), {"-ip127.0.0.1", "-po" + std::to_string(port), "-cwYes",
                                 "-gn" + gameName, "-pn" + name, "-wfdefault.wep", "-fs0", "-mu0",
                                 "-so0", "-pi" + lobbyPlayer});
        games.push_back(std::make_unique<RunningProgram>(
            SB_EXE, args, std::vector<std::string>{"SKYBURNS_CONFIG=" + folders.back()->path()}));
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

    std::string recordOf(size_t game)
    {
        const std::vector<unsigned char> bytes =
            readWholeFile(folders[game]->file("network-match.rec"));
        return std::string(bytes.begin(), bytes.end());
    }

    // Computer players without a window play far faster than people, whom the relay expects.
    RunningProgram relay{SKYRELAY_EXE, {"--port", "0", "--command-rate", "1000000"}};
    NetConnection lobby;
    int port = 0;
    std::string lobbyNumber;
    std::string userKey;
    std::string gameName;
    std::vector<std::unique_ptr<ScratchDir>> folders;
    std::vector<std::unique_ptr<RunningProgram>> games;
};

TEST_F(NetMatchIntegration, ThreeInstancesPlayOneMatchThroughTheRelay)
{
    startThree();
    const std::string results = finishedAlike(0, 3);
    EXPECT_NE(results.find("ROUND 2 RESULTS"), std::string::npos) << results;
    for (const auto& game : games)
        EXPECT_EQ(game->errors().find("desync"), std::string::npos) << game->errors();
}

TEST_F(NetMatchIntegration, AnInstanceKilledInTheMiddleIsTakenOutAndTheOthersFinish)
{
    startThree();
    // Between the rounds, so that the others meet his seat again in the next one.
    ASSERT_TRUE(games[2]->waitForOutput("ROUND 1 RESULTS", matchTimeoutMs)) << games[2]->errors();
    games[2]->kill();
    finishedAlike(0, 2);
    for (size_t i = 0; i < 2; ++i)
        EXPECT_NE(recordOf(i).find(" KIL"), std::string::npos) << "the relay told of the kill";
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

#else

TEST(NetMatchIntegration, NeedsTheRelay)
{
    GTEST_SKIP() << "skyrelay is not part of this build";
}

#endif

} // namespace
