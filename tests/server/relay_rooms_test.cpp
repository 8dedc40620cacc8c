// The relay's rules in this process: participants that send and receive as clients do, and a
// clock the test turns, so every rule that waits is checked to the second without sleeping.
#include "server/relay/relay.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

using testing::ElementsAre;
using testing::IsEmpty;
using Messages = std::vector<std::string>;
using std::chrono::milliseconds;
using std::chrono::seconds;

namespace {

// Each message the lobby user got that starts with prefix.
Messages startingWith(const Messages& messages, const std::string& prefix)
{
    Messages found;
    for (const std::string& message : messages)
        if (message.rfind(prefix, 0) == 0)
            found.push_back(message);
    return found;
}

class RelayRooms : public testing::Test {
protected:
    void SetUp() override
    {
        relayOptions = RelayOptions{};
        relayOptions.quiet = true;
        setRelayClock(&clock);
        resetRelay();
    }
    void TearDown() override
    {
        resetRelay();
        setRelayClock(nullptr);
        relayOptions = RelayOptions{};
    }

    std::unique_ptr<LocalParticipant> lobbyUser(const std::string& name, const std::string& address = "127.0.0.1")
    {
        auto user = std::make_unique<LocalParticipant>(address);
        user->say("PNA " + name);
        user->say("MODCHAT");
        return user;
    }
    std::unique_ptr<LocalParticipant> player(const std::string& name, const std::string& game,
                                             const std::string& address = "127.0.0.1")
    {
        auto instance = std::make_unique<LocalParticipant>(address);
        instance->say("PNA " + name);
        instance->say("GNU" + game);
        instance->say("PNU0");
        return instance;
    }
    // Two players of game "g" whose match has been assembled, with their set-up read.
    std::pair<std::unique_ptr<LocalParticipant>, std::unique_ptr<LocalParticipant>> match()
    {
        auto ann = player("Ann", "g");
        auto bob = player("Bob", "g");
        ann->say("STA");
        EXPECT_EQ(ann->take().back(), "NUP2");
        EXPECT_EQ(bob->take().back(), "NUP2");
        return {std::move(ann), std::move(bob)};
    }
    // Players of game "g" whose match has been assembled, with their set-up read and each
    // seat's secret kept in secrets.
    std::vector<std::unique_ptr<LocalParticipant>> matchOf(int count)
    {
        std::vector<std::unique_ptr<LocalParticipant>> seats;
        for (int seat = 0; seat < count; ++seat)
            seats.push_back(player("P" + std::to_string(seat), "g"));
        seats[0]->say("STA");
        secrets.clear();
        for (auto& seat : seats)
            secrets.push_back(startingWith(seat->take(), "SEC").at(0).substr(3));
        return seats;
    }
    // A new connection that claims seat of game "g" with secret.
    std::unique_ptr<LocalParticipant> claim(int seat, const std::string& secret, const std::string& address = "127.0.0.1")
    {
        auto instance = std::make_unique<LocalParticipant>(address);
        instance->say("PNA Back");
        instance->say("MRK");
        instance->say("CLMg " + std::to_string(seat) + " " + secret);
        return instance;
    }
    void pass(milliseconds span) { passRelayTime(clock, span); }

    ManualClock clock;
    std::vector<std::string> secrets;
};

}

