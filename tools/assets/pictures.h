// What the picture generators share: a float RGB canvas, seeded noise, lettering, and the
// encoders that turn canvases into JPEG, BMP and 8-bit palettes. Every generator seeds its own
// generator, so each picture comes out byte for byte the same on every run.
#pragma once

#include "tools/assets/formats.h"
#include "game/gfx/playfield.h"

#include <cstdint>
#include <string>
#include <vector>

struct Rgb {
    float r = 0, g = 0, b = 0;
};

inline Rgb operator+(Rgb a, Rgb b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline Rgb operator*(Rgb a, float s) { return {a.r * s, a.g * s, a.b * s}; }
inline Rgb operator*(Rgb a, Rgb b) { return {a.r * b.r, a.g * b.g, a.b * b.b}; }
inline Rgb mixRgb(Rgb a, Rgb b, float t) { return a + (b + a * -1.0f) * t; }
// 0xRRGGBB to 0..1 components, so colour tables read like a painter's swatches.
Rgb rgbHex(uint32_t hex);

// Components 0..1; values outside are clamped when the canvas is encoded.
struct Canvas {
    int width = 0;
    int height = 0;
    std::vector<Rgb> pixels;

    Canvas(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w) * h) {}
    Rgb& at(int x, int y) { return pixels[static_cast<size_t>(y) * width + x]; }
    const Rgb& at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
    // Adds light: colour x strength, the way glows and stars pile up.
    void addLight(int x, int y, Rgb colour, float strength);
    void blend(int x, int y, Rgb colour, float coverage);
};

// 8-bit RGB bytes of a canvas, 3 per pixel, rows top to bottom.
Bytes canvasBytes(const Canvas& canvas);

// --- seeded randomness and noise (picnoise.cpp) ---

struct PicRandom {
    uint64_t state;
    explicit PicRandom(uint64_t seed);
    uint32_t next();
    float unit();                          // 0 <= value < 1
    float range(float low, float high);
    int below(int n);                      // 0 .. n-1, n > 0
};

// A smooth random field that repeats every `period` lattice cells in x and y, so a field built
// on a 512-pixel period tiles without a seam.
struct GradientNoise {
    uint8_t perm[512];
    float gradX[256];
    float gradY[256];
    explicit GradientNoise(uint64_t seed);
    float at(float x, float y, int period) const;  // about -1 .. 1
};

// A 512 x 512 fractal field of several octaves that tiles in both directions; the planets
// sample a few of these at shifted, flipped and warped positions instead of computing noise
// per pixel, which keeps a hundred pictures within a second.
constexpr int fieldSize = 512;
struct NoiseField {
    std::vector<float> values;  // fieldSize x fieldSize, roughly -1 .. 1
    float at(int x, int y) const { return values[static_cast<size_t>(y & 511) * fieldSize + (x & 511)]; }
    // Bilinear and wrapping; inline because the planets call it tens of millions of times.
    float sample(float x, float y) const
    {
        // Shifting by a multiple of the size keeps the truncation a floor for any position
        // a picture asks for.
        const float sx = x + 8192.0f, sy = y + 8192.0f;
        const int ix = static_cast<int>(sx), iy = static_cast<int>(sy);
        const float tx = sx - static_cast<float>(ix), ty = sy - static_cast<float>(iy);
        const float* row0 = &values[static_cast<size_t>(iy & 511) * fieldSize];
        const float* row1 = &values[static_cast<size_t>((iy + 1) & 511) * fieldSize];
        const int x0 = ix & 511, x1 = (ix + 1) & 511;
        const float top = row0[x0] + (row0[x1] - row0[x0]) * tx;
        const float bottom = row1[x0] + (row1[x1] - row1[x0]) * tx;
        return top + (bottom - top) * ty;
    }
};
NoiseField makeNoiseField(uint64_t seed, int basePeriod, int octaves, float gain);

// Distances to the nearest and second-nearest feature point of a jittered grid of cells, and
// a random value of the nearest point's cell: cracks, crystals and plates.
struct CellSample {
    float nearest;
    float second;
    float cellValue;  // 0 .. 1
};
CellSample cellNoise(float x, float y, uint32_t seed);

