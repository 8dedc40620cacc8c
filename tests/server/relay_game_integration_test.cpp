#include "common/loopbacklistener.h"
#include "server/relayclient.h"

#include <sys/socket.h>
#include <unistd.h>

using Messages = std::vector<std::string>;

namespace {

// What an instance is sent when the match is assembled, its seat and the common seed aside.
Messages setupAfterSeed(const std::string& settings, int seats)
{
    Messages tail;
    size_t start = 0;
    while (start < settings.size()) {
        const size_t end = settings.find(' ', start);
        tail.push_back(settings.substr(start, end - start));
        start = end == std::string::npos ? settings.size() : end + 1;
    }
    tail.push_back("NUP" + std::to_string(seats));
    return tail;
}

struct MatchSetup {
    int seat = -1;
    std::string seed;
    Messages rest;
};

MatchSetup readSetup(RelayClient& player, int settingsCount)
{
    MatchSetup setup;
    std::string seat = player.next();
    while (seat.rfind("TT", 0) == 0)
        seat = player.next();
    if (seat.rfind("PLR", 0) == 0)
        setup.seat = std::stoi(seat.substr(3));
    setup.seed = player.next();
    // The seat's own secret comes between its seat and the seed.
    if (setup.seed.rfind("SEC", 0) == 0)
        setup.seed = player.next();
    for (int i = 0; i < settingsCount; ++i)
        setup.rest.push_back(player.next());
    return setup;
}

// Reads n messages; those that are not commands of the test ("C...") are left out.
Messages commandsSeen(RelayClient& player, size_t count)
{
    Messages seen;
    while (seen.size() < count) {
        const std::string message = player.next();
        if (message.empty() || message == closedMark)
            break;
        if (message[0] == 'C')
            seen.push_back(message);
    }
    return seen;
}

}

TEST(RelayGameIntegration, ThreePlayersGatherStartAndShareOneOrder)
{
    Relay relay({"--command-rate", "1000"});  // the test sends faster than people play
    auto lobby = relay.lobbyUser("Bob");
    lobby->send("/NG 127.0.0.1 4 250 5 1500 20 45 1 900");
    lobby->drain();

    auto ann = relay.player("Ann", "900", 7);
    auto bob = relay.player("Bob", "900", 1, lobby->userKey);  // the creator, though not the first
    auto carl = relay.player("Carl", "900", 8);
    EXPECT_EQ(ann->drain(), (Messages{"TT1", "TT2", "TT3"}));
    EXPECT_EQ(bob->drain(), (Messages{"TT2", "TT3"}));
    EXPECT_EQ(carl->drain(), (Messages{"TT3"}));

    bob->send("STA");
    const Messages settings = setupAfterSeed("TPT45000 ROU4 HEL250 MON1500 INT20 URW0 CUW1", 3);
    const MatchSetup annSetup = readSetup(*ann, 8);
    const MatchSetup bobSetup = readSetup(*bob, 8);
    const MatchSetup carlSetup = readSetup(*carl, 8);
    EXPECT_EQ(annSetup.seat, 0);
    EXPECT_EQ(bobSetup.seat, 1);
    EXPECT_EQ(carlSetup.seat, 2);
    EXPECT_EQ(annSetup.seed.rfind("RND", 0), 0u);
    EXPECT_EQ(bobSetup.seed, annSetup.seed);
    EXPECT_EQ(carlSetup.seed, annSetup.seed);
    EXPECT_EQ(annSetup.rest, settings);
    EXPECT_EQ(bobSetup.rest, settings);
    EXPECT_EQ(carlSetup.rest, settings);
    EXPECT_TRUE(lobby->waitFor("/ST 900"));

    // Everyone sends at once; all three see one order, and each its own commands in order.
    constexpr int perPlayer = 60;
    for (int i = 0; i < perPlayer; ++i) {
        ann->send("CA" + std::to_string(i));
        bob->send("CB" + std::to_string(i));
        carl->send("CC" + std::to_string(i));
        if (i % 20 == 0) {
            ann->send("W");
            bob->send("VER200");
        }
    }
    const Messages annSaw = commandsSeen(*ann, 3 * perPlayer);
    EXPECT_EQ(annSaw.size(), 3u * perPlayer);
    EXPECT_EQ(commandsSeen(*bob, 3 * perPlayer), annSaw);
    EXPECT_EQ(commandsSeen(*carl, 3 * perPlayer), annSaw);
    int nextOfAnn = 0;
    for (const std::string& command : annSaw) {
        if (command[1] == 'A') {
            EXPECT_EQ(command, "CA" + std::to_string(nextOfAnn++));
        }
    }
    // "W", "VER200" and the relay's own words are not forwarded; anything else is, whatever
    // its tag.
    for (const char* forged : {"KIL0", "PLR2", "RND7", "NUP9", "ROU1", "TT4"})
        carl->send(forged);
    carl->send("SYN123 456");
    EXPECT_EQ(ann->next(), "SYN123 456");

    // A late comer is turned away; a player who leaves is reported by seat.
    auto late = relay.player("Dave", "900", 9);
    EXPECT_TRUE(late->closedWithin(3000));
    bob->send("BYE");
    bob.reset();
    EXPECT_EQ(ann->drain(), (Messages{"KIL1"}));
    EXPECT_EQ(carl->drain(), (Messages{"SYN123 456", "KIL1"}));
}

