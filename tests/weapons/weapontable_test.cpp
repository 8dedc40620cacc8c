/*
 * Checks pricing, list-line formatting and the loading of weapon files from an archive and from
 * disk into player 3's weapon image. The helpers build entries with makeEntry and lay them out as
 * a stored file, complemented byte by byte. putEntry overwrites one slot of such a file. The
 * loading fixture resets the whole game before and after each test, because the loaders write into
 * the global players table.
 */
#include "game/weapons/weapontable.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "common/scratcharchive.h"

namespace {

using Rows = std::vector<std::vector<uint8_t>>;

// The entry starts zeroed. Its name is cut short enough to keep its terminator, every row code is
// set to stepTerminate, and the given rows are copied over the start of the rows.
WeaponEntry makeEntry(const Rows& rows, const char* name = "Test")
{
    WeaponEntry entry = {};
    std::strncpy(entry.name, name, sizeof entry.name - 1);
    std::memset(entry.rows, stepTerminate, sizeof entry.rows);
    for (size_t r = 0; r < rows.size(); ++r)
        std::memcpy(entry.rows[r], rows[r].data(), rows[r].size());
    return entry;
}

// A weapon file as stored: every weapon named "Weapon N" with one row Fly, Medium Explosion,
// a bogus price in the file, and every byte complemented.
std::vector<unsigned char> weaponFile(size_t size = weaponFileSize)
{
    std::vector<unsigned char> image(size, 0);
    // An entry is written only if it fits whole, so a shorter size yields a file that holds only
    // the leading weapons.
    for (int i = 0; i < weaponCount && weaponHeadSize + weaponEntrySize * (i + 1) <= int(size); ++i) {
        WeaponEntry entry = makeEntry({{stepFly, stepMediumExplosion}}, ("Weapon " + std::to_string(i + 1)).c_str());
        // The stored price of 4444 is replaced on load by the computed one, which the loading
        // tests expect to be 40.
        entry.price = 4444;
        entry.launchType = i % 11;
        std::memcpy(image.data() + weaponHeadSize + weaponEntrySize * i, &entry, sizeof entry);
    }
    for (unsigned char& byte : image)
        byte = static_cast<unsigned char>(255 - byte);
    return image;
}

void putEntry(std::vector<unsigned char>& file, int index, const WeaponEntry& entry)
{
    // The entry's bytes are complemented into slot index, just as weaponFile lays them out.
    const unsigned char* bytes = reinterpret_cast<const unsigned char*>(&entry);
    for (size_t i = 0; i < sizeof entry; ++i)
        file[weaponHeadSize + weaponEntrySize * index + i] = static_cast<unsigned char>(255 - bytes[i]);
}

TEST(WeaponPrice, PricesRowsBySumTimesMultiplier)
{
    struct Case {
        const char* what;
        Rows rows;
        int32_t price;
    };
    // A row made of eight multiplier codes; ten such rows drive the price far past the cap.
    const std::vector<uint8_t> manyMultipliers(8, stepSplittingBurrowLarge);
    // Worked cases: a medium explosion costs 40, adding heat seek makes it 120, and two rows of
    // code 3 cost 240 together.
    const Case cases[] = {
        {"plain shot is free", {{23, 1, 38}}, 0},
        {"medium explosion", {{23, 2, 38}}, 40},
        {"heat seek multiplies", {{23, 15, 1, 38}}, 120},
        {"two rows add", {{23, 3, 38}, {23, 3, 38}}, 240},
        {"plain shot with a second row is not free", {{23, 1, 38}, {23, 1, 38}}, 40},
        {"multiplier alone lifts the sum to 10 units", {{23, 15, 38}}, 80},
        {"row without Terminate uses all 8 codes", {{1, 1, 1, 1, 1, 1, 1, 1}}, 160},
        {"internal codes cost nothing", {{23, 30, 37, 1, 38}, {23, 1, 38}}, 40},
        {"rows after an empty row still count", {{23, 2, 38}, {38}, {23, 2, 38}}, 80},
        {"capped at 9999 without overflowing",
         Rows(10, manyMultipliers), 9999},
    };
    for (const Case& c : cases)
        EXPECT_EQ(weaponPrice(makeEntry(c.rows)), c.price) << c.what;
}

TEST(WeaponLine, NumberNameAndRightAlignedPriceFill23Characters)
{
    struct Case {
        int index;
        const char* name;
        int32_t price;
        const char* line;
    };
    // Each line is a 3-character number, the name padded or cut to 15 characters, and the price
    // right-aligned in 5: "50 " + "ABCDEFGHIJKLMNO" + " 9999" makes 23.
    const Case cases[] = {
        {0, "Missile", 0, "1  Missile            0"},
        {8, "Nine", 150, "9  Nine             150"},
        {9, "Ten", 10, "10 Ten               10"},
        {49, "ABCDEFGHIJKLMNOPQ", 9999, "50 ABCDEFGHIJKLMNO 9999"},
    };
    for (const Case& c : cases) {
        WeaponEntry entry = makeEntry({}, c.name);
        entry.price = c.price;
        formatWeaponLine(entry, c.index);
        EXPECT_STREQ(entry.name, c.line);
    }
}

class WeaponLoading : public ScratchArchiveTest {
protected:
    void SetUp() override
    {
        ScratchArchiveTest::SetUp();
        // The players table is global, so it is reset both before and after each test.
        resetWholeGame();
    }

