// The panel's states during a turn: the idle panel with its buttons, the angle and power dials,
// exploring the playfield, and the ways a turn ends (fire, jump, too slow, disconnection).
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/pump.h"
#include "game/base/strings.h"
#include "game/sound/effects.h"
#include "game/weapons/weapons.h"
#include "platform/events.h"
#include "platform/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>


namespace {

enum : int32_t {
    settleFrames = 3,      // frames between hiding the panel and the shot
    idleStatusSize = 512,
    fineNudge = 1,
    coarseNudge = 10,
};

// Where the pointer goes back to when the panel falls idle, and the idle status line.
struct IdlePanel {
    int32_t mouseX = viewCentreX;
    int32_t mouseY = viewCentreY;
    char status[idleStatusSize] = {};
};
IdlePanel idle;

bool inTurn(int32_t state)
{
    return matchState.panelState == state && matchState.roundState == roundTurn;
}

// Appends to the status line, cutting it at the end of the buffer.
void appendStatus(const char* text)
{
    const size_t used = std::strlen(idle.status);
    std::snprintf(idle.status + used, sizeof idle.status - used, "%s", text);
}

// A labelled number and the blanks that keep it apart from the next.
void appendValue(int textId, int32_t value, int blanks)
{
    char part[96];
    std::snprintf(part, sizeof part, "%s%d%*s", loadText(textId), value, blanks, "");
    appendStatus(part);
}

const char* idleStatusLine()
{
    const ShipNode* ship = matchState.currentShip;
    std::snprintf(idle.status, sizeof idle.status, "%s^8:     ",
                  players[matchState.currentPlayer].name);
    appendStatus(loadText(textLoadedWeapon));
    appendStatus(weaponListName(matchState.currentPlayer, listedWeapon(matchState.currentPlayer, matchState.selectedWeapon)).c_str());
    appendStatus("      ");
    appendValue(textStatusMoney, players[matchState.currentPlayer].money, 6);
    if (ship != nullptr) {
        if (ship->defense != nullptr)
            appendValue(textStatusDefense, ship->defense->strength, 6);
        appendValue(textStatusHealth, ship->health, 6);
        appendValue(textStatusPower, shownPower(ship->power), 6);
        appendValue(textStatusAngle, shownAngle(ship->angle), 17);
    }
    appendStatus(loadText(textPanelHint));
    return idle.status;
}

void pressButton(const PanelButton* button)
{
    if (std::strcmp(button->command, "FIR0") == 0) {
        char quote[80];
        std::snprintf(quote, sizeof quote, "QUO%s", shotQuote());
        issueCommand(quote, 1);
        matchState.turnDeadline = 0;
    }
    issueCommand(button->command, 1);
    setPanelState(button->resultCode);
}

void runIdlePanel()
{
    setMouse(idle.mouseX, idle.mouseY);
    // The strip slides in showing whose turn it is.
    setPanelStatus(idleStatusLine());
    showPanel();
    // A click that ended the mode before this one is not a click on a button.
    gameInput.clickState = 0;
    bool held = false;
    panelInput.openInputLoop = waitIdle;
    while (inTurn(panelIdle)) {
        stepPanelScroller();
        int32_t x = gameInput.mouseX;
        int32_t y = gameInput.mouseY;
        readMouse(&x, &y);
        const PanelButton* hit = buttonAt(x, y);
        if (gameInput.clickState == 1)
            held = true;
        panelInput.overlay.hotButton = hit;
        panelInput.overlay.pressed = held && gameInput.clickState != 2 ? 1 : 0;
        if (gameInput.clickState == 2) {
            held = false;
            if (hit != nullptr && panelInput.turnSkipped == 0)
                pressButton(hit);
        }
        panelInput.overlay.cursorShown = 1;
        panelInput.overlay.labelSway = (panelInput.overlay.labelSway + 6) % 360;
        panelFrame(1, nullptr);
    }
    panelInput.openInputLoop = waitNothing;
    panelInput.overlay.hotButton = nullptr;
    panelInput.overlay.pressed = 0;
    panelInput.overlay.cursorShown = 0;
    idle.mouseX = gameInput.mouseX;
    idle.mouseY = gameInput.mouseY;
}

// Mouse movement since the last frame, with the mouse put back at the view's centre.
int32_t horizontalMove()
{
    int32_t x = viewCentreX;
    int32_t y = viewCentreY;
    readMouse(&x, &y);
    setMouse(viewCentreX, viewCentreY);
    return x - viewCentreX;
}

// The mouse's movement scaled by the person's dial sensitivity; what a step leaves over is
// kept for the next, so slow movement still turns the dial.
int32_t sensitiveMove(int32_t* leftOver)
{
    const int32_t scaled = horizontalMove() * matchSettings.dialSensitivity + *leftOver;
    *leftOver = scaled % fullVolumePercent;
    return scaled / fullVolumePercent;
}

bool shipInView(const ShipNode* ship)
{
    const int32_t x = static_cast<int32_t>(ship->x);
    const int32_t y = static_cast<int32_t>(ship->y);
    return x >= worldView.scrollX && x < worldView.scrollX + worldView.viewWidth && y >= worldView.scrollY &&
           y < worldView.scrollY + worldView.viewWidth * 3 / 4;
}

// The arrow keys nudge a dial: Left and Right as the mouse moves it, one step; Up and Down
// raise and lower the number the dial shows, ten steps. The power dial shows per cent, and its
// steps are those of the number shown.
int32_t keyNudge(bool angle)
{
    switch (panelInput.keyPressed) {
    case keyLeft:
        return -fineNudge;
    case keyRight:
        return fineNudge;
    case keyUp:
        return angle ? -coarseNudge : coarseNudge;
    case keyDown:
        return angle ? coarseNudge : -coarseNudge;
    default:
        return 0;
    }
}

// The angle and power dials: the working value changes with the mouse until a click issues it.
// The ship takes only what the command applies: in a network match that is what comes back from
// the relay, the same on every instance, so the dial stays still from the click until then.
void runDial(int32_t state)
{
    ShipNode* ship = matchState.currentShip;
    if (ship == nullptr) {
        setPanelState(panelIdle);
        return;
    }
    const bool angle = state == panelAngle;
    // What the dial turns is in sight while it turns.
    if (!shipInView(ship))
        scrollToShip(ship);
    setPanelStatus(loadText(angle ? textAngleHint : textPowerHint));
    setListBoxButton(angle ? "ASL0" : "PSL0", angle ? textAngleButton : textPowerButton);
    panelInput.listMode = angle ? listAngle : listPower;
    setMouse(viewCentreX, viewCentreY);
    gameInput.clickState = 0;
    int32_t& stored = angle ? ship->angle : ship->power;
    int32_t working = stored;
    bool confirmed = false;
    int32_t leftOver = 0;
    panelInput.openInputLoop = angle ? waitAngle : waitPower;
    while (inTurn(state)) {
        if (confirmed) {
            horizontalMove();
        } else if (gameInput.clickState == 2 && matchState.turnDeadline != 0) {
            playEffect(sampleMouseClick);
            confirmed = true;
            if (!matchState.networkActive)
                setPanelState(panelIdle);
            char command[16];
            std::snprintf(command, sizeof command, "%s%d", angle ? "ANG" : "POW", working);
            issueCommand(command, 1);
        } else {
            const int32_t nudge = keyNudge(angle);
            working += sensitiveMove(&leftOver);
            if (angle) {
                working += nudge;
                // No wrap by the excess: past either end the dial jumps to the other end.
                if (working >= 360)
                    working = 0;
                else if (working < 0)
                    working = 359;
            } else {
                working = std::clamp(working, 0, maxShipPower);
                if (nudge != 0)
                    working = powerShowing(std::clamp(shownPower(working) + nudge, 0, 100));
            }
        }
        const int32_t applied = stored;
        stored = working;
        drawListBox(1);
        stored = applied;
        panelInput.overlay.markerAngle = angle ? working : ship->angle;
        stepPanelScroller();
        panelFrame(1, nullptr);
    }
    panelInput.openInputLoop = waitNothing;
}

// The whole playfield in the view, the pointer over it; leaving it zooms in where the pointer
// is.
void toggleOverview(bool* overview)
{
    *overview = !*overview;
    if (*overview)
        return;
    const int32_t x = gameInput.mouseX * worldWidth / displayWidth - viewCentreX;
    const int32_t y = gameInput.mouseY * worldHeight / displayHeight - viewCentreY;
    setMouse(std::clamp(x, 0, static_cast<int32_t>(displayWidth)),
             std::clamp(y, 0, static_cast<int32_t>(displayHeight)));
}

void showWholeField()
{
    int32_t x = gameInput.mouseX;
    int32_t y = gameInput.mouseY;
    readMouse(&x, &y);
    showWholeWorld();
}

void zoomBackIn()
{
    while (worldView.viewWidth > displayWidth && matchState.roundState != roundMatchEnd) {
        stepView();
        frameTick(nullptr);
    }
}

void runExplore()
{
    hidePanel();
    setMouse(worldView.scrollX, worldView.scrollY);
    gameInput.clickState = 0;
    panelInput.openInputLoop = waitExplore;
    char hint[idleStatusSize];
    std::snprintf(hint, sizeof hint, "%s", loadText(textExploreHint));
    bool overview = false;
    while (inTurn(panelExplore)) {
        if (panelInput.keyPressed == keyTab)
            toggleOverview(&overview);
        if (gameInput.clickState == 2 && matchState.turnDeadline != 0) {
            playEffect(sampleMouseClick);
            setPanelState(panelIdle);
            if (overview)
                toggleOverview(&overview);
        }
        if (overview)
            showWholeField();
        else
            viewFollowsMouse();
        panelInput.overlay.cursorShown = 1;
        panelFrame(1, hint);
    }
    panelInput.overlay.cursorShown = 0;
    panelInput.openInputLoop = waitNothing;
    zoomBackIn();
}

// False when the match ended meanwhile (a quit), and nothing may fly.
bool settleBeforeShot()
{
    for (int32_t i = 0; i < settleFrames; ++i)
        frameTick(nullptr);
    showPalette(gamePalette);
    return matchState.roundState == roundTurn;
}

void runFire()
{
    if (!turnEntry.autoResolve) {
        hidePanel();
        scrollToShip(matchState.currentShip);
        if (matchState.roundState != roundTurn)
            return;
        setPanelState(panelIdle);
    }
    if (!settleBeforeShot())
        return;
    // A death's resolution is owed once; the turns after it fire again.
    const int32_t noShot = turnEntry.autoResolve;
    turnEntry.autoResolve = 0;
    launchWeapon(noShot);
}

void runDisconnected()
{
    hidePanel();
    // Nobody is there to press a key in a run without a person.
    if (!headlessMode())
        waitForCharacter(loadText(textDisconnected));
    endMatchNow(panelMatchEnding);
    matchState.networkActive = 0;
}

void selectList(const char* command, int textId, int32_t mode)
{
    setListBoxButton(command, textId);
    panelInput.listMode = mode;
    drawListBox(1);
    issueCommand(command, 1);
    setPanelState(panelList);
}

}

