// Planet pictures: decoding, blending and matching a pair of 512 x 512 JPEGs to a palette, and
// the colour matcher alone. The goal is a whole pair in under 15 ms.
#include "game/gfx/shape.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>
#include <turbojpeg.h>

#include <array>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

// The side of each generated picture and the width and height given to the encoder.
const int pictureSize = 512;

// firstName and secondName are in the archive's form and are resolved under dataFolder. palette8
// holds 768 bytes, three for each of 256 colours.
struct PictureSet {
    std::string dataFolder;
    std::string firstName;
    std::string secondName;
    std::vector<uint8_t> palette8;
    std::vector<uint8_t> blendedRgb;  // what the matcher sees
};

// Smooth value noise over a lattice, several octaves: a surface with gradual shading and many
// distinct colours, like the planet pictures.
float latticeValue(int x, int y, uint32_t seed)
{
    // Multiplies the lattice point and the seed into one word, then mixes it with shifts; the low
    // 16 bits, divided by 65535, give a value from 0 to 1.
    uint32_t h = static_cast<uint32_t>(x) * 374761393u + static_cast<uint32_t>(y) * 668265263u + seed * 2246822519u;
    h = (h ^ (h >> 13)) * 1274126177u;
    return static_cast<float>((h ^ (h >> 16)) & 0xFFFF) / 65535.0f;
}

float smoothNoise(float x, float y, uint32_t seed)
{
    const int x0 = static_cast<int>(std::floor(x));
    const int y0 = static_cast<int>(std::floor(y));
    const float fx = x - static_cast<float>(x0);
    const float fy = y - static_cast<float>(y0);
    // Smoothstep, 3t² - 2t³: for fx of 0.25 it gives 0.15625, and for 0.5 it gives 0.5, so the
    // shading has no creases at lattice lines.
    const float sx = fx * fx * (3 - 2 * fx);
    const float sy = fy * fy * (3 - 2 * fy);
    const float top = latticeValue(x0, y0, seed) * (1 - sx) + latticeValue(x0 + 1, y0, seed) * sx;
    const float bottom =
        latticeValue(x0, y0 + 1, seed) * (1 - sx) + latticeValue(x0 + 1, y0 + 1, seed) * sx;
    // A bilinear blend of the four corner values, weighted by the smoothed fractions.
    return top * (1 - sy) + bottom * sy;
}

std::vector<uint8_t> texturedPicture(uint32_t seed)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(pictureSize) * pictureSize * 3);
    for (int y = 0; y < pictureSize; y++) {
        for (int x = 0; x < pictureSize; x++) {
            float value = 0;
            float scale = 1.0f / 64;
            float weight = 0.5f;
            // Five octaves with scales from 1/64 to 1/4 and weights from 0.5 to 0.03125. The
            // weights add up to 0.96875, so the value stays between 0 and that sum.
            for (int octave = 0; octave < 5; octave++) {
                value += weight * smoothNoise(static_cast<float>(x) * scale,
                                              static_cast<float>(y) * scale, seed + octave);
                scale *= 2;
                weight /= 2;
            }
            const float tint = smoothNoise(static_cast<float>(x) / 90, static_cast<float>(y) / 90, seed + 99);
            uint8_t* pixel = &rgb[(static_cast<size_t>(y) * pictureSize + x) * 3];
            // With value and tint from 0 to 1, red is at most 248.75, green from 20 to about
            // 184.7, and blue at most about 196.3.
            pixel[0] = static_cast<uint8_t>(std::fmin(255.0f, value * 200 + tint * 55));
            pixel[1] = static_cast<uint8_t>(std::fmin(255.0f, value * 170 + 20));
            pixel[2] = static_cast<uint8_t>(std::fmin(255.0f, value * 120 + (1 - tint) * 80));
        }
    }
    return rgb;
}

void writeJpeg(const std::string& path, const std::vector<uint8_t>& rgb)
{
    tjhandle encoder = tjInitCompress();
    unsigned char* jpeg = nullptr;
    unsigned long size = 0;
    // A pitch of 0 lets turbojpeg take width times 3 bytes per row. The output uses 4:2:0
    // subsampling at quality 90, and turbojpeg allocates the buffer because jpeg starts as
    // nullptr, which is why tjFree releases it.
    if (tjCompress2(encoder, rgb.data(), pictureSize, 0, pictureSize, TJPF_RGB, &jpeg, &size,
                    TJSAMP_420, 90, 0) != 0) {
        std::fprintf(stderr, "cannot make %s: %s\n", path.c_str(), tjGetErrorStr2(encoder));
        std::exit(1);
    }
    std::FILE* file = std::fopen(path.c_str(), "wb");
    // Any failure to open or to write every byte exits the program with status 1.
    if (file == nullptr || std::fwrite(jpeg, 1, size, file) != size) {
        std::fprintf(stderr, "cannot write %s\n", path.c_str());
        std::exit(1);
    }
    std::fclose(file);
    tjFree(jpeg);
    tjDestroy(encoder);
}

