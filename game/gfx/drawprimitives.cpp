// Primitives (spans, rectangles, circles, lines), whole-shape pixel operations and the
// rectangle overlap tests.
#include "game/gfx/drawlocal.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// False whenever no target is set, so every primitive built on it or inTarget draws nothing then.
bool rowInTarget(int32_t row)
{
    return drawState.target != nullptr && row >= 0 && row < drawState.target->height;
}

bool inTarget(int32_t x, int32_t y)
{
    return rowInTarget(y) && x >= 0 && x < drawState.target->width;
}

// Non-negative remainder, for pattern offsets that may be negative.
int32_t wrap(int64_t value, int32_t modulus)
{
    // Example: wrap(-3, 8): -3 % 8 is -3, plus 8 gives 5.
    const int64_t rest = value % modulus;
    return static_cast<int32_t>(rest < 0 ? rest + modulus : rest);
}

// Bresenham from (x1, y1) to (x2, y2), both ends included; plot(x, y) for every point.
template <class Plot>
void walkLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, Plot plot)
{
    // dx is kept positive and dy negative so that a single error term covers all eight directions.
    // The 64-bit maths keeps far-off ends from overflowing.
    const int64_t dx = std::llabs(static_cast<int64_t>(x2) - x1);
    const int64_t dy = -std::llabs(static_cast<int64_t>(y2) - y1);
    const int32_t stepX = x1 < x2 ? 1 : -1;
    const int32_t stepY = y1 < y2 ? 1 : -1;
    int64_t error = dx + dy;
    int32_t x = x1;
    int32_t y = y1;
    for (;;) {
        plot(x, y);
        // The test comes after plot, so both ends are drawn; equal ends give a single point.
        if (x == x2 && y == y2)
            return;
        // Example (0, 0) to (3, 1): dx 3, dy -1, error 2. The line plots (0,0), (1,0), (2,1),
        // (3,1); y steps only when twice the error is at most dx.
        const int64_t twice = 2 * error;
        if (twice >= dy) {
            error += dy;
            x += stepX;
        }
        if (twice <= dx) {
            error += dx;
            y += stepY;
        }
    }
}

// Cycles through first to limit - 1. Example: first 16, limit 20: 19 is followed by 16.
uint8_t nextColour(int32_t colour, uint8_t first, uint8_t limit)
{
    return static_cast<uint8_t>(colour + 1 >= limit ? first : colour + 1);
}

} // namespace

// Both ends are inclusive and are clamped to the row. A span wholly off one side leaves x1 > x2
// and draws nothing.
void fillSpan(int32_t row, int32_t x1, int32_t x2, uint8_t colour)
{
    if (!rowInTarget(row))
        return;
    if (x1 < 0)
        x1 = 0;
    if (x2 > drawState.target->width - 1)
        x2 = drawState.target->width - 1;
    if (x1 <= x2)
        std::memset(targetRow(x1, row), colour, static_cast<size_t>(x2 - x1 + 1));
}

void fillSpanPattern(int32_t row, int32_t x1, int32_t x2, const Shape* pattern,
                     int32_t columnOffset, int32_t rowOffset)
{
    if (static_cast<int64_t>(x2) - x1 < 2 || !rowInTarget(row) || pattern == nullptr ||
        pattern->width <= 0 || pattern->height <= 0)
        return;
    // The pattern stays anchored to the span's own start when that lies left of the target.
    const int64_t shift = x1 < 0 ? -static_cast<int64_t>(x1) : 0;
    if (x1 < 0)
        x1 = 0;
    if (x2 > drawState.target->width - 1)
        x2 = drawState.target->width - 1;
    // The pattern row is rowOffset wrapped into the pattern height, so any offset, negative ones
    // included, picks a valid row.
    const uint8_t* source =
        pattern->pixels + static_cast<size_t>(wrap(rowOffset, pattern->height)) * pattern->width;
    uint8_t* to = targetRow(x1, row);
    // Example: x1 -5, columnOffset 2, pattern width 8: shift 5 gives column 7, the pattern pixel
    // target x 0 would get had the span been drawn from -5.
    int32_t column = wrap(shift + columnOffset, pattern->width);
    for (int32_t i = 0; i <= x2 - x1; i++) {
        to[i] = source[column];
        if (++column == pattern->width)
            column = 0;
    }
}

// Clipped against the target's bounds only; the clip rectangle is not used.
void fillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour)
{
    int32_t skipX;
    int32_t skipY;
    if (drawState.target == nullptr ||
        !clipAgainst(targetBounds(), &x, &y, &width, &height, &skipX, &skipY))
        return;
    for (int32_t row = y; row < y + height; row++)
        std::memset(targetRow(x, row), colour, static_cast<size_t>(width));
}

