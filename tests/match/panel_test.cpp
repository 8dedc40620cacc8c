// The control panel: which button the mouse is over wherever the strip sits, the strip's
// sliding when its height is not a whole number of steps, the dials and the status line as a
// person's input drives them, and the texts the panel places on the field.
#include "match/matchfixture.h"

#include "common/testenv.h"
#include "game/gfx/text.h"
#include "game/base/matchdata.h"
#include "game/base/strings.h"
#include "game/sound/archive.h"
#include "game/weapons/weapontable.h"
#include "platform/paths.h"

#include <cstdlib>
#include <string>

namespace {

class MatchPanel : public MatchFixture {
protected:
    static void SetUpTestSuite()
    {
        setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
        resetPaths();
        std::string missing;
        ASSERT_TRUE(openArchive(&missing)) << missing;
        // The status line and the texts on the field measure themselves in the game's font.
        loadTextFonts();
    }
    static void TearDownTestSuite()
    {
        for (Font& font : textFonts)
            freeFont(&font);
        closeArchive();
    }

    void SetUp() override
    {
        MatchFixture::SetUp();
        buildControlPanel();
        // Not a whole number of 9-pixel steps high.
        panelStrip = newShape(320, 185);
        std::memset(panelStrip->pixels, 90, 320 * 185);
        fillSeats(2);
        matchState.currentPlayer = 0;
        matchState.currentShip = players[0].ship;
        panelInput.shown = 1;
    }

    void TearDown() override
    {
        freeShape(panelStrip);
        panelStrip = nullptr;
        freeControlPanel();
        MatchFixture::TearDown();
    }

    // The button's place in the table (1..9), 0 for none.
    static int32_t buttonNumberAt(int32_t x, int32_t y)
    {
        const PanelButton* hit = buttonAt(x, y);
        int32_t number = 1;
        for (const PanelButton* button = panelButtons.head; button != nullptr;
             button = button->next, ++number) {
            if (button == hit)
                return number;
        }
        return 0;
    }
};

TEST_F(MatchPanel, TheFirstButtonUnderTheMouseWinsWhereverTheStripSits)
{
    struct Case {
        const char* where;
        float shipY;
        int32_t scrollTop;
        int32_t x, y;  // in the view
        int32_t button;
    };
    // A ship high up has the strip at the view's bottom right, at (320, 295) of a 185 high
    // strip; a ship low down has it at the top left.
    const Case cases[] = {
        {"defense's corner", 400, 0, 320 + 51, 295 + 88, 1},
        {"touching the defense's far corner", 400, 0, 320 + 83, 295 + 120, 1},
        {"weapon", 400, 0, 320 + 20, 295 + 100, 2},
        {"inside the angle circle", 400, 0, 320 + 41, 295 + 71, 3},
        {"power", 400, 0, 320 + 60, 295 + 50, 4},
        {"jump", 400, 0, 320 + 60, 295 + 150, 5},
        {"fire", 400, 0, 320 + 20, 295 + 150, 6},
        {"list box", 400, 0, 320 + 200, 295 + 100, 7},
        {"the strip's plate", 400, 0, 320 + 310, 295 + 10, 0},
        {"outside the strip", 400, 0, 10, 10, 9},
        {"defense, strip at the top", 800, 480, 51, 88, 1},
        {"list box, strip at the top", 800, 480, 200, 100, 7},
        {"outside, strip at the top", 800, 480, 600, 400, 9},
    };
    for (const Case& c : cases) {
        matchState.currentShip->x = 1200;
        matchState.currentShip->y = c.shipY;
        worldView.scrollY = c.scrollTop;
        EXPECT_EQ(buttonNumberAt(c.x, c.y), c.button) << c.where;
    }
}

TEST_F(MatchPanel, TheAngleHandleSitsOnTheShip)
{
    matchState.currentShip->x = 200;
    matchState.currentShip->y = 150;
    matchState.currentShip->angle = 90;  // straight down: the handle 30 pixels below the centre
    EXPECT_EQ(buttonNumberAt(200, 180), 8);
    EXPECT_EQ(buttonNumberAt(200, 190), 9);
    int32_t x = 0;
    int32_t y = 0;
    buttonCentre(panelButtons.head->next->next->next->next->next->next->next, &x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150 + sinTable[90] * 30 / 256);
}

TEST_F(MatchPanel, TheStripSlidesExactlyToItsPlaceAndOut)
{
    panelInput.shown = 0;
    matchState.currentShip->y = 400;
    showPanel();
    EXPECT_EQ(panelInput.shown, 1);
    EXPECT_EQ(panelInput.x, 320);
    EXPECT_EQ(panelInput.y, 480 - 185);
    hidePanel();
    EXPECT_EQ(panelInput.shown, 0);
    EXPECT_EQ(panelInput.y, 480) << "wholly out of the view";

    matchState.currentShip->y = 900;
    worldView.scrollY = 480;
    showPanel();
    EXPECT_EQ(panelInput.x, 0);
    EXPECT_EQ(panelInput.y, 480);
}

TEST_F(MatchPanel, TheListButtonFollowsTheListInUse)
{
    setListBoxButton("WSL0", textSelectWeapon);
    EXPECT_STREQ(listBoxButton->command, "WSL0");
    EXPECT_STREQ(listBoxButton->label, "SELECT WEAPON");
    // The label and command fields are bounded however long the text.
    setListBoxButton("PSL0-and-more", textPowerHint);
    EXPECT_STREQ(listBoxButton->command, "PSL0-an");
    EXPECT_EQ(std::strlen(listBoxButton->label), sizeof listBoxButton->label - 1);
}

// A turn of the local human in seat 0 played from a script of a person's input, which ends
// with the quit question answered yes.
class MatchPanelTurn : public MatchPanel {
protected:
    void play(const std::string& steps, int32_t firstState)
    {
        const std::string path = scratch.file("input.txt");
        writeWholeFile(path, steps + "key escape\nwait quit\ntype y\n");
        std::string error;
        ASSERT_TRUE(loadInputScript(path.c_str(), &error)) << error;
        // The strip is up, as the idle panel leaves it for the lists and dials.
        panelInput.shown = 1;
        matchState.turnDeadline = elapsedMs() + 1000000;
        matchState.panelState = firstState;
        runTurnPanel();
    }

