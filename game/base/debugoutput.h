// The debugger output of the design: progress texts (the seed, the start of a match, chat
// copies) on standard error, only when the person asked for them with --verbose or the
// environment variable SKYBURNS_VERBOSE.
#pragma once

// Off at start-up, unless SKYBURNS_VERBOSE is set to anything but "" or "0".
void setVerboseOutput(bool on);
bool verboseOutput();

// printf to standard error while verbose output is on; nothing otherwise.
[[gnu::format(printf, 1, 2)]] void debugOutput(const char* format, ...);
