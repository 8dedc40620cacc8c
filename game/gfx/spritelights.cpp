// The two lights effects draw into the world: the terrain flash that brightens planets within
// their own colours, and the fireball that paints a disc in one colour ramp.
#include "game/gfx/sprites.h"

#include "game/gfx/drawlocal.h"
#include "game/gfx/playfield.h"

#include <algorithm>
#include <cstring>

namespace {

constexpr int32_t rowFlagCount = 256;

// Saves the square around the disc, then calls paint(pixel, amount) for every pixel of the
// disc with the amount of light there: peaking at the centre, falling off linearly to 0 at the
// rim of each row and at the top and bottom rows.
template <typename Paint>
void drawLight(int layer, int32_t cx, int32_t cy, int32_t radius, int32_t intensity, Paint paint)
{
    if (radius <= 0 || radius >= rowFlagCount / 2 || drawState.target == nullptr)
        return;
    int32_t left = cx - radius - 1;
    int32_t top = cy - radius - 1;
    int32_t width = 2 * radius + 2;
    int32_t height = 2 * radius + 2;
    int32_t skipX;
    int32_t skipY;
    if (!clipAgainst(activeClip(), &left, &top, &width, &height, &skipX, &skipY) ||
        !saveUnder(layer, left, top, width, height))
        return;
    const ClipRect bounds = targetBounds();
    const int32_t rowStep = (intensity << 16) / radius;
    bool rowDone[rowFlagCount];
    std::memset(rowDone, 0, sizeof rowDone);
    auto drawRow = [&](int32_t offset, int32_t halfWidth) {
        const int32_t row = cy + offset;
        bool& done = rowDone[offset + rowFlagCount / 2];
        if (done)
            return;
        done = true;
        if (row < bounds.top || row >= bounds.bottom)
            return;
        const int32_t peak = (intensity << 16) - (offset < 0 ? -offset : offset) * rowStep;
        const int32_t alongStep = halfWidth > 0 ? peak / halfWidth : 0;
        const int32_t from = std::max(cx - halfWidth, bounds.left);
        const int32_t to = std::min(cx + halfWidth, bounds.right - 1);
        uint8_t* pixels = targetRow(0, row);
        for (int32_t x = from; x <= to; x++) {
            const int32_t fromMiddle = x < cx ? cx - x : x - cx;
            const int32_t amount = halfWidth > 0 ? ((halfWidth - fromMiddle) * alongStep) >> 16 : peak >> 16;
            paint(pixels[x], std::max(amount, 0));
        }
    };
    int32_t dx = 0;
    int32_t dy = radius;
    int32_t decision = 1 - radius;
    while (dx <= dy) {
        drawRow(dy, dx);
        drawRow(-dy, dx);
        drawRow(dx, dy);
        drawRow(-dx, dy);
        if (decision < 0) {
            decision += 2 * dx + 3;
        } else {
            decision += 2 * (dx - dy) + 5;
            dy--;
        }
        dx++;
    }
}

} // namespace

void drawFlashSaved(int layer, int32_t x, int32_t y, int32_t radius, int32_t intensity)
{
    drawLight(layer, x, y, radius, intensity, [](uint8_t& pixel, int32_t amount) {
        if (pixel >= firstTerrainColour)
            pixel = static_cast<uint8_t>(std::min(pixel | 31, pixel + amount));
    });
}

void drawFireballSaved(int layer, int32_t x, int32_t y, int32_t radius, int32_t intensity,
                       uint8_t rampColour)
{
    drawLight(layer, x, y, radius, intensity, [rampColour](uint8_t& pixel, int32_t amount) {
        if (pixel < firstTerrainColour)
            pixel = static_cast<uint8_t>(std::min(rampColour + amount, 255));
        else
            pixel = static_cast<uint8_t>(std::min(rampColour | 31, (pixel & 31) + rampColour + amount));
    });
}
