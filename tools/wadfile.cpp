/*
 * Builds and reads the two-file resource archive. writeArchive upper-cases and checks every name,
 * then lays the entries out in sorted order as fixed-size index records that point into one
 * concatenated data buffer. It publishes both files through ".part" temporaries and renames.
 * readArchiveIndex decodes the whole records of an index file through archiveEntryCount and
 * archiveEntryAt and reports the bytes that follow them. readFileBytes and writeFileBytes are the
 * whole-file helpers both sides use.
 */
#include "tools/wadfile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>

#include "platform/byteorder.h"

namespace {

std::string upperCased(const std::string& name)
{
    std::string upper = name;
    // The cast to unsigned char keeps bytes above 127 from reaching toupper as negative values,
    // which it does not accept.
    for (char& c : upper)
        c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    return upper;
}

} // namespace

bool writeArchive(const std::map<std::string, std::vector<uint8_t>>& entries,
                  const std::string& ndxPath, const std::string& wadPath, std::string* error)
{
    // Keyed by the stored name, so the second loop emits records in sorted upper-cased order, and
    // emplace catches two names that differ only in case, such as "boom" and "BOOM". The pointers
    // refer into entries, which outlives this map.
    std::map<std::string, const std::vector<uint8_t>*> byStoredName;
    for (const auto& [name, bytes] : entries) {
        std::string stored = upperCased(name);
        if (stored.empty()) {
            *error = "an archive entry has an empty name";
            return false;
        }
        // One byte of the name field is left for the terminating zero that the zero-filled record
        // supplies.
        if (stored.size() > sizeof ArchiveEntry::name - 1) {
            *error = "the name '" + name + "' is longer than the 15 characters an archive entry holds";
            return false;
        }
        if (!byStoredName.emplace(stored, &bytes).second) {
            *error = "two entries are both named '" + stored + "' once upper-cased";
            return false;
        }
    }

    std::vector<uint8_t> index;
    std::vector<uint8_t> data;
    for (const auto& [stored, bytes] : byStoredName) {
        // Written as remaining room rather than a sum, so the check cannot overflow. With
        // 2,000,000,000 bytes already in data, any entry above 147,483,647 bytes is refused.
        if (bytes->size() > size_t(std::numeric_limits<int32_t>::max()) - data.size()) {
            *error = "the archive would be larger than 2 GB, which its index cannot address";
            return false;
        }
        // The zeroed record pads and terminates the name; bytes 16 and 20 receive the offset and
        // size, little-endian.
        uint8_t entry[sizeof(ArchiveEntry)] = {};
        std::memcpy(entry, stored.data(), stored.size());
        writeLittle32(entry + 16, static_cast<int32_t>(data.size()));
        writeLittle32(entry + 20, static_cast<int32_t>(bytes->size()));
        index.insert(index.end(), entry, entry + sizeof entry);
        data.insert(data.end(), bytes->begin(), bytes->end());
    }

    // Both files appear together or not at all: a half-written archive would load wrong data.
    const std::string ndxTemp = ndxPath + ".part";
    const std::string wadTemp = wadPath + ".part";
    bool wadMoved = false;
    // The chain stops at the first failing step. The assignment records whether the data file
    // already reached its final path, so cleanup can take it back when the index rename then
    // fails.
    bool written = writeFileBytes(wadTemp, data) && writeFileBytes(ndxTemp, index) &&
                   (wadMoved = std::rename(wadTemp.c_str(), wadPath.c_str()) == 0) &&
                   std::rename(ndxTemp.c_str(), ndxPath.c_str()) == 0;
    if (!written) {
        *error = "cannot write the archive " + ndxPath + " / " + wadPath + ": " + std::strerror(errno);
        std::remove(ndxTemp.c_str());
        std::remove(wadTemp.c_str());
        if (wadMoved)
            std::remove(wadPath.c_str());
        return false;
    }
    return true;
}

bool writeFileBytes(const std::string& path, const uint8_t* bytes, size_t size)
{
    FILE* file = std::fopen(path.c_str(), "wb");
    if (!file)
        return false;
    bool written = std::fwrite(bytes, 1, size, file) == size;
    // Buffered data is only flushed at close, so a full disk may show up first in fclose.
    if (std::fclose(file) != 0)
        written = false;
    if (!written)
        std::remove(path.c_str());
    return written;
}

bool writeFileBytes(const std::string& path, const std::vector<uint8_t>& bytes)
{
    return writeFileBytes(path, bytes.data(), bytes.size());
}

// Reads in 64 KiB blocks until fread returns 0, then uses ferror to tell a read error from
// end-of-file. The vector is cleared only after the open succeeds.
bool readFileBytes(const std::string& path, std::vector<uint8_t>* bytes)
{
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return false;
    bytes->clear();
    uint8_t block[65536];
    size_t got;
    while ((got = std::fread(block, 1, sizeof block, file)) > 0)
        bytes->insert(bytes->end(), block, block + got);
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    return !failed;
}

bool readArchiveIndex(const std::string& ndxPath, std::vector<ArchiveEntry>* entries,
                      size_t* leftoverBytes, std::string* error)
{
    std::vector<uint8_t> bytes;
    if (!readFileBytes(ndxPath, &bytes)) {
        *error = "cannot read " + ndxPath + ": " + std::strerror(errno);
        return false;
    }
    int32_t count = archiveEntryCount(static_cast<int64_t>(bytes.size()));
    entries->clear();
    for (int32_t i = 0; i < count; ++i)
        entries->push_back(archiveEntryAt(bytes.data(), i));
    *leftoverBytes = bytes.size() - size_t(count) * sizeof(ArchiveEntry);
    return true;
}
