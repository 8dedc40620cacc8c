// Desync detection: the world hash after each shot travels as "SYN", and the first hash from
// another instance that differs from this one's is reported once, naming the shot and the player.
#include "match/matchfixture.h"
#include "net/net.h"
#include "net/netlocal.h"
#include "net/relaystandin.h"
#include "common/testenv.h"

#include <chrono>
#include <cinttypes>
#include <cstdlib>
#include <string>
#include <thread>

namespace {

class Desync : public MatchFixture {
protected:
    void SetUp() override
    {
        MatchFixture::SetUp();
        setenv("SKYBURNS_CONFIG", settings.path().c_str(), 1);
        ASSERT_TRUE(relay.connectGame());
        fillSeats(3);
        std::snprintf(players[2].name, sizeof players[2].name, "Cid");
        matchState.localPlayer = 0;
        matchState.networkActive = 1;
    }
    void TearDown() override
    {
        resetWholeGame();  // the records closed before their folder goes back
        restoreRunSettingsFolder();
        MatchFixture::TearDown();
    }

    static std::string syn(int32_t shot, uint64_t hash, int32_t seat)
    {
        char text[64];
        std::snprintf(text, sizeof text, "SYN%d %016" PRIx64 " %d", shot, hash, seat);
        return text;
    }
    // Polls until the relay's messages have all been taken (none of them queue).
    void pollAll(int32_t messages)
    {
        for (int32_t taken = 0, tries = 0; taken < messages && tries < 400; ++tries) {
            if (receiveOneMessage())
                ++taken;
            else
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    ScratchDir settings;
    RelayStandIn relay;
};

TEST_F(Desync, EqualWorldsSayNothingAndTheHashTravelsAfterEachShot)
{
    const uint64_t hash = worldHash();
    relay.send({syn(1, hash, 1)});
    pollAll(1);
    networkShotEnd(1);
    relay.send({syn(1, hash, 2)});
    pollAll(1);
    EXPECT_EQ(relay.received(), std::vector<std::string>{syn(1, hash, 0)});
    EXPECT_EQ(chatLines.count, 0);
    EXPECT_EQ(queuedCommandCount(), 0) << "hashes never wait among the commands";
}

TEST_F(Desync, TheFirstDifferenceNamesTheShotAndThePlayerOnceWithAReport)
{
    const uint64_t hash = worldHash();
    networkShotEnd(1);
    // Shot 2 arrives from Cid before this instance has got there.
    relay.send({syn(2, hash ^ 1, 2), syn(1, hash, 1), syn(1, hash, 2)});
    pollAll(3);
    EXPECT_EQ(chatLines.count, 0);
    networkShotEnd(2);
    ASSERT_EQ(chatLines.count, 1);
    EXPECT_STREQ(chatLines.head->text, "^1DESYNC ^8after shot 2: Cid^8's world differs from this one.");
    const std::vector<unsigned char> report = readWholeFile(settings.file("desync-shot2.txt"));
    const std::string text(report.begin(), report.end());
    EXPECT_NE(text.find("shot 2\n"), std::string::npos) << text;
    char own[17];
    std::snprintf(own, sizeof own, "%016" PRIx64, hash);
    EXPECT_NE(text.find(std::string("this instance: seat 1 P0 hash ") + own), std::string::npos);
    EXPECT_NE(text.find("seat 3 Cid hash"), std::string::npos);

    relay.send({syn(3, hash ^ 2, 1)});
    pollAll(1);
    networkShotEnd(3);
    EXPECT_EQ(chatLines.count, 1) << "only the first difference is told";
}

// A watcher sends no hash, which would count as a player's, yet compares the players' with its
// own and says so on its own screen.
TEST_F(Desync, AWatcherComparesButNeverSendsAHash)
{
    networkGame.watchingMatch = 1;
    matchState.localPlayer = noSeatHere;
    const uint64_t hash = worldHash();
    relay.send({syn(1, hash, 0), syn(1, hash ^ 1, 1)});
    pollAll(2);
    networkShotEnd(1);
    EXPECT_TRUE(relay.received().empty());
    ASSERT_EQ(chatLines.count, 1);
    EXPECT_STREQ(chatLines.head->text, "^1DESYNC ^8after shot 1: P1^8's world differs from this one.");
    const std::vector<unsigned char> report = readWholeFile(settings.file("desync-shot1.txt"));
    EXPECT_NE(std::string(report.begin(), report.end()).find("this instance: watching, hash "), std::string::npos);
}

TEST_F(Desync, TheLineOnStandardErrorCarriesNoControlCharacters)
{
    std::snprintf(players[2].name, sizeof players[2].name, "C\x1b[2Jid\n");
    const uint64_t hash = worldHash();
    testing::internal::CaptureStderr();
    relay.send({syn(1, hash ^ 1, 2)});
    pollAll(1);
    networkShotEnd(1);
    const std::string errors = testing::internal::GetCapturedStderr();
    EXPECT_NE(errors.find("seat 3 (C\\x1b[2Jid\\x0a) has world hash"), std::string::npos) << errors;
}

TEST_F(Desync, HashesThatCannotBeReadProveNothing)
{
    const uint64_t hash = worldHash();
    networkShotEnd(1);
    const std::string bad[] = {
        "SYN1 123 1",                        // too short a hash
        "SYN1 0123456789abcdef0 1",          // too long
        "SYN1 0123456789abcdef 7",           // no such seat
        "SYN1 0123456789abcdef 0",           // this instance's own echo
        "SYN 0123456789abcdef 1",            // no shot
        "SYN0 0123456789abcdef 1",
        "SYN99999999999 0123456789abcdef 1",
        "SYN1 0123456789abcdef 1 more",
        "SYN1\t0123456789abcdef 1",
    };
    for (const std::string& text : bad)
        receiveWorldHash(text.c_str() + 3, senderUnknown);
    EXPECT_EQ(chatLines.count, 0);
    receiveWorldHash(syn(1, hash + 1, 1).c_str() + 3, 2);
    EXPECT_EQ(chatLines.count, 0) << "a hash given for another seat than its sender's";
    receiveWorldHash(syn(1, hash + 1, 1).c_str() + 3, 1);
    EXPECT_EQ(chatLines.count, 1);
}

// An instance that comes back from a long wait far behind is still compared shot by shot; one
// too far behind is told, not silently passed over.
TEST_F(Desync, InstancesFarApartAreComparedOrTold)
{
    const uint64_t hash = worldHash();
    for (int32_t shot = 1; shot <= 300; ++shot)
        networkShotEnd(shot);
    testing::internal::CaptureStderr();
    receiveWorldHash(syn(40, hash, 1).c_str() + 3, senderUnknown);
    const std::string told = testing::internal::GetCapturedStderr();
    EXPECT_NE(told.find("shot 40 came more than 256 shots apart"), std::string::npos) << told;
    EXPECT_EQ(chatLines.count, 0);

    receiveWorldHash(syn(300 - 70, hash ^ 1, 1).c_str() + 3, senderUnknown);
    ASSERT_EQ(chatLines.count, 1) << "70 shots behind";
    EXPECT_NE(std::string(chatLines.head->text).find("after shot 230"), std::string::npos);
}

} // namespace
