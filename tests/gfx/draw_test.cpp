#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/shell/wholegame.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

namespace {

using Pixels = std::vector<uint8_t>;

Shape* makeShape(int32_t width, int32_t height, const Pixels& pixels)
{
    Shape* shape = newShape(width, height);
    std::memcpy(shape->pixels, pixels.data(), pixels.size());
    return shape;
}

Pixels pixelsOf(const Shape* shape)
{
    return Pixels(shape->pixels, shape->pixels + shape->width * shape->height);
}

// A small target filled with one colour, with its clip set to the whole of it.
class Drawing : public testing::Test {
protected:
    void SetUp() override { useTarget(12, 8, 0); }

    void TearDown() override
    {
        resetWholeGame();
        freeShape(target);
    }

    void useTarget(int32_t width, int32_t height, uint8_t fill)
    {
        freeShape(target);
        target = makeShape(width, height, Pixels(width * height, fill));
        setDrawTarget(target);
        setClip(0, 0, width - 1, height - 1);
    }

    uint8_t at(int32_t x, int32_t y) const { return target->pixels[y * target->width + x]; }

    Pixels row(int32_t y) const
    {
        return Pixels(target->pixels + y * target->width,
                      target->pixels + (y + 1) * target->width);
    }

    int countOf(uint8_t colour) const
    {
        int count = 0;
        for (int32_t i = 0; i < target->width * target->height; i++)
            count += target->pixels[i] == colour;
        return count;
    }

