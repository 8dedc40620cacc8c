// The pieces of the game's start-up that main() runs in their fixed order.
#pragma once

#include "game/shell/commandline.h"

#include <cstdint>

// Reads our long options from argv. False when the program must end at once with *status:
// 0 after --help, 2 after a bad option (the error is printed).
bool readProgramOptions(int argc, char** argv, LongOptions* options, int* status);

// Reads the --wep file and opens the files of --replay, --record and --stats. False when the
// program must end at once with *status 2 (the error is printed).
bool openMatchFiles(const LongOptions& options, int* status);

// The seed of the match: the replayed record's, else --seed, else the clock.
uint32_t matchSeed(const LongOptions& options);

// Opens the resource archive; a file that cannot be opened is fatal and named in the message.
void openGameArchive();

// The seed when none was given: the system's millisecond clock.
uint32_t clockSeed();

// Starts the match that --players or --replay asks for, once the main window's event loop runs.
void queueRequestedMatch(const std::vector<SeatRequest>& seats);
