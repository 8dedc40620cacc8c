/*
 * Checks the palette loader in its two forms against JASC-style text in a scratch archive.
 * loadPalette8 returns 768 raw components and loadPalette6 the same values divided by 4, each in a
 * malloc'd buffer the caller frees. Parsing goes by whitespace-separated tokens after a
 * three-token header, with missing, non-numeric and out-of-range tokens handled as the comments
 * below describe. A missing or empty file ends the program.
 */
#include "game/gfx/shape.h"
#include "gfx/shapefixture.h"

#include <gtest/gtest.h>

namespace {

using PaletteFiles = ArchiveTest;
using PaletteFilesDeathTest = ArchiveTest;

// A JASC-style header and every component of the palette, entry i being (i, 255 - i, i | 3).
std::string fullPaletteText()
{
    std::string text = "JASC-PAL\n0100\n256\n";
    for (int i = 0; i < 256; i++)
        text += std::to_string(i) + " " + std::to_string(255 - i) + " " + std::to_string(i | 3) +
                (i % 5 == 0 ? "\n" : "   ");
    return text;
}

TEST_F(PaletteFiles, LoadsBothForms)
{
    openWith({{"MENU.PAL", text(fullPaletteText())}});
    // Lookup ignores case: both spellings find MENU.PAL.
    uint8_t* six = loadPalette6("menu.pal");
    uint8_t* eight = loadPalette8("Menu.Pal");
    for (int i = 0; i < 256; i++) {
        const int expected[3] = {i, 255 - i, i | 3};
        for (int c = 0; c < 3; c++) {
            ASSERT_EQ(eight[i * 3 + c], expected[c]) << i << "," << c;
            ASSERT_EQ(six[i * 3 + c], expected[c] / 4) << i << "," << c;
        }
    }
    // Entry 255's first component is 255, and 255 / 4 truncates to 63.
    EXPECT_EQ(six[255 * 3], 63);
    std::free(six);
    std::free(eight);
}

// Damaged files never read beyond their entry or leave garbage: what is missing stays 0,
// what is not a number reads as 0, out-of-range values are clamped, over-long tokens split.
TEST_F(PaletteFiles, ShortOrOddFilesKeepZeroForWhatIsMissing)
{
    // The first three tokens are skipped as a header whatever they say, which is why ODD.PAL's "a
    // b c" leaves no trace. NEXT.PAL holds numbers of its own, so a read running past another
    // entry would show up as non-zero values.
    openWith({{"SHORT.PAL", text("JASC-PAL 0100 256 10 20 30 40")},
              {"HEADER.PAL", text("JASC-PAL 0100")},
              {"ODD.PAL", text("a b c 12x zz -5 999 1234567890123456789012 7")},
              {"NEXT.PAL", text("1 2 3 50 60 70")}});
    uint8_t* shortPalette = loadPalette8("short.pal");
    EXPECT_EQ((Bytes(shortPalette, shortPalette + 5)), (Bytes{10, 20, 30, 40, 0}));
    for (int i = 4; i < 768; i++)
        ASSERT_EQ(shortPalette[i], 0) << i;
    uint8_t* header = loadPalette8("header.pal");
    EXPECT_EQ(header[0], 0);
    uint8_t* odd = loadPalette8("odd.pal");
    // "1234567890123456789012" is read as the tokens "1234567890123456789" and "012".
    EXPECT_EQ((Bytes(odd, odd + 7)), (Bytes{12, 0, 0, 255, 255, 12, 7}));
    uint8_t* oddSix = loadPalette6("odd.pal");
    // The six-bit form clamps first: 999 becomes 255, and 255 / 4 = 63.
    EXPECT_EQ(oddSix[3], 63);
    for (uint8_t* palette : {shortPalette, header, odd, oddSix})
        std::free(palette);
}

TEST_F(PaletteFilesDeathTest, MissingOrEmptyPaletteIsFatalWithItsName)
{
    openWith({{"MENU.PAL", text(fullPaletteText())}, {"EMPTY.PAL", {}}});
    EXPECT_EXIT(loadPalette6("planet.pal"), testing::ExitedWithCode(1),
                "Could LoadPal2: planet.pal: the file is missing");
    EXPECT_EXIT(loadPalette8("splash.pal"), testing::ExitedWithCode(1),
                "Could LoadPal2: splash.pal: the file is missing");
    EXPECT_EXIT(loadPalette8("empty.pal"), testing::ExitedWithCode(1),
                "Could LoadPal2: empty.pal: the file is damaged");
}

} // namespace