TEST_F(RelayRooms, AMatchIsAssembledAndCommandsGoToAllInOneOrderButNeverTheRelaysOwnWords)
{
    auto ann = player("Ann", "g");
    auto bob = std::make_unique<LocalParticipant>();
    for (const char* hello : {"PNA Bob", "MRK", "GNUg", "PNU0"})
        bob->say(hello);
    EXPECT_THAT(ann->take(), ElementsAre("TT1", "TT2"));
    bob->say("STA");  // only the first may start a game nobody announced
    EXPECT_THAT(bob->take(), ElementsAre("TT2"));
    ann->say("STA");
    const Messages annSetup = ann->take();
    const Messages bobSetup = bob->take();
    ASSERT_EQ(annSetup.size(), 11u);
    EXPECT_EQ(annSetup[0], "PLR0");
    EXPECT_THAT(annSetup[1], testing::MatchesRegex("SEC[0-9a-f]{32}"));
    EXPECT_THAT(bobSetup, ElementsAre("MRK", "PLR1", testing::MatchesRegex("SEC[0-9a-f]{32}"), annSetup[2], "TPT60000",
                                      "ROU3", "HEL100", "MON2000", "INT15", "URW0", "CUW1", "NUP2"));
    EXPECT_NE(annSetup[1], bobSetup[2]);

    // One order for all, marked for the game that asked; the relay's own words from a player
    // and "W" and "VER200" go to nobody.
    for (const char* forged : {"KIL0", "PLR1", "RND7", "TPT1", "ROU9", "HEL1", "MON0", "INT0", "URW1", "CUW0",
                               "NUP9", "TT4", "SEC0", "AWY0 9", "BAK0", "NOC", "BYE", "W", "VER200"})
        ann->say(forged);
    ann->say("CA1");
    bob->say("CB1");
    ann->say("CA2");
    EXPECT_THAT(ann->take(), ElementsAre("CA1", "CB1", "CA2"));
    EXPECT_THAT(bob->take(), ElementsAre("@0CA1", "@1CB1", "@0CA2"));

    // A late comer is turned away; a player who leaves on purpose is reported by seat at once.
    auto late = player("Carl", "g");
    EXPECT_TRUE(late->isClosed());
    EXPECT_EQ(late->closeReason(), "game g has already started");
    bob->say("BYE");
    bob.reset();
    EXPECT_THAT(ann->take(), ElementsAre("KIL1"));
}

TEST_F(RelayRooms, OnlyTheCreatorWhoShowsItsLobbySecretMayStartOrAbort)
{
    auto creator = lobbyUser("Eve");
    auto other = lobbyUser("Mal");
    creator->say("/NG 127.0.0.1 3 100 10 2000 15 60 1 g");
    const Messages creatorHeard = creator->take();
    const std::string key = startingWith(creatorHeard, "/UK").at(0).substr(3);
    const std::string otherKey = startingWith(other->take(), "/UK").at(0).substr(3);

    // Claims of number 1 without its secret, with another user's, and with a cut one.
    std::vector<std::unique_ptr<LocalParticipant>> forgers;
    for (const std::string& shown : {std::string(), otherKey, key.substr(0, 31)}) {
        auto forger = std::make_unique<LocalParticipant>();
        forger->say("GNUg");
        if (!shown.empty())
            forger->say("PNK" + shown);
        forger->say("PNU1");
        forger->say("ABORT");
        forger->say("STA");
        forgers.push_back(std::move(forger));
    }
    EXPECT_THAT(startingWith(creator->take(), "/JG"), IsEmpty());
    auto eve = std::make_unique<LocalParticipant>();
    for (const std::string& hello : {std::string("GNUg"), "PNK" + key, std::string("PNU1")})
        eve->say(hello);
    EXPECT_THAT(startingWith(creator->take(), "/JG"), ElementsAre("/JG1"));
    eve->say("STA");
    EXPECT_EQ(eve->take().back(), "NUP4");
    EXPECT_THAT(startingWith(other->take(), "/ST"), ElementsAre("/ST g"));
}

// A match's players keep talking ("W"); one silent for longer than the option is dropped by
// the sweep. Lobby users and players still gathering may be silent for ever; a
// client that never says what it is may not.
TEST_F(RelayRooms, SilenceIsCountedToTheSecondAndOnlyWhereTalkIsDue)
{
    relayOptions.silenceSeconds = 10;
    auto lobby = lobbyUser("Lou");
    auto gathering = player("Gus", "later");
    auto stranger = std::make_unique<LocalParticipant>();
    auto [ann, bob] = match();
    for (int second = 0; second < 10; ++second) {
        pass(seconds(1));
        ann->send(std::string("W", 1));  // a byte counts as talk, before its message is whole
    }
    EXPECT_FALSE(bob->isClosed());
    pass(milliseconds(1));
    EXPECT_TRUE(bob->isClosed());
    EXPECT_EQ(bob->closeReason(), "silent for 10 seconds");
    EXPECT_TRUE(stranger->isClosed());
    EXPECT_THAT(ann->take(), ElementsAre("AWY1 180"));
    EXPECT_FALSE(ann->isClosed());
    pass(seconds(600));
    EXPECT_FALSE(lobby->isClosed());
    EXPECT_FALSE(gathering->isClosed());
}

