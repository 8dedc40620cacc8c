// The game's own settings: "Skyburns.ini" and the recent game-server list "SBServers.ini",
// both binary and kept in the settings folder.
#pragma once

#include <cstdint>

// Our relay on the local machine, unless the user or the lobby names another.
inline constexpr const char defaultServerAddress[] = "127.0.0.1";

// The Money menu's choices, the only starting money the settings file keeps.
inline constexpr int32_t moneyChoices[] = {1000, 5000, 10000, 20000, 100000};

inline constexpr int serverAddressSize = 64;
inline constexpr int serverHistorySize = 4;

// What the settings files keep beside the match's settings.
struct SavedSettings {
    SavedSettings();  // every address at defaultServerAddress
    // A: the game-server address in use (the command line's "-ip" replaces it).
    char serverAddress[serverAddressSize];
    // B, C, D, E: the addresses used before, most recent first. B is a copy of A as read, so a
    // changed A pushes the old first address into second place when the list is written.
    char serverHistory[serverHistorySize][serverAddressSize];
    // The client connects to the server's base port plus gameRandom(portSpread).
    int32_t portSpread = 100;
    // The local player's name in Internet games.
    char playerName[64] = {};
    // When set on reading, the view starts at its standard geometry.
    int32_t standardView = 1;
    // While a match plays the rounds of --rounds, the number the settings file keeps; 0 otherwise.
    int32_t roundsToSave = 0;
};
extern SavedSettings savedSettings;

// Puts the settings the file holds (rounds, sound, music, detail, starting money, volumes, the
// dials' sensitivity, the records kept) and savedSettings back to their values before the files
// are read.
void resetSettings();
// Reads both files when they exist; a missing or short file leaves the rest at their values.
void readSettingsFiles();
// Writes both files anew; a file that cannot be created is skipped silently.
void writeSettingsFiles();