void runList(int defenseRound)
{
    panelInput.openInputLoop = panelInput.listMode == listDefenses ? waitDefenses : waitWeapons;
    if (panelInput.listMode == listDefenses)
        runDefenseList(defenseRound);
    else
        runWeaponList();
    panelInput.openInputLoop = waitNothing;
}

InputWait currentInputWait()
{
    if (panelInput.questionOpen)
        return waitQuestion;
    if (panelInput.openInputLoop == waitEnd)
        return waitEnd;
    const bool localHuman = matchState.roundState == roundTurn && matchState.currentPlayer >= 0 &&
                            matchState.currentPlayer < maxPlayers &&
                            players[matchState.currentPlayer].type == playerHuman && matchState.turnDeadline != 0;
    if (!localHuman)
        return waitNothing;
    // A loop that has taken its input already and is on its way out waits for nothing.
    switch (panelInput.openInputLoop) {
    case waitIdle:
        return matchState.panelState == panelIdle ? waitIdle : waitNothing;
    case waitAngle:
        return matchState.panelState == panelAngle ? waitAngle : waitNothing;
    case waitPower:
        return matchState.panelState == panelPower ? waitPower : waitNothing;
    case waitExplore:
        return matchState.panelState == panelExplore ? waitExplore : waitNothing;
    case waitWeapons:
    case waitDefenses:
        return matchState.panelState == panelList ? panelInput.openInputLoop : waitNothing;
    default:
        return waitNothing;
    }
}