// A player gets the burst at once and then the rate; one more than that is dropped, and the
// others are told.
TEST_F(RelayRooms, APlayerWhoSendsPastItsAllowanceIsDropped)
{
    relayOptions.commandRate = 2;
    relayOptions.commandBurst = 5;
    auto [ann, bob] = match();
    for (int i = 0; i < 5; ++i)
        bob->say("C");
    pass(seconds(2));
    for (int i = 0; i < 4; ++i)
        bob->say("C");
    pass(milliseconds(499));
    EXPECT_EQ(ann->take().size(), 9u);
    bob->say("C");
    EXPECT_TRUE(bob->isClosed());
    EXPECT_EQ(bob->closeReason(), "sent commands faster than any player could");
    EXPECT_THAT(ann->take(), ElementsAre("KIL1"));
}

// A lobby user may say ten lines at once and two a second after; all users behind one address
// share twenty at once and five a second, which reconnecting does not renew.
TEST_F(RelayRooms, ChatAllowancesOfAUserAndOfItsAddress)
{
    auto listener = lobbyUser("Lis", "10.0.0.9");
    auto say = [](LocalParticipant& user, int lines) {
        for (int i = 0; i < lines; ++i)
            user.say("/CHx");
    };
    auto heard = [&listener] { return listener->take().size(); };
    heard();
    auto ann = lobbyUser("Ann");
    auto bob = lobbyUser("Bob");
    heard();
    say(*ann, 11);
    EXPECT_EQ(heard(), 10u);
    say(*bob, 11);
    EXPECT_EQ(heard(), 10u);
    bob.reset();
    auto carl = lobbyUser("Carl");
    heard();
    say(*carl, 5);
    EXPECT_EQ(heard(), 0u);
    pass(seconds(1));
    say(*carl, 10);
    EXPECT_EQ(heard(), 5u);
    say(*listener, 3);  // another address has its own share
    EXPECT_EQ(heard(), 3u);
}

// New connections from one address: thirty at once, then the option's rate; an IPv6 network
// (/64) counts as one address; the announcements an address may make come back slowly.
TEST_F(RelayRooms, ConnectionsAndAnnouncementsPerAddressHoldAcrossReconnects)
{
    struct Case {
        const char* first;
        const char* sameAddress;
    };
    for (const Case& each : {Case{"127.0.0.1", "127.0.0.1"}, Case{"2001:db8::1", "2001:db8::ffff:2"}}) {
        SCOPED_TRACE(each.first);
        resetRelay();
        std::vector<std::unique_ptr<LocalParticipant>> open;
        for (int i = 0; i < 30; ++i) {
            open.push_back(std::make_unique<LocalParticipant>(i % 2 ? each.first : each.sameAddress));
            EXPECT_FALSE(open.back()->isClosed()) << i;
        }
        open.clear();
        EXPECT_TRUE(LocalParticipant(each.sameAddress).isClosed());
        EXPECT_FALSE(LocalParticipant("10.0.0.1").isClosed());
        pass(seconds(1));
        EXPECT_FALSE(LocalParticipant(each.first).isClosed());
        EXPECT_FALSE(LocalParticipant(each.first).isClosed());
        EXPECT_TRUE(LocalParticipant(each.first).isClosed());
    }

    resetRelay();
    std::vector<std::unique_ptr<LocalParticipant>> creators;
    for (int i = 0; i < 7; ++i) {
        creators.push_back(lobbyUser("U" + std::to_string(i)));
        creators.back()->say("/NG 127.0.0.1 3 100 4 2000 15 60 1 g" + std::to_string(i));
    }
    EXPECT_EQ(gameCount(), 5u);
    pass(seconds(29));
    creators.back()->say("/NG 127.0.0.1 3 100 4 2000 15 60 1 early");
    EXPECT_EQ(gameCount(), 5u);
    pass(seconds(2));
    creators.back()->say("/NG 127.0.0.1 3 100 4 2000 15 60 1 late");
    EXPECT_EQ(gameCount(), 6u);
}

