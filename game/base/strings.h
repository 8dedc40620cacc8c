// The game's text table, loaded by number.
#pragma once

#include <span>
#include <string>

#include "game/base/textids.h"

// What a wait that a click cuts short says on the information panel. Not in the table: they
// are shown while a text of the table is, and the table's buffer holds one at a time.
inline constexpr char clickToSkipText[] = "CLICK TO SKIP";
inline constexpr char clickToGoOnText[] = "CLICK OR PRESS A KEY TO GO ON";
inline constexpr char clickToStartText[] = "CLICK OR PRESS A KEY TO START";
// The end of a match: the local match's two buttons and their keys, the network match's leave.
inline constexpr char playAgainText[] = "PLAY AGAIN";
inline constexpr char backToMainWindowText[] = "BACK TO THE MAIN WINDOW";
inline constexpr char playAgainKeysText[] = "P OR RETURN: PLAY AGAIN   ESC: MAIN WINDOW";
inline constexpr char backToLobbyText[] = "CLICK OR PRESS A KEY TO GO BACK TO THE LOBBY";
// The round's end drawing near, in the chat and on the status line: the warning, with the turns
// it comes before sudden death, then the start of the drain.
inline constexpr char suddenDeathWarningText[] =
    "^2SUDDEN DEATH^8 in %d turns: then every ship loses health at every turn.";
inline constexpr char suddenDeathText[] = "^2SUDDEN DEATH!^8 Every ship loses more health at every turn.";

// Text id into one shared 512-character buffer, overwritten by the next call; an id with no
// text gives an empty string.
const char* loadText(int id);

// Text from other players made safe for a terminal or log: every byte outside printable ASCII,
// and the backslash, written as \xNN, so no control sequence or forged line gets through.
std::string printableText(const char* text);

// The help page, one line each: the flow of a turn and every control. The main window's Help
// and F1 in the game show the same page.
std::span<const char* const> helpPage();
