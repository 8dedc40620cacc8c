// What a hostile client tries against the relay, played against the real skyrelay.
#include "server/relayclient.h"

#include "common/loopbacklistener.h"

#include <algorithm>

using Messages = std::vector<std::string>;

namespace {

// Room for ten, so no game fills and starts by itself.
const std::string newGame = "/NG 127.0.0.1 5 150 10 3000 10 90 0 ";

bool isUserKey(const std::string& key)
{
    return key.size() == 32
        && std::all_of(key.begin(), key.end(), [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

}

// Lobby numbers are public: claiming the creator's number before the creator's game joins
// must give neither his rights nor "/JG" and "/RE" lines about him.
TEST(RelayAbuseIntegration, OnlyTheCreatorsOwnGameHoldsItsRights)
{
    Relay relay;
    auto ann = relay.lobbyUser("Ann");
    ann->showUserKeyLine = true;
    const Messages annHello = ann->drain();
    ASSERT_EQ(annHello.size(), 3u);
    EXPECT_EQ(annHello[0], "/PN1");
    EXPECT_EQ(annHello[1], "/UK" + ann->userKey);
    EXPECT_TRUE(isUserKey(ann->userKey)) << ann->userKey;
    auto bob = relay.lobbyUser("Bob");
    bob->drain();
    EXPECT_TRUE(isUserKey(bob->userKey));
    EXPECT_NE(bob->userKey, ann->userKey);
    ann->drain();

    ann->send(newGame + "500");
    EXPECT_EQ(bob->drain().size(), 1u);
    // Before Ann's game joins: one claim without a key, one with another user's, one with
    // Ann's key cut short.
    auto bare = relay.player("Mal", "500", 1);
    auto borrowed = relay.player("Mal", "500", 1, bob->userKey);
    auto truncated = relay.player("Mal", "500", 1, ann->userKey.substr(0, 31));
    EXPECT_TRUE(truncated->waitFor("TT3"));
    for (RelayClient* attacker : {bare.get(), borrowed.get(), truncated.get()}) {
        attacker->send("ABORT");
        attacker->send("STA");
    }
    EXPECT_EQ(bob->drain(), Messages{}) << "no /JG about Ann, no /ST";

    // Ann's own game still holds the rights; an honest game without a key plays along.
    auto annPlays = relay.player("Ann", "500", 1, ann->userKey);
    auto bobPlays = relay.player("Bob", "500", 2);
    EXPECT_TRUE(bobPlays->waitFor("TT5"));
    EXPECT_EQ(bob->drain(), (Messages{"/JG1"}));
    annPlays->send("STA");
    for (RelayClient* player : {bare.get(), borrowed.get(), truncated.get(), annPlays.get(), bobPlays.get()})
        EXPECT_TRUE(player->waitFor("NUP5"));
    const Messages started = bob->drain();
    ASSERT_EQ(started.size(), 2u);
    EXPECT_EQ(started[0], "/ST 500");
    EXPECT_EQ(started[1].rfind("/IN^8Now playing: ^7Mal", 0), 0u) << "the link to watch the match";

    // The key never reaches anybody, not even once the match runs.
    annPlays->send("PNK" + ann->userKey);
    annPlays->send("Cafter");
    EXPECT_EQ(bobPlays->next(), "Cafter");
    bare->send("BYE");
    bare.reset();
    borrowed->send("BYE");
    borrowed.reset();
    EXPECT_TRUE(bobPlays->waitFor("KIL1"));
    annPlays.reset();
    EXPECT_EQ(bob->drain(), (Messages{"/RE1"}));
}

namespace {

// Another machine, as far as the relay can tell: the whole of 127/8 is this host's loopback.
const char* const attackerAddress = "127.0.0.2";

// A plain client from attackerAddress that says hello and hangs up, or -1 when refused.
bool hitAndRun(int port, const std::string& hello)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in source{};
    source.sin_family = AF_INET;
    ::inet_pton(AF_INET, attackerAddress, &source.sin_addr);
    const sockaddr_in relay = loopbackAddress(port);
    const bool sent = ::bind(client, reinterpret_cast<const sockaddr*>(&source), sizeof source) == 0
        && ::connect(client, reinterpret_cast<const sockaddr*>(&relay), sizeof relay) == 0
        && ::send(client, hello.data(), hello.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(hello.size());
    ::close(client);
    return sent;
}

std::string framed(const Messages& messages)
{
    std::string bytes;
    for (const std::string& message : messages)
        bytes += message + '\0';
    return bytes;
}

size_t countStarting(const Messages& messages, const std::string& prefix)
{
    return std::count_if(messages.begin(), messages.end(),
                         [&](const std::string& message) { return message.rfind(prefix, 0) == 0; });
}

}

// A hundred short connections from one address, each announcing ten games, get the share
// of one address; the victim elsewhere still announces, and the flood's games go with "/ST"
// once their creators have gone.
TEST(RelayAbuseIntegration, NewGameFloodFromReconnectingClientsLeavesRoomForOthers)
{
    Relay relay({"--max-games", "20"});
    auto victim = relay.lobbyUser("Vic");
    victim->drain();
    for (int connection = 0; connection < 100; ++connection) {
        Messages hello{"PNA Mal", "MODCHAT"};
        for (int game = 0; game < 10; ++game)
            hello.push_back(newGame + std::to_string(connection * 10 + game + 1000));
        hitAndRun(relay.port, framed(hello));
    }
    victim->send(newGame + "42");
    // The sweep after the flood's creators left removes their games: a /ST for each.
    const Messages seen = victim->drain(2500);
    const size_t announced = countStarting(seen, "/IN^7Mal");
    EXPECT_GE(announced, 1u);
    EXPECT_LE(announced, 5u);
    EXPECT_EQ(countStarting(seen, "/IN^7Vic"), 1u);
    EXPECT_EQ(countStarting(seen, "/ST "), announced);
    EXPECT_EQ(countStarting(seen, "/ST 42"), 0u);
    // A newcomer hears of the live game only.
    auto newcomer = relay.lobbyUser("New");
    const Messages hello = newcomer->drain();
    ASSERT_EQ(countStarting(hello, "/IN"), 1u);
    EXPECT_NE(hello.back().find("-gn42\""), std::string::npos) << hello.back();
}

// Joining, leaving and chat go to every lobby user: reconnecting fast from one address is
// cut to what its allowances hold, and other addresses come in all the while.
TEST(RelayAbuseIntegration, JoinAndLeaveChurnIsCutToTheAddressAllowance)
{
    Relay relay;
    auto watcher = relay.lobbyUser("Wat");
    watcher->drain();
    const Messages hello{"PNA Churn", "MODCHAT", "/CHa", "/CHb", "/CHc", "/CHd", "/CHe"};
    const auto start = std::chrono::steady_clock::now();
    for (int cycle = 0; cycle < 500; ++cycle)
        hitAndRun(relay.port, framed(hello));
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const Messages seen = watcher->drain(1000);
    // 30 at once and 2 a second; lines 20 at once and 5 a second (each connection alone
    // would have sent all five).
    EXPECT_LE(countStarting(seen, "/JO"), 31 + 2 * seconds);
    EXPECT_GE(countStarting(seen, "/JO"), 20u);
    EXPECT_EQ(countStarting(seen, "/JO"), countStarting(seen, "/KI"));
    const size_t chat = std::count_if(seen.begin(), seen.end(), [](const std::string& line) { return line[0] != '/'; });
    EXPECT_GE(chat, 20u);
    EXPECT_LE(chat, 21 + 5 * seconds);
    EXPECT_TRUE(relay.program->waitForError("refused 127.0.0.2: that address connects too often"));
    // Hundreds of refusals, a line or two in the log.
    const std::string log = relay.program->errors();
    size_t refusalLines = 0;
    for (size_t at = log.find("refused 127.0.0.2"); at != std::string::npos; at = log.find("refused 127.0.0.2", at + 1))
        ++refusalLines;
    EXPECT_LE(refusalLines, 2u);
    auto other = relay.lobbyUser("Oth");
    EXPECT_EQ(other->next(), "/PN" + std::to_string(2 + countStarting(seen, "/JO")));
}

// What anyone sends reaches the log with its control characters escaped: a line break in a
// new game must not forge a line of the relay's own, nor a terminal escape reach its reader.
TEST(RelayAbuseIntegration, RemoteTextCannotForgeLogLines)
{
    Relay relay;
    auto mallory = relay.lobbyUser("Mal");
    mallory->send("/NG 1 2\nskyrelay: lobby user 1 \"Ann\" (10.0.0.1) joined the lobby\x1b[2J");
    EXPECT_TRUE(relay.program->waitForError("2\\x0askyrelay: lobby user 1 \"Ann\" (10.0.0.1) joined the lobby\\x1b[2J"));
    const std::string log = relay.program->errors();
    EXPECT_EQ(log.find("\nskyrelay: lobby user 1 \"Ann\""), std::string::npos) << log;
    EXPECT_EQ(log.find('\x1b'), std::string::npos);
}
