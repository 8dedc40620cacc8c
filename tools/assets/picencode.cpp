/*
 * Encodes canvases as JPEG through TurboJPEG, decodes JPEG back to packed RGB, and turns a canvas
 * into an 8-bit indexed BMP. canvasBitmap chains three steps: medianCutPalette builds up to 254
 * colours into palette entries 2..255, indexPixels maps every pixel to its nearest entry from 1
 * up, and bitmapFile writes the headers, the palette and the padded rows bottom-up. Palette
 * entries 0 and 1 stay black, and indexPixels never picks entry 0.
 */
#include "tools/assets/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <stdexcept>
#include <turbojpeg.h>

Bytes encodeJpeg(const Canvas& canvas, int quality)
{
    const Bytes rgb = canvasBytes(canvas);
    // tjCompress2 allocates the output buffer itself; it is copied and then freed on both paths,
    // and the exception is thrown only after the handle is destroyed.
    tjhandle compressor = tjInitCompress();
    if (!compressor)
        throw std::runtime_error("cannot start the JPEG encoder");
    unsigned char* jpeg = nullptr;
    unsigned long jpegSize = 0;
    // Full-resolution chroma: the planets are matched to a palette colour by colour, and 4:2:0
    // would smear the thin bright cracks and craters' rims into their surroundings.
    const int failed = tjCompress2(compressor, rgb.data(), canvas.width, 0, canvas.height, TJPF_RGB, &jpeg,
                                   &jpegSize, TJSAMP_444, quality, 0);
    Bytes out;
    if (!failed)
        out.assign(jpeg, jpeg + jpegSize);
    tjFree(jpeg);
    tjDestroy(compressor);
    if (failed)
        throw std::runtime_error("cannot encode a JPEG picture");
    return out;
}

bool decodeJpeg(const Bytes& jpeg, int* width, int* height, Bytes* rgb)
{
    tjhandle decompressor = tjInitDecompress();
    if (!decompressor)
        return false;
    int subsampling = 0;
    int colourspace = 0;
    // The header is read first to size the buffer; zero or negative dimensions are rejected before
    // anything is allocated.
    bool ok = tjDecompressHeader3(decompressor, jpeg.data(), static_cast<unsigned long>(jpeg.size()), width,
                                  height, &subsampling, &colourspace) == 0 &&
              *width > 0 && *height > 0;
    if (ok) {
        // The product is taken in size_t from the first factor on, so large pictures do not
        // overflow int.
        rgb->assign(static_cast<size_t>(*width) * *height * 3, 0);
        ok = tjDecompress2(decompressor, jpeg.data(), static_cast<unsigned long>(jpeg.size()), rgb->data(),
                           *width, 0, *height, TJPF_RGB, TJFLAG_ACCURATEDCT) == 0;
    }
    tjDestroy(decompressor);
    return ok;
}

namespace {

// Colours are counted on a 5-bit-per-channel grid; the cut works on the occupied cells and
// the final colours are the true means of the pixels in each box.
constexpr int gridBits = 5;
// With 5 bits per channel the side is 32, so the full grid has 32768 cells.
constexpr int gridSide = 1 << gridBits;

struct GridCell {
    // Red sits in bits 10..14, green in 5..9 and blue in 0..4.
    int key;      // r << 10 | g << 5 | b on the grid
    uint32_t count;
    // Holds the sums of the full 8-bit values, so palette colours are true means rather than grid
    // centres.
    double sum[3];
};

struct Box {
    // A half-open range into the cells vector; the boxes together always partition it.
    size_t begin, end;  // range of cells
    uint64_t count;
    int low[3], high[3];
};

// Channel 0 shifts by 10, 1 by 5, 2 by 0; for example key 31 << 10 gives 31 for red and 0 for
// green and blue.
int channelOf(int key, int channel) { return (key >> (10 - 5 * channel)) & (gridSide - 1); }

// Recomputes the pixel count and per-channel bounds from scratch; an empty range would leave low
// at 32 and high at -1.
void measure(Box& box, const std::vector<GridCell>& cells)
{
    box.count = 0;
    for (int c = 0; c < 3; ++c) {
        box.low[c] = gridSide;
        box.high[c] = -1;
    }
    for (size_t i = box.begin; i < box.end; ++i) {
        box.count += cells[i].count;
        for (int c = 0; c < 3; ++c) {
            box.low[c] = std::min(box.low[c], channelOf(cells[i].key, c));
            box.high[c] = std::max(box.high[c], channelOf(cells[i].key, c));
        }
    }
}

// On a tie the lower channel wins, red before green before blue.
int longestAxis(const Box& box)
{
    int axis = 0;
    for (int c = 1; c < 3; ++c)
        if (box.high[c] - box.low[c] > box.high[axis] - box.low[axis])
            axis = c;
    return axis;
}

// Boxes that hold many pixels over a wide range are cut first, so large smooth areas such as
// the sky get fine steps and a few bright sparks still get their own entries.
double priority(const Box& box)
{
    // Returns -1 when the box cannot be cut. Otherwise, for an extent of 10 over 400 pixels, the
    // priority is 10 * 20 = 200.
    const int axis = longestAxis(box);
    const int extent = box.high[axis] - box.low[axis];
    if (extent <= 0 || box.end - box.begin < 2)
        return -1.0;
    return static_cast<double>(extent) * std::sqrt(static_cast<double>(box.count));
}

}  // namespace