float smoothStep(float edge0, float edge1, float x);
float clamp01(float x);

// A colour ramp: stops of position 0..1 and colour, positions increasing.
struct ColourStop {
    float position;
    uint32_t hex;
};
Rgb rampColour(const std::vector<ColourStop>& ramp, float t);

// --- lettering (picletters.cpp) ---

// Distance in pixels from (x, y) to the strokes of text laid out from (left, baseline) at
// size pixels per cap height; texts use capitals, digits, blank and . , : - ' ! ?
struct TextLayout {
    struct Segment { float x0, y0, x1, y1; };
    std::vector<Segment> segments;
    float left = 0, top = 0, right = 0, bottom = 0;  // bounds of the strokes
    float distance(float x, float y) const;
};
TextLayout layoutText(const std::string& text, float left, float baseline, float size,
                      float slant = 0.0f);
float textWidth(const std::string& text, float size);

// Paints text with a stroke half-width, a colour running from top to bottom of the letters,
// a dark outline and an outer glow (glowRadius 0 for none).
struct TextStyle {
    float halfWidth = 1.0f;
    Rgb top{1, 1, 1};
    Rgb bottom{1, 1, 1};
    Rgb outline{0, 0, 0};
    float outlineWidth = 0.0f;
    Rgb glow{0, 0, 0};
    float glowRadius = 0.0f;
};
void paintText(Canvas& canvas, const TextLayout& layout, const TextStyle& style);

// --- shared scenery (picscene.cpp) ---

// Deep space: a dark sky, coloured nebulae (strength 0 for none) and stars.
void paintSpace(Canvas& canvas, uint64_t seed, float nebulaStrength);
// A soft light spread around (x, y): suns, sparks, shot heads.
void paintGlow(Canvas& canvas, float x, float y, float radius, Rgb colour, float strength);
// A planet picture (already a lit sphere) laid as a disc with an atmosphere glow around it.
void paintPlanet(Canvas& canvas, const Canvas& surface, float centreX, float centreY, float radius,
                 Rgb atmosphere);
// The half of a planet's ring behind (front = false) or in front of its body.
void paintRing(Canvas& canvas, float centreX, float centreY, float radius, float tilt, bool front);
// A shot's glowing trail along a curve from (x0, y0), bending up by lift, to its head at (x1, y1).
void paintShotArc(Canvas& canvas, float x0, float y0, float x1, float y1, float lift, Rgb colour);
// Averages factor x factor blocks: small pictures are painted large and shrunk, for clean edges.
Canvas shrinkCanvas(const Canvas& canvas, int factor);

// --- encoders (picencode.cpp) ---

Bytes encodeJpeg(const Canvas& canvas, int quality);
// Decodes a JPEG into RGB bytes; false when the data is not a JPEG.
bool decodeJpeg(const Bytes& jpeg, int* width, int* height, Bytes* rgb);
// A palette of 256 colours for rgb (3 bytes a pixel) by median cut. Entries 0 and 1 are both
// black and the cut fills 2 to 255: the game treats index 0 as empty space, and its matcher
// gives a colour the higher of two equal entries, so near-black pixels take 1, never 0.
Palette8 medianCutPalette(const Bytes& rgb);
// Nearest palette entry from 1 to 255 for every pixel.
Bytes indexPixels(const Bytes& rgb, const Palette8& palette);
// An uncompressed 8-bit Windows bitmap with its 256-entry colour table.
Bytes bitmapFile(int width, int height, const Bytes& indices, const Palette8& palette);
// The canvas as an 8-bit bitmap with its own median-cut palette.
Bytes canvasBitmap(const Canvas& canvas);

// --- the pictures ---

Canvas makePlanetSurface(int number);  // 1 .. surfacePictureCount (playfield.h)
Canvas makeTitlePicture();
Canvas makeWindowPicture();
Canvas makeAboutPicture();
Canvas makeAboutBanner();
Canvas makeInGameIcon();

// The desktop icons (picicons.cpp): one RGBA PNG per entry of desktopIconSizes, in its order.
extern const std::vector<int> desktopIconSizes;
enum class DesktopIconArt { game, lobby };
std::vector<Bytes> makeDesktopIcons(DesktopIconArt art);
