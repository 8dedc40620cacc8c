/*
 * Tests the shape loader and the in-memory shape helpers. A shape file holds two little-endian
 * 32-bit integers, width then height, followed by width x height palette indices row by row.
 * loadShape yields a Shape with hot spot (0, 0) and no outline, and it ends the program naming the
 * file when the file is missing or its header or pixels don't fit. The remaining tests check
 * newShape for its size, setHotSpot and centreHotSpot for 8-bit wrapping, and freeShape for
 * releasing the outline the shape owns.
 */
#include "game/gfx/shape.h"
#include "gfx/shapefixture.h"

#include <gtest/gtest.h>

namespace {

using ShapeFiles = ArchiveTest;
using ShapeFilesDeathTest = ArchiveTest;

Bytes shapePixels(const Shape* shape)
{
    // Copies exactly width x height bytes from the shape's buffer.
    return Bytes(shape->pixels, shape->pixels + shape->width * shape->height);
}

TEST_F(ShapeFiles, LoadsPixelsRowByRowWithHotSpotAtOrigin)
{
    openWith({{"PLAIN.SHP", shapeFile(3, 2, {1, 2, 3, 4, 5, 6})}});
    Shape* shape = loadShape("plain.shp");
    EXPECT_EQ(shape->width, 3);
    EXPECT_EQ(shape->height, 2);
    EXPECT_EQ(shape->hotX, 0);
    EXPECT_EQ(shape->hotY, 0);
    EXPECT_EQ(shape->outline, nullptr);
    EXPECT_EQ(shapePixels(shape), (Bytes{1, 2, 3, 4, 5, 6}));
    freeShape(shape);
}

// Index 255 is the display's own; only the two title pictures may use it, and only when
// asked for by exactly those names.
TEST_F(ShapeFiles, Index255BecomesReservedExceptInTheTitleArtwork)
{
    const Bytes pixels{255, 0, 254, 255};
    openWith({{"LOGO.SHP", shapeFile(2, 2, pixels)},
              {"CREST.SHP", shapeFile(2, 2, pixels)},
              {"SHIP.SHP", shapeFile(2, 2, pixels)}});
    const struct {
        const char* name;
        Bytes expected;
    } cases[] = {
        {"logo.shp", {255, 0, 254, 255}},  {"crest.shp", {255, 0, 254, 255}},
        {"LOGO.SHP", {254, 0, 254, 254}},  {"Crest.shp", {254, 0, 254, 254}},
        {"ship.shp", {254, 0, 254, 254}},
    };
    for (const auto& c : cases) {
        Shape* shape = loadShape(c.name);
        EXPECT_EQ(shapePixels(shape), c.expected) << c.name;
        freeShape(shape);
    }
}

TEST_F(ShapeFiles, EmptyShapeAndTrailingBytesLoad)
{
    // A zero width gives zero pixels to read, and bytes beyond width x height are ignored.
    openWith({{"EMPTY.SHP", shapeFile(0, 7, {})}, {"EXTRA.SHP", shapeFile(1, 1, {9, 8, 7})}});
    Shape* empty = loadShape("empty.shp");
    EXPECT_EQ(empty->width, 0);
    EXPECT_EQ(empty->height, 7);
    freeShape(empty);
    Shape* extra = loadShape("extra.shp");
    EXPECT_EQ(shapePixels(extra), (Bytes{9}));
    freeShape(extra);
}

TEST_F(ShapeFilesDeathTest, MissingOrDamagedShapeIsFatalWithItsName)
{
    // Each damaged file fails a different check: too few pixels for 4 x 4, negative dimensions, a
    // pixel count that overflows 32 bits, and a header shorter than 8 bytes.
    openWith({{"SHORT.SHP", shapeFile(4, 4, {1, 2, 3})},
              {"NEGATIVE.SHP", shapeFile(-2, -3, {1, 2, 3, 4, 5, 6})},
              {"HUGE.SHP", shapeFile(65536, 65536, {1})},  // 2^32 pixels: 0 in 32 bits
              {"HEADER.SHP", {1, 0, 0}}});
    EXPECT_EXIT(loadShape("absent.shp"), testing::ExitedWithCode(1),
                "Could Not Open: absent.shp: the file is missing");
    for (const char* name : {"short.shp", "negative.shp", "huge.shp", "header.shp"}) {
        EXPECT_EXIT(loadShape(name), testing::ExitedWithCode(1),
                    std::string("Could Not Open: ") + name + ": the file is damaged")
            << name;
    }
}

TEST(Shapes, NewShapeHasTheSizeAndNoHotSpot)
{
    Shape* shape = newShape(1280, 960);
    EXPECT_EQ(shape->width, 1280);
    EXPECT_EQ(shape->height, 960);
    EXPECT_EQ(shape->hotX, 0);
    EXPECT_EQ(shape->hotY, 0);
    EXPECT_EQ(shape->outline, nullptr);
    shape->pixels[1280 * 960 - 1] = 7;  // the whole buffer is there (checked under ASan)
    freeShape(shape);
    // A null shape is accepted and ignored.
    freeShape(nullptr);
}

TEST(ShapesDeathTest, ImpossibleNewShapeIsFatal)
{
    // Headless so the fatal message is printed rather than shown in a box.
    setHeadlessMode(true);
    EXPECT_EXIT(newShape(-1, 10), testing::ExitedWithCode(1),
                "Could Not Allocate Memory: new shape");
    setHeadlessMode(false);
}

TEST(Shapes, HotSpotsKeepTheirLowEightBits)
{
    Shape* shape = newShape(600, 41);
    EXPECT_EQ(setHotSpot(shape, 300, -1), shape);
    EXPECT_EQ(shape->hotX, 300 - 256);
    EXPECT_EQ(shape->hotY, 255);
    centreHotSpot(shape);
    // centreHotSpot sets half of each dimension, stored in 8 bits: 600 / 2 = 300 becomes 44, and
    // 41 / 2 = 20.
    EXPECT_EQ(shape->hotX, 300 - 256);  // 600 / 2 wraps
    EXPECT_EQ(shape->hotY, 20);
    freeShape(shape);
}

// The outline belongs to the shape: freeing the shape must not leak it (checked under ASan).
TEST(Shapes, FreeShapeReleasesTheOutline)
{
    Shape* shape = newShape(2, 2);
    shape->outlineCount = 3;
    shape->outline = static_cast<int32_t*>(std::malloc(3 * sizeof(int32_t)));
    shape->outline[0] = 3;
    freeShape(shape);
}

} // namespace
