// The start of every turn: pending damage ticking off, deaths, passing the turn to the next
// seat, the defense round that opens each round, and the turns of computer and remote players.
#include "game/gfx/display.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/pump.h"
#include "game/sound/effects.h"
#include "game/sound/sound.h"
#include "game/weapons/weapons.h"
#include "platform/clock.h"

#include <cstdio>

int32_t autoResolve = 0;
int32_t firstTurnOfRound = 0;

namespace {

bool validSeat(int32_t seat)
{
    return seat >= 0 && seat < maxPlayers;
}

bool localHuman(int32_t seat)
{
    return validSeat(seat) && players[seat].type == playerHuman;
}

bool remotePlayer(int32_t seat)
{
    return validSeat(seat) && players[seat].type == playerRemote;
}

// A seat whose player the relay still waits for: his turns pass. Once taken out, his turn
// takes his ship out as for anybody who left.
bool awayPlayer(int32_t seat)
{
    return validSeat(seat) && players[seat].isAway && !players[seat].hasLeft;
}

bool computerPlayer(int32_t seat)
{
    return validSeat(seat) && players[seat].type >= playerDumb &&
           players[seat].type <= playerKiller;
}

// A deadline of 0 would read as "nobody may act".
uint32_t deadlineIn(int32_t milliseconds)
{
    const uint32_t deadline = elapsedMs() + static_cast<uint32_t>(milliseconds);
    return deadline != 0 ? deadline : 1;
}

// True when a ship died: the turn then goes to the resolution of its death.
bool applyPendingDamage()
{
    for (ShipNode* ship = ships.head; ship != nullptr; ship = ship->next) {
        if (ship->pendingDamage <= 0)
            continue;
        currentShip = ship;
        scrollToShip(ship);
        if (roundState != roundTurn)
            return false;
        setPanelState(panelIdle);
        playEffectLooped(sampleClick);
        do {
            --ship->pendingDamage;
            --ship->health;
            redrawShipLabels();
            frameTick(nullptr);
        } while (ship->pendingDamage > 0 && ship->health >= 1 && roundState == roundTurn);
        if (ship->health < 1) {
            destroyShip(ship);
            return true;
        }
        stopAllVoices();
    }
    return false;
}

void passTurn()
{
    if (playerCount <= 0)
        return;
    const int32_t from = validSeat(currentPlayer) ? currentPlayer : playerCount - 1;
    for (int32_t step = 1; step <= playerCount; ++step) {
        const int32_t seat = (from + step) % playerCount;
        if (players[seat].shipAlive && players[seat].inGame) {
            currentPlayer = seat;
            break;
        }
    }
    redrawShipLabels();
    if (validSeat(currentPlayer) && players[currentPlayer].shipAlive)
        currentShip = players[currentPlayer].ship;
}

void chooseDefenseHere()
{
    setListBoxButton("DSL0", textSelectDefense);
    listMode = listDefenses;
    showPanel();
    setPanelState(panelList);
    runList(1);
    hidePanel();
}

// The defense choice of a player at another machine. The wait ends where the list on his own
// machine ends: when a command applied here leaves the list state, as his DEF does, or the SKI
// of his time running out. So every instance takes the same commands in the defense round, and
// a stray command (a DSL, a chat-like status) cannot end one instance's wait but not another's.
void waitForRemoteDefense(int32_t seat)
{
    setPanelState(panelList);
    while (roundState == roundTurn && panelState == panelList && !players[seat].hasLeft) {
        char status[64];
        std::snprintf(status, sizeof status, "%s ^8is picking a ^2DEFENSE", players[seat].name);
        panelFrame(1, status);
    }
}

void runDefenseRound()
{
    firstTurnOfRound = 0;
    const int32_t savedPlayer = currentPlayer;
    ShipNode* savedShip = currentShip;
    for (ShipNode* ship = ships.head;
         ship != nullptr && roundState == roundTurn && panelState != panelDisconnected;
         ship = ship->next) {
        currentShip = ship;
        currentPlayer = ship->owner;
        redrawShipLabels();
        if (awayPlayer(ship->owner))
            continue;
        if (localHuman(ship->owner)) {
            turnDeadline = deadlineIn(turnSeconds / 2);
            scrollToShip(ship);
            if (roundState == roundTurn && autoplaying()) {
                chooseAutoplayDefense();
            } else if (roundState == roundTurn) {
                handOverTo(ship->owner);
                chooseDefenseHere();
            }
            turnDeadline = 0;
        } else if (remotePlayer(ship->owner) && players[ship->owner].inGame) {
            scrollToShip(ship);
            if (roundState == roundTurn)
                waitForRemoteDefense(ship->owner);
        } else if (computerPlayer(ship->owner)) {
            computerDefense();
        }
    }
    currentPlayer = savedPlayer;
    currentShip = savedShip;
    redrawShipLabels();
    listMode = listWeapons;
    setListBoxButton("WSL0", textSelectWeapon);
}

// A player at another machine: the view follows the mouse while the panel frames apply what
// arrives, until the move has been made or the player has left.
void waitForRemoteMove()
{
    char status[64];
    std::snprintf(status, sizeof status, "%s's ^8turn.", players[currentPlayer].name);
    while (roundState == roundTurn) {
        if (panelState == panelFire || panelState == panelDisconnected ||
            panelState == panelJump || panelState == panelTooSlow)
            return;
        if (players[currentPlayer].hasLeft) {
            players[currentPlayer].inGame = 0;
            if (currentShip != nullptr) {
                currentShip->health = 0;
                currentShip->pendingDamage = 1;
            }
            setPanelState(panelPlayerTakenOut);
            networkLink.endMatchWhenAlone();
            return;
        }
        viewFollowsMouse();
        panelFrame(1, status);
    }
}

void startOtherPlayersTurn()
{
    scrollToShip(currentShip);
    if (roundState != roundTurn)
        return;
    setPanelState(panelIdle);
    if (players[currentPlayer].type == playerRemote) {
        waitForRemoteMove();
        if (panelState == panelPlayerTakenOut) {
            autoResolve = 1;
            setPanelState(panelFire);
        }
    } else if (computerPlayer(currentPlayer)) {
        computerTurn();
    }
}

}

