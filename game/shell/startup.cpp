/*
 * Runs the start-up steps main() calls before any match: parsing and cross-checking the long
 * options, reading the --wep file and opening the replay, record and stats files, choosing the
 * seed, opening the resource archive and queuing a match asked for on the command line. A bad
 * option or file prints to stderr and hands back status 2 (0 after --help) so the caller can end
 * the program. A replay fixes both the seed and the seats: openMatchFiles refuses a different
 * --seed, matchSeed takes the record's seed, and the queued match fills its seats from the
 * record's header instead of --players.
 */
#include "game/shell/startup.h"

#include "game/match/match.h"
#include "game/base/debugoutput.h"
#include "game/base/fatal.h"
#include "game/shell/mainwindow.h"
#include "game/shell/setupdialog.h"
#include "game/sound/archive.h"
#include "game/weapons/weapontable.h"
#include "platform/clock.h"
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
        std::fputs(usageText().c_str(), stdout);
        *status = 0;
        return false;
    }
    if (options->verbose)
        setVerboseOutput(true);
    bool lobbyStart = options->lobby.internetStart;
    bool replay = !options->replayPath.empty();
    // Only the first conflict in this chain is reported, so the order of the tests decides which
    // message a run with several conflicts gets.
    const char* conflict = nullptr;
    if (lobbyStart && !options->seats.empty())
        conflict = "--players cannot be used with the lobby's -pn";
    else if (replay && lobbyStart)
        conflict = "--replay cannot be used with the lobby's -pn";
    else if (replay && !options->seats.empty())
        conflict = "--replay takes the seats from the record; leave out --players";
    else if (replay && options->rounds != 0)
        conflict = "--replay plays the rounds of the record; leave out --rounds";
    // A headless run has nobody to pick "&Play a Game"; without a match it would never end.
    else if (options->headless && !lobbyStart && !replay && options->seats.empty())
        conflict = "--headless needs --players or --replay (or the lobby's -pn)";
    else if (!lobbyStart && options->autoplay != 0)
        conflict = "--autoplay plays the seat of an Internet game: it needs the lobby's -pn";
    else if (!lobbyStart && options->startWhen != 0)
        conflict = "--start-when presses the Start of an Internet game: it needs the lobby's -pn";
    else if (!options->inputScript.empty() && options->hasInputRandomSeed)
        conflict = "--input and --input-random both play the humans' turns; give one";
    else if (!lobbyStart && options->desyncTestShot != 0)
        conflict = "--desync-test needs the lobby's -pn";
    if (conflict) {
        std::fprintf(stderr, "sb: %s\n", conflict);
        *status = 2;
        return false;
    }
    // The input script is loaded only once every conflict check has passed, so a run with a
    // conflict never reads it.
    if (!options->inputScript.empty() && !loadInputScript(options->inputScript.c_str(), &error)) {
        std::fprintf(stderr, "sb: %s\n", error.c_str());
        *status = 2;
        return false;
    }
    if (options->hasInputRandomSeed)
        startRandomInput(options->inputRandomSeed);
    return true;
}

bool openMatchFiles(const LongOptions& options, int* status)
{
    std::string error;
    bool opened = true;
    if (!options.weaponFile.empty()) {
        // Read once here, into a seat that every match fills again, so that a bad file stops
        // the program before anything starts.
        opened = loadWeaponFileFromDisk(0, options.weaponFile, &error);
        if (!opened)
            error = "--wep: " + error;
        // Kept so that every seat of each later match starts with this file.
        setupChoices.seatWeaponFile = options.weaponFile;
    }
    if (opened && !options.replayPath.empty()) {
        opened = openReplay(options.replayPath, &error);
        if (!opened) {
            error = "--replay: " + error;
        } else if (options.hasSeed && options.seed != replayHeader().seed) {
            error = "--seed " + std::to_string(options.seed) + " is not the seed of "
                    + options.replayPath + ", " + std::to_string(replayHeader().seed);
            opened = false;
        } else {
            useFrameClock(true);
        }
    }
    // Each later file opens only while every earlier step succeeded, so error holds the first
    // failure alone.
    if (opened && !options.recordPath.empty())
        opened = openRecord(options.recordPath, &error);
    if (opened && !options.statsPath.empty())
        opened = openStats(options.statsPath, &error);
    if (!opened) {
        std::fprintf(stderr, "sb: %s\n", error.c_str());
        resetMatchRecording();
        *status = 2;
    }
    return opened;
}

uint32_t matchSeed(const LongOptions& options)
{
    // The replay is tested first, so its seed wins; openMatchFiles has already refused any --seed
    // that differs from it.
    if (replaying())
        return replayHeader().seed;
    return options.hasSeed ? options.seed : clockSeed();
}

void openGameArchive()
{
    std::string missingFile;
    if (!openArchive(&missingFile)) {
        // The missing name ("smash.ndx" or "smash.wad") is turned into its full path in the data
        // folder for the message.
        const std::string path = dataFilePath(missingFile);
        fatalFileError(path, "Could Not Open", unopenedFileFault(path));
    }
}

uint32_t clockSeed()
{
    // Milliseconds since the steady clock's epoch, cut to 32 bits, so the value wraps about every
    // 49.7 days of that clock.
    auto now = std::chrono::steady_clock::now().time_since_epoch();
    return static_cast<uint32_t>(
        std::chrono::duration_cast<std::chrono::milliseconds>(now).count());
}

namespace {

// The seats exactly as the record names them, each with the weapon file of this run.
void fillReplaySeats()
{
    // The record's settings are applied before any seat is prepared.
    applyReplaySettings();
    const ReplayHeader& header = replayHeader();
    // storeSeat fills seat currentPlayer and adds one to playerCount, so the count starts at 0 and
    // currentPlayer serves as the loop index, ending equal to seatCount.
    matchState.playerCount = 0;
    for (matchState.currentPlayer = 0; matchState.currentPlayer < header.seatCount; ++matchState.currentPlayer) {
        prepareSeat(matchState.currentPlayer);
        storeSeat(header.seats[matchState.currentPlayer].type, header.seats[matchState.currentPlayer].name);
    }
    std::string error;
    // This runs from the queued handler, with no status to hand back to main, so a failure ends
    // the program directly with 2.
    if (!finishReplaySetUp(&error)) {
        std::fprintf(stderr, "sb: --replay: %s\n", error.c_str());
        fatalExit(2);
    }
}

} // namespace

// The lambda captures seats by value, so the caller's vector need not outlive this call.
void queueRequestedMatch(const std::vector<SeatRequest>& seats)
{
    // The match runs from inside a handler of the main window, as one started from the
    // setup dialog does.
    QTimer::singleShot(0, mainWindowWidget(), [seats] {
        // Whether to replay is decided when the timer fires, from the replay opened by
        // openMatchFiles.
        if (replaying())
            fillReplaySeats();
        else
            fillRequestedSeats(seats);
        playLocalMatch();
    });
}
