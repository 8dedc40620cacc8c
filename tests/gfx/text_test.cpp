#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/shell/wholegame.h"
#include "gfx/shapefixture.h"
#include "platform/headless.h"
#include "platform/screen.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint8_t>;

// Glyphs 2 x 2 of solid 1s for letters, digits and the caret; nothing for '?'.
void makeTestFont(Font* font)
{
    for (int code = 0; code < 256; code++) {
        const bool hasGlyph = (code >= 'a' && code <= 'z') || (code >= 'A' && code <= 'Z') ||
                              (code >= '0' && code <= '9') || code == '^' || code == ' ';
        if (!hasGlyph)
            continue;
        Shape* glyph = newShape(2, 2);
        std::memset(glyph->pixels, code == ' ' ? 0 : 1, 4);
        font->glyphs[code] = glyph;
    }
}

class TextDrawing : public testing::Test {
protected:
    void SetUp() override
    {
        makeTestFont(&font);
        target = newShape(worldWidth, 12);
        std::memset(target->pixels, 0, static_cast<size_t>(target->width) * target->height);
        setDrawTarget(target);
    }

    void TearDown() override
    {
        resetWholeGame();
        freeShape(target);
        freeFont(&font);
    }

    // The colour of each glyph cell of row y, from column x, for cells of advance 2.
    Pixels cells(int32_t x, int32_t y, int count) const
    {
        Pixels colours;
        for (int i = 0; i < count; i++)
            colours.push_back(target->pixels[y * target->width + x + 2 * i]);
        return colours;
    }

    Font font;
    Shape* target = nullptr;
};

TEST_F(TextDrawing, ColourCodesFollowEveryRule)
{
    const struct {
        const char* text;
        uint8_t colour;
        Pixels expected;     // colour of each cell; 0 where nothing is drawn
        int32_t visible;
    } cases[] = {
        {"^8Hello", 254, {55, 55, 55, 55, 55, 0}, 5},
        {"^1a^9b", 254, {48, 56, 0}, 2},
        {"123^", 254, {254, 254, 254, 254, 0}, 2},       // a final caret is a character
        {"^0", 254, {254, 254, 0}, 0},                   // so is "^0"
        {"x^", 254, {254, 254, 0}, 0},
        {"^2ab^8", 224, {224, 224, 0}, 2},               // shadow text keeps its colour
        {"^3ab", 47, {47, 47, 0}, 2},
        {"a^2^3b", 254, {254, 49, 49, 49, 0}, 2},        // only the first of two codes counts
        {"a?b", 254, {254, 0, 254, 0}, 3},               // no glyph: a gap of one advance
        {"ab^5", 254, {254, 254, 0}, 2},                 // a code at the end ends the text
    };
    for (const auto& c : cases) {
        std::memset(target->pixels, 0, static_cast<size_t>(target->width) * target->height);
        drawText(&font, c.text, 10, 3, 0, c.colour);
        EXPECT_EQ(cells(10, 3, static_cast<int>(c.expected.size())), c.expected) << c.text;
        EXPECT_EQ(visibleLength(c.text), c.visible) << c.text;
        EXPECT_EQ(textWidth(&font, c.text, 1), c.visible * 3) << c.text;
    }
}

TEST_F(TextDrawing, SavedTextIsErasedByItsLayerAndListedTextByItsList)
{
    std::memset(target->pixels, 70, static_cast<size_t>(target->width) * target->height);
    const Pixels before(target->pixels, target->pixels + target->width * target->height);
    drawTextSaved(4, &font, "^2ab c", 100, 2, 1, 254);
    EXPECT_EQ(layerEntries(4), 4);  // the space has a glyph too
    EXPECT_EQ(target->pixels[2 * target->width + 100], 49);
    restoreLayer(4);
    EXPECT_EQ(Pixels(target->pixels, target->pixels + target->width * target->height), before);

    drawTextListed(1, &font, "hi", 0, 5, 0, 254);
    EXPECT_EQ(drawListEntries(1), 2);
    eraseList(1, 70);
    EXPECT_EQ(Pixels(target->pixels, target->pixels + target->width * target->height), before);
}

