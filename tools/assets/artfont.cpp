// The font sheet "deffont.shp", cut by the game into 95 cells of 8 pixels. The glyphs are
// drawn in assets/art/font.txt; their pixels carry a soft white-to-grey gradient, which is
// what the one routine that draws glyphs in their own colours shows.
#include "tools/assets/art.h"

#include <fstream>
#include <map>
#include <sstream>
#include <stdexcept>

// Reads the glyph drawings from a text file once, checks them, and turns them into the font sheet
// shape or draws them scaled onto other images. fontCellOrder gives the sheet order, so cell n of
// the sheet holds fontCellOrder[n]. readGlyphs insists that each of those characters is drawn,
// which lets fontSheet look every one up with at() without a miss. glyphTable keeps the parsed map
// in a function-local static, so the file is read on first use, and a parse error surfaces as an
// exception from whichever call came first.
const char fontCellOrder[fontCellCount + 1] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789~!@#$%^&*()_+|`-=\\{}:\"<>?[];',./ ";

namespace {

constexpr int glyphRows = 10;
constexpr int glyphColumns = 5;
constexpr int glyphLeft = 1;  // the glyph sits one pixel into its cell
const char* const fontSource = "assets/art/font.txt";

using GlyphBitmap = std::vector<std::string>;

// Parses blocks made of a "glyph X" header and exactly 10 rows of 5 '#' or '.' characters. Blank
// lines and '#' comment lines are skipped only between blocks: inside a block every line must be a
// row, so a blank one fails the row check. Each error names the file and the 1-based number of the
// line that failed.
std::map<char, GlyphBitmap> readGlyphs()
{
    std::ifstream file(fontSource);
    if (!file)
        throw std::runtime_error(std::string("cannot read ") + fontSource + " (run from the source folder)");
    std::map<char, GlyphBitmap> glyphs;
    std::string line;
    int lineNumber = 0;
    auto fail = [&](const std::string& why) {
        throw std::runtime_error(std::string(fontSource) + ":" + std::to_string(lineNumber) + ": " + why);
    };
    while (std::getline(file, line)) {
        ++lineNumber;
        if (line.empty() || line[0] == '#')
            continue;
        if (line.rfind("glyph ", 0) != 0)
            fail("expected 'glyph' and a character");
        std::string name = line.substr(6);
        // The word "space" stands for ' '. An empty name, or a name of two or more characters,
        // yields '\0', which the next check rejects.
        char character = name == "space" ? ' ' : (name.size() == 1 ? name[0] : '\0');
        if (character == '\0')
            fail("a glyph names one character or 'space'");
        if (glyphs.count(character))
            fail(std::string("the glyph '") + character + "' is drawn twice");
        GlyphBitmap bitmap;
        // Stops at 10 rows or at end of file. A file that ends mid-glyph leaves fewer rows, which
        // the size check below reports.
        while (static_cast<int>(bitmap.size()) < glyphRows && std::getline(file, line)) {
            ++lineNumber;
            if (static_cast<int>(line.size()) != glyphColumns || line.find_first_not_of("#.") != std::string::npos)
                fail("a glyph row is 5 characters of '#' and '.'");
            bitmap.push_back(line);
        }
        if (static_cast<int>(bitmap.size()) != glyphRows)
            fail("a glyph has 10 rows");
        glyphs[character] = bitmap;
    }
    // Glyphs for characters outside the cell order are kept, and drawArtText will draw them, but
    // the sheet only uses the listed characters.
    for (const char* c = fontCellOrder; *c; ++c) {
        if (!glyphs.count(*c))
            throw std::runtime_error(std::string(fontSource) + ": no glyph for '" + *c + "'");
    }
    return glyphs;
}

const std::map<char, GlyphBitmap>& glyphTable()
{
    // Parsed on the first call and shared by fontSheet and drawArtText. If readGlyphs throws, the
    // static stays uninitialised, so the next call tries again.
    static const std::map<char, GlyphBitmap> glyphs = readGlyphs();
    return glyphs;
}

// Bright at the top, a little greyer towards the baseline: reads as lit metal lettering.
uint8_t glyphShade(int row)
{
    // Indexed by glyph row, with 0 at the top. Callers pass only 0 to glyphRows - 1.
    static const uint8_t shades[glyphRows] = {254, 254, 253, 252, 251, 250, 249, 247, 246, 245};
    return shades[row];
}

} // namespace

int fontHeight()
{
    return glyphRows;
}

ArtImage fontSheet()
{
    // Every '#' lands at the cell's left edge plus glyphLeft plus its column. For example, cell 2,
    // column 0 goes to x = 2 * fontCellWidth + 1.
    ArtImage sheet(fontCellCount * fontCellWidth, glyphRows);
    for (int cell = 0; cell < fontCellCount; ++cell) {
        const GlyphBitmap& bitmap = glyphTable().at(fontCellOrder[cell]);
        for (int row = 0; row < glyphRows; ++row)
            for (int column = 0; column < glyphColumns; ++column)
                if (bitmap[row][column] == '#')
                    sheet.set(cell * fontCellWidth + glyphLeft + column, row, glyphShade(row));
    }
    return sheet;
}

int artTextWidth(const std::string& text, int scale)
{
    // Every character counts a full cell, including those with no glyph, which drawArtText skips.
    // At scale 2, "AB" is therefore 4 * fontCellWidth pixels wide.
    return static_cast<int>(text.size()) * fontCellWidth * scale;
}

// Draws each '#' as a scale x scale square in one colour, not in fontSheet's row shades. An
// unknown character leaves a blank cell but still advances the pen, and y is the top of the glyph
// rows.
void drawArtText(ArtImage& image, const std::string& text, int x, int y, uint8_t colour, int scale)
{
    const auto& glyphs = glyphTable();
    for (size_t i = 0; i < text.size(); ++i) {
        auto found = glyphs.find(text[i]);
        if (found == glyphs.end())
            continue;
        int left = x + static_cast<int>(i) * fontCellWidth * scale;
        for (int row = 0; row < glyphRows; ++row)
            for (int column = 0; column < glyphColumns; ++column)
                if (found->second[row][column] == '#')
                    image.fillRect(left + (glyphLeft + column) * scale, y + row * scale, scale, scale, colour);
    }
}

void addFont(AssetOutput& out)
{
    addShape(out, "deffont.shp", fontSheet());
}