// A refused client is told why and then has two seconds to read it before it is closed; a
// game announced and never joined is withdrawn once its creator leaves, or after ten minutes.
TEST_F(RelayRooms, RefusalsAndForgottenGamesDoNotLinger)
{
    relayOptions.maxUsers = 1;
    relayOptions.maxConnections = 3;
    auto eve = lobbyUser("Eve");
    eve->say("/NG 127.0.0.1 3 100 4 2000 15 60 1 kept");
    auto full = lobbyUser("Full");
    EXPECT_THAT(full->take(), ElementsAre("/FU"));
    EXPECT_TRUE(full->isClosed());
    EXPECT_EQ(full->closeReason(), "the lobby is full");
    relayOptions.maxUsers = 2;
    auto watcher = lobbyUser("Wat", "10.0.0.2");
    EXPECT_THAT(startingWith(watcher->take(), "/IN^7"), testing::SizeIs(1));
    // The refused one holds its connection until it has had time to read why.
    pass(seconds(2));
    EXPECT_TRUE(LocalParticipant("10.0.0.3").isClosed());
    pass(seconds(1));
    EXPECT_FALSE(LocalParticipant("10.0.0.3").isClosed());
    EXPECT_EQ(gameCount(), 1u);

    eve.reset();
    pass(seconds(1));
    EXPECT_THAT(startingWith(watcher->take(), "/ST"), ElementsAre("/ST kept"));
    EXPECT_EQ(gameCount(), 0u);

    auto creator = lobbyUser("Cy", "10.0.0.3");
    creator->say("/NG 127.0.0.1 3 100 4 2000 15 60 1 unjoined");
    pass(seconds(600));
    EXPECT_EQ(gameCount(), 1u);
    pass(seconds(1));
    EXPECT_EQ(gameCount(), 0u);
    EXPECT_THAT(startingWith(watcher->take(), "/ST"), ElementsAre("/ST unjoined"));
}

// A running match keeps what its players were sent from the set-up on, marked by sender as a
// game that asks for marks reads it, until the match ends; a log past its bound is dropped
// while the match goes on.
TEST_F(RelayRooms, ARunningMatchKeepsItsLogUntilItEnds)
{
    auto gathering = player("Gus", "later");
    EXPECT_EQ(matchLogOf("later"), std::nullopt);
    auto [ann, bob] = match();
    const std::vector<std::string> setUp = *matchLogOf("g");
    ASSERT_EQ(setUp.size(), 9u);
    EXPECT_EQ(setUp[0].rfind("RND", 0), 0u);
    EXPECT_EQ(setUp.back(), "NUP2");
    ann->say("CA");
    bob->say("KIL0");                    // not passed on, so not kept
    bob->say("C" + std::string(509, 'x'));  // too long to mark, so neither
    bob->say("CB");
    bob->say("BYE");
    bob.reset();
    std::vector<std::string> expected = setUp;
    expected.insert(expected.end(), {"@0CA", "@1CB", "KIL1"});
    EXPECT_EQ(matchLogOf("g"), expected);
    ann->say("BYE");
    ann.reset();
    EXPECT_EQ(matchLogOf("g"), std::nullopt);

    relayOptions.commandRate = 1000000;
    auto [cy, di] = match();
    const std::string command = "C" + std::string(400, 'c');
    for (size_t sent = 0; sent < maxMatchLogBytes; sent += command.size())
        cy->say(command);
    EXPECT_EQ(matchLogOf("g"), std::nullopt);
    di->take();
    cy->say("Cstill");
    EXPECT_THAT(di->take(), ElementsAre("Cstill"));
}

