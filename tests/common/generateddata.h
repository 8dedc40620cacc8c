// Tests that read the generated data folder (build/data) through the game's own archive code.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "common/jpegfile.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

// A file of the generated data folder.
inline std::string dataPath(const std::string& name)
{
    return std::string(SB_DATA_DIR) + "/" + name;
}

inline int32_t littleInt32(const std::vector<uint8_t>& bytes, size_t at)
{
    return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                static_cast<uint32_t>(bytes[at + 3]) << 24);
}

// Opens the generated archive once per suite; every test fails clearly when it is missing.
class GeneratedDataTest : public testing::Test {
protected:
    static void SetUpTestSuite()
    {
        setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
        resetPaths();
        archiveProblem.clear();
        archiveOpen = openArchive(&archiveProblem);
    }
    static void TearDownTestSuite() { closeArchive(); }

    void SetUp() override
    {
        ASSERT_TRUE(archiveOpen) << "archive file missing in " << SB_DATA_DIR << ": " << archiveProblem;
    }

    // The bytes of an archive entry, read the way the game's loaders read them; empty when missing.
    static std::vector<uint8_t> entryBytes(const std::string& name)
    {
        const int32_t size = archiveFind(name.c_str());
        std::vector<uint8_t> bytes(static_cast<size_t>(std::max(size, 0)));
        if (size > 0 && std::fread(bytes.data(), 1, bytes.size(), archiveDataFile()) != bytes.size())
            bytes.clear();
        return bytes;
    }

    static inline bool archiveOpen = false;
    static inline std::string archiveProblem;
};
