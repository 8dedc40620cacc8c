// What a hostile client tries against the relay, played against the real skyrelay.
#include "server/relayclient.h"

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
    EXPECT_EQ(bob->drain(), (Messages{"/ST 500"}));

    // The key never reaches anybody, not even once the match runs.
    annPlays->send("PNK" + ann->userKey);
    annPlays->send("Cafter");
    EXPECT_EQ(bobPlays->next(), "Cafter");
    bare.reset();
    borrowed.reset();
    EXPECT_TRUE(bobPlays->waitFor("KIL1"));
    annPlays.reset();
    EXPECT_EQ(bob->drain(), (Messages{"/RE1"}));
}