// A player whose connection drops keeps his seat for the grace time, and the others are told
// in the match's order; past it he is taken out as one who left. One who says he leaves, one
// thrown out for flooding, and any drop under a grace time of 0 are taken out at once.
TEST_F(RelayRooms, ADroppedPlayersSeatIsHeldForTheGraceTimeThenTakenOut)
{
    relayOptions.silenceSeconds = 3600;
    auto seats = matchOf(2);
    seats[1]->say("ANG10");  // a turn cut short by the drop keeps its order
    seats[1].reset();
    EXPECT_THAT(seats[0]->take(), ElementsAre("ANG10", "AWY1 180"));
    pass(seconds(179));
    EXPECT_THAT(seats[0]->take(), IsEmpty());
    pass(seconds(1));
    EXPECT_THAT(seats[0]->take(), ElementsAre("KIL1"));
    const auto log = *matchLogOf("g");
    EXPECT_THAT(Messages(log.end() - 3, log.end()), ElementsAre("@1ANG10", "AWY1 180", "KIL1"));
    EXPECT_TRUE(claim(1, secrets[1])->isClosed());

    struct Case {
        const char* what;
        int graceSeconds;
        bool saysBye;
        bool floods;
    };
    for (const Case& each : {Case{"grace 0", 0, false, false}, Case{"says it leaves", 180, true, false},
                             Case{"floods", 180, false, true}}) {
        SCOPED_TRACE(each.what);
        resetRelay();
        relayOptions.graceSeconds = each.graceSeconds;
        auto again = matchOf(2);
        if (each.saysBye)
            again[1]->say("BYE");
        for (int i = 0; each.floods && !again[1]->isClosed(); ++i)
            again[1]->say("C");
        again[1].reset();
        EXPECT_EQ(startingWith(again[0]->take(), "KIL").at(0), "KIL1");
    }
}

// The returning player shows game, seat and secret, gets the set-up, the log and then live
// play; everybody is told in the match's order that he is back, and his seat plays again.
TEST_F(RelayRooms, APlayerWhoComesBackWithTheSecretTakesHisSeatWithTheLog)
{
    relayOptions.silenceSeconds = 3600;
    auto seats = matchOf(2);
    const Messages setUp = *matchLogOf("g");
    seats[1].reset();
    seats[0]->say("CA");
    pass(seconds(170));
    auto back = claim(1, secrets[1]);
    ASSERT_FALSE(back->isClosed());
    Messages expected{"MRK", "PLR1", "SEC" + secrets[1], "WLG" + std::to_string(setUp.size() + 2)};
    expected.insert(expected.end(), setUp.begin(), setUp.end());
    expected.insert(expected.end(), {"AWY1 180", "@0CA", "BAK1"});
    EXPECT_EQ(back->take(), expected);
    EXPECT_THAT(seats[0]->take(), ElementsAre("AWY1 180", "CA", "BAK1"));
    back->say("CB");
    EXPECT_THAT(seats[0]->take(), ElementsAre("CB"));
    EXPECT_THAT(back->take(), ElementsAre("@1CB"));
    pass(seconds(60));
    EXPECT_THAT(seats[0]->take(), IsEmpty());

    // Dropped again, he may come back again, and the game lasts while a seat waits even
    // when nobody is connected.
    back.reset();
    seats[0].reset();
    EXPECT_EQ(gameCount(), 1u);
    auto first = claim(0, secrets[0]);
    EXPECT_EQ(first->take().back(), "BAK0");
    first.reset();
    pass(seconds(180));
    EXPECT_EQ(gameCount(), 0u);
}

// Two seats dropped at once wait each on its own clock: one comes back, the other is taken
// out when its own grace time has passed.
TEST_F(RelayRooms, TwoDroppedSeatsAreHeldApart)
{
    relayOptions.silenceSeconds = 3600;
    auto seats = matchOf(3);
    seats[1].reset();
    pass(seconds(60));
    seats[2].reset();
    EXPECT_THAT(seats[0]->take(), ElementsAre("AWY1 180", "AWY2 180"));
    auto back = claim(2, secrets[2]);
    pass(seconds(120));
    EXPECT_THAT(seats[0]->take(), ElementsAre("BAK2", "KIL1"));
    pass(seconds(120));
    EXPECT_THAT(seats[0]->take(), IsEmpty());
    EXPECT_FALSE(back->isClosed());
}

