#include "game/gfx/shape.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

namespace {

using Palette = std::array<uint8_t, 768>;

// Every entry far from the colours under test (magenta, in a corner of the grid), so each
// case sees only the entries it sets.
Palette farPalette()
{
    Palette palette{};
    for (int i = 0; i < 256; i++) {
        palette[i * 3] = 255;
        palette[i * 3 + 1] = 0;
        palette[i * 3 + 2] = 255;
    }
    return palette;
}

void setEntry(Palette& palette, int index, uint8_t r, uint8_t g, uint8_t b)
{
    palette[index * 3] = r;
    palette[index * 3 + 1] = g;
    palette[index * 3 + 2] = b;
}

std::vector<uint8_t> match(const std::vector<uint8_t>& rgb, const Palette& palette)
{
    std::vector<uint8_t> indices(rgb.size() / 3, 0xAA);
    matchPaletteColours(rgb.data(), indices.data(), static_cast<int32_t>(indices.size()),
                        palette.data());
    return indices;
}

TEST(ColourMatch, ExactColourTakesTheHighestEqualEntry)
{
    Palette palette = farPalette();
    setEntry(palette, 10, 50, 60, 70);
    setEntry(palette, 20, 50, 60, 70);
    setEntry(palette, 30, 50, 60, 71);
    EXPECT_EQ(match({50, 60, 70, 50, 60, 71, 50, 60, 70, 255, 0, 255}, palette),
              (std::vector<uint8_t>{20, 30, 20, 255}));
}

struct NearCase {
    const char* what;
    std::vector<std::array<int, 4>> entries;  // index, r, g, b
    std::array<uint8_t, 3> pixel;
    uint8_t expected;
};

class ColourMatchNear : public testing::TestWithParam<NearCase> {};

TEST_P(ColourMatchNear, PicksTheGridsEntry)
{
    const NearCase& c = GetParam();
    Palette palette = farPalette();
    for (const auto& e : c.entries)
        setEntry(palette, e[0], static_cast<uint8_t>(e[1]), static_cast<uint8_t>(e[2]),
                 static_cast<uint8_t>(e[3]));
    // Twice: the second answer comes from the cache and must agree.
    const std::vector<uint8_t> rgb{c.pixel[0], c.pixel[1], c.pixel[2],
                                   c.pixel[0], c.pixel[1], c.pixel[2]};
    EXPECT_EQ(match(rgb, palette), (std::vector<uint8_t>{c.expected, c.expected})) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, ColourMatchNear,
    testing::Values(
        // Both in the pixel's cell list; the later pushed (higher index) is met first.
        NearCase{"tie inside a cell list", {{3, 20, 24, 24}, {7, 28, 24, 24}}, {24, 24, 24}, 7},
        NearCase{"nearest inside a cell list", {{3, 20, 24, 24}, {7, 30, 24, 24}}, {24, 24, 24}, 3},
        // The cell of (39,39,39) lists (16,16,16) but not the nearer (48,48,48): the coarse
        // answer stands.
        NearCase{"cell list over true nearest", {{4, 16, 16, 16}, {8, 48, 48, 48}}, {39, 39, 39}, 4},
        // No entry near (128,128,128): the full search takes the lowest of the equally near.
        NearCase{"full search tie", {{9, 128, 128, 192}, {5, 128, 128, 64}}, {128, 128, 128}, 5},
        NearCase{"full search nearest", {{9, 128, 128, 190}, {5, 128, 128, 64}}, {128, 128, 128}, 9},
        // Pixels near white round to the last cell, 4096.
        NearCase{"top cell", {{1, 250, 250, 250}, {2, 0, 0, 0}}, {255, 255, 254}, 1}));

TEST(ColourMatch, NothingIsWrittenForNoPixels)
{
    const Palette palette = farPalette();
    uint8_t untouched = 0xAA;
    matchPaletteColours(nullptr, &untouched, 0, palette.data());
    EXPECT_EQ(untouched, 0xAA);
}

// The matcher read plainly, pixel by pixel: an exact colour takes its highest entry, else the
// nearest of the pixel's cell list in list order, else the nearest of all, lowest index first.
uint8_t plainMatch(const Palette& palette, int r, int g, int b)
{
    const auto distance = [&](int i) {
        const int dr = palette[i * 3] - r, dg = palette[i * 3 + 1] - g, db = palette[i * 3 + 2] - b;
        return dr * dr + dg * dg + db * db;
    };
    for (int i = 255; i >= 0; i--) {
        if (distance(i) == 0)
            return static_cast<uint8_t>(i);
    }
    const int bucket = std::min(((r + 8) / 16) * 256 + ((g + 8) / 16) * 16 + (b + 8) / 16, 4096);
    int best = -1;
    // List order is the reverse of pushing order: the highest index pushed last comes first.
    for (int i = 255; i >= 0; i--) {
        const int cell = 256 * (palette[i * 3] / 16) + 16 * (palette[i * 3 + 1] / 16) + palette[i * 3 + 2] / 16;
        for (int step : {273, 272, 257, 256, 17, 16, 1, 0}) {
            if (cell + step == bucket && (best < 0 || distance(i) < distance(best)))
                best = i;
        }
    }
    if (best >= 0)
        return static_cast<uint8_t>(best);
    best = 0;
    for (int i = 1; i < 256; i++) {
        if (distance(i) < distance(best))
            best = i;
    }
    return static_cast<uint8_t>(best);
}

// Random palettes, some clustered and some with repeated entries, against the plain reading.
TEST(ColourMatch, AgreesWithThePlainReadingOnRandomPalettes)
{
    uint32_t state = 12345;
    const auto next = [&state] {
        state = state * 1664525u + 1013904223u;
        return static_cast<int>(state >> 24);
    };
    for (int round = 0; round < 6; round++) {
        Palette palette{};
        for (int i = 0; i < 256; i++) {
            const int spread = round % 2 ? 64 : 256;
            for (int c = 0; c < 3; c++)
                palette[i * 3 + c] = static_cast<uint8_t>(round >= 4 && i < 64 ? 20 : next() % spread);
        }
        std::vector<uint8_t> rgb(3 * 4000);
        for (uint8_t& component : rgb)
            component = static_cast<uint8_t>(next());
        const std::vector<uint8_t> indices = match(rgb, palette);
        for (size_t p = 0; p < indices.size(); p++) {
            ASSERT_EQ(indices[p], plainMatch(palette, rgb[p * 3], rgb[p * 3 + 1], rgb[p * 3 + 2]))
                << "round " << round << " pixel " << p;
        }
    }
}

} // namespace