// Midpoint circle: each step fills four horizontal spans, covering two octants each. Some rows are
// filled more than once with the same colour. Example radius 1: row cy gets cx-1 to cx+1, rows
// cy±1 get cx only; radius 0 fills one pixel.
void fillCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t colour)
{
    if (radius < 0)
        return;
    int32_t dx = 0;
    int32_t dy = radius;
    int32_t decision = 1 - radius;
    while (dx <= dy) {
        fillSpan(cy + dy, cx - dx, cx + dx, colour);
        fillSpan(cy - dy, cx - dx, cx + dx, colour);
        fillSpan(cy + dx, cx - dy, cx + dy, colour);
        fillSpan(cy - dx, cx - dy, cx + dy, colour);
        if (decision < 0) {
            decision += 2 * dx + 3;
        } else {
            decision += 2 * (dx - dy) + 5;
            dy--;
        }
        dx++;
    }
}

void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour)
{
    walkLine(x1, y1, x2, y2, [colour](int32_t x, int32_t y) {
        if (inTarget(x, y))
            *targetRow(x, y) = colour;
    });
}

// Points off the target still count, so the colour pattern along the line stays the same however
// it is clipped. The colour advances after every second point.
void drawLineCycling(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour,
                     uint8_t first, uint8_t limit)
{
    int32_t drawn = 0;
    walkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        if (inTarget(x, y))
            *targetRow(x, y) = colour;
        if (++drawn % 2 == 0)
            colour = nextColour(colour, first, limit);
    });
}

// Only target pixels below 64 are overwritten; pixels of 64 and above stay as they are.
void drawLineInSpace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour)
{
    walkLine(x1, y1, x2, y2, [colour](int32_t x, int32_t y) {
        if (inTarget(x, y) && *targetRow(x, y) < 64)
            *targetRow(x, y) = colour;
    });
}

// setPixelListed also checks the active clip and the list's room, so some points that pass this
// test may still be skipped.
void drawLineInSpaceListed(int list, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           uint8_t colour)
{
    walkLine(x1, y1, x2, y2, [list, colour](int32_t x, int32_t y) {
        if (inTarget(x, y) && *targetRow(x, y) < 64)
            setPixelListed(list, x, y, colour);
    });
}

// The colour advances before each point, so the first point drawn gets the successor of colour.
void drawLineInSpaceCycling(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour,
                            uint8_t first, uint8_t limit)
{
    walkLine(x1, y1, x2, y2, [&](int32_t x, int32_t y) {
        colour = nextColour(colour, first, limit);
        if (inTarget(x, y) && *targetRow(x, y) < 64)
            *targetRow(x, y) = colour;
    });
}

// Pixels below 64 become 0. Others keep their ramp (top 3 bits) and scale their shade by
// numerator/denominator, clamped to 0..31. Example: 200 is ramp 192 with shade 8; 1/2 gives 196,
// 3/1 gives 216.
void fadeShape(Shape* shape, int32_t numerator, int32_t denominator)
{
    if (shape == nullptr || denominator <= 0)
        return;
    const size_t count = static_cast<size_t>(shape->width) * shape->height;
    for (size_t i = 0; i < count; i++) {
        const uint8_t pixel = shape->pixels[i];
        if (pixel < 64) {
            shape->pixels[i] = 0;
            continue;
        }
        const int64_t shade = std::clamp<int64_t>(
            static_cast<int64_t>(numerator) * (pixel & 31) / denominator, 0, 31);
        shape->pixels[i] = static_cast<uint8_t>((pixel & 224) + shade);
    }
}

// Makes every pixel equal to colour transparent (0).
void clearColour(Shape* shape, uint8_t colour)
{
    if (shape == nullptr)
        return;
    const size_t count = static_cast<size_t>(shape->width) * shape->height;
    for (size_t i = 0; i < count; i++) {
        if (shape->pixels[i] == colour)
            shape->pixels[i] = 0;
    }
}

// Converts top-left and size to centres, then compares the centre distance with the half-sizes on
// each axis. Touching edges count as overlap: (0,0,10,10) and (10,0,5,5) give 7.5 <= 7.5.
bool rectsOverlap(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2)
{
    return std::fabs((x1 + w1 / 2) - (x2 + w2 / 2)) <= (w1 + w2) / 2 &&
           std::fabs((y1 + h1 / 2) - (y2 + h2 / 2)) <= (h1 + h2) / 2;
}

// Same test as rectsOverlap, with the centres given directly.
bool centredRectsOverlap(float cx1, float cy1, float w1, float h1, float cx2, float cy2, float w2,
                         float h2)
{
    return std::fabs(cx1 - cx2) <= (w1 + w2) / 2 && std::fabs(cy1 - cy2) <= (h1 + h2) / 2;
}
