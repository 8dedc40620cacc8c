/*
 * Keeps the archive's index in memory and one shared open data file, and answers lookups by
 * upper-cased name. openArchive reads at most archiveIndexLimit bytes of smash.ndx, splits them
 * into 24-byte entries and opens smash.wad; closeArchive empties both. Lookups go through three
 * layers: listedEntry finds a name, findEntry also rejects entries that cannot be read, and
 * findAndSeek moves the shared file to the entry's first byte.
 */
#include "game/sound/archive.h"

#include <cctype>
#include <cstring>
#include <vector>

#include "platform/byteorder.h"
#include "platform/paths.h"

namespace {

std::vector<ArchiveEntry> archiveIndex;
FILE* archiveData = nullptr;

// The first entry whose name equals the upper-cased request, usable or not; null when none does.
const ArchiveEntry* listedEntry(const char* name)
{
    if (!name || !archiveData)
        return nullptr;
    char wanted[256];
    size_t length = 0;
    // Copies at most 255 characters, upper-cased; a longer name is cut, then rejected by the
    // length test below.
    while (name[length] && length < sizeof wanted - 1) {
        wanted[length] = static_cast<char>(std::toupper(static_cast<unsigned char>(name[length])));
        ++length;
    }
    wanted[length] = 0;
    // The compare includes the terminating zero, so a 16-character name could never match;
    // "EXPLO.WAV" compares 10 bytes, the last being the zero.
    if (length >= sizeof ArchiveEntry::name)
        return nullptr;
    for (const ArchiveEntry& entry : archiveIndex) {
        if (std::memcmp(entry.name, wanted, length + 1) == 0)
            return &entry;
    }
    return nullptr;
}

// The entry a lookup reads, or null. An entry with a negative offset or size cannot be read and
// so is not found; nor is a later one of the same name.
const ArchiveEntry* findEntry(const char* name)
{
    const ArchiveEntry* entry = listedEntry(name);
    if (entry && (entry->offset < 0 || entry->size < 0))
        return nullptr;
    return entry;
}

const ArchiveEntry* findAndSeek(const char* name)
{
    const ArchiveEntry* entry = findEntry(name);
    // A failed seek counts as not found, so archiveFind and archiveOffset give 0.
    if (entry && std::fseek(archiveData, entry->offset, SEEK_SET) != 0)
        return nullptr;
    return entry;
}

} // namespace

int32_t archiveEntryCount(int64_t indexBytes)
{
    // For example 100 bytes give 4 entries; the 4 left over are ignored.
    return indexBytes <= 0 ? 0 : static_cast<int32_t>(indexBytes / int64_t(sizeof(ArchiveEntry)));
}

ArchiveEntry archiveEntryAt(const uint8_t* indexData, int32_t index)
{
    // The caller keeps index below archiveEntryCount of the same bytes; nothing is checked here.
    const uint8_t* bytes = indexData + size_t(index) * sizeof(ArchiveEntry);
    ArchiveEntry entry;
    std::memcpy(entry.name, bytes, sizeof entry.name);
    // Bytes 16 to 19 hold the offset and 20 to 23 the size, both little-endian.
    entry.offset = readLittle32(bytes + 16);
    entry.size = readLittle32(bytes + 20);
    return entry;
}

std::string archiveEntryName(const ArchiveEntry& entry)
{
    return std::string(entry.name, strnlen(entry.name, sizeof entry.name));
}

bool openArchive(std::string* missingFile)
{
    // A second open closes the first, so no data handle or stale index is left behind.
    closeArchive();
    FILE* indexFile = std::fopen(dataFilePath("smash.ndx").c_str(), "rb");
    if (!indexFile) {
        if (missingFile)
            *missingFile = "smash.ndx";
        return false;
    }
    // got is what was really read; an index larger than archiveIndexLimit is cut at that point.
    std::vector<uint8_t> indexBytes(archiveIndexLimit);
    size_t got = std::fread(indexBytes.data(), 1, indexBytes.size(), indexFile);
    std::fclose(indexFile);

    archiveData = std::fopen(dataFilePath("smash.wad").c_str(), "rb");
    // closeArchive has already emptied the index, so on this failure the archive stays fully
    // closed.
    if (!archiveData) {
        if (missingFile)
            *missingFile = "smash.wad";
        return false;
    }
    int32_t count = archiveEntryCount(static_cast<int64_t>(got));
    archiveIndex.resize(size_t(count));
    for (int32_t i = 0; i < count; ++i)
        archiveIndex[size_t(i)] = archiveEntryAt(indexBytes.data(), i);
    return true;
}

void closeArchive()
{
    if (archiveData)
        std::fclose(archiveData);
    archiveData = nullptr;
    archiveIndex.clear();
}

int32_t archiveFind(const char* name)
{
    const ArchiveEntry* entry = findAndSeek(name);
    // A listed entry of size 0 gives the same 0 as a missing one.
    return entry ? entry->size : 0;
}

int32_t archiveOffset(const char* name)
{
    const ArchiveEntry* entry = findAndSeek(name);
    return entry ? entry->offset : 0;
}

bool archiveLists(const char* name)
{
    return listedEntry(name) != nullptr;
}

FILE* archiveDataFile()
{
    return archiveData;
}
