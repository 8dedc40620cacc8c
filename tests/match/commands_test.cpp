// Player commands as a local match applies them, texts from a hostile network included.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/base/debugoutput.h"
#include "game/base/strings.h"
#include "game/shell/wholegame.h"
#include "game/weapons/weapontable.h"
#include "platform/clock.h"

namespace {

// Each test starts from a reset game with three seats in play, named Seat0 to Seat2. Seat 1 owns
// the one ship and has the turn, and this machine plays seat 0.
class PlayerCommands : public testing::Test {
protected:
    void SetUp() override
    {
        resetWholeGame();
        matchState.playerCount = 3;
        for (int seat = 0; seat < 3; ++seat) {
            players[seat].inGame = 1;
            std::snprintf(players[seat].name, sizeof players[seat].name, "Seat%d", seat);
        }
        // The ship is made the current ship, so the angle, power and defense commands act on it.
        ship = ships.addTail();
        ship->owner = 1;
        matchState.currentPlayer = 1;
        matchState.currentShip = ship;
        matchState.localPlayer = 0;
    }
    void TearDown() override { resetWholeGame(); }

    ShipNode* ship = nullptr;
};

TEST_F(PlayerCommands, AngleAndPowerTakeOnlyValuesTheDialsCanMake)
{
    struct Case {
        const char* text;
        int32_t angle;
        int32_t power;
        bool taken;
    };
    // Every case starts from angle 7 and power 360, so a refused text shows up as those values
    // left unchanged. Only 0 to 359 is taken for either value: 360, negative numbers, no digits or
    // an overflowing number are refused.
    const Case cases[] = {
        {"ANG0", 0, 360, true},
        {"ANG359", 359, 360, true},
        {"ANG 45x", 45, 360, true},  // blanks skipped, digits read up to the first other
        {"ANG360", 7, 360, false},
        {"ANG-1", 7, 360, false},
        {"ANG", 7, 360, false},
        {"ANGabc", 7, 360, false},
        {"ANG99999999999999999999999", 7, 360, false},
        {"POW0", 7, 0, true},
        {"POW359", 7, 359, true},
        {"POW360", 7, 360, false},
        {"POW-5", 7, 360, false},
    };
    for (const Case& c : cases) {
        ship->angle = 7;
        ship->power = 360;
        matchState.panelState = panelAngle;
        // issueCommand returns 1 for each of these texts, whether or not the value was taken.
        EXPECT_EQ(issueCommand(c.text, 1), 1);
        EXPECT_EQ(ship->angle, c.angle) << c.text;
        EXPECT_EQ(ship->power, c.power) << c.text;
        // Only a value that is taken moves the panel from the angle dial back to idle.
        EXPECT_EQ(matchState.panelState, c.taken ? panelIdle : panelAngle) << c.text;
    }
    // Without a current ship, even a valid angle leaves the panel where it was.
    matchState.currentShip = nullptr;
    matchState.panelState = panelAngle;
    issueCommand("ANG90", 1);
    EXPECT_EQ(matchState.panelState, panelAngle);
}

TEST_F(PlayerCommands, TurnCommandsSetThePanelState)
{
    struct Case {
        const char* text;
        int32_t state;
    };
    // DEF takes 0 to 5 and returns the panel to idle. Any other index, a missing digit, an unknown
    // word, an empty text or a truncated word leaves the list open.
    const Case cases[] = {
        {"BLA0", panelJump},  {"SKI0", panelTooSlow}, {"FIR0", panelFire}, {"DEF5", panelIdle},
        {"DEF6", panelList},  {"DEF-1", panelList},   {"DEFx", panelList}, {"NUL0", panelList},
        {"XYZ12", panelList}, {"", panelList},        {"FI", panelList},
    };
    for (const Case& c : cases) {
        matchState.panelState = panelList;
        issueCommand(c.text, 1);
        EXPECT_EQ(matchState.panelState, c.state) << c.text;
    }
    // A player who is no longer in the game cannot fire: his turn is lost.
    players[1].inGame = 0;
    issueCommand("FIR0", 1);
    EXPECT_EQ(matchState.panelState, panelTooSlow);
    // No seat at all is not a seat in the game either.
    players[1].inGame = 1;
    // Seat 12 lies outside the three seats in play.
    matchState.currentPlayer = 12;
    issueCommand("FIR0", 1);
    EXPECT_EQ(matchState.panelState, panelTooSlow);
    // A defense needs a ship to carry it.
    matchState.currentPlayer = 1;
    matchState.currentShip = nullptr;
    matchState.panelState = panelList;
    issueCommand("DEF2", 1);
    EXPECT_EQ(matchState.panelState, panelList);
}

TEST_F(PlayerCommands, SeatCommandsRefuseIndexesOutsideTheTable)
{
    // A byte copy of seat 0, compared after the refused commands to show none of them wrote to it.
    const PlayerRecord before = players[0];
    // 10 and -1 fall outside the seat table. "CHAx", "PLR" and "KIL" carry no index at all.
    for (const char* text : {"PLR10", "PLR-1", "KIL10", "KIL-1", "PNA10  Eve", "PNA-1  Eve",
                             "CHAx hello", "PLR", "KIL"}) {
        issueCommand(text, 0);
        EXPECT_EQ(matchState.localPlayer, 0) << text;
    }
    EXPECT_EQ(std::memcmp(&players[0], &before, sizeof before), 0);
    EXPECT_EQ(chatLines.count, 0);
    for (int seat = 0; seat < maxPlayers; ++seat)
        EXPECT_EQ(players[seat].hasLeft, 0);

    // A valid KIL marks the seat as having left the match.
    issueCommand("KIL2", 0);
    EXPECT_EQ(players[2].hasLeft, 1);

    // Seat 3 becomes this machine's player, with seat 0's record (its weapons) copied over.
    players[0].money = 4321;
    issueCommand("PLR3", 0);
    EXPECT_EQ(matchState.localPlayer, 3);
    EXPECT_EQ(players[3].money, 4321);
    EXPECT_EQ(players[3].inGame, 1);
    EXPECT_STREQ(players[3].name, "Seat0");

    // The name follows the run of blanks after the index; a long one is cut to the field.
    issueCommand("PNA3  Zed the Bold", 0);
    EXPECT_STREQ(players[3].name, "Zed the Bold");
    // A name that arrives while the ships stand shows on its ship's label at once.
    issueCommand("PNA1  Ann", 0);
    // Seat 1 owns the fixture's ship, so its label takes the new name at once, followed by the
    // ship's status text.
    EXPECT_STREQ(shipLabel(1), "Ann ^3H:0 D:0");
    issueCommand(("PNA4 " + std::string(200, 'n')).c_str(), 0);
    // Two hundred characters are cut to 31.
    EXPECT_EQ(std::string(players[4].name), std::string(31, 'n'));
}

TEST_F(PlayerCommands, WeaponDataRoundTripsIntoTheSpareSlot)
{
    // Weapon 12 of seat 1 is built by hand: row 0 has three steps, row 1 is full, row 2 is empty
    // and row 3 has one step.
    WeaponEntry& weapon = *weaponEntry(1, 12);
    std::memset(weapon.rows, stepTerminate, sizeof weapon.rows);
    weapon.launchType = 7;
    const uint8_t first[] = {stepFly, stepHeatSeek, stepSmallExplosion};
    std::memcpy(weapon.rows[0], first, sizeof first);
    for (int step = 0; step < weaponRowLength; ++step)  // a full row: no Terminate of its own
        weapon.rows[1][step] = static_cast<uint8_t>(200 + step);
    weapon.rows[3][0] = stepFly;                        // after an empty row: not sent
    // The price is worked out from the rows, as the receiving side does.
    weapon.price = weaponPrice(weapon);

    const std::string text = weaponDataText(weapon);
    // "P 7" is the launch type. Each "W" row lists its codes, and the full row has all eight with
    // no terminator. The empty row 2 ends the list, so row 3 is not sent, and "T" closes the text.
    EXPECT_EQ(text, "WPD P 7 W 23 15 1  W 200 201 202 203 204 205 206 207  T");
    issueCommand(text.c_str(), 0);
    // Receiving WPD selects the spare slot for the shot.
    EXPECT_EQ(matchState.selectedWeapon, remoteWeaponIndex);
    const WeaponEntry& spare = *weaponEntry(1, remoteWeaponIndex);
    EXPECT_EQ(spare.launchType, 7);
    // The first three rows must match. Row 3 was never sent, so the spare slot holds a terminator
    // there.
    EXPECT_EQ(std::memcmp(spare.rows, weapon.rows, 3 * weaponRowLength), 0);
    EXPECT_EQ(spare.rows[3][0], stepTerminate);
    EXPECT_EQ(spare.price, weaponPrice(spare));

    WeaponEntry plain{};
    std::memset(plain.rows, stepTerminate, sizeof plain.rows);
    plain.rows[0][0] = stepFly;
    plain.rows[0][1] = stepSmallExplosion;
    // A weapon with launch type 0 and one two-step row.
    EXPECT_EQ(weaponDataText(plain), "WPD P 0 W 23 1  T");
}

TEST_F(PlayerCommands, HostileWeaponDataIsRefusedOrCutInsideTheSlot)
{
    // Eleven rows, one more than the ten that are kept.
    std::string elevenRows = "WPD P 1";
    for (int row = 1; row <= 11; ++row)
        elevenRows += " W " + std::to_string(row);
    elevenRows += " T";
    std::string overlong = "WPD P 0";
    // The loop stops after passing 600 characters, beyond the 511 the connection carries.
    while (overlong.size() < 600)
        overlong += " W 1";
    overlong += " T";  // cut off with everything past the connection's 511 characters

    struct Case {
        std::string text;
        bool taken;
    };
    // Taken: too many rows or codes, which are cut. Refused: a code outside 0 to 255, a missing
    // "T", an extra number after the P value, a missing or non-numeric P value, a bad code, an
    // overflowing number, a bare "WPD" and the overlong text.
    const Case cases[] = {
        {elevenRows, true},
        {"WPD P 1 W 1 2 3 4 5 6 7 8 9 10 T", true},
        {"WPD P 1 W 1 256 T", false},
        {"WPD P 1 W 1 -1 T", false},
        {"WPD P 1 W 1 2", false},
        {"WPD P 1 5 W 1 T", false},
        {"WPD W 1 T", false},
        {"WPD P W 1 T", false},
        {"WPD P 1 W x T", false},
        {"WPD P 1 W 1 2x T", false},
        {"WPD P 99999999999 W 1 T", false},
        {"WPD", false},
        {overlong, false},
    };
    for (const Case& c : cases) {
        matchState.selectedWeapon = 4;
        WeaponEntry& spare = *weaponEntry(1, remoteWeaponIndex);
        // Filling the spare slot with 0xAB makes any write visible: a refused text must leave
        // launchType at 0xABABABAB.
        std::memset(&spare, 0xAB, sizeof spare);
        players[1].smokeWeapon = 321;  // the field right after the weapon image
        issueCommand(c.text.c_str(), 0);
        EXPECT_EQ(players[1].smokeWeapon, 321) << c.text;
        EXPECT_EQ(matchState.selectedWeapon, c.taken ? remoteWeaponIndex : 4) << c.text;
        if (!c.taken) {
            EXPECT_EQ(spare.launchType, int32_t(0xABABABAB)) << c.text;
        }
    }
    // The cut cases keep what fits: ten rows, eight codes.
    issueCommand(elevenRows.c_str(), 0);
    // The tenth row's first code is 10, the last row kept.
    EXPECT_EQ(weaponEntry(1, remoteWeaponIndex)->rows[9][0], 10);
    issueCommand("WPD P 1 W 1 2 3 4 5 6 7 8 9 10 T", 0);
    const uint8_t eight[] = {1, 2, 3, 4, 5, 6, 7, 8};
    // A row of ten codes keeps the first eight, and the next row stays empty.
    EXPECT_EQ(std::memcmp(weaponEntry(1, remoteWeaponIndex)->rows[0], eight, 8), 0);
    EXPECT_EQ(weaponEntry(1, remoteWeaponIndex)->rows[1][0], stepTerminate);
}

TEST_F(PlayerCommands, SettingsTakeValuesInTheirRangesOnly)
{
    struct Case {
        const char* text;
        int32_t* setting;
        int32_t expected;
    };
    // A refused value leaves the setting as resetMatchRecords set it: 60 seconds, 3 rounds, health
    // 100, money 5000 and 20 per cent. URW and CUW do not change the number of rounds.
    const Case cases[] = {
        {"TPT45000", &matchSettings.turnSeconds, 45000}, {"TPT-5", &matchSettings.turnSeconds, 60},
        {"TPT0", &matchSettings.turnSeconds, 60},        {"ROU10", &matchSettings.rounds, 10},
        {"ROU0", &matchSettings.rounds, 3},              {"ROU999", &matchSettings.rounds, 3},
        {"HEL300", &matchSettings.startingHealth, 300},  {"HEL0", &matchSettings.startingHealth, 100},
        {"MON20000", &matchSettings.startingMoney, 20000}, {"MON-1", &matchSettings.startingMoney, 5000},
        {"INT25", &matchSettings.interestPercent, 25},   {"INT101", &matchSettings.interestPercent, 20},
        {"URW5", &matchSettings.rounds, 3},              {"CUW1", &matchSettings.rounds, 3},
    };
    for (const Case& c : cases) {
        // Resetting before each case makes a refused value show the default rather than the value
        // an earlier case set.
        resetMatchRecords();
        issueCommand(c.text, 0);
        EXPECT_EQ(*c.setting, c.expected) << c.text;
    }
    setVerboseOutput(true);
    testing::internal::CaptureStderr();
    // 4000000000 fits in an unsigned 32-bit value and is echoed on standard error. 4294967296 is
    // 2^32, which does not fit, so the state is left alone.
    issueCommand("RND4000000000", 0);
    setVerboseOutput(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "4000000000\n");
    EXPECT_EQ(matchState.randomState, 4000000000u);
    issueCommand("RND4294967296", 0);
    EXPECT_EQ(matchState.randomState, 4000000000u);
}

TEST_F(PlayerCommands, ChatCopiesOnStandardErrorCarryNoControlCharacters)
{
    // Another player's text must not move the terminal's cursor or forge lines of our own.
    setVerboseOutput(true);
    testing::internal::CaptureStderr();
    // The expected output writes ESC, the newline, the carriage return and the backslash as \xNN.
    // The backslash is escaped too, so a literal "\x" typed in the chat cannot pass for an escape.
    // Printable characters such as "[2J" stay as they are.
    issueCommand("CHA2 hi\x1b[2J\nsb: desync after shot 1\r\\", 0);
    setVerboseOutput(false);
    EXPECT_EQ(testing::internal::GetCapturedStderr(),
              "\nfrom commands\n hi\\x1b[2J\\x0asb: desync after shot 1\\x0d\\x5c\n");
}

TEST_F(PlayerCommands, ChatAndStatusLines)
{
    setVerboseOutput(true);
    testing::internal::CaptureStderr();
    issueCommand("CHA2 hello there", 0);
    setVerboseOutput(false);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("\nfrom commands\n hello there"),
              std::string::npos);
    ASSERT_EQ(chatLines.count, 1);
    // A chat line is the sender's name, "^8:", two blanks and the text, and it lasts 8000 ms.
    EXPECT_STREQ(chatLines.head->text, "Seat2^8:  hello there");
    EXPECT_EQ(chatLines.head->lifetime, 8000u);

