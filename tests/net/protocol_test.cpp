// The command protocol over a loopback stand-in for the relay: what is sent, what is queued,
// what is applied when, and how a lost connection ends the turn.
#include "match/matchfixture.h"
#include "net/net.h"
#include "net/netconnection.h"
#include "net/netlocal.h"
#include "net/relaystandin.h"

#include "game/sound/archive.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

#include <chrono>
#include <string>
#include <thread>
#include <vector>

namespace {

class NetworkProtocol : public MatchFixture {
protected:
    void SetUp() override
    {
        MatchFixture::SetUp();
        ASSERT_TRUE(relay.connectGame());
        fillSeats(3);
        players[1].type = playerRemote;
        players[2].type = playerRemote;
        std::snprintf(players[1].name, sizeof players[1].name, "Bob");
        matchState.localPlayer = 0;
        matchState.currentPlayer = 0;
        matchState.currentShip = players[0].ship;
        matchState.networkActive = 1;
    }

    // Polls as the frame ticks would until count commands wait (or a while has passed).
    void pollUntilQueued(int32_t count)
    {
        for (int tries = 0; tries < 400 && queuedCommandCount() < count; ++tries) {
            pollNetwork();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    RelayStandIn relay;
};

TEST_F(NetworkProtocol, ACommandMadeHereGoesToTheRelayAndIsAppliedOnlyWhenItComesBack)
{
    matchState.currentShip->angle = 10;
    issueCommand("ANG90", 1);
    issueCommand("NUL0", 1);
    issueCommand("FIR0", 1);
    EXPECT_EQ(relay.received(), (std::vector<std::string>{"ANG90", "FIR0"}))
        << "NUL is never sent";
    EXPECT_EQ(matchState.currentShip->angle, 10);
    EXPECT_EQ(matchState.panelState, panelIdle);

    relay.send({"ANG90"});
    pollUntilQueued(1);
    EXPECT_EQ(matchState.currentShip->angle, 10) << "queued, not applied, by the poll";
    EXPECT_TRUE(applyNextCommand());
    EXPECT_EQ(matchState.currentShip->angle, 90);

    matchState.networkActive = 0;
    issueCommand("ANG45", 1);
    EXPECT_EQ(matchState.currentShip->angle, 45) << "a local match applies at once";
}

// Every instance charges a weapon where its data is applied, so everybody's money agrees: the
// buyer's own click charges nothing until the data comes back, and a second choice in the same
// turn pays the first one back.
TEST_F(NetworkProtocol, AWeaponIsChargedWhereItsDataIsAppliedOnEveryInstance)
{
    std::string missing;
    ASSERT_TRUE(openArchive(&missing)) << missing;
    loadWeaponFile(0);
    loadWeaponFile(1);
    const WeaponEntry first = *weaponEntry(0, 3);
    const WeaponEntry second = *weaponEntry(0, 7);
    ASSERT_GT(first.price, 0);
    ASSERT_NE(first.price, second.price);
    players[0].money = 5000;
    matchState.selectedWeapon = 0;
    ASSERT_TRUE(buyWeapon(3, matchState.selectedWeapon));
    EXPECT_EQ(players[0].money, 5000);
    EXPECT_EQ(relay.received(), std::vector<std::string>{weaponDataText(first)});

    issueCommand(weaponDataText(first).c_str(), 0);
    EXPECT_EQ(players[0].money, 5000 - first.price);
    issueCommand(weaponDataText(second).c_str(), 0);
    EXPECT_EQ(players[0].money, 5000 - second.price);

    matchState.currentPlayer = 1;  // the same on another instance for a remote buyer
    players[1].money = 4000;
    matchState.selectedWeapon = 0;
    issueCommand(weaponDataText(first).c_str(), 0);
    EXPECT_EQ(players[1].money, 4000 - first.price);
}

TEST_F(NetworkProtocol, ASendThatFailsTwiceLeavesTheTurnDisconnected)
{
    gameConnection().close();
    issueCommand("ANG90", 1);
    EXPECT_EQ(matchState.panelState, panelDisconnected);
    EXPECT_EQ(matchState.currentShip->angle, 0);
}

TEST_F(NetworkProtocol, ChatIsShownAtOnceEverythingElseWaitsAndALostRelayDisconnects)
{
    relay.send({"CHA1 hello", "POW200", "ANG30"});
    pollUntilQueued(2);
    ASSERT_EQ(chatLines.count, 1);
    EXPECT_STREQ(chatLines.head->text, "Bob^8:  hello");
    EXPECT_EQ(queuedCommandCount(), 2);
    EXPECT_EQ(matchState.currentShip->power, 0);

    // One command a call, oldest first.
    char tag[4];
    EXPECT_TRUE(applyNextCommand(tag));
    EXPECT_STREQ(tag, "POW");
    EXPECT_EQ(matchState.currentShip->power, 200);
    EXPECT_EQ(matchState.currentShip->angle, 0);
    EXPECT_TRUE(applyNextCommand(tag));
    EXPECT_EQ(matchState.currentShip->angle, 30);
    matchState.networkActive = 0;  // no waiting for more
    EXPECT_FALSE(applyNextCommand(tag));
    EXPECT_STREQ(tag, "");

    matchState.networkActive = 1;
    relay.closePeer();
    for (int tries = 0; tries < 200 && matchState.panelState != panelDisconnected; ++tries)
        pollNetwork();
    EXPECT_EQ(matchState.panelState, panelDisconnected);
    matchState.panelState = panelIdle;
    pollNetwork();
    EXPECT_EQ(matchState.panelState, panelDisconnected) << "every later poll sets it again";
}

TEST_F(NetworkProtocol, AFloodPastTheQueueBoundIsALostConnection)
{
    std::vector<std::string> flood(commandQueueBound + 1, "ANG1");
    relay.send(flood);
    for (int tries = 0; tries < 5000 && matchState.panelState != panelDisconnected; ++tries)
        pollNetwork();
    EXPECT_EQ(queuedCommandCount(), commandQueueBound);
    EXPECT_EQ(matchState.panelState, panelDisconnected);
}

TEST_F(NetworkProtocol, TheKeepAliveGoesEveryFiveSecondsOfTheClock)
{
    const uint32_t start = elapsedMs();
    advanceVirtualClock(keepAliveMs - start);
    sendKeepAlive();
    EXPECT_TRUE(relay.received().empty());
    advanceVirtualClock(1);
    sendKeepAlive();
    sendKeepAlive();
    EXPECT_EQ(relay.received(), std::vector<std::string>{"W"});
    advanceVirtualClock(keepAliveMs);
    sendKeepAlive();
    EXPECT_TRUE(relay.received().empty());
    advanceVirtualClock(1);
    sendKeepAlive();
    EXPECT_EQ(relay.received(), std::vector<std::string>{"W"});

    matchState.networkActive = 0;
    advanceVirtualClock(keepAliveMs * 2);
    sendKeepAlive();
    EXPECT_TRUE(relay.received().empty()) << "nothing before the match is assembled";
}

TEST_F(NetworkProtocol, AssemblingZeroPlayersStartsNothing)
{
    matchState.gameState = gameLeaving;  // the relay assembles the match before it runs
    matchState.networkActive = 0;
    matchState.playerCount = 0;
    issueCommand("NUP0", 0);
    EXPECT_EQ(matchState.networkActive, 0);
    EXPECT_EQ(matchState.playerCount, 0);
    EXPECT_TRUE(relay.received().empty());

    issueCommand("MON1500", 0);
    issueCommand("NUP2", 0);
    EXPECT_EQ(matchState.networkActive, 1);
    EXPECT_EQ(matchState.playerCount, 2);
    EXPECT_EQ(players[1].money, 1500);
    EXPECT_EQ(relay.received(), std::vector<std::string>{"PNA0  P0"});
}

// The defense round: the wait for a remote player's choice ends where his own list ends, when
// an applied command leaves the list state: a DSL0 does not, his DEF does, the SKI of his time
// running out does; and the turn's own commands then follow.
TEST_F(NetworkProtocol, TheDefenseRoundTakesEachRemoteChoiceAsItsOwnListWould)
{
    players[0].type = playerRemote;
    matchState.localPlayer = 5;  // nobody here: every seat plays from another machine
    players[0].money = players[1].money = players[2].money = 5000;
    relay.send({"DSL0", "DEF1", "DSL0", "SKI0", "DEF4", "FIR0"});
    pollUntilQueued(6);
    turnEntry.firstTurnOfRound = 1;
    matchState.currentPlayer = 2;
    enterTurn();
    ASSERT_NE(players[0].ship->defense, nullptr);
    EXPECT_EQ(players[0].ship->defense->defenseKind, defenseRepel);
    EXPECT_EQ(players[1].ship->defense, nullptr) << "his time ran out";
    ASSERT_NE(players[2].ship->defense, nullptr);
    EXPECT_EQ(players[2].ship->defense->defenseKind, defenseShield);
    EXPECT_EQ(matchState.currentPlayer, 0);
    EXPECT_EQ(matchState.panelState, panelFire) << "the first turn's fire came after the choices";
    EXPECT_EQ(queuedCommandCount(), 0);
}

TEST_F(NetworkProtocol, ThePlayerWhoLeftIsTakenOutAndTheLastOneLeftEndsTheMatch)
{
    matchState.playerCount = 2;
    ships.current = players[2].ship;
    ships.deleteCurrent();
    players[2].ship = nullptr;
    players[2].inGame = 0;
    relay.send({"KIL1"});
    pollUntilQueued(1);
    matchState.currentPlayer = 0;
    enterTurn();
    EXPECT_EQ(matchState.currentPlayer, 1);
    EXPECT_EQ(players[1].inGame, 0);
    EXPECT_EQ(matchState.panelState, panelDisconnected) << "one player cannot play on alone";
    EXPECT_EQ(matchState.networkActive, 0);
    EXPECT_EQ(gameConnection().isConnected(), 0);
}

// A weapon nobody could pay for is refused alike everywhere, and a turn that runs out pays the
// buyer back on every instance, not only on his own.
TEST_F(NetworkProtocol, EveryInstanceRefusesWhatTheBuyerCannotPayAndPaysEveryRefund)
{
    std::string missing;
    ASSERT_TRUE(openArchive(&missing)) << missing;
    loadWeaponFile(1);
    const WeaponEntry weapon = *weaponEntry(1, 3);
    ASSERT_GT(weapon.price, 0);
    matchState.currentPlayer = 1;
    matchState.currentShip = players[1].ship;
    matchState.selectedWeapon = 0;
    players[1].money = weapon.price - 1;
    issueCommand(weaponDataText(weapon).c_str(), 0);
    EXPECT_EQ(players[1].money, weapon.price - 1);
    EXPECT_EQ(matchState.selectedWeapon, 0) << "nothing bought";

    players[1].money = weapon.price + 5;
    issueCommand(weaponDataText(weapon).c_str(), 0);
    EXPECT_EQ(players[1].money, 5);
    EXPECT_EQ(matchState.selectedWeapon, remoteWeaponIndex);
    loseTurn();
    EXPECT_EQ(players[1].money, weapon.price + 5) << "the remote buyer's refund";
}

// With marks, a message's sender is the seat in its mark and an unmarked one is the relay's own
// word; the text applied is the one the sender made.
TEST_F(NetworkProtocol, SenderMarksAreTakenOffAndDecideWhoMayCommand)
{
    ASSERT_TRUE(acceptSenderMarks("MRK"));
    relay.send({"@1ANG33", "@0ANG44", "@1CHA0 I am Ann", "@1CHA1 hello", "@1KIL2", "KIL1"});
    pollUntilQueued(4);
    EXPECT_EQ(chatLines.count, 1) << "only the chat under the sender's own seat";
    while (applyNextCommand()) {
    }
    EXPECT_EQ(matchState.currentShip->angle, 44);
    EXPECT_EQ(players[2].hasLeft, 0);
    EXPECT_EQ(players[1].hasLeft, 1);
}

// Without the relay's answer nothing is taken for a mark, and a "MRK" passed on in the match is
// no answer: whoever sent it cannot make this instance deaf to the others.
TEST_F(NetworkProtocol, WithoutTheRelaysAnswerTheMessagesApplyAsTheyCome)
{
    relay.send({"MRK", "ANG50", "@0ANG60"});
    pollUntilQueued(3);
    while (applyNextCommand()) {
    }
    EXPECT_EQ(matchState.currentShip->angle, 50);
}

TEST_F(NetworkProtocol, TheRelayTakingThisSeatOutEndsTheMatchHere)
{
    ASSERT_TRUE(acceptSenderMarks("MRK"));
    relay.send({"@1KIL0"});
    pollUntilQueued(1);
    EXPECT_NE(matchState.panelState, panelDisconnected) << "a player cannot take another out";
    relay.send({"KIL0"});
    for (int tries = 0; tries < 400 && matchState.panelState != panelDisconnected; ++tries) {
        pollNetwork();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    EXPECT_EQ(matchState.panelState, panelDisconnected);
}

// A watcher's catch-up: the log the relay announced is read ahead of the match and applied as
// live commands are, without showing frames; the relay's words about watchers are shown beside
// the match and never queued; and a relay that hangs up leaves what it sent to be applied.
TEST_F(NetworkProtocol, AWatcherCatchesUpFromTheLogAndPlaysOutWhatItWasSent)
{
    networkGame.watchingMatch = 1;
    ASSERT_TRUE(acceptSenderMarks("MRK"));
    ASSERT_TRUE(acceptMatchLog("WLG3"));
    EXPECT_TRUE(catchingUp());
    relay.send({"@0ANG10", "@0CHA0 hi", "@0POW100", "WCN2", "SPCEve\tnice", "@1SPCMal\tfake", "@0ANG20"});
    pollUntilQueued(2);
    EXPECT_EQ(queuedCommandCount(), 2) << "the log is read ahead of the match at once";
    while (applyNextCommand()) {
    }
    pollNetwork();
    EXPECT_FALSE(catchingUp()) << "the whole log has been applied";
    EXPECT_EQ(matchState.currentShip->power, 100);
    pollUntilQueued(2);
    std::vector<std::string> shown;
    for (const ChatLine* line = chatLines.head; line; line = line->next)
        shown.push_back(line->text);
    EXPECT_EQ(shown, (std::vector<std::string>{"P0^8:  hi", "Eve ^8(watching): nice"}));

    relay.closePeer();
    for (int tries = 0; tries < 200 && !connectionLost(); ++tries)
        pollNetwork();
    EXPECT_NE(matchState.panelState, panelDisconnected) << "what was sent is still to be applied";
    EXPECT_TRUE(applyNextCommand());
    EXPECT_TRUE(applyNextCommand());
    EXPECT_EQ(matchState.currentShip->angle, 20);
    EXPECT_FALSE(applyNextCommand());
    EXPECT_EQ(matchState.panelState, panelDisconnected);
}

// A relay that announces more of the log than it sends holds nobody in a catch-up for ever.
TEST_F(NetworkProtocol, ACatchUpEndsWhenTheLogStopsComingShortOfItsCount)
{
    networkGame.watchingMatch = 1;
    ASSERT_TRUE(acceptSenderMarks("MRK"));
    ASSERT_TRUE(acceptMatchLog("WLG1000"));
    relay.send({"@0ANG10"});
    pollUntilQueued(1);
    EXPECT_TRUE(applyNextCommand());
    pollNetwork();
    EXPECT_TRUE(catchingUp());
    std::this_thread::sleep_for(std::chrono::milliseconds(2100));
    pollNetwork();
    EXPECT_FALSE(catchingUp());
}

} // namespace