TEST(RelayGameIntegration, GamesNobodyAnnouncedAndFullGames)
{
    Relay relay;
    // No "/NG": default settings, and the first player is the one who may start.
    auto first = relay.player("Ann", "free", 0);
    auto second = relay.player("Bob", "free", 0);
    second->send("STA");
    EXPECT_EQ(second->drain(), (Messages{"TT2"}));
    first.reset();
    EXPECT_EQ(second->drain(), (Messages{"TT1"}));
    // The one who came first among those left takes over.
    second->send("STA");
    const MatchSetup alone = readSetup(*second, 8);
    EXPECT_EQ(alone.seat, 0);
    EXPECT_EQ(alone.rest, setupAfterSeed("TPT60000 ROU3 HEL100 MON2000 INT15 URW0 CUW1", 1));

    // Ten players fill a default game: it starts without "STA".
    std::vector<std::unique_ptr<RelayClient>> ten;
    for (int i = 0; i < 10; ++i)
        ten.push_back(relay.player("P" + std::to_string(i), "ten", 0));
    for (int i = 0; i < 10; ++i) {
        const Messages got = ten[i]->drain();
        ASSERT_EQ(got.size(), static_cast<size_t>(10 - i + 11)) << i;
        EXPECT_EQ(got[10 - i - 1], "TT10");
        EXPECT_EQ(got[10 - i], "PLR" + std::to_string(i));
        EXPECT_EQ(got.back(), "NUP10");
    }

    // So does an announced game once its most players are in.
    auto lobby = relay.lobbyUser("Eve");
    lobby->send("/NG 127.0.0.1 1 10 2 0 0 5 0 pair");
    auto one = relay.player("Eve", "pair", 1);
    auto two = relay.player("Fay", "pair", 0);
    EXPECT_EQ(readSetup(*one, 8).rest, setupAfterSeed("TPT5000 ROU1 HEL10 MON0 INT0 URW0 CUW0", 2));
    EXPECT_EQ(readSetup(*two, 8).seat, 1);
    EXPECT_TRUE(lobby->waitFor("/ST pair"));
}

namespace {

// A client that never reads, with a small receive window so the relay's queue fills soon.
int stalledPlayer(int port, const std::string& name, const std::string& game)
{
    const int stalled = connectToLoopback(port, 4096);
    EXPECT_GE(stalled, 0);
    const std::string hello = "PNA " + name + '\0' + "GNU" + game + '\0' + "PNU0" + '\0';
    EXPECT_EQ(::send(stalled, hello.data(), hello.size(), 0), static_cast<ssize_t>(hello.size()));
    return stalled;
}

}

// Readers that do not read are dropped when their own queue passes its bound, or sooner when
// the queues of all of them together pass the relay's room for slow readers.
TEST(RelayGameIntegration, OversizedMessagesAndReadersThatDoNotReadAreDropped)
{
    struct Case {
        std::vector<std::string> options;
        int stalledCount;
        const char* reason;
    };
    const Case cases[] = {
        {{}, 1, "write queue full"},
        {{"--max-queued-mb", "1"}, 2, "the relay's room for slow readers is full"},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.reason);
        // The flood is the test's own; the dropped readers are taken out at once.
        std::vector<std::string> options{"--command-rate", "1000000", "--grace-seconds", "0"};
        options.insert(options.end(), each.options.begin(), each.options.end());
        Relay relay(options);
        auto ann = relay.player("Ann", "g", 0);
        auto bob = relay.player("Bob", "g", 0);
        std::vector<int> stalled;
        for (int i = 0; i < each.stalledCount; ++i)
            stalled.push_back(stalledPlayer(relay.port, "Stuck" + std::to_string(i), "g"));
        auto carl = relay.player("Carl", "g", 0);
        const std::string everybody = std::to_string(3 + each.stalledCount);
        EXPECT_TRUE(carl->waitFor("TT" + everybody));
        ann->send("STA");
        for (RelayClient* reader : {ann.get(), bob.get(), carl.get()})
            EXPECT_TRUE(reader->waitFor("NUP" + everybody));

        // Long commands until the relay gives up on the stalled readers (seats 2 on); the
        // others read on.
        const std::string filler(400, 'x');
        int dropped = 0;
        for (int round = 0; round < 200 && dropped < each.stalledCount; ++round) {
            for (int i = 0; i < 100; ++i)
                ann->send("C" + filler);
            for (RelayClient* reader : {ann.get(), bob.get(), carl.get()}) {
                for (int i = 0; i < 100; ++i) {
                    const std::string got = reader->next();
                    if (got.rfind("KIL", 0) == 0 && std::stoi(got.substr(3)) >= 2)
                        dropped += reader == ann.get() ? 1 : 0;
                    else if (got.empty() || got[0] != 'C')
                        FAIL() << got;
                }
            }
        }
        EXPECT_EQ(dropped, each.stalledCount);
        EXPECT_TRUE(relay.program->waitForError(each.reason));
        for (const int socketHandle : stalled)
            ::close(socketHandle);

        // 512 bytes without a terminator can never be a message.
        bob->send(std::string(600, 'y'));
        EXPECT_TRUE(relay.program->waitForError("longer than 511"));
        EXPECT_TRUE(ann->waitFor("KIL1"));
        carl->send("Cstill going");
        EXPECT_TRUE(ann->waitFor("Cstill going"));
        EXPECT_TRUE(carl->waitFor("Cstill going"));
    }
}

