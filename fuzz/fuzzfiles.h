// What the fuzz targets share: a scratch data folder and settings folder for this process, so
// that each input is read from the very place and through the very function the program uses.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// The process's scratch folder (made on first use, removed at exit). SKYBURNS_DATA and
// SKYBURNS_CONFIG point into it from then on.
const std::string& scratchFolder();
std::string scratchDataFolder();
std::string scratchSettingsFolder();

// Writes bytes to path, replacing what was there.
void writeScratchFile(const std::string& path, const uint8_t* data, size_t size);
void writeScratchFile(const std::string& path, std::string_view text);

// A resource archive in the data folder whose one entry, name, holds the bytes.
void writeOneEntryArchive(const char* name, const uint8_t* data, size_t size);

// Splits an input into pieces at a four-byte marker, so one input can hold several files or
// several messages; a piece never holds the marker.
inline constexpr std::string_view pieceMarker = "\n##\n";
std::string_view nextPiece(std::string_view* rest);
