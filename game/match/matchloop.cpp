#include "game/match/matchloop.h"

#include "game/gfx/display.h"
#include "game/match/records.h"
#include "game/shell/mainwindow.h"

// Stand-in until rounds exist: the match ends at once, as every match ends.
void runMatchLoop()
{
    gameState = gameLeaving;
    closeDisplay();
    postMainWindowClose();
}