    void TearDown() override
    {
        ScratchArchiveTest::TearDown();
        resetWholeGame();
    }

    // An archive whose only entry is the weapon file, named default.wep unless told otherwise.
    void openArchiveWith(const std::vector<unsigned char>& weapons, const char* name = "DEFAULT.WEP")
    {
        // The archive holds a single entry at offset 0 that spans the whole file.
        openWith({{name, 0, int32_t(weapons.size())}}, weapons);
    }

    void fillTableWith(unsigned char value)
    {
        std::memset(players[3].weaponImage, value, sizeof players[3].weaponImage);
    }
};

TEST_F(WeaponLoading, ArchiveFileIsUncomplementedPricedLabelledAndSmokeFound)
{
    std::vector<unsigned char> file = weaponFile();
    WeaponEntry smoke = makeEntry({{stepFly, stepSmokeBomb}}, "A name of twenty chars");
    std::strcpy(smoke.description, "^3Smoke^8 hides you");
    putEntry(file, 12, smoke);
    // The smoke entry sits in slots 12 and 20, and the lower slot is the one reported.
    putEntry(file, 20, smoke);
    openArchiveWith(file);

    loadWeaponFile(3);

    EXPECT_EQ(players[3].smokeWeapon, 12);
    EXPECT_STREQ(weaponEntry(3, 0)->name, "1  Weapon 1          40");
    EXPECT_EQ(weaponEntry(3, 0)->price, 40);
    EXPECT_EQ(weaponEntry(3, 5)->launchType, 5);
    // The name is cut to 15 characters, then numbered and priced.
    EXPECT_STREQ(weaponEntry(3, 12)->name, "13 A name of twent   40");
    EXPECT_STREQ(weaponEntry(3, 12)->description, "^3Smoke^8 hides you");
}

TEST_F(WeaponLoading, NoSmokeBombMeansTheFirstSlot)
{
    openArchiveWith(weaponFile());
    // The stale 7 shows that the load overwrites smokeWeapon even when no smoke bomb is found.
    players[3].smokeWeapon = 7;
    loadWeaponFile(3);
    EXPECT_EQ(players[3].smokeWeapon, 0);
}

TEST_F(WeaponLoading, MissingOversizedOrShortFilesKeepWhatTheyDoNotCover)
{
    fillTableWith(0x5A);
    // With no entry of the expected name, the 0x5A fill is left in place.
    openArchiveWith(weaponFile(), "OTHER.WEP");
    loadWeaponFile(3);
    EXPECT_EQ(players[3].weaponImage[100], 0x5A);

    // An entry one byte larger than the image is refused with a message naming the file, and bytes
    // at both ends stay 0x5A.
    openArchiveWith(std::vector<unsigned char>(weaponImageSize + 1, 0));
    testing::internal::CaptureStderr();
    loadWeaponFile(3);
    EXPECT_NE(testing::internal::GetCapturedStderr().find("default.wep"), std::string::npos);
    EXPECT_EQ(players[3].weaponImage[100], 0x5A);
    EXPECT_EQ(players[3].weaponImage[weaponImageSize - 1], 0x5A);

    // Two weapons' worth: the rest of the table keeps its old bytes (apart from the list lines).
    openArchiveWith(weaponFile(weaponHeadSize + 2 * weaponEntrySize));
    loadWeaponFile(3);
    EXPECT_STREQ(weaponEntry(3, 1)->name, "2  Weapon 2          40");
    EXPECT_EQ(weaponEntry(3, 2)->rows[0][0], 0x5A);
}

TEST_F(WeaponLoading, DiskFileOverTheImageIsRefusedAndTheTableKept)
{
    fillTableWith(0x5A);
    std::string error;
    // The disk loader reports an oversized file and a missing file through the error string, and
    // leaves the table unchanged.
    writeWholeFile(scratch.file("big.wep"), std::vector<unsigned char>(weaponImageSize + 1, 0));
    EXPECT_FALSE(loadWeaponFileFromDisk(3, scratch.file("big.wep"), &error));
    EXPECT_NE(error.find("12272"), std::string::npos) << error;
    EXPECT_FALSE(loadWeaponFileFromDisk(3, scratch.file("absent.wep"), &error));
    EXPECT_NE(error.find("absent.wep"), std::string::npos) << error;
    EXPECT_EQ(players[3].weaponImage[0], 0x5A);
    EXPECT_EQ(players[3].weaponImage[weaponImageSize - 1], 0x5A);

    std::vector<unsigned char> full = weaponFile();
    // The file is padded with 255 to exactly the image size; after complementing, the last byte
    // reads 0.
    full.resize(weaponImageSize, 255);
    writeWholeFile(scratch.file("full.wep"), full);
    EXPECT_TRUE(loadWeaponFileFromDisk(3, scratch.file("full.wep"), &error)) << error;
    EXPECT_STREQ(weaponEntry(3, 49)->name, "50 Weapon 50         40");
    EXPECT_EQ(players[3].weaponImage[weaponImageSize - 1], 0);
}

} // namespace