// Returns width × height × 3 RGB bytes. A file that cannot be opened leaves the input empty, the
// header read fails, and the result is an empty vector.
std::vector<uint8_t> decodeRgb(const std::string& path)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    std::vector<uint8_t> jpeg;
    if (file != nullptr) {
        int c;
        while ((c = std::fgetc(file)) != EOF)
            jpeg.push_back(static_cast<uint8_t>(c));
        std::fclose(file);
    }
    tjhandle decoder = tjInitDecompress();
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourSpace = 0;
    std::vector<uint8_t> rgb;
    if (tjDecompressHeader3(decoder, jpeg.data(), jpeg.size(), &width, &height, &subsampling,
                            &colourSpace) == 0) {
        rgb.resize(static_cast<size_t>(width) * height * 3);
        tjDecompress2(decoder, jpeg.data(), jpeg.size(), rgb.data(), width, 0, height, TJPF_RGB, 0);
    }
    tjDestroy(decoder);
    return rgb;
}

// Eight ramps of 32 shades, as the game's palettes are laid out.
std::vector<uint8_t> rampPalette()
{
    // Each block of 32 indices is one hue, and i % 32 scales it from black at shade 0 to the full
    // hue at shade 31. Index 37, for example, is hue 1 at shade 5: 255·5/31 = 41, 80·5/31 = 12 and
    // 40·5/31 = 6.
    static const std::array<std::array<int, 3>, 8> hues = {{{255, 255, 255}, {255, 80, 40},
                                                           {255, 200, 60}, {90, 200, 70},
                                                           {60, 120, 255}, {200, 90, 220},
                                                           {160, 110, 70}, {120, 200, 200}}};
    std::vector<uint8_t> palette(768);
    for (int i = 0; i < 256; i++)
        for (int c = 0; c < 3; c++)
            palette[i * 3 + c] = static_cast<uint8_t>(hues[i / 32][c] * (i % 32) / 31);
    return palette;
}

// The planet palette from the built archive when there is one, else the ramps above.
std::vector<uint8_t> planetPalette()
{
    // Points the paths at the built data folder before the archive is opened.
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
    resetPaths();
    std::string missing;
    if (openArchive(&missing)) {
        // The palette is copied out and its buffer freed before the archive is closed; without
        // planet.pal, or without an archive, the ramps are used.
        const bool present = archiveFind("planet.pal") > 0;
        std::vector<uint8_t> palette;
        if (present) {
            uint8_t* loaded = loadPalette8("planet.pal");
            palette.assign(loaded, loaded + 768);
            std::free(loaded);
        }
        closeArchive();
        if (present)
            return palette;
    }
    return rampPalette();
}

const PictureSet& pictures()
{
    // Built on the first call from either benchmark, so the pictures are made, decoded and blended
    // once. The built pictures are used only when both exist; otherwise seeds 1 and 2 are written
    // as JPEGs under the temporary directory.
    static PictureSet set = [] {
        PictureSet made;
        made.palette8 = planetPalette();
        const fs::path built = fs::path(SB_DATA_DIR);
        if (fs::exists(built / "newgfx" / "t1.jpg") && fs::exists(built / "newgfx" / "t2.jpg")) {
            made.dataFolder = built.string();
        } else {
            made.dataFolder = (fs::temp_directory_path() / "sb_bench_shapes").string();
            fs::create_directories(fs::path(made.dataFolder) / "newgfx");
            writeJpeg(made.dataFolder + "/newgfx/t1.jpg", texturedPicture(1));
            writeJpeg(made.dataFolder + "/newgfx/t2.jpg", texturedPicture(2));
        }
        made.firstName = "newgfx\\t1.jpg";
        made.secondName = "newgfx\\t2.jpg";
        // The paths are reset after the data folder changes and before dataFilePath is called, so
        // this file and loadJpegShape read the same two pictures.
        setenv("SKYBURNS_DATA", made.dataFolder.c_str(), 1);
        resetPaths();
        const std::vector<uint8_t> first = decodeRgb(dataFilePath(made.firstName));
        const std::vector<uint8_t> second = decodeRgb(dataFilePath(made.secondName));
        // Pictures of unequal size blend only over the shorter one. Halving each byte before the
        // sum keeps it in range: 255 / 2 + 255 / 2 = 254.
        made.blendedRgb.resize(std::min(first.size(), second.size()));
        for (size_t i = 0; i < made.blendedRgb.size(); i++)
            made.blendedRgb[i] = static_cast<uint8_t>(first[i] / 2 + second[i] / 2);
        return made;
    }();
    return set;
}

// Each iteration decodes and frees a whole pair; a null shape marks the run as failed and ends the
// loop.
void loadJpegShapePair(benchmark::State& state)
{
    const PictureSet& set = pictures();
    for (auto _ : state) {
        Shape* shape = loadJpegShape(set.firstName.c_str(), set.secondName.c_str(), set.palette8.data());
        if (shape == nullptr) {
            state.SkipWithError("the pictures did not decode");
            break;
        }
        benchmark::DoNotOptimize(shape->pixels);
        freeShape(shape);
    }
}
BENCHMARK(loadJpegShapePair)->Unit(benchmark::kMillisecond);

void matchPaletteColoursAlone(benchmark::State& state)
{
    const PictureSet& set = pictures();
    // One index per RGB triple; with two 512 × 512 pictures this is 262144.
    const auto count = static_cast<int32_t>(set.blendedRgb.size() / 3);
    std::vector<uint8_t> indices(static_cast<size_t>(count));
    for (auto _ : state) {
        matchPaletteColours(set.blendedRgb.data(), indices.data(), count, set.palette8.data());
        benchmark::DoNotOptimize(indices.data());
    }
    // Counts every colour matched, so the report shows colours per second and not only the time
    // per call.
    state.SetItemsProcessed(state.iterations() * count);
}
BENCHMARK(matchPaletteColoursAlone)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