    ScratchDir scratch;
};

TEST_F(MatchPanelTurn, PowerFollowsTheSidewaysMovementItsHintNames)
{
    EXPECT_NE(std::string(loadText(textPowerHint)).find("LEFT AND RIGHT TO ADJUST THE POWER"),
              std::string::npos);
    matchState.currentShip->power = 200;
    play("wait power\nmove 320 390\nwait frames 2\nclick\nwait idle\n", panelPower);
    EXPECT_EQ(matchState.currentShip->power, 200) << "150 pixels up and down change nothing";
    matchState.roundState = roundTurn;
    play("wait power\nmove 350 240\nwait frames 2\nkey up\nwait frames 2\nkey left\n"
         "wait frames 2\nclick\nwait idle\n",
         panelPower);
    // 30 pixels right make 230, which shows 64 per cent; the keys move the number shown, as
    // the hint says: Up to 74, Left to 73, the least power that shows it.
    EXPECT_EQ(shownPower(matchState.currentShip->power), 73);
    EXPECT_EQ(matchState.currentShip->power, 263);
}

TEST_F(MatchPanelTurn, TheAngleKeysTurnTheDialAsTheMouseAndTheNumberShownDo)
{
    matchState.currentShip->angle = 100;
    // Right turns as the mouse moving right does; Up raises the angle shown by 10.
    play("wait angle\nkey right\nwait frames 2\nkey up\nwait frames 2\nclick\nwait idle\n",
         panelAngle);
    EXPECT_EQ(matchState.currentShip->angle, 100 + 1 - 10);
}

TEST_F(MatchPanelTurn, TheKeysScrollTheWeaponListAndReturnBuysTheHighlightedOne)
{
    for (int32_t index = 0; index < weaponCount; ++index) {
        weaponEntry(0, index)->rows[0][0] = static_cast<uint8_t>(index + 1);
        weaponEntry(0, index)->price = 10 * index;
    }
    players[0].money = 1000;
    // Down three rows, a page down and back up a page, one row up: the third weapon.
    play("wait weapons\nkey down\nwait frames 2\nkey down\nwait frames 2\nkey down\n"
         "wait frames 2\nkey pagedown\nwait frames 2\nkey pageup\nwait frames 2\nkey up\n"
         "wait frames 2\nkey return\nwait idle\n",
         panelSelectWeaponList);
    EXPECT_EQ(listedWeapon(0, matchState.selectedWeapon), 2);
    EXPECT_EQ(players[0].money, 1000 - 20);
    EXPECT_NE(std::string(panelScroller.text).find("Loaded: ^8"), std::string::npos)
        << "the idle panel names the loaded weapon";

    // End and Home stop at the list's ends.
    matchState.roundState = roundTurn;
    play("wait weapons\nkey end\nwait frames 2\nkey down\nwait frames 2\nkey return\n"
         "wait idle\n",
         panelSelectWeaponList);
    EXPECT_EQ(listedWeapon(0, matchState.selectedWeapon), weaponCount - 1);
}

TEST_F(MatchPanelTurn, TheDialAndTheStatusLineShowOneAngleAndOnePower)
{
    struct Case {
        int32_t angle, power;
        const char* dialAngle;
        const char* statusAngle;
        const char* dialPower;
        const char* statusPower;
    };
    const Case cases[] = {
        {210, 359, "^2Angle: ^8150", "Ship Angle: ^8150 ", "^2Power: ^8100", "Ship Power: ^8100 "},
        {0, 0, "^2Angle: ^80", "Ship Angle: ^80 ", "^2Power: ^80", "Ship Power: ^80 "},
        {90, 180, "^2Angle: ^8270", "Ship Angle: ^8270 ", "^2Power: ^850", "Ship Power: ^850 "},
    };
    for (const Case& c : cases) {
        matchState.currentShip->angle = c.angle;
        matchState.currentShip->power = c.power;
        play("wait idle\n", panelIdle);
        const std::string status = panelScroller.text;
        EXPECT_NE(status.find(c.statusAngle), std::string::npos) << status;
        EXPECT_NE(status.find(c.statusPower), std::string::npos) << status;
        panelInput.listMode = listAngle;
        EXPECT_STREQ(listBoxTitle(), c.dialAngle);
        panelInput.listMode = listPower;
        EXPECT_STREQ(listBoxTitle(), c.dialPower);
        matchState.roundState = roundTurn;
    }
}

TEST_F(MatchPanelTurn, TheNextPersonsPointerDoesNotRestOnTheLastOnesButton)
{
    int32_t fireX = 0;
    int32_t fireY = 0;
    const PanelButton* fire = panelButtons.head->next->next->next->next->next;
    matchState.currentShip->y = 400;
    buttonCentre(fire, &fireX, &fireY);

    // The same person again finds the pointer where he left it.
    handOverTo(0);
    placeIdleMouse(fireX, fireY);
    handOverTo(0);
    play("wait idle\n", panelIdle);
    EXPECT_EQ(buttonAt(gameInput.mouseX, gameInput.mouseY), fire);

    // The next person's starts on the field, off every button of the strip.
    matchState.roundState = roundTurn;
    matchState.currentPlayer = 1;
    matchState.currentShip = players[1].ship;
    matchState.currentShip->y = 400;
    handOverTo(1);
    play("wait idle\n", panelIdle);
    const PanelButton* hit = buttonAt(gameInput.mouseX, gameInput.mouseY);
    ASSERT_NE(hit, nullptr);
    EXPECT_EQ(hit->hitKind, hitOutside);
}

// Texts placed on the field: ships' name labels, the name of the button under the pointer and
// the defense round's prompt, each where it reads whole and covers nothing it explains.
class MatchLabels : public MatchPanel {
protected:
    static bool overlap(const LabelBox& a, const LabelBox& b)
    {
        return a.left < b.left + b.width && b.left < a.left + a.width &&
               a.top < b.top + b.height && b.top < a.top + a.height;
    }

