#include "game/shell/statemachine.h"

#include "game/match/matchloop.h"
#include "game/match/records.h"
#include "game/shell/commandline.h"
#include "game/shell/title.h"

void runGame()
{
    // --rounds holds for this run only; the settings files keep the number they had.
    const int32_t settingsRounds = rounds;
    if (roundsOption > 0)
        rounds = roundsOption;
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
            shipScan.current = nullptr;
            shipScan.head = nullptr;
            shipScan.tail = nullptr;
            rounds = settingsRounds;
            return;
        default:
            // No other state is ever set; leaving beats spinning forever.
            gameState = gameLeaving;
            break;
        }
    }
}
