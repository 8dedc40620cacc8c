// Bitmap fonts, colour-coded text, its measurement and drawing, and the scroller.
#pragma once

#include <cstdint>

struct Shape;

// 256 glyphs by character code; codes without a glyph hold null. Every glyph has the sheet's
// cell width and height and its hot spot at (0, 0); the glyph of '0' gives the font's metrics.
struct Font {
    Shape* glyphs[256] = {};
};

// A caret followed by '1'..'9' switches the colour to the digit's code minus 1 (48..56).
// Text drawn in one of these two colours (the shadow and the plain mark) keeps it.
constexpr uint8_t shadowColour = 224;
constexpr uint8_t plainMarkColour = 47;
constexpr uint8_t textColour = 254;  // what the game draws text in over its shadow

// Frees what the font held and cuts its 95 cells (A-Z, a-z, 0-9, then the punctuation row ending in
// space) from the sheet in the resource archive. Missing sheet or memory is fatal.
void loadFont(Font* font, const char* sheetName, int32_t cellWidth);
// Frees the glyphs; the font is empty afterwards.
void freeFont(Font* font);

// Characters that take room: every caret counts as the start of a two-character code.
int32_t visibleLength(const char* text);
// Advance of one character: width of '0' + spacing.
int32_t glyphAdvance(const Font* font, int32_t spacing);
int32_t glyphHeight(const Font* font);
int32_t textWidth(const Font* font, const char* text, int32_t spacing);

// Straight onto the display surface, only while the screen shows the game. A glyph is drawn only
// when it lies inside the screen clip without touching its left, top or bottom edge (its right
// edge may reach the clip's right); any other glyph is skipped whole. (x, y) is the top-left of
// the first glyph.
void drawTextDirect(const Font* font, const char* text, int32_t x, int32_t y, int32_t spacing,
                    uint8_t colour);
// Centred on (x, y).
void drawTextCentredDirect(const Font* font, const char* text, int32_t x, int32_t y,
                           int32_t spacing, uint8_t colour);
// Centred on (x, y), glyphs in their own colours, carets drawn as characters. Here a glyph wholly
// inside the screen clip is drawn even where it touches an edge.
void drawTextOwnColoursDirect(const Font* font, const char* text, int32_t x, int32_t y,
                              int32_t spacing);

// Into the drawing target, clipped to its clip rectangle.
void drawText(const Font* font, const char* text, int32_t x, int32_t y, int32_t spacing,
              uint8_t colour);
// Each glyph's background saved in save-under layer, for restoreLayer.
void drawTextSaved(int layer, const Font* font, const char* text, int32_t x, int32_t y,
                   int32_t spacing, uint8_t colour);
// Centred on x, kept between two advances from the world's left edge and two before its right.
void drawTextSavedCentred(int layer, const Font* font, const char* text, int32_t x, int32_t y,
                          int32_t spacing, uint8_t colour);
// Each glyph recorded in draw list `list`, for eraseList.
void drawTextListed(int list, const Font* font, const char* text, int32_t x, int32_t y,
                    int32_t spacing, uint8_t colour);

// A line of text moving right to left through a window one pixel per step.
struct Scroller {
    const char* text;        // not owned: the caller keeps it alive while it scrolls
    const Font* font;
    int32_t windowWidth;
    int32_t windowHeight;
    uint8_t background;      // 0: none
    int32_t offset;          // pen start relative to the window's left edge
    int32_t wrapUnit;        // the text has left the window at -(visible length x wrapUnit)
    int32_t advance;         // glyph width + 1
    int32_t visibleChars;    // window width / advance + 1
};

void initScroller(Scroller* scroller, const char* text, const Font* font, int32_t windowWidth,
                  int32_t windowHeight, uint8_t background);
void setScrollerText(Scroller* scroller, const char* text, int32_t windowWidth,
                     int32_t windowHeight, uint8_t background);
// Moves one pixel and draws at window top-left (x, y) into save-under layer.
void stepScroller(Scroller* scroller, int layer, int32_t x, int32_t y);
// The same over a panel: drawn in draw list 2, erased with eraseScroller.
void stepScrollerListed(Scroller* scroller, int32_t x, int32_t y);
void eraseScroller(const Scroller* scroller, int32_t x, int32_t y);

// The game's four text fonts (all cut from "deffont.shp" at width 8) and the message scroller.
extern Font textFonts[4];
extern Scroller messageScroller;
// Loads the four fonts and sets up messageScroller with its start-up text (first run only).
void loadTextFonts();