    Shape* target = nullptr;
};

TEST_F(Drawing, ClipRectCutsToTheClipAndReportsWhatWasSkipped)
{
    setClip(10, 20, 109, 119);  // stored as (10, 20)-(110, 120)
    const struct {
        int32_t x, y, width, height;
        int result;
        int32_t outX, outY, outWidth, outHeight, skipX, skipY;
    } cases[] = {
        {50, 50, 8, 8, 0, 50, 50, 8, 8, 0, 0},
        {6, 17, 8, 8, 0, 10, 20, 4, 5, 4, 3},
        {105, 116, 8, 8, 0, 105, 116, 5, 4, 0, 0},
        {0, 0, 200, 200, 0, 10, 20, 100, 100, 10, 20},
        {2, 50, 8, 8, -1},    // ends left of the clip
        {110, 50, 8, 8, -1},  // starts on the exclusive right edge
        {50, 120, 8, 8, -1},
        {50, 50, 0, 8, -1},
    };
    for (const auto& c : cases) {
        int32_t x = c.x, y = c.y, width = c.width, height = c.height, skipX = -9, skipY = -9;
        SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
        ASSERT_EQ(clipRect(&x, &y, &width, &height, &skipX, &skipY), c.result);
        if (c.result != 0)
            continue;
        EXPECT_EQ(x, c.outX);
        EXPECT_EQ(y, c.outY);
        EXPECT_EQ(width, c.outWidth);
        EXPECT_EQ(height, c.outHeight);
        EXPECT_EQ(skipX, c.skipX);
        EXPECT_EQ(skipY, c.skipY);
    }
}

TEST_F(Drawing, ShapeLeftOfTheClipIsDrawnFromItsCutColumn)
{
    Shape* shape = makeShape(5, 1, {1, 2, 3, 4, 5});
    setClip(2, 0, 11, 7);
    drawShape(shape, 0, 3);  // columns 0 and 1 lie left of the clip
    EXPECT_EQ(row(3), (Pixels{0, 0, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0}));
    setHotSpot(shape, 2, 1);
    drawShape(shape, 12, 5);  // top-left (10, 4): only the first two columns fit
    EXPECT_EQ(row(4), (Pixels{0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 2}));
    // A clip larger than the target is still held to the target's pixels.
    setClip(-50, -50, 500, 500);
    drawShape(shape, -1, 7);  // top-left (-3, 6)
    EXPECT_EQ(row(6), (Pixels{4, 5, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    freeShape(shape);
}

// Every pixel rule of the family over one row: the first word of the shape is empty, so the
// fast skip, the per-byte path and the 1-pixel tail are all crossed.
TEST_F(Drawing, BlitFamilyAppliesItsPixelRule)
{
    const Pixels shapeRow{0, 0, 0, 0, 69, 0, 101, 5, 200};
    const Pixels background{0, 70, 0, 70, 70, 70, 0, 130, 150, 77, 77, 77};
    Shape* shape = makeShape(9, 1, shapeRow);
    const struct {
        const char* name;
        std::function<void()> draw;
        Pixels expected;
    } cases[] = {
        {"transparent", [&] { drawShape(shape, 1, 0); },
         {0, 70, 0, 70, 70, 69, 0, 101, 5, 200, 77, 77}},
        {"opaque", [&] { drawShapeOpaque(shape, 1, 0); },
         {0, 0, 0, 0, 0, 69, 0, 101, 5, 200, 77, 77}},
        {"colour", [&] { drawShapeColour(shape, 1, 0, 9); },
         {0, 70, 0, 70, 70, 9, 0, 9, 9, 9, 77, 77}},
        {"carve", [&] { carveShape(shape, 1, 0); }, {0, 70, 0, 70, 70, 0, 0, 0, 0, 0, 77, 77}},
        {"carve unclipped", [&] { carveShapeUnclipped(shape, 1, 0); },
         {0, 70, 0, 70, 70, 0, 0, 0, 0, 0, 77, 77}},
        // Shade 5 darkened by 11 stops at the ramp's darkest shade.
        {"shaded", [&] { drawShapeShaded(shape, 1, 0, 11); },
         {0, 70, 0, 70, 70, 64, 0, 96, 0, 192, 77, 77}},
        {"behind", [&] { drawShapeBehindSaved(0, shape, 1, 0); },
         {0, 70, 0, 70, 70, 70, 0, 130, 150, 77, 77, 77}},
        {"tint", [&] { drawShapeTintSaved(0, shape, 1, 0, 32); },
         {0, 70, 0, 70, 70, 38, 0, 34, 38, 45, 77, 77}},
        // ((target & 31) + (pixel & 31)) / 2 + (pixel & 224) - shades, kept in the pixel's ramp.
        {"blend", [&] { drawShapeBlendSaved(0, shape, 1, 0, 2); },
         {0, 70, 0, 70, 70, 67, 0, 97, 11, 200, 77, 77}},
    };
    for (const auto& c : cases) {
        std::memcpy(target->pixels, background.data(), background.size());
        c.draw();
        EXPECT_EQ(row(0), c.expected) << c.name;
    }
    // "behind" writes only over empty target pixels.
    std::memcpy(target->pixels, Pixels{0, 0, 0, 0, 0, 0, 0, 0, 7, 0, 0, 0}.data(), 12);
    drawShapeBehindSaved(0, shape, 1, 0);
    EXPECT_EQ(row(0), (Pixels{0, 0, 0, 0, 0, 69, 0, 101, 7, 200, 0, 0}));
    freeShape(shape);
}

TEST_F(Drawing, RestoringALayerGivesBackExactlyWhatWasThere)
{
    for (int32_t i = 0; i < target->width * target->height; i++)
        target->pixels[i] = static_cast<uint8_t>(64 + i);
    const Pixels before = pixelsOf(target);
    Shape* square = makeShape(4, 4, Pixels(16, 200));
    Shape* cross = makeShape(3, 3, {0, 9, 0, 9, 9, 9, 0, 9, 0});
    centreHotSpot(cross);
    drawShapeSaved(3, square, 2, 2);
    drawShapeColourSaved(3, cross, 4, 4, 17);
    drawShapeOpaqueSaved(3, square, 10, 6);  // clipped at the right and bottom
    EXPECT_EQ(layerEntries(3), 3);
    EXPECT_NE(pixelsOf(target), before);
    restoreLayer(3);
    EXPECT_EQ(pixelsOf(target), before);
    EXPECT_EQ(layerEntries(3), 0);

    // Fully clipped drawings neither draw nor save; discarding keeps the drawing.
    drawShapeSaved(3, square, 40, 40);
    EXPECT_EQ(layerEntries(3), 0);
    drawShapeSaved(3, square, 0, 0);
    drawShapeSaved(20, square, 6, 0);
    discardLayers();
    EXPECT_EQ(layerEntries(3) + layerEntries(20), 0);
    EXPECT_EQ(at(0, 0), 200);
    freeShape(square);
    freeShape(cross);
}

TEST_F(Drawing, FullLayersAndListsLeaveFurtherDrawingsOut)
{
    Shape* dot = makeShape(1, 1, {99});
    for (int i = 0; i < layerCapacity; i++)
        drawShapeSaved(5, dot, 0, 0);
    drawShapeSaved(5, dot, 3, 3);
    for (int i = 0; i < drawListCapacity; i++)
        drawShapeListed(1, dot, 0, 1);
    drawShapeListed(1, dot, 4, 4);
    EXPECT_EQ(layerEntries(5), layerCapacity);
    EXPECT_EQ(drawListEntries(1), drawListCapacity);
    EXPECT_EQ(at(3, 3), 0);
    EXPECT_EQ(at(4, 4), 0);
    // Bad numbers draw nothing rather than reach past the tables.
    drawShapeSaved(layerCount, dot, 5, 5);
    drawShapeListed(-1, dot, 5, 5);
    setPixelListed(drawListCount, 5, 5, 1);
    EXPECT_EQ(at(5, 5), 0);
    restoreLayer(5);
    EXPECT_EQ(at(0, 0), 0);
    freeShape(dot);
}

TEST_F(Drawing, EraseListPaintsSilhouettesAndListedPixels)
{
    Shape* blob = makeShape(3, 2, {0, 80, 0, 90, 90, 90});
    setHotSpot(blob, 1, 1);
    drawShapeListed(0, blob, 1, 1);
    drawShapeShadedListed(0, blob, 5, 5, 3);
    drawShapeColourListed(0, blob, 9, 8, 40);  // the bottom row is clipped away
    setPixelListed(0, 11, 0, 33);
    EXPECT_GT(countOf(0), 0);
    EXPECT_EQ(drawListEntries(0), 3);
    EXPECT_EQ(pixelListEntries(0), 1);
    eraseList(0, 0);
    EXPECT_EQ(countOf(0), target->width * target->height);
    EXPECT_EQ(drawListEntries(0) + pixelListEntries(0), 0);

    // Erasing paints only the drawn pixels, and only inside the clip of the moment.
    useTarget(12, 8, 224);
    drawShapeListed(2, blob, 1, 1);
    setClip(0, 0, 0, 7);
    eraseList(2, 224);
    EXPECT_EQ(row(0), (Pixels{224, 80, 224, 224, 224, 224, 224, 224, 224, 224, 224, 224}));
    EXPECT_EQ(row(1), (Pixels{224, 90, 90, 224, 224, 224, 224, 224, 224, 224, 224, 224}));
    freeShape(blob);
}

TEST_F(Drawing, PixelListStopsAtItsBound)
{
    useTarget(128, 40, 0);
    setPixelListed(1, 200, 0, 5);  // outside the target: neither set nor recorded
    for (int i = 0; i < pixelListCapacity; i++)
        setPixelListed(1, i % 128, i / 128, 5);
    setPixelListed(1, 0, 39, 5);
    EXPECT_EQ(pixelListEntries(1), pixelListCapacity);
    EXPECT_EQ(at(0, 39), 0);
    EXPECT_EQ(countOf(5), pixelListCapacity);
    eraseList(1, 0);
    EXPECT_EQ(countOf(5), 0);
}

// The operations meant for places inside the target are cut at its edges.
TEST_F(Drawing, UnclippedOperationsStayInsideTheTarget)
{
    setClip(4, 2, 6, 4);  // does not apply to these
    fillRect(-5, 6, 100, 100, 3);
    EXPECT_EQ(countOf(3), 24);
    drawLine(-10, -10, 20, 20, 4);
    EXPECT_EQ(at(0, 0), 4);
    EXPECT_EQ(at(7, 7), 4);
    Shape* block = makeShape(6, 6, Pixels(36, 8));
    fillRect(8, 0, 4, 4, 50);
    carveShapeUnclipped(block, 9, -3);  // clears columns 9..11 of rows 0..2
    EXPECT_EQ(at(9, 0), 0);
    EXPECT_EQ(at(11, 2), 0);
    EXPECT_EQ(at(8, 0), 50);
    EXPECT_EQ(at(9, 3), 50);
    drawShapeScaledSaved(0, block, 10, 5, 12, 12);
    EXPECT_EQ(at(10, 5), 8);
    EXPECT_EQ(at(11, 7), 8);
    EXPECT_EQ(at(9, 7), 3);
    freeShape(block);
}

TEST_F(Drawing, ScaledDrawingScalesTheHotSpotAndSavesFromLayerOne)
{
    Shape* shape = makeShape(2, 2, {1, 2, 3, 4});
    setHotSpot(shape, 1, 1);
    const Pixels before = pixelsOf(target);
    drawShapeScaledSaved(2, shape, 5, 4, 4, 4);  // hot spot (2, 2): top-left (3, 2)
    EXPECT_EQ(layerEntries(2), 1);
    EXPECT_EQ(row(2), (Pixels{0, 0, 0, 1, 1, 2, 2, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(5), (Pixels{0, 0, 0, 3, 3, 4, 4, 0, 0, 0, 0, 0}));
    restoreLayer(2);
    EXPECT_EQ(pixelsOf(target), before);
    drawShapeScaledSaved(0, shape, 5, 4, 4, 4);
    EXPECT_EQ(layerEntries(0), 0);
    EXPECT_EQ(at(3, 2), 1);
    freeShape(shape);
}

TEST(Scaler, RoundsTheWidthToEvenAndKeepsAtLeastOneRow)
{
    Shape* source = makeShape(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    const struct {
        int32_t width, height, outWidth, outHeight;
    } cases[] = {{3, 3, 2, 3}, {1, 0, 2, 1}, {-4, -1, 2, 1}, {7, 2, 6, 2}, {6, 6, 6, 6}};
    for (const auto& c : cases) {
        Shape* scaled = scaleShape(source, c.width, c.height);
        EXPECT_EQ(scaled->width, c.outWidth) << c.width;
        EXPECT_EQ(scaled->height, c.outHeight) << c.height;
        EXPECT_EQ(scaled->hotX + scaled->hotY, 0);
        freeShape(scaled);
    }
    freeShape(source);
}

TEST(Scaler, PicksSourcePixelsByFixedPointSteps)
{
    Shape* source = makeShape(3, 3, {1, 2, 3, 4, 5, 6, 7, 8, 9});
    Shape* doubled = scaleShape(source, 6, 6);  // growing: row step 3/6
    EXPECT_EQ(pixelsOf(doubled), (Pixels{1, 1, 2, 2, 3, 3, 1, 1, 2, 2, 3, 3, 4, 4, 5, 5, 6, 6,
                                         4, 4, 5, 5, 6, 6, 7, 7, 8, 8, 9, 9, 7, 7, 8, 8, 9, 9}));
    // Shrinking and same-height rows step by (height + 1) / H: rows 0, 1 and 2 of 3 for H = 3,
    // rows 0 and 2 for H = 2. Columns step 3/2: the second of a pair comes from 1.5.
    Shape* same = scaleShape(source, 2, 3);
    EXPECT_EQ(pixelsOf(same), (Pixels{1, 2, 4, 5, 7, 8}));
    Shape* halved = scaleShape(source, 2, 2);
    EXPECT_EQ(pixelsOf(halved), (Pixels{1, 2, 7, 8}));
    freeShape(doubled);
    freeShape(same);
    freeShape(halved);
    freeShape(source);
}

TEST(Outline, CollectsColumnsFromTopAndBottomThenRowsFromLeftAndRight)
{
    // . X .
    // X X .
    // . . .
    Shape* shape = makeShape(3, 3, {0, 7, 0, 7, 7, 0, 0, 0, 0});
    buildOutline(shape);
    ASSERT_NE(shape->outline, nullptr);
    const std::vector<int32_t> expected{
        17,                  // 1 + 2 x 8 points
        0, 1, 1, 0,          // top of columns 0, 1 (column 2 empty)
        0, 1, 1, 1,          // bottom of columns 0, 1
        1, 0, 0, 1,          // left of rows 0, 1 (row 2 empty)
        1, 0, 1, 1,          // right of rows 0, 1
    };
    EXPECT_EQ(std::vector<int32_t>(shape->outline, shape->outline + shape->outline[0]), expected);
    EXPECT_GE(shape->outlineCount, shape->outline[0]);
    buildOutline(shape);  // rebuilding replaces the list (freeShape releases it)
    EXPECT_EQ(shape->outline[0], 17);
    freeShape(shape);
}

TEST(ShapePixels, FadeKeepsRampsAndClearColourEmptiesOneIndex)
{
    Shape* shape = makeShape(6, 1, {0, 63, 64, 95, 250, 224});
    fadeShape(shape, 1, 2);
    EXPECT_EQ(pixelsOf(shape), (Pixels{0, 0, 64, 79, 237, 224}));
    fadeShape(shape, 5, 1);  // brighter never leaves the ramp
    EXPECT_EQ(pixelsOf(shape), (Pixels{0, 0, 64, 95, 255, 224}));
    fadeShape(shape, 1, 0);  // nonsense leaves the shape alone
    clearColour(shape, 224);
    EXPECT_EQ(pixelsOf(shape), (Pixels{0, 0, 64, 95, 255, 0}));
    freeShape(shape);
}

TEST(RectTests, OverlapIncludesTouching)
{
    EXPECT_TRUE(rectsOverlap(0, 0, 10, 10, 10, 10, 4, 4));   // corners touch
    EXPECT_FALSE(rectsOverlap(0, 0, 10, 10, 10.5f, 0, 4, 4));
    EXPECT_FALSE(rectsOverlap(0, 0, 10, 10, 0, -5, 4, 4));   // apart vertically only
    EXPECT_TRUE(rectsOverlap(0, 0, 10, 10, 3, 3, 2, 2));     // inside
    EXPECT_TRUE(centredRectsOverlap(0, 0, 10, 10, 7, -7, 4, 4));
    EXPECT_FALSE(centredRectsOverlap(0, 0, 10, 10, 7.1f, 0, 4, 4));
    EXPECT_FALSE(centredRectsOverlap(0, 0, 10, 10, 0, 8, 4, 4));
}

TEST_F(Drawing, SpansAreCutAtTheTargetAndPatternsStayAnchored)
{
    fillSpan(2, -5, 3, 6);
    fillSpan(3, 9, 40, 6);
    fillSpan(8, 0, 11, 6);   // below the target
    fillSpan(-1, 0, 11, 6);
    EXPECT_EQ(row(2), (Pixels{6, 6, 6, 6, 0, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(3), (Pixels{0, 0, 0, 0, 0, 0, 0, 0, 0, 6, 6, 6}));
    EXPECT_EQ(countOf(6), 7);

    Shape* pattern = makeShape(4, 2, {1, 2, 3, 4, 5, 6, 7, 8});
    fillSpanPattern(0, 2, 7, pattern, 1, 3);  // pattern row 1, columns from 1
    EXPECT_EQ(row(0), (Pixels{0, 0, 6, 7, 8, 5, 6, 7, 0, 0, 0, 0}));
    fillSpanPattern(1, -3, 2, pattern, 0, 0);  // x = 0 takes pattern column 3
    EXPECT_EQ(row(1), (Pixels{4, 1, 2, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
    fillSpanPattern(4, 5, 6, pattern, 0, 0);   // spans shorter than three pixels draw nothing
    EXPECT_EQ(row(4), Pixels(12, 0));
    freeShape(pattern);
}

TEST_F(Drawing, FilledCircleIsSymmetricAndCutAtTheEdges)
{
    fillCircle(5, 4, 2, 9);
    EXPECT_EQ(row(2), (Pixels{0, 0, 0, 0, 9, 9, 9, 0, 0, 0, 0, 0}));
    EXPECT_EQ(row(4), (Pixels{0, 0, 0, 9, 9, 9, 9, 9, 0, 0, 0, 0}));
    EXPECT_EQ(row(6), row(2));
    EXPECT_EQ(row(3), row(5));
    EXPECT_EQ(countOf(9), 21);
    fillCircle(0, 0, 30, 1);  // far larger than the target
    EXPECT_EQ(countOf(1), 12 * 8);
    fillCircle(3, 3, -1, 2);
    EXPECT_EQ(countOf(2), 0);
}

TEST_F(Drawing, LinesDrawBothEndsCycleColoursAndSpareTerrain)
{
    drawLine(1, 1, 6, 3, 30);
    EXPECT_EQ(at(1, 1), 30);
    EXPECT_EQ(at(6, 3), 30);
    EXPECT_EQ(countOf(30), 6);
    drawLine(4, 7, 4, 7, 31);  // a single point
    EXPECT_EQ(at(4, 7), 31);

    drawLineCycling(0, 0, 5, 0, 10, 9, 12);  // every second pixel one up, 12 wraps to 9
    EXPECT_EQ(row(0), (Pixels{10, 10, 11, 11, 9, 9, 0, 0, 0, 0, 0, 0}));

    std::memcpy(target->pixels + 5 * 12, Pixels{0, 63, 64, 200, 0, 0, 0, 0, 0, 0, 0, 0}.data(), 12);
    drawLineInSpace(0, 5, 5, 5, 40);
    EXPECT_EQ(row(5), (Pixels{40, 40, 64, 200, 40, 40, 0, 0, 0, 0, 0, 0}));
    std::memcpy(target->pixels + 6 * 12, Pixels{0, 0, 70, 0, 0, 0, 0, 0, 0, 0, 0, 0}.data(), 12);
    drawLineInSpaceCycling(0, 6, 4, 6, 20, 18, 22);  // one up before every pixel
    EXPECT_EQ(row(6), (Pixels{21, 18, 70, 20, 21, 0, 0, 0, 0, 0, 0, 0}));

    // The listed line goes where drawLineInSpace goes, and eraseList takes exactly it away.
    std::memcpy(target->pixels + 7 * 12, Pixels{0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0}.data(), 12);
    drawLineInSpaceListed(1, 0, 7, 4, 7, 45);
    EXPECT_EQ(row(7), (Pixels{45, 45, 64, 45, 45, 0, 0, 0, 0, 0, 0, 0}));
    EXPECT_EQ(pixelListEntries(1), 4);
    eraseList(1, 0);
    EXPECT_EQ(row(7), (Pixels{0, 0, 64, 0, 0, 0, 0, 0, 0, 0, 0, 0}));
}

} // namespace