    // The relay's release notices stay out of the chat; an overlong text is cut to the line.
    testing::internal::CaptureStderr();
    issueCommand((std::string("CHA0 ") + loadText(textNewReleaseNotice)).c_str(), 0);
    issueCommand((std::string("CHA0 ") + loadText(textUpdateNotice)).c_str(), 0);
    EXPECT_EQ(chatLines.count, 1);
    issueCommand(("CHA1 " + std::string(600, 'z')).c_str(), 0);
    testing::internal::GetCapturedStderr();
    ASSERT_EQ(chatLines.count, 2);
    // The 600-character text is cut to 255 characters.
    EXPECT_EQ(std::strlen(chatLines.tail->text), 255u);

    // Another player's panel action shows as a status line; this machine's own does not.
    resetCommands();
    players[1].type = playerRemote;
    issueCommand("WSL0", 0);
    issueCommand("SSL0", 0);
    ASSERT_EQ(chatLines.count, 2);
    EXPECT_STREQ(chatLines.head->text, "Seat1 ^8is selecting a ^1WEAPON^8.");
    EXPECT_STREQ(chatLines.tail->text, "Seat1 ^8is ^4EXPLORING ^8the playfield.");
    // Status lines last 3000 ms, shorter than chat.
    EXPECT_EQ(chatLines.head->lifetime, 3000u);
    players[1].type = playerHuman;
    issueCommand("DSL0", 0);
    EXPECT_EQ(chatLines.count, 2);
}

