#include "game/shell/statemachine.h"

#include "game/match/matchloop.h"
#include "game/match/records.h"
#include "game/shell/title.h"

void runGame()
{
    gameState = gameTitle;
    roundState = roundSetUp;
    panelState = panelIdle;
    roundsPlayed = 0;
    while (true) {
        switch (gameState) {
        case gameTitle:
            runTitleSequence();
            break;
        case gameMatch:
            runMatchLoop();
            break;
        case gameLeaving:
            // The scan header shares the ship nodes; only `ships` may free them at exit.
            shipScan.forget();
            return;
        default:
            // No other state is ever set; leaving beats spinning forever.
            gameState = gameLeaving;
            break;
        }
    }
}
