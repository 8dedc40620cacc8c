// Matching true-colour pixels to a palette: an exact cache of every colour already answered,
// and a coarse grid of candidate entries so most searches look at a handful of colours.
// The grid answer is the nearest of the candidates in the pixel's cell, which is not always
// the nearest palette colour; pictures are made for that behaviour, so it stays.
#include "game/gfx/shape.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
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

int squaredDistance(const uint8_t* palette8, int index, int r, int g, int b)
{
    const int dr = palette8[index * 3] - r;
    const int dg = palette8[index * 3 + 1] - g;
    const int db = palette8[index * 3 + 2] - b;
    return dr * dr + dg * dg + db * db;
}

// The searches behind the cache, with everything they need that depends on the palette alone.
// That is kept for the few palettes used last: the planet palette serves every planet of every
// round, and most pixels of a planet picture are colours never seen before.
class PaletteSearch {
public:
    explicit PaletteSearch(const uint8_t* palette8)
    {
        std::copy(palette8, palette8 + paletteBytes, palette.begin());
        for (int i = 0; i < paletteBytes; i++)
            components[i % 3][i / 3] = palette8[i];
        // The lowest index wins a tie, so an entry with an earlier entry's colour never wins.
        for (int i = 0; i < paletteEntries; i++) {
            repeatsEarlierEntry[i] = false;
            for (int earlier = 0; earlier < i && !repeatsEarlierEntry[i]; earlier++)
                repeatsEarlierEntry[i] = std::equal(palette8 + i * 3, palette8 + i * 3 + 3, palette8 + earlier * 3);
        }
        buildGrid();
        cellFirst.fill(-1);
    }

    bool serves(const uint8_t* palette8) const
    {
        return std::equal(palette.begin(), palette.end(), palette8);
    }

    // The nearest of the pixel's bucket in list order, the first met winning ties; the nearest
    // of the whole palette, lowest index first, when the bucket is empty.
    int nearest(int r, int g, int b)
    {
        int bucket = (((r + 8) * 16) & ~0xFF) + ((g + 8) & ~0xF) + (b + 8) / 16;
        if (bucket > lastBucket)
            bucket = lastBucket;
        if (bucketFirst[bucket] == bucketFirst[bucket + 1])
            return nearestOfAll(r, g, b);
        return nearestIn(gridEntries, bucketFirst[bucket], bucketFirst[bucket + 1], r, g, b);
    }

private:
    static const int paletteBytes = paletteEntries * 3;
    static const int cellTotal = 32 * 32 * 32;

    // Buckets of 16 x 16 x 16 colours. Each entry is pushed on the front of the list of its
    // own cell and of the seven cells one step above it, in index order, so a list runs from
    // the highest index down. Of entries with the same colour only the first in a list can
    // win there, so the others are left out.
    void buildGrid()
    {
        static const int steps[8] = {0, 1, 16, 17, 256, 257, 272, 273};
        std::vector<std::vector<uint8_t>> lists(lastBucket + 1);
        for (int i = paletteEntries - 1; i >= 0; i--) {
            const uint8_t* colour = palette.data() + i * 3;
            const int cell = 256 * (colour[0] / 16) + 16 * (colour[1] / 16) + colour[2] / 16;
            for (int step : steps) {
                if (cell + step <= lastBucket)
                    lists[cell + step].push_back(static_cast<uint8_t>(i));
            }
        }
        for (int bucket = 0; bucket <= lastBucket; bucket++) {
            bucketFirst[bucket] = static_cast<int32_t>(gridEntries.size());
            for (uint8_t entry : lists[bucket]) {
                const bool repeat = std::any_of(
                    gridEntries.begin() + bucketFirst[bucket], gridEntries.end(), [&](uint8_t seen) {
                        return std::equal(palette.begin() + seen * 3, palette.begin() + seen * 3 + 3,
                                          palette.begin() + entry * 3);
                    });
                if (!repeat)
                    gridEntries.push_back(entry);
            }
        }
        bucketFirst[lastBucket + 1] = static_cast<int32_t>(gridEntries.size());
    }

