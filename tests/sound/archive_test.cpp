/*
 * Tests the archive lookup over an index file and a data file that ScratchArchiveTest writes into
 * a scratch folder. archiveFind returns an entry's size and seeks the data file to the entry's
 * offset. archiveOffset returns the offset and also seeks, and archiveLists says whether a name is
 * in the index at all. openArchive reports which of its two files it could not open.
 */
#include "game/sound/archive.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/scratcharchive.h"

namespace {

class Archive : public ScratchArchiveTest {
protected:
    // Each byte doubles as a label for its own offset: offset 10 holds A. Reading after a lookup
    // therefore shows where the data file was left.
    const std::string wadText = "0123456789ABCDEFGHIJ";

    void openWith(const std::vector<RawArchiveEntry>& entries, size_t trailingBytes = 0)
    {
        ScratchArchiveTest::openWith(entries, std::vector<unsigned char>(wadText.begin(), wadText.end()),
                                     trailingBytes);
    }

    // Reads up to count bytes from the data file's current position. The string is cut to what
    // fread returned, so a short read near the end gives a shorter string.
    std::string readAtPosition(int32_t count)
    {
        std::string text(size_t(count), '\0');
        text.resize(std::fread(text.data(), 1, text.size(), archiveDataFile()));
        return text;
    }
};

TEST_F(Archive, LookupIgnoresTheCaseOfTheRequestAndPositionsTheDataFile)
{
    openWith({{"SPLASH.PAL", 0, 3}, {"DEFAULT.WEP", 10, 4}});
    for (const char* name : {"default.wep", "DEFAULT.WEP", "Default.Wep"}) {
        // Rewinds first, so the read below can only give ABCD if archiveFind itself moved the file
        // to offset 10.
        std::fseek(archiveDataFile(), 0, SEEK_SET);
        ASSERT_EQ(archiveFind(name), 4) << name;
        EXPECT_EQ(readAtPosition(4), "ABCD") << name;
    }
    EXPECT_EQ(archiveOffset("default.wep"), 10);
    EXPECT_EQ(readAtPosition(2), "AB");
}

TEST_F(Archive, MissingEntryReturnsZeroAndLeavesThePosition)
{
    openWith({{"A.SHP", 2, 3}});
    ASSERT_EQ(archiveFind("a.shp"), 3);
    // A miss returns 0 and leaves the file where it was, so the read below still starts at offset
    // 2 from the earlier hit and gives 234.
    EXPECT_EQ(archiveFind("b.shp"), 0);
    EXPECT_EQ(archiveOffset("b.shp"), 0);
    EXPECT_EQ(readAtPosition(3), "234");
}

TEST_F(Archive, IndexRulesFirstOfTwoWinsLowerCaseNeverMatchesTrailingBytesIgnored)
{
    // The first TWICE.WAV, with size 1, wins over the second. The lowercase index name is matched
    // by neither spelling, so only upper-case index names can match. The 23 extra bytes after the
    // last record do not stop the index from loading.
    openWith({{"TWICE.WAV", 0, 1}, {"TWICE.WAV", 5, 2}, {"lower.mod", 0, 9}}, 23);
    EXPECT_EQ(archiveFind("twice.wav"), 1);
    EXPECT_EQ(archiveFind("lower.mod"), 0);
    EXPECT_EQ(archiveFind("LOWER.MOD"), 0);
}

TEST_F(Archive, HostileEntriesAreNotFound)
{
    // A name that fills all sixteen name bytes, a negative size and a negative offset are each
    // refused, and so is a 300-character request. The good entry beside them is still found.
    openWith({{"SIXTEEN_CHARS.AB", 0, 5},
              {"NEGSIZE.SHP", 0, -1},
              {"NEGOFFSET.SHP", -8, 4},
              {"GOOD.SHP", 1, 1}});
    EXPECT_EQ(archiveFind("SIXTEEN_CHARS.AB"), 0);
    EXPECT_EQ(archiveFind("SIXTEEN_CHARS.A"), 0);
    EXPECT_EQ(archiveFind("negsize.shp"), 0);
    EXPECT_EQ(archiveFind("negoffset.shp"), 0);
    EXPECT_EQ(archiveOffset("negoffset.shp"), 0);
    EXPECT_EQ(archiveFind(std::string(300, 'G').c_str()), 0);
    EXPECT_EQ(archiveFind("good.shp"), 1);
    // Listed but unreadable is told apart from absent, for the loaders' messages.
    EXPECT_TRUE(archiveLists("negsize.shp"));
    EXPECT_TRUE(archiveLists("NegOffset.shp"));
    EXPECT_FALSE(archiveLists("absent.shp"));
    EXPECT_FALSE(archiveLists(std::string(300, 'G').c_str()));
}

TEST_F(Archive, OpeningNamesTheMissingFile)
{
    std::string missing;
    // The scratch folder is still empty, so the index is reported as the missing file and the data
    // file stays null.
    EXPECT_FALSE(openArchive(&missing));
    EXPECT_EQ(missing, "smash.ndx");
    EXPECT_EQ(archiveDataFile(), nullptr);

    // Once the index exists, the data file is the one named missing, and lookups find nothing
    // because the archive did not open.
    writeWholeFile(scratch.file("smash.ndx"), archiveIndexBytes({{"A.SHP", 0, 1}}));
    EXPECT_FALSE(openArchive(&missing));
    EXPECT_EQ(missing, "smash.wad");
    EXPECT_EQ(archiveFind("a.shp"), 0);
}

} // namespace
