// Fonts cut from a sheet, colour codes, measuring, and text drawn onto the display surface or
// into the drawing target.
#include "game/gfx/text.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "platform/screen.h"

#include <cstring>

namespace {

// The sheet's cells left to right: letters, digits, then the punctuation row ending in space.
const char sheetCharacters[] =
    "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789~!@#$%^&*()_+|`-=\\{}:\"<>?[];',./ ";
// loadFont cuts exactly 95 cells, so this table must list one character per cell.
static_assert(sizeof sheetCharacters - 1 == 95);

// The '0' glyph supplies the width and height for every measurement. A font without it measures as
// width 0.
const Shape* metricsGlyph(const Font* font)
{
    return font->glyphs[static_cast<unsigned char>('0')];
}

// Walks text as every code-honouring routine does and calls draw(glyph, pen x, colour) for
// each character the font has a glyph for. Shadow and plain-mark text keeps its colour.
template <class Draw>
void walkText(const Font* font, const char* text, int32_t spacing, uint8_t colour, Draw draw)
{
    const int32_t advance = glyphAdvance(font, spacing);
    const size_t length = std::strlen(text);
    int32_t pen = 0;
    for (size_t i = 0; i < length; i++) {
        // A caret counts as a code only before '1'..'9': '^3' gives colour 50, since '3' is 51.
        // Any other caret is looked up and drawn as a glyph.
        if (text[i] == '^' && i + 1 < length && text[i + 1] >= '1' && text[i + 1] <= '9') {
            if (colour != shadowColour && colour != plainMarkColour)
                colour = static_cast<uint8_t>(text[i + 1] - 1);
            // Skips the caret and digit, and the code itself does not move the pen. The loop then
            // draws text[i]. A code at the very end stops the walk.
            i += 2;
            if (i >= length)
                return;
        }
        const Shape* glyph = font->glyphs[static_cast<unsigned char>(text[i])];
        // A character without a glyph still moves the pen by one advance.
        if (glyph != nullptr)
            draw(glyph, pen, colour);
        pen += advance;
    }
}

// Paints one glyph onto the display surface, in colour or in its own colours.
void putGlyphOnDisplay(const Shape* glyph, int32_t left, int32_t top, bool ownColours,
                       uint8_t colour)
{
    SurfaceLock lock;
    // When the lock fails, nothing is drawn and unlockDisplay is not called.
    if (!lockDisplay(&lock))
        return;
    // A glyph that does not lie wholly inside the locked surface is skipped, but the surface is
    // still unlocked.
    if (left >= 0 && top >= 0 && left + glyph->width <= lock.width &&
        top + glyph->height <= lock.height) {
        for (int32_t row = 0; row < glyph->height; row++) {
            const uint8_t* from = glyph->pixels + static_cast<size_t>(row) * glyph->width;
            // Rows step by the surface pitch, which may exceed its width.
            uint8_t* to = lock.bits +
                          static_cast<size_t>(top + row) * lock.pitch + left;
            for (int32_t column = 0; column < glyph->width; column++) {
                // Pixel 0 is transparent. Other pixels take colour, or their own value when
                // ownColours is set.
                if (from[column] != 0)
                    to[column] = ownColours ? from[column] : colour;
            }
        }
    }
    unlockDisplay();
}

} // namespace

void loadFont(Font* font, const char* sheetName, int32_t cellWidth)
{
    // Freeing first lets a font be reloaded without keeping glyphs from the earlier sheet.
    freeFont(font);
    Shape* sheet = loadShape(sheetName);
    // A cellWidth of 0 or less cuts no glyphs and leaves the font empty.
    for (int32_t cell = 0; cell < 95 && cellWidth > 0; cell++) {
        // Computed in 64 bits so cell times cellWidth cannot overflow. For example, a sheet 100
        // wide with cells of 8 copies 4 columns into cell 12, zeroes the other 4, then stops at
        // cell 13.
        const int64_t firstColumn = static_cast<int64_t>(cell) * cellWidth;
        if (firstColumn >= sheet->width)
            break;  // a short sheet simply lacks the later characters
        Shape* glyph = newShape(cellWidth, sheet->height);
        const int64_t present = sheet->width - firstColumn;
        const size_t copied = static_cast<size_t>(present < cellWidth ? present : cellWidth);
        for (int32_t row = 0; row < sheet->height; row++) {
            uint8_t* to = glyph->pixels + static_cast<size_t>(row) * cellWidth;
            std::memcpy(to, sheet->pixels + static_cast<size_t>(row) * sheet->width + firstColumn,
                        copied);
            std::memset(to + copied, 0, static_cast<size_t>(cellWidth) - copied);
        }
        // Placed by the character's code, so text lookups index glyphs directly.
        font->glyphs[static_cast<unsigned char>(sheetCharacters[cell])] = glyph;
    }
    // The sheet is released once every glyph holds its own copy.
    freeShape(sheet);
}