// Nobody takes a seat without its secret, or one that is not waiting, or one of a match that
// is not running; each claim counts against its address, so reconnecting to guess gains
// nothing, while another address is not held back.
TEST_F(RelayRooms, StrangersAreRefusedASeatAndCountedPerAddress)
{
    relayOptions.silenceSeconds = 3600;
    auto gathering = player("Gus", "later");
    auto seats = matchOf(3);
    seats[2].reset();
    const std::string wrong(32, '0');
    const std::string claims[] = {
        "CLMg 2 " + wrong,                       // wrong secret
        "CLMg 2 " + secrets[2].substr(0, 31),    // cut short
        "CLMg 1 " + secrets[1],                  // a seat whose player is there
        "CLMg 9 " + secrets[2],                  // a seat the match does not have
        "CLMlater 0 " + secrets[2],              // a match not yet running
        "CLMnone 2 " + secrets[2],               // no such match
        "CLMg 2",                                // malformed
    };
    int claimsMade = 0;
    for (const std::string& text : claims) {
        SCOPED_TRACE(text);
        auto stranger = std::make_unique<LocalParticipant>(claimsMade < 5 ? "10.0.0.7" : "10.0.0.8");
        ++claimsMade;
        stranger->say("MRK");
        stranger->say(text);
        EXPECT_THAT(stranger->take(), ElementsAre("NOC"));
        EXPECT_TRUE(stranger->isClosed());
    }
    EXPECT_THAT(seats[0]->take(), ElementsAre("AWY2 180"));
    // Five claims from 10.0.0.7 have used its share: now even the right secret is refused there.
    EXPECT_TRUE(claim(2, secrets[2], "10.0.0.7")->isClosed());
    auto owner = claim(2, secrets[2], "10.0.0.9");
    EXPECT_FALSE(owner->isClosed());
    EXPECT_EQ(owner->take().back(), "BAK2");
}

namespace {

std::unique_ptr<LocalParticipant> watcher(const std::string& name, const std::string& game,
                                          const std::string& address = "127.0.0.1")
{
    auto watching = std::make_unique<LocalParticipant>(address);
    watching->say("PNA " + name);
    watching->say("MRK");
    watching->say("WAT" + game);
    return watching;
}

}

TEST_F(RelayRooms, AWatcherGetsTheLogThenLivePlayAndThePlayersAreToldHowManyWatch)
{
    auto [ann, bob] = match();
    ann->say("ANG10");
    bob->say("CHA1 hello");
    const std::vector<std::string> log = *matchLogOf("g");
    ann->take();
    bob->take();

    auto eve = watcher("Eve", "g");
    Messages expected{"MRK", "WLG" + std::to_string(log.size())};
    expected.insert(expected.end(), log.begin(), log.end());
    expected.push_back("WCN1");
    EXPECT_EQ(eve->take(), expected);
    EXPECT_THAT(ann->take(), ElementsAre("WCN1"));
    EXPECT_THAT(bob->take(), ElementsAre("WCN1"));

    // Live play after the log, marked as the log is; a player who leaves is told of too.
    ann->say("POW50");
    EXPECT_THAT(eve->take(), ElementsAre("@0POW50"));
    EXPECT_THAT(bob->take(), ElementsAre("POW50"));
    auto fay = watcher("Fay", "g");
    EXPECT_THAT(eve->take(), ElementsAre("WCN2"));
    EXPECT_EQ(fay->take().back(), "WCN2");
    fay.reset();
    EXPECT_THAT(eve->take(), ElementsAre("WCN1"));
    EXPECT_THAT(ann->take(), ElementsAre("POW50", "WCN2", "WCN1"));

    // A watcher leaving changes nothing for the match; the match ending lets the watchers go
    // once they have been sent all of it.
    bob->say("BYE");
    bob.reset();
    EXPECT_THAT(eve->take(), ElementsAre("KIL1"));
    ann->say("BYE");
    ann.reset();
    EXPECT_TRUE(eve->isClosed());
    EXPECT_EQ(eve->closeReason(), "the match it watched has ended");
}