    static PanelButton* button(int32_t number)
    {
        PanelButton* found = panelButtons.head;
        for (int32_t i = 1; i < number; ++i)
            found = found->next;
        return found;
    }
};

TEST_F(MatchLabels, NameLabelsStayInsideTheFieldAndClearOfEachOther)
{
    resetMatchRecords();
    matchState.currentShip = nullptr;
    fillSeats(6);
    const float places[6][2] = {
        {600, 400}, {606, 402}, {612, 398},  // three ships side by side
        {3, 500},                            // at the left edge
        {1278, 700},                         // at the right edge
        {900, 955},                          // at the bottom
    };
    int32_t seat = 0;
    for (ShipNode* ship = ships.head; ship != nullptr; ship = ship->next, ++seat) {
        ship->x = places[seat][0];
        ship->y = places[seat][1];
        std::snprintf(players[seat].name, sizeof players[seat].name, "Player Number %d", seat);
    }
    redrawShipLabels();
    placeShipLabels();
    for (int32_t a = 0; a < 6; ++a) {
        const LabelBox* box = shipLabelBox(a);
        ASSERT_NE(box, nullptr) << a;
        EXPECT_GE(box->left, 0) << a;
        EXPECT_GE(box->top, 0) << a;
        EXPECT_LE(box->left + box->width, worldWidth) << a;
        EXPECT_LE(box->top + box->height, worldHeight) << a;
        for (int32_t b = 0; b < a; ++b)
            EXPECT_FALSE(overlap(*box, *shipLabelBox(b))) << a << " and " << b;
    }
}

TEST_F(MatchLabels, AStripButtonsNameStandsOffTheStrip)
{
    for (const float shipY : {400.0f, 900.0f}) {  // the strip at the bottom, then at the top
        matchState.currentShip->y = shipY;
        worldView.scrollY = shipY > 768 ? 480 : 0;
        for (int32_t number : {1, 2, 4, 6, 7}) {
            int32_t x = 0;
            int32_t y = 0;
            buttonCentre(button(number), &x, &y);
            gameInput.mouseX = x;
            gameInput.mouseY = y;
            int32_t labelX = 0;
            int32_t labelY = 0;
            hoverLabelPlace(button(number), &labelX, &labelY);
            const int32_t height = glyphHeight(&textFonts[0]);
            const bool clearOfStrip = labelY + height < panelInput.y || labelY > panelInput.y + 185;
            EXPECT_TRUE(clearOfStrip) << "button " << number << " at y " << labelY;
            EXPECT_GE(labelY, worldView.scrollY) << "inside the view";
            EXPECT_LE(labelY + height, worldView.scrollY + 480);
        }
    }
}

TEST_F(MatchLabels, TheDefensePromptLeavesTheShipAndItsArrowsFree)
{
    const int32_t height = glyphHeight(&textFonts[0]);
    for (const float shipY : {240.0f, 10.0f}) {  // mid-view, then at the view's top edge
        matchState.currentShip->y = shipY;
        worldView.scrollY = 0;
        const int32_t top = defensePromptTop();
        const bool clear = top + height < shipY - 20 || top > shipY + 20;
        EXPECT_TRUE(clear) << "ship at " << shipY << ", prompt at " << top;
        EXPECT_GE(top, worldView.scrollY);
    }
}

// Turns that nobody fights: a warning ten turns before sudden death, its announcement, then a
// loss for every ship at every turn that grows by a twentieth of the starting health, and after
// the last turn the round ends with whoever stands. Both words go to the status line too.
TEST_F(MatchPanel, SuddenDeathDrainsEveryShipAndTheLastTurnEndsTheRound)
{
    fillSeats(2);
    matchState.roundState = roundTurn;
    const std::string warning = "^2SUDDEN DEATH^8 in 10 turns: then every ship loses health at every turn.";
    const std::string start = "^2SUDDEN DEATH!^8 Every ship loses more health at every turn.";
    for (int32_t turn = 1; turn <= lastRoundTurn; ++turn) {
        for (ShipNode* ship = ships.head; ship; ship = ship->next)
            ship->pendingDamage = 0;  // as if every ship were healed at every turn
        enterTurn();
        ASSERT_EQ(matchState.roundState, roundTurn) << "turn " << turn;
        const std::string lastLine = chatLines.tail ? chatLines.tail->text : "";
        if (turn == suddenDeathTurn - 10) {
            EXPECT_EQ(lastLine, warning);
        }
        if (turn == suddenDeathTurn) {
            EXPECT_EQ(lastLine, start);
        }
        const int32_t expected =
            turn < suddenDeathTurn ? 0 : matchSettings.startingHealth * (turn - suddenDeathTurn + 1) / 20;
        for (ShipNode* ship = ships.head; ship; ship = ship->next)
            EXPECT_EQ(ship->pendingDamage, expected) << "turn " << turn;
    }
    EXPECT_EQ(chatLines.count, 2);
    for (ShipNode* ship = ships.head; ship; ship = ship->next)
        ship->pendingDamage = 0;
    const int32_t mover = matchState.currentPlayer;
    const int32_t alive = matchState.shipsAlive;
    enterTurn();
    EXPECT_EQ(matchState.roundState, roundEnd);
    EXPECT_EQ(matchState.currentPlayer, mover) << "no turn after the last";
    EXPECT_EQ(matchState.shipsAlive, alive) << "the survivors stand as they are";
}

} // namespace
