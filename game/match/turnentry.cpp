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

TurnEntry turnEntry;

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
        matchState.currentShip = ship;
        scrollToShip(ship);
        if (matchState.roundState != roundTurn)
            return false;
        setPanelState(panelIdle);
        playEffectLooped(sampleClick);
        do {
            --ship->pendingDamage;
            --ship->health;
            redrawShipLabels();
            frameTick(nullptr);
        } while (ship->pendingDamage > 0 && ship->health >= 1 && matchState.roundState == roundTurn);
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
    if (matchState.playerCount <= 0)
        return;
    const int32_t from = validSeat(matchState.currentPlayer) ? matchState.currentPlayer : matchState.playerCount - 1;
    for (int32_t step = 1; step <= matchState.playerCount; ++step) {
        const int32_t seat = (from + step) % matchState.playerCount;
        if (players[seat].shipAlive && players[seat].inGame) {
            matchState.currentPlayer = seat;
            break;
        }
    }
    redrawShipLabels();
    if (validSeat(matchState.currentPlayer) && players[matchState.currentPlayer].shipAlive)
        matchState.currentShip = players[matchState.currentPlayer].ship;
}

void chooseDefenseHere()
{
    setListBoxButton("DSL0", textSelectDefense);
    panelInput.listMode = listDefenses;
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
    while (matchState.roundState == roundTurn && matchState.panelState == panelList && !players[seat].hasLeft) {
        char status[64];
        std::snprintf(status, sizeof status, "%s ^8is picking a ^2DEFENSE", players[seat].name);
        panelFrame(1, status);
    }
}

void runDefenseRound()
{
    turnEntry.firstTurnOfRound = 0;
    const int32_t savedPlayer = matchState.currentPlayer;
    ShipNode* savedShip = matchState.currentShip;
    for (ShipNode* ship = ships.head;
         ship != nullptr && matchState.roundState == roundTurn && matchState.panelState != panelDisconnected;
         ship = ship->next) {
        matchState.currentShip = ship;
        matchState.currentPlayer = ship->owner;
        redrawShipLabels();
        if (awayPlayer(ship->owner))
            continue;
        if (localHuman(ship->owner)) {
            matchState.turnDeadline = deadlineIn(matchSettings.turnSeconds / 2);
            scrollToShip(ship);
            if (matchState.roundState == roundTurn && autoplaying()) {
                chooseAutoplayDefense();
            } else if (matchState.roundState == roundTurn) {
                handOverTo(ship->owner);
                chooseDefenseHere();
            }
            matchState.turnDeadline = 0;
        } else if (remotePlayer(ship->owner) && players[ship->owner].inGame) {
            scrollToShip(ship);
            if (matchState.roundState == roundTurn)
                waitForRemoteDefense(ship->owner);
        } else if (computerPlayer(ship->owner)) {
            computerDefense();
        }
    }
    matchState.currentPlayer = savedPlayer;
    matchState.currentShip = savedShip;
    redrawShipLabels();
    panelInput.listMode = listWeapons;
    setListBoxButton("WSL0", textSelectWeapon);
}

// A player at another machine: the view follows the mouse while the panel frames apply what
// arrives, until the move has been made or the player has left.
void waitForRemoteMove()
{
    char status[64];
    std::snprintf(status, sizeof status, "%s's ^8turn.", players[matchState.currentPlayer].name);
    while (matchState.roundState == roundTurn) {
        if (matchState.panelState == panelFire || matchState.panelState == panelDisconnected ||
            matchState.panelState == panelJump || matchState.panelState == panelTooSlow)
            return;
        if (players[matchState.currentPlayer].hasLeft) {
            players[matchState.currentPlayer].inGame = 0;
            if (matchState.currentShip != nullptr) {
                matchState.currentShip->health = 0;
                matchState.currentShip->pendingDamage = 1;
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
    scrollToShip(matchState.currentShip);
    if (matchState.roundState != roundTurn)
        return;
    setPanelState(panelIdle);
    if (players[matchState.currentPlayer].type == playerRemote) {
        waitForRemoteMove();
        if (matchState.panelState == panelPlayerTakenOut) {
            turnEntry.autoResolve = 1;
            setPanelState(panelFire);
        }
    } else if (computerPlayer(matchState.currentPlayer)) {
        computerTurn();
    }
}

}

void enterTurn()
{
    flushMessages();
    matchState.turnDeadline = 0;
    matchState.selectedWeapon = 0;
    showPalette(menuPalette);
    if (!applyPendingDamage() && matchState.roundState == roundTurn) {
        // The last turn's damage is taken, and its deaths are resolved, before the round ends.
        if (roundOutOfTurns()) {
            setRoundState(roundEnd);
            return;
        }
        passTurn();
        beginRoundTurn();
    }
    if (matchState.roundState != roundTurn)
        return;
    bool ownTurn = true;
    if (turnEntry.firstTurnOfRound) {
        runDefenseRound();
        if (matchState.roundState != roundTurn)
            return;
        if (matchState.panelState != panelDisconnected)
            setPanelState(panelCentre);
        turnEntry.autoResolve = 0;
    } else if (turnEntry.autoResolve) {
        if (matchState.panelState != panelDisconnected)
            setPanelState(panelFire);
        ownTurn = false;
    }
    if (ownTurn && matchState.panelState != panelDisconnected && awayPlayer(matchState.currentPlayer)) {
        setPanelState(panelTooSlow);
        ownTurn = false;
    }
    if (ownTurn && matchState.panelState != panelDisconnected) {
        setPanelState(panelCentre);
        if (!localHuman(matchState.currentPlayer))
            startOtherPlayersTurn();
    }
    matchState.turnDeadline = 0;
    // Cleared here, after the defense round: a defense choice that ran out of time has set it,
    // and the turn that follows is still the player's to play.
    panelInput.turnSkipped = 0;
    panelInput.turnPointerFrames = 0;
    flushMessages();
    if (validSeat(matchState.currentPlayer)) {
        panelInput.weaponScroll[matchState.currentPlayer] = 0;
        if (localHuman(matchState.currentPlayer))
            matchState.turnDeadline = deadlineIn(matchSettings.turnSeconds);
    }
    if (ownTurn && localHuman(matchState.currentPlayer) && autoplaying() && matchState.panelState == panelCentre)
        playAutoplayTurn();
    else if (ownTurn && localHuman(matchState.currentPlayer) && matchState.panelState == panelCentre)
        handOverTo(matchState.currentPlayer);
}

void resetTurnEntry()
{
    turnEntry = TurnEntry{};
}
