#include "game/shell/statemachine.h"

#include "game/match/matchloop.h"
#include "game/match/records.h"
#include "game/shell/title.h"

void runGame()
{
    gameState = 1;
    roundState = 0;
    panelState = 0;
    roundsPlayed = 0;
    while (true) {
        switch (gameState) {
        case 1:
            runTitleSequence();
            break;
        case 3:
            runMatchLoop();
            break;
        case 0:
            // The scan header shares the ship nodes; only `ships` may free them at exit.
            shipScan.current = nullptr;
            shipScan.head = nullptr;
            shipScan.tail = nullptr;
            return;
        default:
            // No other state is ever set; leaving beats spinning forever.
            gameState = 0;
            break;
        }
    }
}
