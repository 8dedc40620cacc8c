/*
 * Checks that loadJpegShape turns one or two JPEG files into a palette-indexed Shape. Each fixture
 * test writes JPEGs made with compressJpeg into a newgfx folder under the scratch directory. It
 * decodes the same bytes with TurboJPEG so the expected pixels match whatever the lossy
 * compression produced. The tests cover blending two pictures, a smaller second picture, colour
 * channel order and files that must be rejected.
 */
#include "common/jpegfile.h"
#include "game/gfx/shape.h"
#include "gfx/shapefixture.h"

#include <turbojpeg.h>

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>

namespace {

using JpegShapes = ArchiveTest;

// What the decoder makes of a grey JPEG, so the expectations are exact however lossy it is.
Bytes decodeGrey(const Bytes& jpeg, int width, int height)
{
    // Pitch 0 asks TurboJPEG for tightly packed rows of width bytes, so index y * width + x
    // addresses the result.
    tjhandle decoder = tjInitDecompress();
    Bytes grey(static_cast<size_t>(width) * height);
    // EXPECT rather than ASSERT, because a fatal assertion cannot return from a function that
    // returns a value; a failed decode is reported and the zeroed buffer is returned.
    EXPECT_EQ(tjDecompress2(decoder, jpeg.data(), jpeg.size(), grey.data(), width, 0, height,
                            TJPF_GRAY, 0),
              0);
    tjDestroy(decoder);
    return grey;
}

// Fills a row-major width by height buffer from value(x, y); the result is truncated to a byte.
Bytes greyPicture(int width, int height, const std::function<int(int, int)>& value)
{
    Bytes pixels(static_cast<size_t>(width) * height);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            pixels[static_cast<size_t>(y) * width + x] = static_cast<unsigned char>(value(x, y));
    return pixels;
}

// Entry i is the grey (i, i, i): every blended grey is an exact palette colour.
std::array<uint8_t, 768> greyPalette()
{
    std::array<uint8_t, 768> palette{};
    for (int i = 0; i < 768; i++)
        palette[i] = static_cast<uint8_t>(i / 3);
    return palette;
}

class JpegPictures : public JpegShapes {
protected:
    void SetUp() override
    {
        JpegShapes::SetUp();
        std::filesystem::create_directory(scratch.file("newgfx"));
        // The data root must be set before resetPaths so the loader resolves newgfx inside the
        // scratch directory.
        setenv("SKYBURNS_DATA", scratch.path().c_str(), 1);
        resetPaths();
    }

