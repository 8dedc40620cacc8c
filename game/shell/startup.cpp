#include "game/shell/startup.h"

#include "game/match/match.h"
#include "game/shell/fatal.h"
#include "game/shell/mainwindow.h"
#include "game/shell/setupdialog.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

#include <QTimer>
#include <QWidget>
#include <chrono>
#include <cstdio>

bool readProgramOptions(int argc, char** argv, LongOptions* options, int* status)
{
    std::vector<std::string> args(argv, argv + argc);
    std::string error;
    if (!parseLongOptions(args, options, &error)) {
        std::fprintf(stderr, "sb: %s\nTry 'sb --help' for the options.\n", error.c_str());
        *status = 2;
        return false;
    }
    if (options->help) {
        std::fputs(usageText(), stdout);
        *status = 0;
        return false;
    }
    bool lobbyStart = scanLobbyOptions(options->lobbyLine).internetStart;
    if (lobbyStart && !options->seats.empty()) {
        std::fprintf(stderr, "sb: --players cannot be used with the lobby's -pn\n");
        *status = 2;
        return false;
    }
    // A headless run has nobody to pick "&Play a Game"; without a match it would never end.
    if (options->headless && !lobbyStart && options->seats.empty()) {
        std::fprintf(stderr, "sb: --headless needs --players (or the lobby's -pn)\n");
        *status = 2;
        return false;
    }
    if (!options->inputScript.empty() && !loadInputScript(options->inputScript.c_str(), &error)) {
        std::fprintf(stderr, "sb: %s\n", error.c_str());
        *status = 2;
        return false;
    }
    return true;
}

void openGameArchive()
{
    std::string missingFile;
    if (!openArchive(&missingFile)) {
        const std::string path = dataFilePath(missingFile);
        fatalFileError(path, "Could Not Open", unopenedFileFault(path));
    }
}

uint32_t clockSeed()
{
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

void queueRequestedMatch(const std::vector<SeatRequest>& seats)
{
    // The match runs from inside a handler of the main window, as one started from the
    // setup dialog does.
    QTimer::singleShot(0, mainWindowWidget(), [seats] {
        fillRequestedSeats(seats);
        playLocalMatch();
    });
}
