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
    if (commandLineChoices.rounds > 0) {
        savedSettings.roundsToSave = matchSettings.rounds;
        matchSettings.rounds = commandLineChoices.rounds;
    }
    // The record's head holds the settings the match is played with.
    beginMatchRecords();
    // A match played again goes on in the window the last one left open, without the title.
    matchState.gameState = matchEnding.playAgainChosen ? gameMatch : gameTitle;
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
            if (matchEnding.endsTheProgram)
                postMainWindowClose();
            break;
        case gameLeaving:
            // The scan header shares the ship nodes; only `ships` may free them at exit.
            shipScan.forget();
            if (savedSettings.roundsToSave > 0) {
                matchSettings.rounds = savedSettings.roundsToSave;
                savedSettings.roundsToSave = 0;
            }
            return;
        default:
            // No other state is ever set; leaving beats spinning forever.
            matchState.gameState = gameLeaving;
            break;
        }
    }
}