TEST_F(PlayerCommands, ExpiryDropsOldLinesAndKeepsTheNewestSix)
{
    // now is read before the lines are added, so backdating from it puts lines past their
    // lifetimes.
    const uint32_t now = elapsedMs();
    for (int i = 0; i < 9; ++i) {
        char text[16];
        std::snprintf(text, sizeof text, "line %d", i);
        addChatLine(text, i == 8 ? 3000 : 8000);
    }
    // Line 0 is past its lifetime, line 8 a status line that is too.
    chatLines.head->created = now - 8001;
    chatLines.tail->created = now - 3001;
    expireChatLines();
    ASSERT_EQ(chatLines.count, 6);
    EXPECT_STREQ(chatLines.head->text, "line 2");
    EXPECT_STREQ(chatLines.tail->text, "line 7");

    // Lines that pile up before any frame expires them stay bounded.
    for (int i = 0; i < 500; ++i)
        addChatLine("burst", 8000);
    EXPECT_LE(chatLines.count, 64);
}

TEST_F(PlayerCommands, PlayersUpAssemblesTheSeatsAndNamesThisOne)
{
    matchState.localPlayer = 1;
    std::snprintf(players[1].name, sizeof players[1].name, "Local");
    players[0].weaponImage[100] = 77;
    players[0].smokeWeapon = 9;
    matchSettings.startingMoney = 7000;
    for (int seat = 0; seat < 3; ++seat) {
        players[seat].totalScore = 55;
        players[seat].hasLeft = 1;
    }
    // NUP11 is refused: the match stays off the network and the number of players stays at 3.
    issueCommand("NUP11", 0);
    EXPECT_EQ(matchState.networkActive, 0);
    EXPECT_EQ(matchState.playerCount, 3);

    issueCommand("NUP3", 0);
    EXPECT_EQ(matchState.playerCount, 3);
    EXPECT_EQ(matchState.networkActive, 1);
    // NUP3 makes this machine's seat human and the others remote. Every seat gets the starting
    // money, loses its score and left mark, and takes seat 0's weapon image and smoke weapon.
    for (int seat = 0; seat < 3; ++seat) {
        EXPECT_EQ(players[seat].type, seat == 1 ? playerHuman : playerRemote);
        EXPECT_EQ(players[seat].money, 7000);
        EXPECT_EQ(players[seat].totalScore, 0);
        EXPECT_EQ(players[seat].hasLeft, 0);
        EXPECT_EQ(players[seat].inGame, 1);
        EXPECT_EQ(players[seat].weaponImage[100], 77);
        EXPECT_EQ(players[seat].smokeWeapon, 9);
    }
    // Remote seats are named "Remote". The local seat keeps its name.
    EXPECT_STREQ(players[0].name, "Remote");
    EXPECT_STREQ(players[1].name, "Local");
}