void enterTurn()
{
    flushMessages();
    turnDeadline = 0;
    selectedWeapon = 0;
    showPalette(menuPalette);
    if (!applyPendingDamage() && roundState == roundTurn)
        passTurn();
    if (roundState != roundTurn)
        return;
    bool ownTurn = true;
    if (firstTurnOfRound) {
        runDefenseRound();
        if (roundState != roundTurn)
            return;
        if (panelState != panelDisconnected)
            setPanelState(panelCentre);
        autoResolve = 0;
    } else if (autoResolve) {
        if (panelState != panelDisconnected)
            setPanelState(panelFire);
        ownTurn = false;
    }
    if (ownTurn && panelState != panelDisconnected && awayPlayer(currentPlayer)) {
        setPanelState(panelTooSlow);
        ownTurn = false;
    }
    if (ownTurn && panelState != panelDisconnected) {
        setPanelState(panelCentre);
        if (!localHuman(currentPlayer))
            startOtherPlayersTurn();
    }
    turnDeadline = 0;
    // Cleared here, after the defense round: a defense choice that ran out of time has set it,
    // and the turn that follows is still the player's to play.
    turnSkipped = 0;
    turnPointerFrames = 0;
    flushMessages();
    if (validSeat(currentPlayer)) {
        weaponScroll[currentPlayer] = 0;
        if (localHuman(currentPlayer))
            turnDeadline = deadlineIn(turnSeconds);
    }
    if (ownTurn && localHuman(currentPlayer) && autoplaying() && panelState == panelCentre)
        playAutoplayTurn();
    else if (ownTurn && localHuman(currentPlayer) && panelState == panelCentre)
        handOverTo(currentPlayer);
}

void resetTurnEntry()
{
    autoResolve = 0;
    firstTurnOfRound = 0;
}
