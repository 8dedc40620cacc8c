// A scratch data folder with a hand-written archive index, for tests of the archive and of its
// loaders. The index is written byte by byte so tests can make it as hostile as they like.
#pragma once

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "common/testenv.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

struct RawArchiveEntry {
    std::string name;  // up to 16 bytes, stored as given (no terminator when 16)
    int32_t offset;
    int32_t size;
};

inline std::vector<unsigned char> archiveIndexBytes(const std::vector<RawArchiveEntry>& entries)
{
    std::vector<unsigned char> bytes;
    for (const RawArchiveEntry& entry : entries) {
        // Written in place: GCC 12 at -O3 takes an insert of a fixed-size record for an overflow.
        const size_t at = bytes.size();
        bytes.resize(at + 24);
        unsigned char* record = bytes.data() + at;
        std::memcpy(record, entry.name.data(), entry.name.size() < 16 ? entry.name.size() : 16);
        std::memcpy(record + 16, &entry.offset, 4);
        std::memcpy(record + 20, &entry.size, 4);
    }
    return bytes;
}

// Points the data folder at a scratch directory for the test, and back afterwards.
class ScratchArchiveTest : public testing::Test {
protected:
    ScratchDir scratch;

    void SetUp() override
    {
        const char* data = std::getenv("SKYBURNS_DATA");
        hadData = data != nullptr;
        savedData = data ? data : "";
        setenv("SKYBURNS_DATA", scratch.path().c_str(), 1);
        resetPaths();
    }

    void TearDown() override
    {
        closeArchive();
        if (hadData)
            setenv("SKYBURNS_DATA", savedData.c_str(), 1);
        else
            unsetenv("SKYBURNS_DATA");
        resetPaths();
    }

    // Writes smash.ndx (plus trailingBytes that make no whole entry) and smash.wad, and opens them.
    void openWith(const std::vector<RawArchiveEntry>& entries, const std::vector<unsigned char>& wad,
                  size_t trailingBytes = 0)
    {
        std::vector<unsigned char> index = archiveIndexBytes(entries);
        index.resize(index.size() + trailingBytes, 'Z');
        writeWholeFile(scratch.file("smash.ndx"), index);
        writeWholeFile(scratch.file("smash.wad"), wad);
        std::string missing;
        ASSERT_TRUE(openArchive(&missing)) << missing;
    }

    // Packs whole files into the archive, each after the one before, and opens it.
    void openWith(const std::vector<std::pair<std::string, std::vector<unsigned char>>>& files)
    {
        std::vector<RawArchiveEntry> entries;
        std::vector<unsigned char> wad;
        for (const auto& [name, bytes] : files) {
            entries.push_back({name, static_cast<int32_t>(wad.size()), static_cast<int32_t>(bytes.size())});
            wad.insert(wad.end(), bytes.begin(), bytes.end());
        }
        openWith(entries, wad);
    }

private:
    bool hadData = false;
    std::string savedData;
};