    // Writes a grey picture as newgfx/<name> and returns its decoded values.
    Bytes writeGrey(const char* name, int width, int height, const std::function<int(int, int)>& value)
    {
        // Files are written with forward slashes, while the loader is given backslash paths below.
        const Bytes jpeg = compressJpeg(greyPicture(width, height, value), width, height, TJPF_GRAY);
        writeWholeFile(scratch.file(std::string("newgfx/") + name), jpeg);
        return decodeGrey(jpeg, width, height);
    }
};

// Widths whose rows are padded in the decoder's output (37 x 3 = 111 bytes) must not skew rows.
TEST_F(JpegPictures, BlendsTwoPicturesHalfAndHalfHonouringRowPadding)
{
    const int width = 37;
    const int height = 11;
    const Bytes first = writeGrey("a.jpg", width, height, [](int x, int y) { return x * 6 + y; });
    const Bytes second = writeGrey("b.jpg", width, height, [](int x, int y) { return 255 - y * 20 - x; });
    const auto palette = greyPalette();

    // Loading a picture blended with itself gives a / 2 + a / 2; for 7 that is 3 + 3 = 6, which is
    // why odd greys drop by one.
    Shape* same = loadJpegShape("newgfx\\a.jpg", "newgfx\\a.jpg", palette.data());
    ASSERT_NE(same, nullptr);
    ASSERT_EQ(same->width, width);
    ASSERT_EQ(same->height, height);
    EXPECT_EQ(same->hotX, 0);
    for (size_t i = 0; i < first.size(); i++)
        ASSERT_EQ(same->pixels[i], first[i] & ~1) << i;  // odd values lose one
    freeShape(same);

    Shape* blend = loadJpegShape("newgfx\\a.jpg", "newgfx\\b.jpg", palette.data());
    ASSERT_NE(blend, nullptr);
    for (size_t i = 0; i < first.size(); i++)
        ASSERT_EQ(blend->pixels[i], first[i] / 2 + second[i] / 2) << i;
    freeShape(blend);
}

TEST_F(JpegPictures, SmallerSecondPictureBlendsWhereItReaches)
{
    const Bytes first = writeGrey("big.jpg", 24, 16, [](int x, int y) { return 40 + x * 5 + y; });
    const Bytes second = writeGrey("small.jpg", 8, 8, [](int, int) { return 200; });
    const auto palette = greyPalette();
    Shape* shape = loadJpegShape("newgfx\\big.jpg", "newgfx\\small.jpg", palette.data());
    ASSERT_NE(shape, nullptr);
    ASSERT_EQ(shape->width, 24);
    ASSERT_EQ(shape->height, 16);
    for (int y = 0; y < 16; y++) {
        for (int x = 0; x < 24; x++) {
            const int a = first[y * 24 + x];
            // Outside the 8 x 8 corner the first picture is kept as if blended with itself, so odd
            // values still lose one.
            const int expected = x < 8 && y < 8 ? a / 2 + second[y * 8 + x] / 2 : a & ~1;
            ASSERT_EQ(shape->pixels[y * 24 + x], expected) << x << "," << y;
        }
    }
    freeShape(shape);
}

// The decoder gives blue first; the palette must be matched in red, green, blue order.
TEST_F(JpegPictures, ColoursKeepTheirOrder)
{
    const int width = 16;
    const int height = 8;
    Bytes rgb;
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            rgb.insert(rgb.end(), {static_cast<unsigned char>(x < 8 ? 240 : 0), 0,
                                   static_cast<unsigned char>(x < 8 ? 0 : 240)});
    writeWholeFile(scratch.file("newgfx/rb.jpg"), compressJpeg(rgb, width, height, TJPF_RGB));
    std::array<uint8_t, 768> palette{};
    palette.fill(128);
    // Every other entry stays a mid grey of 128, so pure red and pure blue have one clear match
    // each.
    palette[3] = 240;        // entry 1: red
    palette[2 * 3 + 2] = 240;  // entry 2: blue
    // Clears the remaining channels so entry 1 is exactly (240, 0, 0) and entry 2 is exactly (0,
    // 0, 240); if red and blue were swapped the indices would come out reversed.
    palette[3 + 1] = palette[3 + 2] = palette[2 * 3] = palette[2 * 3 + 1] = 0;
    Shape* shape = loadJpegShape("newgfx\\rb.jpg", "newgfx\\rb.jpg", palette.data());
    ASSERT_NE(shape, nullptr);
    for (int y = 0; y < height; y++)
        for (int x = 0; x < width; x++)
            ASSERT_EQ(shape->pixels[y * width + x], x < 8 ? 1 : 2) << x << "," << y;
    freeShape(shape);
}

TEST_F(JpegPictures, UnreadablePicturesGiveNoShape)
{
    writeGrey("good.jpg", 8, 8, [](int x, int) { return x * 30; });
    writeWholeFile(scratch.file("newgfx/junk.jpg"), std::string("not a picture at all"));
    writeWholeFile(scratch.file("newgfx/empty.jpg"), std::string());
    // A valid picture whose header claims 60000 x 60000 pixels must not be decoded.
    Bytes giant = compressJpeg(greyPicture(8, 8, [](int, int) { return 9; }), 8, 8, TJPF_GRAY);
    // Finds the baseline frame header and overwrites its height and width fields, leaving the rest
    // of the file valid.
    for (size_t i = 0; i + 8 < giant.size(); i++) {
        if (giant[i] == 0xFF && giant[i + 1] == 0xC0) {
            giant[i + 5] = giant[i + 7] = 0xEA;
            giant[i + 6] = giant[i + 8] = 0x60;
            break;
        }
    }
    writeWholeFile(scratch.file("newgfx/giant.jpg"), giant);
    const auto palette = greyPalette();
    // Covers a missing first or second file, bytes that are not a JPEG, an empty file, an
    // oversized header and a directory given as the first path.
    const std::pair<const char*, const char*> cases[] = {
        {"newgfx\\missing.jpg", "newgfx\\good.jpg"}, {"newgfx\\good.jpg", "newgfx\\missing.jpg"},
        {"newgfx\\junk.jpg", "newgfx\\good.jpg"},    {"newgfx\\good.jpg", "newgfx\\empty.jpg"},
        {"newgfx\\giant.jpg", "newgfx\\good.jpg"},   {"newgfx", "newgfx\\good.jpg"},
    };
    for (const auto& [first, second] : cases)
        EXPECT_EQ(loadJpegShape(first, second, palette.data()), nullptr) << first << " " << second;
    // The good picture still loads, so the failures above come from the other file of each pair.
    Shape* good = loadJpegShape("newgfx\\good.jpg", "newgfx\\good.jpg", palette.data());
    EXPECT_NE(good, nullptr);
    freeShape(good);
}

} // namespace