Palette8 medianCutPalette(const Bytes& rgb)
{
    // The index of each cell equals its key, so pixels are counted by direct indexing.
    std::vector<GridCell> grid(gridSide * gridSide * gridSide);
    for (int key = 0; key < static_cast<int>(grid.size()); ++key)
        grid[key] = {key, 0, {0, 0, 0}};
    // A trailing one or two bytes that do not make a whole pixel are ignored.
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // For example (200, 100, 50) maps to 25 << 10 | 12 << 5 | 6.
        const int key = (rgb[i] >> 3) << 10 | (rgb[i + 1] >> 3) << 5 | (rgb[i + 2] >> 3);
        ++grid[key].count;
        for (int c = 0; c < 3; ++c)
            grid[key].sum[c] += rgb[i + c];
    }
    std::vector<GridCell> cells;
    // Only occupied cells are kept, in ascending key order, so every box holds at least one pixel.
    for (const GridCell& cell : grid)
        if (cell.count)
            cells.push_back(cell);

    std::vector<Box> boxes;
    if (!cells.empty()) {
        boxes.push_back({0, cells.size(), 0, {}, {}});
        measure(boxes[0], cells);
    }
    // Stops at 254 boxes, because palette entries 0 and 1 are left out and entries 2..255 receive
    // the boxes.
    while (!boxes.empty() && boxes.size() < 254) {
        size_t best = 0;
        // Priorities are recomputed on each scan; on a tie the earlier box is kept.
        for (size_t i = 1; i < boxes.size(); ++i)
            if (priority(boxes[i]) > priority(boxes[best]))
                best = i;
        if (priority(boxes[best]) < 0.0)
            break;
        Box& box = boxes[best];
        const int axis = longestAxis(box);
        // The sort is by the cut axis, then by key, so equal-axis cells get a fixed order and the
        // result is deterministic.
        std::sort(cells.begin() + static_cast<std::ptrdiff_t>(box.begin),
                  cells.begin() + static_cast<std::ptrdiff_t>(box.end),
                  [axis](const GridCell& a, const GridCell& b) {
                      const int ca = channelOf(a.key, axis);
                      const int cb = channelOf(b.key, axis);
                      return ca != cb ? ca < cb : a.key < b.key;
                  });
        // Cuts after the cell where the running count first reaches half, never past the
        // second-to-last cell, so neither side is empty; counts 5, 1, 1, 1 cut after the first
        // cell.
        uint64_t half = 0;
        size_t cut = box.begin + 1;
        for (size_t i = box.begin; i + 1 < box.end; ++i) {
            half += cells[i].count;
            cut = i + 1;
            if (half * 2 >= box.count)
                break;
        }
        Box upper{cut, box.end, 0, {}, {}};
        // The upper box is pushed only after both are measured, because push_back may reallocate
        // and invalidate the reference to box.
        box.end = cut;
        measure(box, cells);
        measure(upper, cells);
        boxes.push_back(upper);
    }

    Palette8 palette{};
    // Box i fills entry i + 2; count is never zero since each box holds occupied cells, and the +
    // 0.5 rounds to the nearest value.
    for (size_t i = 0; i < boxes.size(); ++i) {
        double sum[3] = {0, 0, 0};
        double count = 0;
        for (size_t c = boxes[i].begin; c < boxes[i].end; ++c) {
            for (int k = 0; k < 3; ++k)
                sum[k] += cells[c].sum[k];
            count += cells[c].count;
        }
        for (int k = 0; k < 3; ++k)
            palette[(i + 2) * 3 + k] = static_cast<uint8_t>(std::clamp(sum[k] / count + 0.5, 0.0, 255.0));
    }
    // Unused entries repeat the last colour rather than adding black that nothing asked for.
    for (size_t i = boxes.size() + 2; i < 256 && !boxes.empty(); ++i)
        for (int k = 0; k < 3; ++k)
            palette[i * 3 + k] = palette[(boxes.size() + 1) * 3 + k];
    return palette;
}