// The relay passes on whatever any instance sends: a player's program that sends the relay's
// set-up words in the middle of a match must not re-seat, reseed or re-deal the others. A seat
// copied over another once shared its ship, which a death then freed under the other seat.
TEST_F(PlayerCommands, SetUpWordsChangeNothingOnceTheMatchRuns)
{
    // Seat 0 gets the ship, so a PLR2 copy would hand it to seat 2 as well.
    players[0].ship = ship;
    matchState.gameState = gameMatch;
    matchState.randomState = 1234;
    matchSettings.rounds = 3;
    for (const char* text : {"PLR2", "RND99", "NUP5", "TPT1000", "ROU1", "HEL1", "MON0", "INT0"})
        issueCommand(text, 0);
    EXPECT_EQ(matchState.localPlayer, 0);
    EXPECT_EQ(players[2].ship, nullptr);
    EXPECT_EQ(matchState.randomState, 1234u);
    EXPECT_EQ(matchState.playerCount, 3);
    EXPECT_EQ(matchState.networkActive, 0);
    EXPECT_EQ(matchSettings.rounds, 3);
    // 60 is the default turn length, so TPT1000 was ignored too.
    EXPECT_EQ(matchSettings.turnSeconds, 60);
    // What a match is made of goes on as before.
    issueCommand("ANG90", 0);
    EXPECT_EQ(ship->angle, 90);
}