TEST_F(TextDrawing, CentredSavedTextIsPulledInsideTheWorld)
{
    // Advance 3: the centred start is x + 1 - 3 x 3 / 2 = x - 3.
    const struct {
        int32_t x;
        int32_t firstColumn;
    } cases[] = {{600, 597}, {1270, 1280 - 3 * 5}, {0, 6}};
    for (const auto& c : cases) {
        drawTextSavedCentred(0, &font, "abc", c.x, 4, 1, 9);
        EXPECT_EQ(target->pixels[4 * target->width + c.firstColumn], 9) << c.x;
        EXPECT_EQ(target->pixels[4 * target->width + c.firstColumn - 1], 0) << c.x;
        restoreLayer(0);
    }
}

TEST_F(TextDrawing, ScrollerMovesWrapsAndDrawsInsideItsWindow)
{
    Scroller scroller;
    initScroller(&scroller, "ab", &font, 10, 2, 70);
    EXPECT_EQ(scroller.offset, 10);
    EXPECT_EQ(scroller.advance, 3);
    EXPECT_EQ(scroller.visibleChars, 4);

    stepScroller(&scroller, 6, 20, 4);  // offset 9: "a" starts at column 29 over its shadow
    EXPECT_EQ(scroller.offset, 9);
    EXPECT_EQ(drawState.targetClip.left, 0);
    EXPECT_EQ(drawState.targetClip.right, worldWidth);
    const uint8_t* row4 = target->pixels + 4 * target->width;
    const uint8_t* row5 = row4 + target->width;
    const uint8_t* row7 = row5 + 2 * target->width;
    EXPECT_EQ(Pixels(row4 + 19, row4 + 32), (Pixels{0, 70, 70, 70, 70, 70, 70, 70, 70, 70, 254, 254, 0}));
    EXPECT_EQ(Pixels(row5 + 28, row5 + 32), (Pixels{70, 254, 254, 0}));
    EXPECT_EQ(row7[25], 0);  // the background is width + 1 by height + 1
    restoreLayer(6);

    // "ab" has left once the offset is below -2 x 3; then it starts again at the window width.
    for (int step = 0; step < 15; step++)
        stepScroller(&scroller, 6, 20, 4);
    EXPECT_EQ(scroller.offset, -6);
    stepScroller(&scroller, 6, 20, 4);
    EXPECT_EQ(scroller.offset, 10);
    restoreLayer(6);

    // A replaced text wraps by the glyph width alone.
    setScrollerText(&scroller, "ab", 10, 2, 0);
    for (int step = 0; step < 15; step++)
        stepScroller(&scroller, 6, 20, 4);
    EXPECT_EQ(scroller.offset, 10);
    restoreLayer(6);
}

TEST_F(TextDrawing, PanelScrollerIsErasedWithThePanelColour)
{
    std::memset(target->pixels, 224, static_cast<size_t>(target->width) * target->height);
    Scroller scroller;
    initScroller(&scroller, "abcd", &font, 8, 2, 0);
    stepScrollerListed(&scroller, 40, 1);
    stepScrollerListed(&scroller, 40, 1);  // offset 6: "a" at 46, the rest cut at 48
    EXPECT_EQ(target->pixels[target->width + 46], 254);
    EXPECT_EQ(target->pixels[target->width + 49], 224);
    eraseScroller(&scroller, 40, 1);
    EXPECT_EQ(target->pixels[target->width + 46], 224);
    EXPECT_EQ(drawListEntries(2), 0);
    EXPECT_EQ(drawState.targetClip.right, worldWidth);
}

using FontSheet = ArchiveTest;

