// Matching true-colour pixels to a palette: an exact cache of every colour already answered,
// and a coarse grid of candidate entries so most searches look at a handful of colours.
// The grid answer is the nearest of the candidates in the pixel's cell, which is not always
// the nearest palette colour; pictures are made for that behaviour, so it stays.
#include "game/gfx/shape.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace {

const int paletteEntries = 256;
const int lastBucket = 4096;
const int32_t noNode = 0;

// Octree over the colour bits: seven levels of inner nodes pick a child by the red, green and
// blue bit of that level (7 down to 1); the leaf's slot, chosen by bit 0, holds index + 1.
// Node 0 is the root, so 0 also serves as "no child". A colour is walked by its interleaved
// key, which keeps the three bits of each level side by side.
struct ColourCache {
    std::vector<std::array<int32_t, 8>> nodes;

    ColourCache()
    {
        nodes.reserve(16384);
        nodes.push_back({});
    }

    // The leaf slot of a key; makes the path on the way.
    int32_t* slot(uint32_t key)
    {
        int32_t node = 0;
        for (int level = 7; level >= 1; level--) {
            const uint32_t child = (key >> (level * 3)) & 7;
            int32_t next = nodes[node][child];
            if (next == noNode) {
                next = static_cast<int32_t>(nodes.size());
                nodes.push_back({});
                nodes[node][child] = next;
            }
            node = next;
        }
        return &nodes[node][key & 7];
    }
};

// Bit k of a component moved to bit 3k, so red, green and blue interleave into one key.
struct KeySpread {
    std::array<uint32_t, 256> bits;

    KeySpread()
    {
        for (uint32_t value = 0; value < 256; value++) {
            uint32_t spread = 0;
            for (int bit = 0; bit < 8; bit++)
                spread |= ((value >> bit) & 1u) << (bit * 3);
            bits[value] = spread;
        }
    }

    uint32_t key(uint8_t r, uint8_t g, uint8_t b) const
    {
        return bits[r] << 2 | bits[g] << 1 | bits[b];
    }
};

// Candidate lists of 4097 cells of 16 x 16 x 16 colours. Each entry sits in its own cell and
// the seven cells one step above it, pushed on the front of each list.
struct CandidateGrid {
    std::array<int16_t, lastBucket + 1> head;
    std::array<uint8_t, paletteEntries * 8> entry;
    std::array<int16_t, paletteEntries * 8> next;
    int used = 0;

    explicit CandidateGrid(const uint8_t* palette8)
    {
        head.fill(-1);
        static const int steps[8] = {0, 1, 16, 17, 256, 257, 272, 273};
        for (int i = 0; i < paletteEntries; i++) {
            const uint8_t* colour = palette8 + i * 3;
            const int cell = 256 * (colour[0] / 16) + 16 * (colour[1] / 16) + colour[2] / 16;
            for (int step : steps) {
                const int bucket = cell + step;
                if (bucket > lastBucket)
                    continue;
                entry[used] = static_cast<uint8_t>(i);
                next[used] = head[bucket];
                head[bucket] = static_cast<int16_t>(used);
                used++;
            }
        }
    }
};

// The palette split into one array per component, so the full search runs over plain arrays
// that the compiler processes several entries at a time. Floats because their products are
// fast there; every value involved is a whole number below 2^24, so each is exact.
struct PaletteComponents {
    std::array<float, paletteEntries> red;
    std::array<float, paletteEntries> green;
    std::array<float, paletteEntries> blue;

    explicit PaletteComponents(const uint8_t* palette8)
    {
        for (int i = 0; i < paletteEntries; i++) {
            red[i] = palette8[i * 3];
            green[i] = palette8[i * 3 + 1];
            blue[i] = palette8[i * 3 + 2];
        }
    }

    float squaredDistance(int index, float r, float g, float b) const
    {
        const float dr = red[index] - r;
        const float dg = green[index] - g;
        const float db = blue[index] - b;
        return dr * dr + dg * dg + db * db;
    }
};

// The nearest entry over the whole palette, the lowest index among equally near ones.
int nearestOfAll(const PaletteComponents& palette, float r, float g, float b)
{
    std::array<float, paletteEntries> distances;
    for (int i = 0; i < paletteEntries; i++)
        distances[i] = palette.squaredDistance(i, r, g, b);
    // Eight running minimums rather than one, so the comparisons do not wait on each other.
    std::array<float, 8> lanes;
    for (int lane = 0; lane < 8; lane++)
        lanes[lane] = distances[lane];
    for (int i = 8; i < paletteEntries; i += 8) {
        for (int lane = 0; lane < 8; lane++)
            lanes[lane] = distances[i + lane] < lanes[lane] ? distances[i + lane] : lanes[lane];
    }
    float best = lanes[0];
    for (int lane = 1; lane < 8; lane++)
        best = lanes[lane] < best ? lanes[lane] : best;
    int index = 0;
    while (distances[index] != best)
        index++;
    return index;
}

int nearestColour(const CandidateGrid& grid, const PaletteComponents& palette, int32_t r,
                  int32_t g, int32_t b)
{
    int bucket = (((r + 8) * 16) & ~0xFF) + ((g + 8) & ~0xF) + (b + 8) / 16;
    if (bucket > lastBucket)
        bucket = lastBucket;
    int node = grid.head[bucket];
    if (node < 0)
        return nearestOfAll(palette, static_cast<float>(r), static_cast<float>(g),
                            static_cast<float>(b));
    const float fr = static_cast<float>(r);
    const float fg = static_cast<float>(g);
    const float fb = static_cast<float>(b);
    int bestIndex = grid.entry[node];
    float bestDistance = palette.squaredDistance(bestIndex, fr, fg, fb);
    for (node = grid.next[node]; node >= 0; node = grid.next[node]) {
        const int candidate = grid.entry[node];
        const float distance = palette.squaredDistance(candidate, fr, fg, fb);
        if (distance < bestDistance) {
            bestDistance = distance;
            bestIndex = candidate;
        }
    }
    return bestIndex;
}

} // namespace

void matchPaletteColours(const uint8_t* rgbPixels, uint8_t* outIndices, int32_t count,
                         const uint8_t* palette8)
{
    static const KeySpread spread;
    ColourCache cache;
    // In index order, so the highest of several equal entries is the one remembered.
    for (int i = 0; i < paletteEntries; i++) {
        const uint8_t* colour = palette8 + i * 3;
        *cache.slot(spread.key(colour[0], colour[1], colour[2])) = i + 1;
    }
    const CandidateGrid grid(palette8);
    const PaletteComponents components(palette8);
    // Neighbouring pixels often share a colour; the answer for a repeat is already at hand.
    int32_t previousColour = -1;
    uint8_t previousIndex = 0;
    for (int32_t p = 0; p < count; p++) {
        const uint8_t* pixel = rgbPixels + static_cast<size_t>(p) * 3;
        const int32_t colour = pixel[0] << 16 | pixel[1] << 8 | pixel[2];
        if (colour != previousColour) {
            int32_t* known = cache.slot(spread.key(pixel[0], pixel[1], pixel[2]));
            if (*known == 0)
                *known = nearestColour(grid, components, pixel[0], pixel[1], pixel[2]) + 1;
            previousColour = colour;
            previousIndex = static_cast<uint8_t>(*known - 1);
        }
        outIndices[p] = previousIndex;
    }
}
