// The panel's list box and what a click in its weapon and defense lists buys.
#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

namespace {

constexpr uint8_t boxColour = 70;

class ListBox : public testing::Test {
protected:
    void SetUp() override
    {
        resetWholeGame();
        panelStrip = newShape(320, 180);
        std::memset(panelStrip->pixels, 5, 320 * 180);
        world = newShape(worldWidth, worldHeight);
        std::memset(world->pixels, 0, worldWidth * worldHeight);
        setDrawTarget(world);
        matchState.playerCount = 2;
        matchState.currentPlayer = 1;
        matchState.currentShip = ships.addTail();
        matchState.currentShip->owner = 1;
        buildDefenseMenu();
        for (int index = 0; index < weaponCount; ++index)
            setWeapon(index, {stepFly, stepSmallExplosion});
    }
    void TearDown() override
    {
        freeShape(panelStrip);
        panelStrip = nullptr;
        freeShape(world);
        world = nullptr;
        resetWholeGame();
    }

    // Weapon index of seat 1 with one row of steps; its price is worked out as a load does.
    static void setWeapon(int index, std::initializer_list<uint8_t> steps)
    {
        WeaponEntry& entry = *weaponEntry(1, index);
        std::memset(entry.rows, stepTerminate, sizeof entry.rows);
        std::copy(steps.begin(), steps.end(), entry.rows[0]);
        entry.launchType = 0;
        entry.price = weaponPrice(entry);
        formatWeaponLine(entry, index);
    }

