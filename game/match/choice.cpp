// Choosing the turn's weapon and the round's defense from the panel's list box: the two loops of
// the list state and what a click on a row buys.
#include "game/match/match.h"
#include "game/match/matchlocal.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/base/pump.h"
#include "game/base/strings.h"
#include "game/sound/effects.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"
#include "platform/clock.h"
#include "platform/events.h"

namespace {

enum : int32_t {
    weaponRowsPerPixel = 2,   // mouse pixels per pixel of list movement
    defenseRowsPerPixel = 4,
    descriptionGap = 80,      // blanks after a weapon's description before it comes round again
    infoLineLength = 76,      // visible characters of a line of the weapon's description
    listPageRows = 4,
    promptGap = 24,           // between the ship and the defense prompt: the arrows' height
};

constexpr uint32_t defensePromptMs = 5000;
const char* const defensePrompt = "PLEASE SELECT A DEFENSE";

bool isSeat(int32_t seat)
{
    return seat >= 0 && seat < maxPlayers;
}

// Moves a list by the mouse's vertical distance from the view centre, at least one pixel either
// way, and parks the mouse at the centre again.
void scrollByMouse(int32_t* scroll, int32_t divisor, int32_t last)
{
    int32_t x = viewCentreX;
    int32_t y = viewCentreY;
    readMouse(&x, &y);
    int32_t distance = y - viewCentreY;
    if (distance == 0)
        return;
    int32_t step = distance / divisor;
    if (step == 0)
        step = distance > 0 ? 1 : -1;
    int32_t moved = *scroll + step;
    *scroll = moved < 0 ? 0 : moved > last ? last : moved;
    setMouse(viewCentreX, viewCentreY);
}

// A click while the player may act.
bool clicked()
{
    return gameInput.clickState == 2 && matchState.turnDeadline != 0;
}

// The highlighted weapon's name and price and its whole description, readable at once over
// the field beside the strip: the status line's ticker takes its time.
void drawWeaponInfo(int32_t weapon)
{
    const WeaponEntry* entry = weaponEntry(matchState.currentPlayer, weapon);
    char heading[64];
    std::snprintf(heading, sizeof heading, "^2%s^8   $%d",
                  weaponListName(matchState.currentPlayer, weapon).c_str(), entry->price);
    char description[sizeof entry->description];
    std::snprintf(description, sizeof description, "%.*s", int(sizeof description - 1),
                  entry->description);
    // Two lines at most, broken at a blank.
    char* second = nullptr;
    if (visibleLength(description) > infoLineLength) {
        for (char* blank = std::strchr(description, ' '); blank != nullptr;
             blank = std::strchr(blank + 1, ' ')) {
            *blank = '\0';
            const bool fits = visibleLength(description) <= infoLineLength;
            *blank = ' ';
            if (!fits)
                break;
            second = blank;
        }
        if (second != nullptr)
            *second++ = '\0';
    }
    const char* lines[3] = {heading, description, second};
    drawLinesOffStrip(lines, second != nullptr ? 3 : 2);
}

// Keys that move the list a row, a page or to an end; Return takes the highlighted row.
int32_t keyScroll(int32_t scroll, int32_t last)
{
    const int32_t row = scroll / listRowHeight;
    int32_t target = row;
    switch (panelInput.keyPressed) {
    case keyUp: target = row - 1; break;
    case keyDown: target = row + 1; break;
    case keyPageUp: target = row - listPageRows; break;
    case keyPageDown: target = row + listPageRows; break;
    case keyHome: target = 0; break;
    case keyEnd: target = last / listRowHeight; break;
    default: return scroll;
    }
    return std::clamp(target * listRowHeight, 0, last);
}

bool chosenByKey()
{
    return panelInput.keyPressed == keyReturn && matchState.turnDeadline != 0;
}

void drawDefensePrompt()
{
    const Font* font = &textFonts[0];
    const int32_t x = matchState.currentShip != nullptr ? static_cast<int32_t>(matchState.currentShip->x)
                                             : worldView.scrollX + viewCentreX;
    const int32_t y = defensePromptTop();
    drawTextSavedCentred(overlayLayer, font, defensePrompt, x + 1, y + 1, 1, shadowColour);
    drawTextSavedCentred(overlayLayer, font, defensePrompt, x, y, 1, textColour);
}

} // namespace

int32_t defensePromptTop()
{
    const int32_t height = glyphHeight(&textFonts[0]) + 1;
    if (matchState.currentShip == nullptr)
        return worldView.scrollY + viewCentreY - height / 2;
    // Over the ship, clear of it and of the arrows beside it; under its label when the view's
    // top edge is too close.
    const int32_t shipHalf =
        matchState.currentShip->frames[0] != nullptr ? matchState.currentShip->frames[0]->height / 2 : 0;
    const int32_t shipY = static_cast<int32_t>(matchState.currentShip->y);
    const int32_t above = shipY - shipHalf - promptGap - height;
    if (above >= worldView.scrollY)
        return above;
    return shipY + shipHalf + promptGap + 2 * height;
}

