// What the art generators share with each other and with the other asset generators: the
// palettes, the drawing helpers the sprite and panel painters work with, and the panel layout
// that the artwork and its preview both follow.
#pragma once

#include "tools/assets/formats.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

// --- palettes (artpalettes.cpp) ---

// The game palette "combined.pal": 8 ramps of 32 shades, dark to bright, with the reserved
// roles of indices 0 to 63 (sparks, colour codes, power bar) and the white text colours.
Palette8 gamePalette();
// "menu.pal": the game palette with the planet ramps a little dimmer, so the control panel
// stands out while the playfield still reads as usual.
Palette8 menuPalette();
// "planet.pal": the target that planet pictures are matched to. Entries 0..63 repeat the
// near-black of 224, since the generator turns any match below 64 into 224 anyway.
Palette8 planetPalette();
// "tizing.pal": the round banner's own palette (its greys equal the game's, so the font
// looks the same on the banner).
Palette8 tizingPalette();

// The terrain ramps by what they look like; index = ramp x 32 + shade.
enum ArtRamp { rampSteel = 2, rampEarth = 3, rampFire = 4, rampLeaf = 5, rampViolet = 6, rampGrey = 7 };

// Reserved indices below 64: each list runs from dark to bright.
extern const std::vector<uint8_t> smokeShades;   // 1..15, neutral greys
extern const std::vector<uint8_t> goldShades;    // 16..26
extern const std::vector<uint8_t> cyanShades;    // 28..31
extern const std::vector<uint8_t> sparkShades;   // 47 down to 32: the spark ramp, cold to hot
extern const std::vector<uint8_t> plasmaShades;  // 57..63
// The nine colour-code colours ^1..^9 live at 48..56.
constexpr uint8_t codeRed = 48, codeGreen = 49, codeYellow = 50, codeBlue = 51, codeMagenta = 52,
                  codeCyan = 53, codeGrey = 54, codeWhite = 55, codeOrange = 56;
constexpr uint8_t powerBarRed = 27;
constexpr uint8_t textShadow = 224;
constexpr uint8_t panelBackground = 70;

// --- drawing (artdraw.cpp) ---

// An 8-bit picture under construction: palette indices, 0 transparent.
struct ArtImage {
    int width = 0;
    int height = 0;
    Bytes pixels;

    ArtImage() = default;
    ArtImage(int w, int h, uint8_t fill = 0)
        : width(w), height(h), pixels(static_cast<size_t>(w) * h, fill) {}
    bool inside(int x, int y) const { return x >= 0 && y >= 0 && x < width && y < height; }
    uint8_t get(int x, int y) const { return inside(x, y) ? pixels[static_cast<size_t>(y) * width + x] : 0; }
    void set(int x, int y, uint8_t index)
    {
        if (inside(x, y))
            pixels[static_cast<size_t>(y) * width + x] = index;
    }
    void fillRect(int x, int y, int w, int h, uint8_t index);
    // Copies the non-zero pixels of other with its top-left at (x, y).
    void paste(const ArtImage& other, int x, int y);
};

// Paints a w x h picture from a function of each pixel's centre relative to the picture's
// centre; the function returns 0 where the background stays.
ArtImage paintSprite(int w, int h, const std::function<uint8_t(float x, float y)>& colourAt, uint8_t background = 0);
// Picks from a dark-to-bright list by brightness 0..1.
uint8_t shadeOf(const std::vector<uint8_t>& shades, float brightness);
// Shade 0..31 of a terrain ramp by brightness 0..1 (never 255, which loading turns into 254).
uint8_t rampShade(int ramp, float brightness);
// Lambert plus a soft highlight for a surface normal, lit from the upper left and the front.
float litBrightness(float nx, float ny, float nz, float ambient = 0.18f, float shine = 0.35f);

// The same bytes on every run: a small xorshift generator of our own.
struct ArtRandom {
    uint32_t state;
    explicit ArtRandom(uint32_t seed) : state(seed ? seed : 0x9e3779b9u) {}
    uint32_t next()
    {
        state ^= state << 13;
        state ^= state >> 17;
        state ^= state << 5;
        return state;
    }
    float unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
};

// Smooth noise 0..1 over the plane, tileable with the given period in lattice cells.
float valueNoise(uint32_t seed, float x, float y, int period = 256);

// --- the font (artfont.cpp) ---

constexpr int fontCellWidth = 8;
constexpr int fontCellCount = 95;
// The characters of the sheet's cells in order.
extern const char fontCellOrder[fontCellCount + 1];
// The font sheet as palette indices; glyph pixels use the given dark-to-bright shades top to bottom.
ArtImage fontSheet();
int fontHeight();
// Writes text with the font sheet in one colour (for lettering baked into artwork).
void drawArtText(ArtImage& image, const std::string& text, int x, int y, uint8_t colour, int scale = 1);
int artTextWidth(const std::string& text, int scale = 1);

// --- the panel layout (artpanels.cpp) ---

struct PanelArea {
    const char* what;
    int x, y, width, height;
};
constexpr int panelWidth = 320;
constexpr int panelHeight = 180;
// Buttons 1..6 of the panel's button table in its order, each with the prefix of its
// hot and pressed pictures ("DEF" for DEFHOT.SHP / DEFDEP.SHP).
struct PanelButtonArt {
    const char* picturePrefix;
    int x, y;  // top-left; every button is 32 x 32
};
constexpr int panelButtonSize = 32;
extern const PanelButtonArt panelButtonArt[6];
// The list box, the money field and the message line.
extern const PanelArea panelFields[3];

// --- the generators of each concern, called by makeArtAssets ---

void addPalettes(AssetOutput& out);
void addFont(AssetOutput& out);
void addSprites(AssetOutput& out);
void addShips(AssetOutput& out);
void addPanels(AssetOutput& out);

// Stores a picture as a shape file entry.
void addShape(AssetOutput& out, const std::string& name, const ArtImage& image);