    static uint8_t stripPixel(int x, int y) { return panelStrip->pixels[y * panelStrip->width + x]; }
};

TEST_F(ListBox, ExactlyOneWeaponRowIsHighlightedForEveryScroll)
{
    struct Case {
        int32_t scroll;
        int32_t weapon;
    };
    const Case cases[] = {{0, 0}, {7, 0}, {8, 1}, {21, 1}, {22, 2}, {686, 49}, {680, 49}, {679, 48}};
    panelInput.listMode = listWeapons;
    for (const Case& c : cases) {
        panelInput.weaponScroll[1] = c.scroll;
        panelInput.highlightedWeapon = -1;
        EXPECT_EQ(drawListBox(0), nullptr);
        EXPECT_EQ(panelInput.highlightedWeapon, c.weapon) << "scroll " << c.scroll;
    }
    // Drawing is no choice: the weapon of the shot changes only with a purchase.
    EXPECT_EQ(matchState.selectedWeapon, 0);
}

TEST_F(ListBox, DefenseRowsAndTheirHighlight)
{
    panelInput.listMode = listDefenses;
    struct Case {
        int32_t scroll;
        int32_t kind;
    };
    const Case cases[] = {{0, defenseRepel}, {7, defenseRepel}, {8, defenseBounce},
                          {30, defenseShield}, {68, defenseKeep}, {70, defenseKeep}};
    for (const Case& c : cases) {
        panelInput.defenseScroll[1] = c.scroll;
        DefenseRow* row = drawListBox(0);
        ASSERT_NE(row, nullptr) << "scroll " << c.scroll;
        EXPECT_EQ(row->type, c.kind) << "scroll " << c.scroll;
    }
    // The menu in its order, with the prices its name lines show.
    const int32_t prices[] = {100, 80, 40, 120, 80, 0};
    int i = 0;
    for (const DefenseRow* row = defenseMenu.head; row; row = row->next, ++i) {
        EXPECT_EQ(row->y, 14 * i);
        EXPECT_EQ(row->price, prices[i]);
    }
    EXPECT_STREQ(defenseMenu.head->name, "Repel               100");
    EXPECT_STREQ(defenseMenu.tail->name, "Cancel");
    EXPECT_EQ(i, 6);
}

TEST_F(ListBox, PowerBarLightsABarPerFourPerCent)
{
    panelInput.listMode = listPower;
    auto litBars = [&] {
        int lit = 0;
        for (int i = 1; i < 25; ++i)  // bar 0 has no height
            lit += stripPixel(8 * i + 96, 160) != boxColour;
        return lit + 1;
    };
    matchState.currentShip->power = 359;
    drawListBox(0);
    EXPECT_EQ(litBars(), 25);
    EXPECT_EQ(stripPixel(8 * 24 + 96, 160), 27);
    EXPECT_EQ(stripPixel(8 * 1 + 96, 160), 33);
    matchState.currentShip->power = 180;  // 50 per cent: bars up to b = 100
    drawListBox(0);
    EXPECT_EQ(litBars(), 13);
    matchState.currentShip->power = 0;
    drawListBox(0);
    EXPECT_EQ(litBars(), 1);
    // Nothing is drawn outside the box.
    EXPECT_EQ(stripPixel(93, 100), 5);
    EXPECT_EQ(stripPixel(301, 100), 5);
    EXPECT_EQ(stripPixel(150, 162), 5);
}

TEST_F(ListBox, CopyToViewShowsTheBoxAtThePanelForOneFrame)
{
    panelInput.listMode = listPower;
    matchState.currentShip->power = 359;
    panelInput.x = 320;
    panelInput.y = 500;
    drawListBox(1);
    EXPECT_EQ(world->pixels[(500 + 47) * worldWidth + 320 + 94], 0);  // no panel, no copy
    panelInput.shown = 1;
    drawListBox(1);
    for (int y = 0; y < 115; ++y)
        for (int x = 0; x < 207; x += 13)
            ASSERT_EQ(world->pixels[(500 + 47 + y) * worldWidth + 320 + 94 + x],
                      stripPixel(94 + x, 47 + y));
    // The playfield is terrain: the copy goes when the frame's overlay does.
    restoreLayer(overlayLayer);
    EXPECT_EQ(world->pixels[(500 + 47) * worldWidth + 320 + 94], 0);

    // A strip hanging over an edge of the world copies what overlaps it.
    struct Case {
        int32_t panelX, panelY;
        int worldX, worldY;  // a world pixel inside the overlap
    };
    const Case cases[] = {{-200, -100, 0, 0}, {1100, 900, 1279, 959}, {-5000, 5000, 0, 0}};
    for (const Case& c : cases) {
        panelInput.x = c.panelX;
        panelInput.y = c.panelY;
        drawListBox(1);
        int stripX = c.worldX - c.panelX;
        int stripY = c.worldY - c.panelY;
        bool inside = stripX >= 94 && stripX < 94 + 207 && stripY >= 47 && stripY < 47 + 115;
        EXPECT_EQ(world->pixels[c.worldY * worldWidth + c.worldX],
                  inside ? stripPixel(stripX, stripY) : 0)
            << c.panelX << "," << c.panelY;
        restoreLayer(overlayLayer);
    }
}

TEST_F(ListBox, AWeaponCostingExactlyTheMoneyCanBeBoughtOneCentMoreCannot)
{
    setWeapon(3, {stepFly, stepLargeExplosion});  // 120
    players[1].money = 119;
    EXPECT_FALSE(buyWeapon(3, 0));
    EXPECT_EQ(players[1].money, 119);
    EXPECT_EQ(matchState.selectedWeapon, 0);

    players[1].money = 120;
    matchState.panelState = panelList;
    EXPECT_TRUE(buyWeapon(3, 0));
    EXPECT_EQ(players[1].money, 0);
    EXPECT_EQ(matchState.panelState, panelIdle);
    // The weapon travels as its WPD and the shot fires it from the spare slot.
    EXPECT_EQ(matchState.selectedWeapon, remoteWeaponIndex);
    EXPECT_EQ(std::memcmp(weaponEntry(1, remoteWeaponIndex)->rows, weaponEntry(1, 3)->rows,
                          sizeof WeaponEntry::rows),
              0);
}

TEST_F(ListBox, ASecondChoiceInATurnCostsOnlyItsOwnPrice)
{
    setWeapon(0, {stepFly, stepMediumExplosion});  // a weapon 0 that costs 40
    setWeapon(4, {stepFly, stepLargeExplosion});   // 120
    setWeapon(5, {stepFly, stepMassiveExplosion}); // 240
    players[1].money = 1000;
    // The first choice pays back nothing, whatever weapon 0 costs: nothing was paid yet.
    ASSERT_TRUE(buyWeapon(4, matchState.selectedWeapon));
    EXPECT_EQ(players[1].money, 880);
    ASSERT_TRUE(buyWeapon(5, matchState.selectedWeapon));
    EXPECT_EQ(players[1].money, 760);
    ASSERT_TRUE(buyWeapon(4, matchState.selectedWeapon));
    EXPECT_EQ(players[1].money, 880);
    EXPECT_FALSE(buyWeapon(weaponCount, matchState.selectedWeapon));
    EXPECT_FALSE(buyWeapon(-1, matchState.selectedWeapon));
}

TEST_F(ListBox, ADefenseNeedsMoreMoneyThanItsPriceAndCancelIsAlwaysTaken)
{
    panelInput.listMode = listDefenses;
    const DefenseRow* shield = defenseMenu.head->next->next;
    ASSERT_EQ(shield->type, defenseShield);
    players[1].money = 40;
    matchState.panelState = panelList;
    EXPECT_FALSE(chooseDefense(shield, 68));
    EXPECT_EQ(matchState.panelState, panelList);
    players[1].money = 41;
    EXPECT_TRUE(chooseDefense(shield, 68));
    EXPECT_EQ(matchState.panelState, panelIdle);

    // Cancel with no money at all, and the menu goes back to where this visit found it.
    players[1].money = 0;
    matchState.panelState = panelList;
    panelInput.defenseScroll[1] = 70;
    EXPECT_TRUE(chooseDefense(defenseMenu.tail, 30));
    EXPECT_EQ(panelInput.defenseScroll[1], 30);
    EXPECT_EQ(matchState.panelState, panelIdle);
    EXPECT_FALSE(chooseDefense(nullptr, 30));
}

} // namespace