// Every other instance applies one command a frame, and none during a shot: a player who
// floods the match is dropped before the others are a second (50 commands) behind, while a
// computer's busiest turn and a person's clicks go through.
TEST(RelayGameIntegration, PlayersWhoFloodTheMatchAreDropped)
{
    Relay relay;
    auto ann = relay.player("Ann", "f", 0);
    auto bob = relay.player("Bob", "f", 0);
    EXPECT_TRUE(bob->waitFor("TT2"));
    ann->send("STA");
    EXPECT_TRUE(bob->waitFor("NUP2"));
    EXPECT_TRUE(ann->waitFor("NUP2"));
    // A round's first turn (defenses bought), the shot and the other's turn, a usual turn.
    for (const int commands : {14, 8}) {
        for (int i = 0; i < commands; ++i)
            bob->send("C" + std::to_string(i));
        EXPECT_EQ(commandsSeen(*ann, commands).size(), static_cast<size_t>(commands));
        std::this_thread::sleep_for(std::chrono::seconds(3));
    }
    for (int i = 0; i < 1000 && bob->trySend("Cflood"); ++i) {
    }
    int behind = 0;
    for (std::string got = ann->next(); got != "KIL1"; got = ann->next()) {
        ASSERT_EQ(got, "Cflood");
        ++behind;
    }
    EXPECT_LT(behind, 50);
    EXPECT_TRUE(relay.program->waitForError("faster than any player could"));
    ann->send("Cstill going");
    EXPECT_TRUE(ann->waitFor("Cstill going"));
}

TEST(RelayGameIntegration, SilentPlayersOfAMatchAreDropped)
{
    Relay relay({"--silence-seconds", "1"});
    auto lobby = relay.lobbyUser("Ann");
    auto waiting = relay.player("Wes", "slow", 0);
    auto ann = relay.player("Ann", "quick", 0);
    auto bob = relay.player("Bob", "quick", 0);
    EXPECT_TRUE(ann->waitFor("TT2"));
    ann->send("STA");
    EXPECT_TRUE(bob->waitFor("NUP2"));
    // Ann keeps talking, Bob says nothing.
    for (int i = 0; i < 12; ++i) {
        ann->send("W");
        std::this_thread::sleep_for(std::chrono::milliseconds(250));
    }
    // A silent player is one whose connection dropped: his seat is held.
    EXPECT_TRUE(ann->waitFor("AWY1 180", 1000));
    EXPECT_TRUE(bob->closedWithin(1000));
    EXPECT_TRUE(relay.program->waitForError("silent for 1 seconds"));
    // Lobby users and players waiting for others send nothing while idle, and stay.
    lobby->send("/CHhere");
    EXPECT_TRUE(lobby->waitFor("1 here"));
    EXPECT_EQ(waiting->drain(), (Messages{"TT1"}));
}

// A game that asks with "MRK" before joining hears it back before its seat, and from then on
// every passed-on message with "@" and the sender's seat in front; one that does not ask gets
// the texts alone. A message the mark would make too long for a game goes to nobody.
TEST(RelayGameIntegration, SenderMarksForTheGamesThatAskForThem)
{
    Relay relay;
    auto ann = std::make_unique<RelayClient>(relay.port, Messages{"PNA Ann", "MRK", "GNU700"});
    auto bob = relay.player("Bob", "700", 5);
    EXPECT_TRUE(ann->waitFor("TT2"));
    ann->send("STA");
    EXPECT_EQ(ann->next(), "MRK");
    EXPECT_EQ(readSetup(*ann, 8).seat, 0);
    EXPECT_EQ(readSetup(*bob, 8).seat, 1);

    bob->send("CB1");
    ann->send("CA1");
    ann->send("C" + std::string(509, 'x'));
    ann->send("CA2");
    EXPECT_EQ(ann->drain(), (Messages{"@1CB1", "@0CA1", "@0CA2"}));
    EXPECT_EQ(bob->drain(), (Messages{"CB1", "CA1", "CA2"}));
}
