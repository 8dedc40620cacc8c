/*
 * Puts every module of the game back to its start-up state in one fixed order, beginning with the
 * network and ending with the platform's clock, screen, message boxes and paths. The shell's own
 * records are reset by assigning value-initialised copies, and the match runner hook is pointed at
 * runGame again.
 */
#include "game/shell/wholegame.h"

#include "game/base/matchdata.h"
#include "game/base/pump.h"
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/sprites.h"
#include "game/match/match.h"
#include "game/shell/commandline.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/setupdialog.h"
#include "game/shell/statemachine.h"
#include "game/sound/sound.h"
#include "game/weapons/weapons.h"
#include "net/net.h"
#include "platform/clock.h"
#include "platform/dialogs.h"
#include "platform/paths.h"
#include "platform/screen.h"

// From the top down, so that what a module lets go of is still whole below it.
void resetWholeGame()
{
    resetNetwork();
    resetWholeMatch();
    resetWeapons();
    resetDisplay();
    resetDrawing();
    clearPlanets();
    resetShipStyles();
    resetSound();
    resetMatchRecords();
    resetPump();
    resetSettings();
    // Fresh default records, so options and seat choices of one run never carry into the next.
    commandLineChoices = CommandLineChoices{};
    setupChoices = SetupChoices{};
    // A test may have put its own runner here; restoring runGame keeps it from reaching the next
    // run.
    localMatchRunner = runGame;
    resetClock();
    resetScreen();
    resetMessageBoxes();
    resetPaths();
}
