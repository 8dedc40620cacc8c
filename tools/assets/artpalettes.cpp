// The palettes. Ramps 2 to 7 are the colour families planet pictures are matched into, so
// between them they cover water and ice, rock and sand, lava, plants, crystal and bare stone;
// every ramp climbs steadily from shade 0 to shade 31 because darkening, glows and fades
// move pixels along their ramp.
#include "tools/assets/art.h"

#include <algorithm>
#include <cmath>

namespace {

struct Anchor {
    float at;  // 0..1 along the ramp
    int r, g, b;
};

using Anchors = std::vector<Anchor>;

void setEntry(Palette8& palette, int index, int r, int g, int b)
{
    palette[index * 3] = static_cast<uint8_t>(std::clamp(r, 0, 255));
    palette[index * 3 + 1] = static_cast<uint8_t>(std::clamp(g, 0, 255));
    palette[index * 3 + 2] = static_cast<uint8_t>(std::clamp(b, 0, 255));
}

// Writes count entries from first along the anchors (first entry at 0, last at 1).
void paintRamp(Palette8& palette, int first, int count, const Anchors& anchors)
{
    for (int i = 0; i < count; ++i) {
        float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0.0f;
        size_t k = 1;
        while (k + 1 < anchors.size() && anchors[k].at < t)
            ++k;
        const Anchor& a = anchors[k - 1];
        const Anchor& b = anchors[k];
        float u = std::clamp((t - a.at) / std::max(b.at - a.at, 1e-6f), 0.0f, 1.0f);
        auto mix = [u](int p, int q) { return static_cast<int>(std::lround(p + (q - p) * u)); };
        setEntry(palette, first + i, mix(a.r, b.r), mix(a.g, b.g), mix(a.b, b.b));
    }
}

const Anchors steelRamp = {{0, 3, 6, 16}, {0.25f, 14, 36, 76}, {0.5f, 26, 88, 150}, {0.78f, 84, 176, 222}, {1, 225, 248, 255}};
const Anchors earthRamp = {{0, 12, 7, 4}, {0.25f, 58, 35, 20}, {0.5f, 122, 82, 46}, {0.78f, 196, 156, 104}, {1, 252, 234, 196}};
const Anchors fireRamp = {{0, 18, 2, 2}, {0.25f, 112, 14, 6}, {0.5f, 204, 62, 10}, {0.78f, 250, 156, 34}, {1, 255, 246, 176}};
const Anchors leafRamp = {{0, 2, 12, 6}, {0.25f, 12, 58, 26}, {0.5f, 38, 122, 44}, {0.78f, 124, 194, 66}, {1, 226, 252, 168}};
const Anchors violetRamp = {{0, 10, 3, 18}, {0.25f, 50, 16, 82}, {0.5f, 112, 42, 154}, {0.78f, 194, 106, 214}, {1, 252, 216, 252}};
const Anchors greyRamp = {{0, 7, 7, 11}, {0.3f, 62, 64, 74}, {0.65f, 150, 152, 162}, {1, 255, 255, 255}};

// Reserved entries, shared by the game and menu palettes.
void paintReserved(Palette8& palette)
{
    setEntry(palette, 0, 0, 0, 0);
    paintRamp(palette, 1, 15, {{0, 22, 22, 26}, {0.5f, 104, 102, 104}, {1, 226, 224, 218}});
    paintRamp(palette, 16, 11, {{0, 48, 26, 0}, {0.45f, 176, 116, 18}, {0.8f, 246, 204, 70}, {1, 255, 246, 170}});
    setEntry(palette, powerBarRed, 232, 36, 24);
    paintRamp(palette, 28, 4, {{0, 0, 62, 92}, {0.4f, 0, 126, 176}, {0.7f, 64, 204, 242}, {1, 196, 250, 255}});
    // Sparks: 32 is a spark's first, hottest stage and 47 its last.
    paintRamp(palette, 32, 16, {{0, 255, 255, 232}, {0.12f, 255, 236, 110}, {0.3f, 255, 182, 36},
                                {0.55f, 228, 96, 12}, {0.8f, 150, 34, 6}, {1, 44, 6, 4}});
    // The colour codes ^1..^9, the same colours the lobby shows them in.
    const int codes[9][3] = {{255, 0, 0},   {0, 255, 0},   {255, 255, 0},   {0, 0, 255},  {255, 0, 255},
                             {0, 255, 255}, {136, 136, 136}, {255, 255, 255}, {255, 136, 0}};
    for (int i = 0; i < 9; ++i)
        setEntry(palette, codeRed + i, codes[i][0], codes[i][1], codes[i][2]);
    paintRamp(palette, 57, 7, {{0, 22, 10, 64}, {0.35f, 56, 60, 182}, {0.7f, 104, 168, 255}, {1, 232, 250, 255}});
}

const Anchors* const terrainRamps[6] = {&steelRamp, &earthRamp, &fireRamp, &leafRamp, &violetRamp, &greyRamp};

} // namespace

