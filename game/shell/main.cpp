// The game's entry: start-up in its fixed order, then the main window's message loop.
#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/shell/commandline.h"
#include "game/shell/mainwindow.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/statemachine.h"
#include "game/shell/startup.h"
#include "net/net.h"
#include "platform/headless.h"
#include "platform/screen.h"

#include <QApplication>

namespace {

void playInternetMatch()
{
    hideMainWindowForMatch();
    runGame();
    showMainWindowAfterMatch();
}

}

int main(int argc, char** argv)
{
    LongOptions options;
    int status = 0;
    if (!readProgramOptions(argc, argv, &options, &status) || !openMatchFiles(options, &status))
        return status;
    if (options.headless)
        setHeadlessMode(true);
    // Nothing may wait forever without a person: a headless run has a limit of its own.
    constexpr uint32_t headlessFrameLimit = 540000;
    frameCounters.frameLimit = options.maxFrames != 0 ? options.maxFrames
                 : options.headless      ? headlessFrameLimit
                                         : 0;
    commandLineChoices.rounds = options.rounds;
    nameGameWindows();
    // Qt sees only the program name: the lobby's options are ours to read.
    int qtArgc = 1;
    QApplication application(qtArgc, argv);
    QGuiApplication::setDesktopFileName(gameDesktopId);

    openGameArchive();
    seedRandom(matchSeed(options));
    fillTrigTables();
    // Held in milliseconds from here on.
    matchSettings.turnSeconds *= 1000;

    if (!createMainWindow())
        return 1;

    if (options.lobby.internetStart) {
        applyLobbyOptions(options.lobby);
        autoplay.level = options.autoplay;
        networkGame.startWhenJoined = options.startWhen;
        networkGame.desyncTestShot = options.desyncTestShot;
        startInternetGame({mainWindowWidget(), savedSettings.serverAddress,
                           savedSettings.portSpread, playInternetMatch,
                           postMainWindowClose});
    } else if (!options.seats.empty() || replaying()) {
        queueRequestedMatch(options.seats);
    }

    application.exec();
    freeControlPanel();
    return 0;
}
