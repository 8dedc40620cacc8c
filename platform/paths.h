// Where the game finds its data and keeps its settings.
#pragma once

#include <string>

// The data folder: SKYBURNS_DATA, else "data" beside the executable, else share/skyburns
// beside the executable's bin folder, else the share/skyburns folder of the installation
// prefix the program was built for. Never ends with a slash.
const std::string& dataFolder();

// A data file's path: name relative to the data folder; a backslash in name separates folders.
std::string dataFilePath(const std::string& name);

// The settings folder: SKYBURNS_CONFIG, else $XDG_CONFIG_HOME/skyburns, else ~/.config/skyburns.
// Created (with its parents) when ensureSettingsFolder is called before a write.
std::string settingsFolder();
std::string settingsFilePath(const std::string& name);
bool ensureSettingsFolder();
// Replaces path by contents, through a temporary file, so an interrupted write never leaves
// a half-written settings file behind.
void replaceFile(const std::string& path, const std::string& contents);

// Forgets the cached data folder, so tests can point SKYBURNS_DATA elsewhere.
void resetPaths();