const std::vector<uint8_t> smokeShades = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15};
const std::vector<uint8_t> goldShades = {16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26};
const std::vector<uint8_t> cyanShades = {28, 29, 30, 31};
const std::vector<uint8_t> sparkShades = {47, 46, 45, 44, 43, 42, 41, 40, 39, 38, 37, 36, 35, 34, 33, 32};
const std::vector<uint8_t> plasmaShades = {57, 58, 59, 60, 61, 62, 63};

Palette8 gamePalette()
{
    Palette8 palette{};
    paintReserved(palette);
    for (int ramp = 2; ramp < 8; ++ramp)
        paintRamp(palette, ramp * 32, 32, *terrainRamps[ramp - 2]);
    // Text is drawn in 254 and 255 over a 224 shadow: both must be pure white.
    setEntry(palette, 254, 255, 255, 255);
    setEntry(palette, 255, 255, 255, 255);
    return palette;
}

Palette8 menuPalette()
{
    Palette8 palette = gamePalette();
    for (int index = rampEarth * 32; index < rampGrey * 32; ++index) {
        for (int c = 0; c < 3; ++c)
            palette[index * 3 + c] = static_cast<uint8_t>(palette[index * 3 + c] * 7 / 8);
    }
    return palette;
}

Palette8 planetPalette()
{
    Palette8 palette = gamePalette();
    for (int index = 0; index < 64; ++index)
        setEntry(palette, index, palette[224 * 3], palette[224 * 3 + 1], palette[224 * 3 + 2]);
    return palette;
}

Palette8 tizingPalette()
{
    Palette8 palette{};
    // A nebula ramp, a golden fire ramp, an icy ramp and an ocean ramp for the banner's
    // painting; the greys are the game's so that text looks the same on it.
    paintRamp(palette, 0, 64, {{0, 0, 0, 0}, {0.25f, 14, 10, 52}, {0.5f, 58, 24, 110}, {0.75f, 168, 60, 150}, {1, 255, 186, 226}});
    paintRamp(palette, 64, 64, {{0, 20, 2, 0}, {0.3f, 128, 24, 6}, {0.6f, 236, 120, 24}, {0.85f, 255, 214, 90}, {1, 255, 252, 226}});
    paintRamp(palette, 128, 64, {{0, 2, 8, 20}, {0.3f, 14, 48, 96}, {0.65f, 54, 150, 210}, {1, 226, 250, 255}});
    paintRamp(palette, 192, 32, {{0, 2, 16, 18}, {0.5f, 18, 96, 110}, {1, 130, 230, 210}});
    paintRamp(palette, 224, 32, greyRamp);
    setEntry(palette, 254, 255, 255, 255);
    setEntry(palette, 255, 255, 255, 255);
    return palette;
}

void addPalettes(AssetOutput& out)
{
    out.addArchiveEntry("combined.pal", paletteFile(gamePalette()));
    out.addArchiveEntry("menu.pal", paletteFile(menuPalette()));
    out.addArchiveEntry("planet.pal", paletteFile(planetPalette()));
    out.addArchiveEntry("tizing.pal", paletteFile(tizingPalette()));
}
