// The game's text table, loaded by number.
#pragma once

#include <span>
#include <string>

// Every id code asks for, named after what its text says; the table in strings.cpp holds them.
enum TextId : int {
    textRemote = 1,                // a remote seat's name until it sends its own
    textSelectingWeapon = 2,       // the status lines of another player's panel actions
    textSelectingDefense = 3,
    textChangingPower = 4,
    textChangingAngle = 5,
    textZooming = 6,
    textExploring = 7,
    textTypingQuote = 8,
    textNewReleaseNotice = 9,      // the relay's two announcements, kept out of start-up chat
    textUpdateNotice = 10,
    textBounceName = 11,           // a carried defense's own name line and description, by kind
    textBounceDescription = 12,
    textShieldName = 14,
    textShieldDescription = 15,
    textAbsorbName = 16,
    textAbsorbDescription = 17,
    textRepelName = 18,
    textRepelDescription = 19,
    textEvadeName = 20,
    textEvadeDescription = 21,
    textRoundBanner = 22,          // "ROUND "
    textRoundResults = 24,         // "ROUND " of the results header
    textResults = 25,              // " RESULTS"
    textCurrentStandings = 26,
    textFinalStandings = 27,
    textQuitQuestion = 28,         // "DO YOU REALLY WANT TO QUIT? ..."
    textHasLeftTheGame = 36,
    textStatusMoney = 37,
    textStatusDefense = 38,
    textStatusHealth = 39,
    textStatusPower = 40,
    textStatusAngle = 41,
    textPanelHint = 42,
    textAngleHint = 45,
    textPowerHint = 47,
    textTooSlow = 48,              // "^8I am ^3TOO SLOW!"
    textRepelRow = 49,             // the defense menu: name line, then description, by kind
    textCancelRow = 59,
    textExploreLabel = 62,
    textDefenseButton = 64,
    textWeaponButton = 65,
    textAngleButton = 66,
    textPowerButton = 68,
    textJumpButton = 69,
    textFireButton = 70,
    textListButton = 71,
    textHandleLabel = 72,
    textDisconnected = 74,         // "You have been disconnected.  Press ESC."
    textSelectWeapon = 77,
    textSelectDefense = 78,
    textWeaponFiles = 79,          // "Weapon Files"
    textOpenWeaponFile = 80,       // "Open Weapon File"
    textPlayer = 85,               // "Player "
    textAtLeastTwoPlayers = 86,    // "You must have at least 2 players to play, ..."
    textPlayerUpperCase = 88,      // "PLAYER"
    textMaximumTenPlayers = 90,    // "Sorry, Skyburns allows a maximum of 10 players."
    textContactingServer = 91,     // the Internet start's status texts
    textContactingSkyburnsServer = 92,
    textWaitingForPlayers = 93,
    textRetrying = 94,
    textHereWeGo = 96,
    textYouWereDisconnected = 97,
    textNotEnoughMoney = 98,
    textLoadedWeapon = 101,        // "^1Loaded: ^8"
    textExploreHint = 102,         // "EXPLORING: MOVE THE MOUSE ..."
};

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

// Text id into one shared 512-character buffer, overwritten by the next call; an id with no
// text gives an empty string.
const char* loadText(int id);

// Text from other players made safe for a terminal or log: every byte outside printable ASCII,
// and the backslash, written as \xNN, so no control sequence or forged line gets through.
std::string printableText(const char* text);

// The help page, one line each: the flow of a turn and every control. The main window's Help
// and F1 in the game show the same page.
std::span<const char* const> helpPage();