TEST_F(FontSheet, CellsAreCutInSheetOrder)
{
    // 95 cells 2 wide and 1 high; cell i holds i + 1 in its left pixel.
    Bytes pixels(95 * 2, 0);
    for (int cell = 0; cell < 95; cell++)
        pixels[cell * 2] = static_cast<unsigned char>(cell + 1);
    // A short sheet: its last cell is cut off half way and the ones after are missing.
    Bytes shortPixels(pixels.begin(), pixels.begin() + 63 * 2 + 1);
    openWith({{"DEFFONT.SHP", shapeFile(95 * 2, 1, pixels)},
              {"SHORT.SHP", shapeFile(63 * 2 + 1, 1, shortPixels)}});
    Font font;
    loadFont(&font, "deffont.shp", 2);
    const struct {
        char character;
        int cell;
    } cases[] = {{'A', 0}, {'Z', 25}, {'a', 26}, {'z', 51}, {'0', 52}, {'9', 61}, {'~', 62},
                 {'^', 68}, {'\\', 79}, {'"', 83}, {'\'', 90}, {'/', 93}, {' ', 94}};
    for (const auto& c : cases) {
        const Shape* glyph = font.glyphs[static_cast<unsigned char>(c.character)];
        ASSERT_NE(glyph, nullptr) << c.character;
        EXPECT_EQ(glyph->width, 2);
        EXPECT_EQ(glyph->height, 1);
        EXPECT_EQ(glyph->pixels[0], c.cell + 1) << c.character;
    }
    int glyphs = 0;
    for (const Shape* glyph : font.glyphs)
        glyphs += glyph != nullptr;
    EXPECT_EQ(glyphs, 95);
    EXPECT_EQ(glyphHeight(&font), 1);
    EXPECT_EQ(glyphAdvance(&font, 3), 5);

    loadFont(&font, "short.shp", 2);  // reloading frees the old glyphs
    EXPECT_NE(font.glyphs[static_cast<unsigned char>('!')], nullptr);
    EXPECT_EQ(font.glyphs[static_cast<unsigned char>('!')]->pixels[1], 0);
    EXPECT_EQ(font.glyphs[static_cast<unsigned char>('@')], nullptr);
    freeFont(&font);
}

// Straight onto the headless display surface.
class DirectText : public testing::Test {
protected:
    void SetUp() override
    {
        setHeadlessMode(true);
        ASSERT_TRUE(createGameWindow(640, 480, "test"));
        ASSERT_TRUE(setDisplayMode(640, 480, 8, false));
        clearDisplay();
        makeTestFont(&font);
    }

    void TearDown() override
    {
        freeFont(&font);
        resetWholeGame();
        setHeadlessMode(false);
    }

    uint8_t screen(int32_t x, int32_t y)
    {
        SurfaceLock lock;
        EXPECT_TRUE(lockDisplay(&lock));
        const uint8_t pixel = lock.bits[y * lock.pitch + x];
        unlockDisplay();
        return pixel;
    }

    Font font;
};

TEST_F(DirectText, GlyphsOutsideTheScreenClipAreSkippedWhole)
{
    drawTextDirect(&font, "^3ab", 0, 5, 0, 254);  // "a" touches the left edge: skipped
    EXPECT_EQ(screen(0, 5), 0);
    EXPECT_EQ(screen(2, 5), 50);
    drawTextDirect(&font, "ab", 636, 5, 0, 254);  // "b" ends on the right edge: drawn
    EXPECT_EQ(screen(638, 5), 254);
    drawTextDirect(&font, "ab", 637, 9, 0, 254);  // "b" crosses it: skipped
    EXPECT_EQ(screen(637, 9), 254);
    EXPECT_EQ(screen(639, 9), 0);
    drawTextDirect(&font, "a", 10, 478, 0, 254);  // bottom edge 480 is not inside
    EXPECT_EQ(screen(10, 478), 0);

    // Own colours: the left edge counts as inside, carets are drawn, codes are not honoured.
    drawTextOwnColoursDirect(&font, "^3", 0, 20, 0);  // no visible width: starts at (0, 19)
    EXPECT_EQ(screen(0, 19), 1);
    EXPECT_EQ(screen(2, 19), 1);
    drawTextOwnColoursDirect(&font, "a", 639, 479, 0);
    EXPECT_EQ(screen(638, 478), 1);
}

TEST_F(DirectText, CentresOnThePointAndDrawsNothingWhileInactiveInFullScreen)
{
    drawTextCentredDirect(&font, "^2abcd", 100, 50, 1, 254);  // width 12, height 2
    EXPECT_EQ(screen(93, 49), 0);
    EXPECT_EQ(screen(94, 49), 49);
    EXPECT_EQ(screen(103, 49), 49);
    appActive = 0;
    clearDisplay();
    drawTextDirect(&font, "ab", 100, 100, 0, 254);  // in a window it still shows
    EXPECT_EQ(screen(100, 100), 254);
    ASSERT_TRUE(setDisplayMode(640, 480, 8, true));
    clearDisplay();
    drawTextDirect(&font, "ab", 100, 100, 0, 254);
    drawTextOwnColoursDirect(&font, "ab", 100, 100, 0);
    EXPECT_EQ(screen(100, 100), 0);
    EXPECT_EQ(screen(99, 99), 0);
}

} // namespace