int32_t listedWeapon(int32_t seat, int32_t weaponIndex)
{
    if (weaponIndex != remoteWeaponIndex || !isSeat(seat))
        return weaponIndex;
    const WeaponEntry* spare = weaponEntry(seat, remoteWeaponIndex);
    for (int32_t index = 0; index < weaponCount; ++index) {
        const WeaponEntry* entry = weaponEntry(seat, index);
        if (entry->launchType == spare->launchType &&
            std::memcmp(entry->rows, spare->rows, sizeof entry->rows) == 0)
            return index;
    }
    return remoteWeaponIndex;
}

bool buyWeapon(int32_t weapon, int32_t earlierChoice)
{
    if (!isSeat(matchState.currentPlayer) || weapon < 0 || weapon >= weaponCount)
        return false;
    PlayerRecord& player = players[matchState.currentPlayer];
    int32_t price = weaponEntry(matchState.currentPlayer, weapon)->price;
    if (player.money - price < 0)
        return false;
    // In a network match the charge is made where the weapon data is applied, on every
    // instance alike, so that everybody's money stays the same everywhere.
    if (!matchState.networkActive) {
        // Only a weapon bought earlier in this turn (it sits in the spare slot) was paid for.
        int32_t refund = earlierChoice == remoteWeaponIndex
                             ? weaponEntry(matchState.currentPlayer, remoteWeaponIndex)->price
                             : 0;
        recordCharge(frameCounters.inputFrames, matchState.currentPlayer, refund - price);
        player.money = player.money - price + refund;
    }
    sendWeaponData(weapon);
    setPanelState(panelIdle);
    return true;
}

bool chooseDefense(const DefenseRow* row, int32_t entryScroll)
{
    if (!row || !isSeat(matchState.currentPlayer))
        return false;
    bool cancel = row->type == defenseKeep;
    if (!cancel && players[matchState.currentPlayer].money <= row->price)
        return false;
    if (!matchState.networkActive)
        setPanelState(panelIdle);
    if (cancel) {
        panelInput.defenseScroll[matchState.currentPlayer] = entryScroll;
        drawListBox(1);
    }
    char command[16];
    std::snprintf(command, sizeof command, "DEF%d", row->type);
    issueCommand(command, 1);
    return true;
}

void runWeaponList()
{
    if (!isSeat(matchState.currentPlayer)) {
        setPanelState(panelIdle);
        return;
    }
    panelInput.listMode = listWeapons;
    setMouse(viewCentreX, viewCentreY);
    gameInput.clickState = 0;
    const int32_t earlierChoice = matchState.selectedWeapon;
    showPanel();
    int32_t described = -1;
    while (matchState.panelState == panelList) {
        if (clicked())
            playEffect(sampleMouseClick);
        scrollByMouse(&panelInput.weaponScroll[matchState.currentPlayer], weaponRowsPerPixel, lastWeaponScroll);
        panelInput.weaponScroll[matchState.currentPlayer] = keyScroll(panelInput.weaponScroll[matchState.currentPlayer], lastWeaponScroll);
        drawListBox(1);
        drawWeaponInfo(panelInput.highlightedWeapon);
        if (panelInput.highlightedWeapon != described) {
            described = panelInput.highlightedWeapon;
            char status[sizeof WeaponEntry::description + descriptionGap + 1];
            const WeaponEntry* entry = weaponEntry(matchState.currentPlayer, described);
            std::snprintf(status, sizeof status, "%.*s%*s", int(sizeof entry->description - 1),
                          entry->description, int(descriptionGap), "");
            setPanelStatus(status);
        }
        // The refusal stays on the status line until another weapon is highlighted.
        if ((clicked() || chosenByKey()) && !buyWeapon(panelInput.highlightedWeapon, earlierChoice))
            setPanelStatus(loadText(textNotEnoughMoney));
        stepPanelScroller();
        panelFrame(1, nullptr);
    }
    drawListBox(1);
    paintMoneyField();
}

void runDefenseList(int defenseRound)
{
    if (!isSeat(matchState.currentPlayer)) {
        setPanelState(panelIdle);
        return;
    }
    panelInput.listMode = listDefenses;
    const int32_t entryScroll = panelInput.defenseScroll[matchState.currentPlayer];
    const uint32_t entered = elapsedMs();
    setMouse(viewCentreX, viewCentreY);
    showPanel();
    bool chosen = false;
    const DefenseRow* described = nullptr;
    while (matchState.panelState == panelList) {
        if (!chosen && clicked())
            playEffect(sampleMouseClick);
        scrollByMouse(&panelInput.defenseScroll[matchState.currentPlayer], defenseRowsPerPixel, lastDefenseScroll);
        panelInput.defenseScroll[matchState.currentPlayer] = keyScroll(panelInput.defenseScroll[matchState.currentPlayer], lastDefenseScroll);
        DefenseRow* row = drawListBox(1);
        if (row && row != described) {
            described = row;
            setPanelStatus(row->description);
        }
        if (!chosen && (clicked() || chosenByKey()) && row) {
            chosen = chooseDefense(row, entryScroll);
            if (!chosen)
                setPanelStatus(loadText(textNotEnoughMoney));
        }
        if (defenseRound && elapsedMs() - entered < defensePromptMs)
            drawDefensePrompt();
        panelFrame(1, nullptr);
        stepPanelScroller();
    }
    paintMoneyField();
    redrawShipLabels();
    drawPanelStrip();
}
