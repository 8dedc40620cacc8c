#include "game/shell/statemachine.h"

#include "game/match/match.h"
#include "game/match/matchloop.h"
#include "game/base/matchdata.h"
#include "game/shell/commandline.h"
#include "game/shell/mainwindow.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/title.h"

void runGame()
{
    // --rounds holds for this run only; the settings files keep the number they had, even
    // when the program ends in the middle of the match.
    if (roundsOption > 0) {
        roundsToSave = matchSettings.rounds;
        matchSettings.rounds = roundsOption;
    }
    // The record's head holds the settings the match is played with.
    beginMatchRecords();
    // A match played again goes on in the window the last one left open, without the title.
    matchState.gameState = playAgainChosen ? gameMatch : gameTitle;
    setRoundState(roundSetUp);
    setPanelState(panelIdle);
    matchState.roundsPlayed = 0;
    while (true) {
        switch (matchState.gameState) {
        case gameTitle:
            runTitleSequence();
            break;
        case gameMatch:
            runMatchLoop();
            if (matchEndsTheProgram)
                postMainWindowClose();
            break;
        case gameLeaving:
            // The scan header shares the ship nodes; only `ships` may free them at exit.
            shipScan.forget();
            if (roundsToSave > 0) {
                matchSettings.rounds = roundsToSave;
                roundsToSave = 0;
            }
            return;
        default:
            // No other state is ever set; leaving beats spinning forever.
            matchState.gameState = gameLeaving;
            break;
        }
    }
}