TEST_F(PlayerCommands, PhrasesDeathLinesAndQuotesFromTheRelay)
{
    issueCommand("PHR First phrase", 0);
    issueCommand("PHR Second phrase", 0);
    // A death line is cut to 63 characters.
    issueCommand(("DEA " + std::string(100, 'd')).c_str(), 0);
    ASSERT_EQ(phrases.count, 2);
    EXPECT_STREQ(phrases.head->text, "First phrase");
    EXPECT_STREQ(phrases.tail->text, "Second phrase");
    ASSERT_EQ(deathLines.count, 1);
    EXPECT_EQ(std::string(deathLines.head->text), std::string(63, 'd'));

    // QUO takes its text directly, with no blank after the word. A long quote is cut to 63
    // characters.
    issueCommand("QUOEat this!", 0);
    EXPECT_EQ(hasQuote(), 1);
    EXPECT_STREQ(shotQuote(), "Eat this!");
    issueCommand(("QUO" + std::string(300, 'q')).c_str(), 0);
    EXPECT_EQ(std::string(shotQuote()), std::string(63, 'q'));
}

// Seat 1 has the turn. Each command comes from the sender the relay named; what that seat may
// not say changes nothing.
TEST_F(PlayerCommands, ASenderCommandsOnlyWhatItsSeatMay)
{
    struct Case {
        const char* text;
        int32_t sender;
        bool applied;
    };
    // A sender may steer only the seat that has the turn, chat and rename only as itself, and
    // cannot remove another seat. senderUnknown is treated like the seat with the turn, and the
    // relay may remove a seat but cannot aim.
    const Case cases[] = {
        {"ANG33", 1, true},         {"ANG34", 2, false},       {"ANG35", senderRelay, false},
        {"ANG36", senderUnknown, true}, {"POW40", 0, false},   {"FIR0", 2, false},
        {"SKI0", 0, false},         {"BLA0", 2, false},        {"QUOStolen line", 0, false},
        {"WSL0", 2, false},         {"CHA0 I am Seat0", 2, false}, {"CHA2 hello", 2, true},
        {"PNA0  Thief", 2, false},  {"PNA2  Eve", 2, true},    {"KIL1", 2, false},
        {"KIL0", senderRelay, true},
    };
    for (const Case& test : cases) {
        // Each case restores the same starting point, so only the case's own command can count as
        // a change.
        resetCommands();
        clearQuote();
        matchState.currentPlayer = 1;
        players[1].type = playerRemote;  // so that his status words show a line
        ship->angle = 0;
        ship->power = 0;
        matchState.panelState = panelIdle;
        players[0].hasLeft = 0;
        players[1].hasLeft = 0;
        std::snprintf(players[0].name, sizeof players[0].name, "Seat0");
        std::snprintf(players[2].name, sizeof players[2].name, "Seat2");
        const int32_t chatBefore = chatLines.count;
        issueCommand(test.text, 0, test.sender);
        // Checks every effect any of these commands could have: the ship's dials, the panel, the
        // quote, the chat, the two names and the left marks.
        const bool changed = ship->angle != 0 || ship->power != 0 || matchState.panelState != panelIdle ||
                             hasQuote() || chatLines.count != chatBefore ||
                             std::strcmp(players[0].name, "Seat0") != 0 ||
                             std::strcmp(players[2].name, "Seat2") != 0 || players[0].hasLeft ||
                             players[1].hasLeft;
        EXPECT_EQ(changed, test.applied) << test.text << " from " << test.sender;
    }
}

} // namespace
