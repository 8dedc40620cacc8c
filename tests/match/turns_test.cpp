// The turn entry and the frame tick's typing, on hand-made seats and ships: who moves first,
// deaths and the bonus for outliving them, and the chat line's limits.
#include "match/matchfixture.h"
#include "net/net.h"
#include "platform/events.h"

#include <string>

namespace {

using MatchTurns = MatchFixture;

TEST_F(MatchTurns, TheFirstTurnGoesToTheNextTakingPartSeatAfterThePick)
{
    struct Case {
        int32_t picked;
        uint32_t outOfGame;
        uint32_t withoutShip;
        int32_t mover;
    };
    const Case cases[] = {
        {2, 0, 0, 3},
        {3, 0, 0, 0},       // wraps from the last seat to the first
        {1, 1u << 2, 0, 3}, // a seat that left the game is skipped
        {0, 0, 1u << 1, 2}, // as is a seat whose ship is gone
        {3, 1u << 0, 0, 1},
    };
    for (const Case& c : cases) {
        // Each case from a fresh game, as the fixture makes it.
        TearDown();
        SetUp();
        fillSeats(4, c.outOfGame, c.withoutShip);
        matchState.currentPlayer = c.picked;
        enterTurn();
        EXPECT_EQ(matchState.currentPlayer, c.mover) << "picked " << c.picked;
        EXPECT_EQ(matchState.currentShip, players[c.mover].ship) << "picked " << c.picked;
        EXPECT_EQ(matchState.panelState, panelCentre);
        EXPECT_NE(matchState.turnDeadline, 0u) << "a local human may act";
    }
}

TEST_F(MatchTurns, TwoDeathsFromOneShotEachPayTheShipsThatOutliveThem)
{
    fillSeats(1);  // seat 0 fired
    matchState.playerCount = 4;
    for (int32_t seat = 1; seat < 4; ++seat) {
        std::snprintf(players[seat].name, sizeof players[seat].name, "P%d", seat);
        players[seat].inGame = 1;
    }
    addShip(1, 10, 10);
    addShip(2, 5, 30);   // dies too: no bonus for the first death
    addShip(3, 100, 3);  // outlives both
    matchState.currentPlayer = 0;

    // The first death takes the turn straight to a resolution of its own.
    enterTurn();
    EXPECT_EQ(players[1].shipAlive, 0);
    EXPECT_EQ(matchState.shipsAlive, 3);
    EXPECT_EQ(matchState.currentPlayer, 0) << "the turn does not pass";
    EXPECT_EQ(matchState.panelState, panelFire);
    EXPECT_EQ(turnEntry.autoResolve, 1);
    runTurnPanel();
    EXPECT_EQ(matchState.roundState, roundResolve);
    EXPECT_EQ(turnEntry.autoResolve, 0) << "the resolution is owed once";

    // The second ship's damage comes off before any turn passes.
    matchState.roundState = roundTurn;
    enterTurn();
    EXPECT_EQ(players[2].shipAlive, 0);
    EXPECT_EQ(matchState.shipsAlive, 2);
    EXPECT_EQ(matchState.currentPlayer, 0);

    matchState.roundState = roundTurn;
    runTurnPanel();
    matchState.roundState = roundTurn;
    enterTurn();
    EXPECT_EQ(players[3].ship->health, 97);
    EXPECT_EQ(matchState.currentPlayer, 3) << "then the turn passes over the dead seats";

    const int32_t expected[] = {100, 0, 0, 100};
    for (int32_t seat = 0; seat < 4; ++seat) {
        EXPECT_EQ(players[seat].roundScore, expected[seat]) << "seat " << seat;
        EXPECT_EQ(players[seat].totalScore, expected[seat]) << "seat " << seat;
    }
    EXPECT_EQ(ships.count, 2);
    EXPECT_EQ(shipScan.count, 2) << "the scan header follows the list";
    EXPECT_EQ(matchState.currentShip, players[3].ship);
}

TEST_F(MatchTurns, AShipThatKillsItselfLeavesALiveCurrentShip)
{
    fillSeats(3);
    ships.head->pendingDamage = 100;  // seat 0 fired at itself
    matchState.currentPlayer = 0;
    enterTurn();
    EXPECT_EQ(players[0].shipAlive, 0);
    ASSERT_NE(matchState.currentShip, nullptr);
    EXPECT_NE(matchState.currentShip->owner, 0);
    EXPECT_EQ(players[0].ship, nullptr);
}

TEST_F(MatchTurns, APlayerWhoLeftIsTakenOutWhenHisTurnComes)
{
    fillSeats(3);
    players[1].type = playerRemote;
    players[1].hasLeft = 1;
    matchState.currentPlayer = 0;
    enterTurn();
    EXPECT_EQ(matchState.currentPlayer, 1);
    EXPECT_EQ(players[1].inGame, 0);
    EXPECT_EQ(matchState.panelState, panelFire) << "his ship's end is resolved at once";
    EXPECT_EQ(turnEntry.autoResolve, 1);
    EXPECT_EQ(matchState.turnDeadline, 0u) << "nobody here may act for him";

    runTurnPanel();
    matchState.roundState = roundTurn;
    enterTurn();
    EXPECT_EQ(players[1].shipAlive, 0);
    EXPECT_EQ(matchState.shipsAlive, 2);
    EXPECT_EQ(matchState.currentPlayer, 1) << "the death does not pass the turn";
}

// The relay's word that a seat is away passes the turn under way, as that seat's own SKI would,
// and every turn of his after it until his return; a player cannot say it for him. Once the
// relay takes him out, his turn takes his ship out as for anybody who left.
TEST_F(MatchTurns, AnAwaySeatsTurnsPassUntilHeIsBack)
{
    fillSeats(3);
    players[1].type = playerRemote;
    matchState.currentPlayer = 1;
    matchState.panelState = panelIdle;
    issueCommand("AWY1 180", 0, 2);
    EXPECT_EQ(players[1].isAway, 0) << "only the relay says who is away";
    startAwayCountdown("1 180");
    issueCommand("AWY1 180", 0, senderRelay);
    EXPECT_EQ(players[1].isAway, 1);
    EXPECT_EQ(matchState.panelState, panelTooSlow) << "his turn under way passes";
    char notice[chatLineSize];
    ASSERT_TRUE(awayNotice(1, notice, sizeof notice));
    EXPECT_STREQ(notice, "P1 lost her connection; waiting for her to come back (3:00)");
    EXPECT_FALSE(awayNotice(0, notice, sizeof notice));
    matchState.localPlayer = 1;
    EXPECT_FALSE(awayNotice(1, notice, sizeof notice)) << "no news to the returning player himself";
    matchState.localPlayer = 0;

    matchState.currentPlayer = 0;
    enterTurn();
    EXPECT_EQ(matchState.currentPlayer, 1);
    EXPECT_EQ(matchState.panelState, panelTooSlow) << "his next turn passes too";
    EXPECT_EQ(players[1].inGame, 1);

    issueCommand("BAK1", 0, senderRelay);
    EXPECT_EQ(players[1].isAway, 0);
    EXPECT_FALSE(awayNotice(1, notice, sizeof notice));
    ASSERT_NE(chatLines.tail, nullptr);
    EXPECT_STREQ(chatLines.tail->text, "P1 is back");

    issueCommand("AWY1 180", 0, senderRelay);
    issueCommand("KIL1", 0, senderRelay);
    matchState.currentPlayer = 0;
    enterTurn();
    EXPECT_EQ(players[1].inGame, 0) << "taken out at his turn";
    EXPECT_EQ(matchState.panelState, panelFire);
}

class MatchTyping : public MatchTurns {
protected:
    // Chat is a network match's; the fixture has no relay, and a sent line goes nowhere.
    void SetUp() override
    {
        MatchTurns::SetUp();
        matchState.networkActive = 1;
    }
    void TearDown() override
    {
        resetWholeGame();
        MatchTurns::TearDown();
    }

