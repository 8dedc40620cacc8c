// The resource archive: the index "smash.ndx" and the data file "smash.wad" in the data folder.
// A lookup positions the one shared data-file handle at its entry, so a loader reads its entry
// right after its own lookup, before any other lookup moves the position.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

// The 24-byte index entry as stored in the file (little-endian).
struct ArchiveEntry {
    char name[16];   // upper case; not necessarily zero-terminated in a hostile file
    int32_t offset;  // first byte in smash.wad
    int32_t size;    // bytes
};
static_assert(sizeof(ArchiveEntry) == 24);

enum : int32_t { archiveIndexLimit = 100000 };  // bytes of the index that are read

// Reads the index into memory and opens the data file. On failure returns false and names the
// missing file ("smash.ndx" or "smash.wad") in missingFile; the archive stays closed.
bool openArchive(std::string* missingFile);
void closeArchive();

// The entry's size in bytes, or 0 when there is no such entry (names compare upper-cased).
// On success the data file is positioned at the entry's first byte.
int32_t archiveFind(const char* name);
// The entry's offset in smash.wad, or 0 when missing; positions the data file like archiveFind.
int32_t archiveOffset(const char* name);
// Whether the index lists name at all, even with an entry that cannot be read: a loader that
// finds nothing tells a missing file from a damaged one with it.
bool archiveLists(const char* name);
// The shared data-file handle; null while the archive is closed.
FILE* archiveDataFile();

// Index parsing shared with sbtool: entries of an index file's bytes (a remainder under 24
// bytes is ignored), and an entry's name as text, never reading past its 16 bytes.
int32_t archiveEntryCount(int64_t indexBytes);
ArchiveEntry archiveEntryAt(const uint8_t* indexData, int32_t index);
std::string archiveEntryName(const ArchiveEntry& entry);