TEST_F(RelayRooms, AWatcherIsRefusedWithAReasonWhereThereIsNoMatchToWatch)
{
    relayOptions.commandRate = 1000000;  // the flood below is the test's own
    auto gathering = player("Gus", "later");
    auto [ann, bob] = match();
    relayOptions.maxWatchers = 1;
    auto first = watcher("Eve", "g");
    struct Case {
        std::string game;
        std::string reason;
    };
    const Case cases[] = {
        {"nosuch", "WNOThere is no such game on this relay."},
        {"bad name!", "WNOThere is no such game on this relay."},
        {"later", "WNOThat game has not started yet."},
        {"g", "WNOThat match already has 1 watchers, as many as this relay allows."},
    };
    for (const Case& each : cases) {
        SCOPED_TRACE(each.game);
        auto refused = watcher("Zed", each.game);
        EXPECT_THAT(refused->take(), ElementsAre(each.reason));
        EXPECT_TRUE(refused->isClosed());
    }

    relayOptions.maxWatchers = 8;
    const std::string command = "C" + std::string(400, 'c');
    for (size_t sent = 0; sent < maxMatchLogBytes; sent += command.size())
        ann->say(command);
    auto late = watcher("Zed", "g");
    EXPECT_THAT(late->take(), ElementsAre("WNOThat match has run too long to be watched from its start."));
}

TEST_F(RelayRooms, AWatchersCommandsAreNotPassedOnButItsChatIsMarkedAsAWatchers)
{
    auto [ann, bob] = match();
    auto eve = watcher("Eve", "g");
    eve->take();
    ann->take();
    bob->take();
    for (const char* forged : {"FIR0", "ANG45", "@0FIR0", "SYN1 0123456789abcdef 0", "KIL0", "WCN9",
                               "SPCAnn\tgg", "STA", "GNUg", "WATg", "NUP2"})
        eve->say(forged);
    eve->say("CHA-1 nice <shot>");
    const Messages chat{"SPCEve\tnice  shot "};
    EXPECT_EQ(ann->take(), chat);
    EXPECT_EQ(bob->take(), chat);
    EXPECT_EQ(eve->take(), chat);
    // Nor may a player pass itself off as a watcher, or say how many watch.
    ann->say("SPCEve\thi");
    ann->say("WCN5");
    EXPECT_THAT(bob->take(), IsEmpty());
    EXPECT_THAT(eve->take(), IsEmpty());
    const std::vector<std::string> log = *matchLogOf("g");
    EXPECT_EQ(log.size(), 9u) << "nothing of the watcher's entered the match";
}

TEST_F(RelayRooms, TheLobbyIsToldOfEachRunningMatchWithALinkToWatchItUntilItEnds)
{
    auto creator = lobbyUser("Eve");
    creator->say("/NG 10.0.0.1 3 100 2 2000 15 60 1 g");
    creator->take();
    auto ann = player("Ann", "g");
    auto bob = player("Bob", "g");
    const std::string watchLine = "/IN^8Now playing: ^7Ann^8, ^7Bob^8. <A href=\"sb.exe -ip10.0.0.1 -po8001 -cwYes"
                                  " -gng -wa1\">^2Click here to watch!</A>";
    EXPECT_THAT(startingWith(creator->take(), "/"), ElementsAre("/ST g", watchLine));
    auto late = lobbyUser("Cy");
    EXPECT_THAT(startingWith(late->take(), "/IN"), ElementsAre(watchLine));
    ann->say("BYE");
    ann.reset();
    EXPECT_THAT(startingWith(creator->take(), "/ST"), IsEmpty());
    bob->say("BYE");
    bob.reset();
    EXPECT_THAT(startingWith(creator->take(), "/ST"), ElementsAre("/ST g"));
    auto later = lobbyUser("Di");
    EXPECT_THAT(startingWith(later->take(), "/IN"), IsEmpty());

    // Ten long names are cut to keep the line within what a client reads.
    creator->say("/NG 10.0.0.1 3 100 10 2000 15 60 1 h");
    std::vector<std::unique_ptr<LocalParticipant>> crowd;
    for (int i = 0; i < 10; ++i)
        crowd.push_back(player(std::string(60, 'a' + i), "h"));
    const Messages watchLines = startingWith(creator->take(), "/IN^8Now");
    ASSERT_EQ(watchLines.size(), 1u);
    EXPECT_LE(watchLines[0].size(), 511u);
    EXPECT_NE(watchLines[0].find("...^8. <A href=\"sb.exe -ip10.0.0.1 -po8001 -cwYes -gnh -wa1\">"), std::string::npos);
}