void freeFont(Font* font)
{
    for (Shape*& glyph : font->glyphs) {
        freeShape(glyph);
        glyph = nullptr;
    }
}

int32_t visibleLength(const char* text)
{
    int32_t length = 0;
    // Each caret subtracts one, cancelling itself and its digit: "^3AB" gives 2.
    for (const char* at = text; *at != '\0'; at++)
        length += *at == '^' ? -1 : 1;
    return length;
}

int32_t glyphAdvance(const Font* font, int32_t spacing)
{
    const Shape* glyph = metricsGlyph(font);
    return (glyph != nullptr ? glyph->width : 0) + spacing;
}

int32_t glyphHeight(const Font* font)
{
    const Shape* glyph = metricsGlyph(font);
    return glyph != nullptr ? glyph->height : 0;
}

int32_t textWidth(const Font* font, const char* text, int32_t spacing)
{
    // For example, advance 9 and "^3AB" give 18.
    return visibleLength(text) * glyphAdvance(font, spacing);
}

void drawTextDirect(const Font* font, const char* text, int32_t x, int32_t y, int32_t spacing,
                    uint8_t colour)
{
    if (!screenShowsGame())
        return;
    walkText(font, text, spacing, colour, [x, y](const Shape* glyph, int32_t pen, uint8_t ink) {
        const int32_t left = x + pen;
        // Uses strict comparisons on the left, top and bottom, but <= on the right.
        if (left > drawState.screenClip.left && left + glyph->width <= drawState.screenClip.right &&
            y > drawState.screenClip.top && y + glyph->height < drawState.screenClip.bottom)
            putGlyphOnDisplay(glyph, left, y, false, ink);
    });
}

void drawTextCentredDirect(const Font* font, const char* text, int32_t x, int32_t y,
                           int32_t spacing, uint8_t colour)
{
    // Shifts left by half the text width and up by half the font height, both truncated toward
    // zero.
    drawTextDirect(font, text, x - textWidth(font, text, spacing) / 2, y - glyphHeight(font) / 2,
                   spacing, colour);
}

void drawTextOwnColoursDirect(const Font* font, const char* text, int32_t x, int32_t y,
                              int32_t spacing)
{
    if (!screenShowsGame())
        return;
    const int32_t left = x - textWidth(font, text, spacing) / 2;
    const int32_t top = y - glyphHeight(font) / 2;
    const int32_t advance = glyphAdvance(font, spacing);
    // Every character, carets and code digits included, takes one advance at position i. No colour
    // codes are read.
    for (int32_t i = 0; text[i] != '\0'; i++) {
        const Shape* glyph = font->glyphs[static_cast<unsigned char>(text[i])];
        const int32_t glyphLeft = left + i * advance;
        const ClipRect& clip = drawState.screenClip;
        // Unlike drawTextDirect, the glyph may touch every clip edge, and it is drawn in its own
        // colours.
        if (glyph != nullptr && glyphLeft >= clip.left && glyphLeft + glyph->width <= clip.right
            && top >= clip.top && top + glyph->height <= clip.bottom)
            putGlyphOnDisplay(glyph, glyphLeft, top, true, 0);
    }
}

void drawText(const Font* font, const char* text, int32_t x, int32_t y, int32_t spacing,
              uint8_t colour)
{
    // The pen offset adds to x only, so every glyph shares the top y.
    walkText(font, text, spacing, colour, [x, y](const Shape* glyph, int32_t pen, uint8_t ink) {
        drawShapeColour(glyph, x + pen, y, ink);
    });
}

void drawTextSaved(int layer, const Font* font, const char* text, int32_t x, int32_t y,
                   int32_t spacing, uint8_t colour)
{
    walkText(font, text, spacing, colour,
             [layer, x, y](const Shape* glyph, int32_t pen, uint8_t ink) {
                 drawShapeColourSaved(layer, glyph, x + pen, y, ink);
             });
}

void drawTextSavedCentred(int layer, const Font* font, const char* text, int32_t x, int32_t y,
                          int32_t spacing, uint8_t colour)
{
    const int32_t advance = glyphAdvance(font, spacing);
    const int32_t length = visibleLength(text);
    // For example, advance 9, 4 visible characters and x 100 give 100 + 4 - 18 = 86. That value is
    // then clamped to at least 18 and at most worldWidth - 54.
    int32_t left = x + advance / 2 - advance * length / 2;
    if (left < 2 * advance)
        left = 2 * advance;
    // Checked last: a text too long for both bounds still ends two advances before the edge.
    if (left > worldWidth - advance * (length + 2))
        left = worldWidth - advance * (length + 2);
    drawTextSaved(layer, font, text, left, y, spacing, colour);
}

void drawTextListed(int list, const Font* font, const char* text, int32_t x, int32_t y,
                    int32_t spacing, uint8_t colour)
{
    walkText(font, text, spacing, colour,
             [list, x, y](const Shape* glyph, int32_t pen, uint8_t ink) {
                 drawShapeColourListed(list, glyph, x + pen, y, ink);
             });
}