    void typeText(const std::string& text)
    {
        for (char c : text)
            injectCharacter(static_cast<unsigned char>(c));
        frameTick(nullptr);
    }
};

TEST_F(MatchTyping, TheNameAndTheChatLineStopAt67VisibleCharacters)
{
    fillSeats(2);
    std::strcpy(players[0].name, "^2Ann");  // three visible characters
    typeText(std::string(70, 'x'));
    EXPECT_EQ(std::strlen(panelInput.chatInput), 64u);

    // Full, yet backspace, return and escape still work.
    injectCharacter(keyBackspace);
    typeText("y");
    EXPECT_EQ(std::strlen(panelInput.chatInput), 64u) << "one out, one in";
    typeText("\r");
    EXPECT_EQ(panelInput.chatInput[0], '\0');
}

TEST_F(MatchTyping, CaretsCannotTypePastTheLine)
{
    fillSeats(2);
    typeText(std::string(600, '^'));
    EXPECT_EQ(std::strlen(panelInput.chatInput), sizeof panelInput.chatInput - 1);
}

TEST_F(MatchTyping, ALocalMatchHasNoChatLine)
{
    matchState.networkActive = 0;
    fillSeats(2);
    typeText("s hello");
    EXPECT_EQ(panelInput.chatInput[0], '\0');
}

TEST_F(MatchTyping, EscapeAsksTheQuitQuestion)
{
    matchState.networkActive = 0;  // a local match: the question is all that typing does there
    fillSeats(2);
    typeText("\x1bn");
    EXPECT_EQ(matchState.roundState, roundTurn) << "any answer but Y plays on";
    EXPECT_EQ(panelInput.inputEnabled, 1);
    typeText("\x1bY");
    EXPECT_EQ(matchState.roundState, roundMatchEnd);
    EXPECT_EQ(matchState.panelState, panelDisconnected);
}

} // namespace