    int nearestIn(const std::vector<uint8_t>& entries, int first, int last, int r, int g, int b) const
    {
        int bestIndex = entries[first];
        int bestDistance = squaredDistance(palette.data(), bestIndex, r, g, b);
        for (int at = first + 1; at < last; at++) {
            const int distance = squaredDistance(palette.data(), entries[at], r, g, b);
            if (distance < bestDistance) {
                bestDistance = distance;
                bestIndex = entries[at];
            }
        }
        return bestIndex;
    }

    // The full search, narrowed per cell of 8 x 8 x 8 colours to the entries that can be nearest
    // somewhere in the cell: an entry whose nearest possible distance to the cell exceeds some
    // entry's farthest possible distance never wins. Candidates stay in index order, so the
    // answer is exactly the full search's.
    int nearestOfAll(int r, int g, int b)
    {
        const int cell = (r >> 3) << 10 | (g >> 3) << 5 | (b >> 3);
        if (cellFirst[cell] < 0)
            listCandidates(cell);
        return nearestIn(candidates, cellFirst[cell], cellFirst[cell] + cellCount[cell], r, g, b);
    }

    // Every entry's nearest and farthest possible squared distance to the cell, worked over one
    // array per component so the compiler does several entries at once. The floats hold whole
    // numbers below 2^24, so every sum is exact.
    void listCandidates(int cell)
    {
        const float low[3] = {static_cast<float>((cell >> 10) << 3),
                              static_cast<float>(((cell >> 5) & 31) << 3),
                              static_cast<float>((cell & 31) << 3)};
        std::array<float, paletteEntries> nearestPossible{};
        std::array<float, paletteEntries> farthestPossible{};
        for (int axis = 0; axis < 3; axis++) {
            const float first = low[axis];
            const float last = first + 7.0f;
            const std::array<float, paletteEntries>& values = components[axis];
            for (int i = 0; i < paletteEntries; i++) {
                const float nearGap = std::max(std::max(first - values[i], values[i] - last), 0.0f);
                const float farGap = std::max(values[i] - first, last - values[i]);
                nearestPossible[i] += nearGap * nearGap;
                farthestPossible[i] += farGap * farGap;
            }
        }
        const float bestFarthest = *std::min_element(farthestPossible.begin(), farthestPossible.end());
        cellFirst[cell] = static_cast<int32_t>(candidates.size());
        for (int i = 0; i < paletteEntries; i++) {
            if (nearestPossible[i] <= bestFarthest && !repeatsEarlierEntry[i])
                candidates.push_back(static_cast<uint8_t>(i));
        }
        cellCount[cell] = static_cast<uint16_t>(candidates.size() - cellFirst[cell]);
    }

    std::array<uint8_t, paletteBytes> palette;
    std::array<std::array<float, paletteEntries>, 3> components;  // red, green, blue
    std::array<bool, paletteEntries> repeatsEarlierEntry;
    std::array<int32_t, lastBucket + 2> bucketFirst;
    std::vector<uint8_t> gridEntries;
    std::array<int32_t, cellTotal> cellFirst;
    std::array<uint16_t, cellTotal> cellCount;
    std::vector<uint8_t> candidates;
};

PaletteSearch& paletteSearchFor(const uint8_t* palette8)
{
    static const size_t palettesKept = 4;
    thread_local std::vector<std::unique_ptr<PaletteSearch>> searches;
    for (std::unique_ptr<PaletteSearch>& search : searches) {
        if (search->serves(palette8))
            return *search;
    }
    if (searches.size() == palettesKept)
        searches.erase(searches.begin());
    searches.push_back(std::make_unique<PaletteSearch>(palette8));
    return *searches.back();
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
    PaletteSearch& search = paletteSearchFor(palette8);
    // Neighbouring pixels often share a colour; the answer for a repeat is already at hand.
    int32_t previousColour = -1;
    uint8_t previousIndex = 0;
    for (int32_t p = 0; p < count; p++) {
        const uint8_t* pixel = rgbPixels + static_cast<size_t>(p) * 3;
        const int32_t colour = pixel[0] << 16 | pixel[1] << 8 | pixel[2];
        if (colour != previousColour) {
            int32_t* known = cache.slot(spread.key(pixel[0], pixel[1], pixel[2]));
            if (*known == 0)
                *known = search.nearest(pixel[0], pixel[1], pixel[2]) + 1;
            previousColour = colour;
            previousIndex = static_cast<uint8_t>(*known - 1);
        }
        outIndices[p] = previousIndex;
    }
}
