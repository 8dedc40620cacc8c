// The hand-over of a hot-seat match: when the turn passes from one person at this machine to
// another, the game names the next one and waits for him before the panel takes clicks, and
// his pointer starts away from the buttons the last person pressed.
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/pump.h"
#include "platform/events.h"
#include "platform/headless.h"

#include <cstdio>


namespace {

bool personHere(int32_t seat)
{
    return seat >= 0 && seat < maxPlayers && players[seat].type == playerHuman &&
           players[seat].inGame;
}

bool hotSeat()
{
    if (matchState.networkActive)
        return false;
    int32_t people = 0;
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat) {
        if (personHere(seat))
            ++people;
    }
    return people >= 2;
}

// Frame ticks with the text until the left button comes up or a key goes down.
void waitForClickOrKey(const char* statusText)
{
    const int32_t wasEnabled = panelInput.inputEnabled;
    panelInput.inputEnabled = 0;
    bool answered = false;
    while (!answered && matchState.roundState != roundMatchEnd) {
        frameTick(statusText);
        while (!answered && pumpMessage()) {
            if (gameInput.message.kind == messageCharacter && gameInput.message.key == keyEscape)
                askQuitQuestion();
            answered = gameInput.message.kind == messageButtonUp ||
                       (gameInput.message.kind == messageKeyDown && gameInput.message.key != keyEscape);
        }
    }
    panelInput.inputEnabled = wasEnabled;
}

}

void handOverTo(int32_t seat)
{
    if (!personHere(seat) || seat == panelInput.lastPanelSeat)
        return;
    panelInput.lastPanelSeat = seat;
    // Whatever the last person's hand rested on is not where the next one starts.
    placeIdleMouse(viewCentreX, viewCentreY);
    // Nobody passes a mouse in a run without a window, nor while a record plays back.
    if (!hotSeat() || headlessMode() || replaying() || autoplaying())
        return;
    char status[96];
    std::snprintf(status, sizeof status, "%s^8's turn: click when you have the mouse.",
                  players[seat].name);
    scrollToShip(matchState.currentShip);
    waitForClickOrKey(status);
    flushMessages();
}
