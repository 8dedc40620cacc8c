// The scroller: a line of text moving right to left through a window, and the game's fonts.
#include "game/gfx/draw.h"
#include "game/gfx/text.h"

// Fonts all loaded from deffont.shp by loadTextFonts.
Font textFonts[4];
Scroller messageScroller;

namespace {

const char* const startupScrollerText =
    "THIS IS ONLY A TEST OF THE SCROLLER ROUTINE THAT WILL BE INITIALIZED IN APPINIT AND USED "
    "THROUGHOUT THE GAME  7 7 7......                    ";

// Shared by both setters; scroller->font must already be set, since advance is measured from it.
void setWindow(Scroller* scroller, const char* text, int32_t windowWidth, int32_t windowHeight,
               uint8_t background)
{
    scroller->text = text;
    scroller->windowWidth = windowWidth;
    scroller->windowHeight = windowHeight;
    scroller->background = background;
    // The text starts just off the right edge, so it slides in. With width 288 and advance 8,
    // visibleChars is 288 / 8 + 1 = 37; an advance of 0 gives 0 rather than dividing by zero.
    scroller->offset = windowWidth;
    scroller->advance = glyphAdvance(scroller->font, 1);
    scroller->visibleChars = scroller->advance > 0 ? windowWidth / scroller->advance + 1 : 0;
}

void restoreWorldClip()
{
    setClip(0, 0, worldWidth - 1, worldHeight - 1);
}

// Moves the text on by one pixel and paints the window's background; the text itself is
// drawn by the caller's drawTextAt(x, y, colour).
template <class DrawText>
void scroll(Scroller* scroller, int32_t x, int32_t y, DrawText drawTextAt)
{
    // One pixel per call; the text wraps once it is wholly off the left side, e.g. 10 characters
    // with wrapUnit 8 wrap when offset reaches -81, restarting at windowWidth.
    scroller->offset--;
    if (scroller->offset < -(visibleLength(scroller->text) * scroller->wrapUnit))
        scroller->offset = scroller->windowWidth;
    setClip(x, y, x + scroller->windowWidth, y + scroller->windowHeight);
    // A background of 0 paints neither the fill nor the drop shadow one pixel right and down; only
    // the text itself is drawn.
    if (scroller->background != 0) {
        fillRect(x, y, scroller->windowWidth + 1, scroller->windowHeight + 1,
                 scroller->background);
        drawTextAt(x + scroller->offset + 1, y + 1, shadowColour);
    }
    drawTextAt(x + scroller->offset, y, textColour);
    // Leaves the clip at the whole world, not at whatever the caller had set.
    restoreWorldClip();
}

} // namespace

void initScroller(Scroller* scroller, const char* text, const Font* font, int32_t windowWidth,
                  int32_t windowHeight, uint8_t background)
{
    scroller->font = font;
    setWindow(scroller, text, windowWidth, windowHeight, background);
    // Wraps on the full advance, gap included.
    scroller->wrapUnit = scroller->advance;
}

void setScrollerText(Scroller* scroller, const char* text, int32_t windowWidth,
                     int32_t windowHeight, uint8_t background)
{
    setWindow(scroller, text, windowWidth, windowHeight, background);
    // The glyph width without its gap: a replaced text comes round again a little early.
    scroller->wrapUnit = scroller->advance - 1;
}

void stepScroller(Scroller* scroller, int layer, int32_t x, int32_t y)
{
    // Draws through drawTextSaved on the caller's layer, whereas the listed form always uses list
    // 2.
    scroll(scroller, x, y, [scroller, layer](int32_t left, int32_t top, uint8_t colour) {
        drawTextSaved(layer, scroller->font, scroller->text, left, top, 1, colour);
    });
}

void stepScrollerListed(Scroller* scroller, int32_t x, int32_t y)
{
    scroll(scroller, x, y, [scroller](int32_t left, int32_t top, uint8_t colour) {
        // List 2 is the one eraseScroller clears.
        drawTextListed(2, scroller->font, scroller->text, left, top, 1, colour);
    });
}

void eraseScroller(const Scroller* scroller, int32_t x, int32_t y)
{
    setClip(x, y, x + scroller->windowWidth, y + scroller->windowHeight);
    eraseList(2, shadowColour);
    restoreWorldClip();
}

void loadTextFonts()
{
    for (Font& font : textFonts)
        loadFont(&font, "deffont.shp", 8);
    // The message scroller uses font 1 in a window 288 pixels wide with height 0 and background 0,
    // so no fill is painted.
    initScroller(&messageScroller, startupScrollerText, &textFonts[1], 288, 0, 0);
}
