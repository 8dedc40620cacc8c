// Writing and reading resource archives (smash.ndx + smash.wad) for sbtool and the asset build.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "game/sound/archive.h"

// Writes every entry into an index and a data file. Names are stored upper-cased, in sorted
// order of those names, so the same entries always give the same bytes. A name that is empty,
// longer than 15 characters or equal to another once upper-cased is refused; on any error
// nothing is left at either path and error says why.
bool writeArchive(const std::map<std::string, std::vector<uint8_t>>& entries,
                  const std::string& ndxPath, const std::string& wadPath, std::string* error);

// Every entry of an index file, in file order. leftoverBytes receives how many bytes follow the
// last whole entry (the game ignores them).
bool readArchiveIndex(const std::string& ndxPath, std::vector<ArchiveEntry>* entries,
                      size_t* leftoverBytes, std::string* error);

// Whole files, for the tools that read and write archives, weapon files and pictures. A write
// that fails removes what it had begun.
bool readFileBytes(const std::string& path, std::vector<uint8_t>* bytes);
bool writeFileBytes(const std::string& path, const uint8_t* bytes, size_t size);
bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes);