Bytes indexPixels(const Bytes& rgb, const Palette8& palette)
{
    Bytes indices;
    indices.reserve(rgb.size() / 3);
    for (size_t i = 0; i + 2 < rgb.size(); i += 3) {
        // The search skips entry 0 and starts at 1; on ties the lowest entry is kept.
        int best = 1;
        int bestDistance = 1 << 30;
        for (int entry = 1; entry < 256; ++entry) {
            const int dr = rgb[i] - palette[entry * 3];
            const int dg = rgb[i + 1] - palette[entry * 3 + 1];
            const int db = rgb[i + 2] - palette[entry * 3 + 2];
            // Squared distance is at most 3 * 255 * 255 = 195075, well within int.
            const int distance = dr * dr + dg * dg + db * db;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = entry;
            }
        }
        indices.push_back(static_cast<uint8_t>(best));
    }
    return indices;
}

static void appendUint32(Bytes& out, uint32_t value) { appendInt32(out, static_cast<int32_t>(value)); }

Bytes bitmapFile(int width, int height, const Bytes& indices, const Palette8& palette)
{
    // BMP rows are padded to a multiple of 4 bytes, so a width of 5 gives 8.
    const uint32_t rowBytes = (static_cast<uint32_t>(width) + 3u) & ~3u;
    // A 14-byte file header, a 40-byte information block and 256 four-byte palette entries put the
    // pixels at offset 1078.
    const uint32_t pixelOffset = 14 + 40 + 256 * 4;
    const uint32_t imageBytes = rowBytes * static_cast<uint32_t>(height);
    Bytes out;
    out.reserve(pixelOffset + imageBytes);
    out.push_back('B');
    out.push_back('M');
    appendUint32(out, pixelOffset + imageBytes);
    // The two reserved 16-bit fields, written as one zero int32.
    appendUint32(out, 0);
    appendUint32(out, pixelOffset);
    appendUint32(out, 40);  // size of the information block
    appendInt32(out, width);
    appendInt32(out, height);  // positive: rows stored bottom-up
    appendInt16(out, 1);       // planes
    appendInt16(out, 8);       // bits per pixel
    appendUint32(out, 0);      // uncompressed
    appendUint32(out, imageBytes);
    appendUint32(out, 2835);   // 72 dots per inch
    appendUint32(out, 2835);
    // Colours used 256, important colours 0.
    appendUint32(out, 256);
    appendUint32(out, 0);
    for (int entry = 0; entry < 256; ++entry) {
        // BMP palette entries are stored blue, green, red, then a zero byte.
        out.push_back(palette[entry * 3 + 2]);
        out.push_back(palette[entry * 3 + 1]);
        out.push_back(palette[entry * 3]);
        out.push_back(0);
    }
    // Because the height is positive, the bottom row is written first.
    for (int row = height - 1; row >= 0; --row) {
        const auto first = indices.begin() + static_cast<std::ptrdiff_t>(row) * width;
        out.insert(out.end(), first, first + width);
        // Appends zero padding: a width of 5 gets 3 bytes per row.
        out.resize(out.size() + (rowBytes - static_cast<uint32_t>(width)), 0);
    }
    return out;
}

Bytes canvasBitmap(const Canvas& canvas)
{
    const Bytes rgb = canvasBytes(canvas);
    const Palette8 palette = medianCutPalette(rgb);
    return bitmapFile(canvas.width, canvas.height, indexPixels(rgb, palette), palette);
}
