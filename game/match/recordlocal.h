// What the match record's writer and its reader share: the words of the format and the
// escaping of texts. The format itself is described in record.cpp.
#pragma once

#include "common/textnumbers.h"

#include <cstdint>
#include <string>

// The first line names the format and its version ("skyburns record 2"). Version 1 hashed its
// worlds without money; such records are still played back with that hash.
inline constexpr const char* recordFormatName = "skyburns record ";

// The settings in the order the head lists them.
inline constexpr const char* recordSettingNames[] = {
    "rounds", "startingMoney", "interestPercent", "startingHealth", "turnMilliseconds",
};
inline constexpr int32_t recordSettingCount = 5;

// Texts are kept printable: a backslash becomes "\\" and every byte below 32 or above 126
// becomes "\xHH", so a record never holds a stray line break and reads the same everywhere.
std::string escapeRecordText(const char* text, size_t length);
// The reverse; false for an escape that escapeRecordText never writes (or a NUL byte).
bool unescapeRecordText(const std::string& text, std::string* plain);

// The value of one hex digit, or -1.
int hexDigit(char c);

// Each file's part of resetMatchRecording.
void resetRecordWriter();
void resetReplay();
void resetStats();

// At the end of a replayed match: every recorded entry and shot must have been played, else
// the difference ends the program as checkReplayShot does.
void checkReplayEnd();