void runTurnPanel()
{
    while (matchState.roundState == roundTurn && matchState.gameState == gameMatch) {
        switch (matchState.panelState) {
        case panelIdle:
            runIdlePanel();
            break;
        case panelAngle:
        case panelPower:
            runDial(matchState.panelState);
            break;
        case panelExplore:
            runExplore();
            break;
        case panelFire:
            runFire();
            break;
        case panelCentre:
            scrollToShip(matchState.currentShip);
            if (matchState.panelState == panelCentre)
                setPanelState(panelIdle);
            break;
        case panelDisconnected:
            runDisconnected();
            break;
        case panelJump:
            hidePanel();
            if (settleBeforeShot())
                shipJump();
            break;
        case panelList:
            runList(0);
            break;
        case panelSelectDefenseList:
            selectList("DSL0", textSelectDefense, listDefenses);
            break;
        case panelSelectWeaponList:
            selectList("WSL0", textSelectWeapon, listWeapons);
            break;
        case panelTooSlow:
            hidePanel();
            loseTurn();
            break;
        case panelFireRequested:
            // A network game waits for its fire command to come back from the server.
            if (!matchState.networkActive)
                setPanelState(panelFire);
            else
                panelFrame(1, nullptr);
            break;
        case panelJumpRequested:
            if (!matchState.networkActive)
                setPanelState(panelJump);
            else
                panelFrame(1, nullptr);
            break;
        case panelPlayerTakenOut:
            hidePanel();
            if (settleBeforeShot())
                launchWeapon(0);
            break;
        case panelMatchEnding:
            setRoundState(roundMatchEnd);
            break;
        default:
            // No other state is ever set; the idle panel is the safe place to be.
            setPanelState(panelIdle);
            break;
        }
    }
}

void placeIdleMouse(int32_t x, int32_t y)
{
    idle.mouseX = x;
    idle.mouseY = y;
}

void resetPanelStates()
{
    idle = IdlePanel{};
}
