// The generated pictures as the game and lobby will see them: the title through the game's own
// palette matching, the planets' variety and lighting, and the same bytes on every build.
#include "common/generateddata.h"
#include "common/testenv.h"
#include "game/gfx/shape.h"
#include "game/sound/archive.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>
#include <vector>

namespace {

std::string planetName(int number) { return "newgfx/t" + std::to_string(number) + ".jpg"; }

struct Brightness {
    double upperLeft = 0;
    double lowerRight = 0;
    double red = 0, green = 0, blue = 0;  // mean over the whole disc
};

// Mean light in the two quarters of the disc that face towards and away from the sun.
Brightness measure(const std::vector<unsigned char>& rgb, int size)
{
    Brightness result;
    double discPixels = 0, upperPixels = 0, lowerPixels = 0;
    const int half = size / 2;
    for (int y = 0; y < size; ++y) {
        for (int x = 0; x < size; ++x) {
            const int dx = x - half, dy = y - half;
            if (dx * dx + dy * dy >= half * half)
                continue;
            const size_t i = (static_cast<size_t>(y) * size + x) * 3;
            const double light = rgb[i] + rgb[i + 1] + rgb[i + 2];
            result.red += rgb[i];
            result.green += rgb[i + 1];
            result.blue += rgb[i + 2];
            ++discPixels;
            if (dx < -half / 4 && dy < -half / 4) {
                result.upperLeft += light;
                ++upperPixels;
            } else if (dx > half / 4 && dy > half / 4) {
                result.lowerRight += light;
                ++lowerPixels;
            }
        }
    }
    result.upperLeft /= upperPixels;
    result.lowerRight /= lowerPixels;
    result.red /= discPixels;
    result.green /= discPixels;
    result.blue /= discPixels;
    return result;
}

class TitlePicture : public GeneratedDataTest {};

// The intro lays its starfield into pixels of index 0, so a title pixel matched to 0 would
// show stars through the picture; and a palette that fits the picture uses most of its entries.
TEST_F(TitlePicture, MatchesSplashPaletteWithoutEmptySpaceAndUsesItsColours)
{
    uint8_t* palette = loadPalette8("splash.pal");
    Shape* title = loadJpegShape("newgfx\\splash.jpg", "newgfx\\splash.jpg", palette);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->width, 640);
    EXPECT_EQ(title->height, 480);
    std::set<int> used;
    int empty = 0;
    for (int i = 0; i < title->width * title->height; ++i) {
        used.insert(title->pixels[i]);
        empty += title->pixels[i] == 0;
    }
    EXPECT_EQ(empty, 0);
    EXPECT_GE(used.size(), 200u);
    freeShape(title);
    std::free(palette);
}

TEST(PlanetPictures, AreAllDifferentLitFromTheUpperLeftAndVariedInColour)
{
    // Kept as strings: GCC 12 at -O3 reports a false over-read in comparing byte vectors.
    std::set<std::string> seen;
    double minRed = 255, maxRed = 0, minBlue = 255, maxBlue = 0, minGreen = 255, maxGreen = 0;
    for (int n = 1; n <= 109; ++n) {
        const DecodedJpeg picture = decodeJpegFile(dataPath(planetName(n)));
        const std::vector<unsigned char>& rgb = picture.rgb;
        const int width = picture.width;
        ASSERT_FALSE(rgb.empty()) << planetName(n);
        ASSERT_EQ(width, 512);
        EXPECT_TRUE(seen.emplace(rgb.begin(), rgb.end()).second) << planetName(n) << " repeats an earlier picture";
        const Brightness b = measure(rgb, width);
        // The game shades ships and rings as if the sun stood at the upper left.
        EXPECT_GT(b.upperLeft, b.lowerRight * 1.3) << planetName(n);
        minRed = std::min(minRed, b.red);
        maxRed = std::max(maxRed, b.red);
        minGreen = std::min(minGreen, b.green);
        maxGreen = std::max(maxGreen, b.green);
        minBlue = std::min(minBlue, b.blue);
        maxBlue = std::max(maxBlue, b.blue);
    }
    // Ice, lava, oceans and deserts must not all come out the same brown.
    EXPECT_GT(maxRed - minRed, 60);
    EXPECT_GT(maxGreen - minGreen, 60);
    EXPECT_GT(maxBlue - minBlue, 60);
}

TEST(PicturesIntegration, RebuildGivesTheSameBytes)
{
    ScratchDir scratch;
    const ProgramRun run = runProgram(SBTOOL_EXE, {"assets", "build", scratch.file("data")}, {}, SB_SOURCE_DIR,
                                      120000);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    for (const std::string& name : {planetName(1), planetName(58), planetName(109), std::string("newgfx/splash.jpg"),
                                   std::string("mainwin.bmp"), std::string("about2.bmp"), std::string("ingame.bmp")}) {
        const std::vector<unsigned char> first = readWholeFile(dataPath(name));
        ASSERT_FALSE(first.empty()) << name;
        EXPECT_EQ(readWholeFile(scratch.file("data/" + name)), first) << name;
    }
}

}  // namespace
