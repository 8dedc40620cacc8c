// The hooks through which the lower floors reach the higher ones: the fatal shutdown closes the
// display and the main window, the game window's messages reach the display and the sound, the
// shot runs the match's frames, and the match talks to the network. They are handed in before
// main runs, so every program built on the game (sb, sbtool, the tests, benchmarks and fuzz
// targets) has them from its first line; the build links this file into each of them.
#include "game/base/fatal.h"
#include "game/base/pump.h"
#include "game/gfx/display.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/shell/mainwindow.h"
#include "game/sound/sound.h"
#include "game/weapons/weapons.h"
#include "net/net.h"

namespace {

bool connectFloors()
{
    // The main window goes last, after the display, as the steps run in reverse.
    addShutdownStep(destroyMainWindow);
    addShutdownStep(closeDisplay);
    setGameWindowHooks(closeGameWindow, showActivePalette);
    setAudioHooks(pauseAudio, resumeAudio);
    shotHost = {frameTick,
                askQuitQuestion,
                [](const char* text, int fromLocal) { return issueCommand(text, fromLocal); },
                shotQuote,
                hasQuote,
                clearQuote,
                statsShotStart,
                statsDamage};
    networkLink = {sendCommand,          pollNetwork,     applyNextCommand, sendKeepAlive,
                   endNetworkMatch,      endNetworkMatchWhenAlone, networkShotEnd};
    return true;
}

const bool floorsConnected = connectFloors();

}
