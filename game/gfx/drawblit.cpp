// The blit family: shapes copied, painted, carved, shaded, tinted and blended into the target.
#include "game/gfx/drawlocal.h"

namespace {

// Turns the hotspot-relative position (x, y) into the shape's top-left by subtracting hotX and
// hotY, then clips against activeClip; false for a null shape, a null target or a shape wholly
// outside the clip.
bool placeClipped(const Shape* shape, int32_t x, int32_t y, BlitArea* area)
{
    return shape != nullptr &&
           placeShape(shape, x - shape->hotX, y - shape->hotY, activeClip(), area);
}

// Pixel value 0 is transparent: only non-zero shape pixels replace the target's, so the target
// shows through the empty parts.
void copyTransparent(const BlitArea& area)
{
    paintTransparent(area, [](uint8_t& to, uint8_t from) { to = from; });
}

// Copies every pixel, zeros included, row by row. The source advances by sourcePitch, the whole
// shape width, while only area.width bytes are copied, so columns cut off by the clip are stepped
// over.
void copyOpaque(const BlitArea& area)
{
    for (int32_t row = 0; row < area.height; row++) {
        std::memcpy(targetRow(area.x, area.y + row),
                    area.source + static_cast<size_t>(row) * area.sourcePitch,
                    static_cast<size_t>(area.width));
    }
}

// Draws the shape's silhouette: every non-zero shape pixel becomes colour, whatever its own value.
void paintColour(const BlitArea& area, uint8_t colour)
{
    paintTransparent(area, [colour](uint8_t& to, uint8_t) { to = colour; });
}

// Darkens each shape pixel by shades inside its own 32-colour ramp. Example: from 70 (ramp 64 to
// 95) with shades 10 gives 60, which keepInRamp raises to 64; shades -30 gives 100, held at 95.
void paintShaded(const BlitArea& area, int32_t shades)
{
    paintTransparent(area, [shades](uint8_t& to, uint8_t from) {
        to = keepInRamp(from - shades, from);
    });
}

// Places the shape and saves the target under it; false when there is nothing to draw or
// nowhere to save it.
bool placeSaved(int layer, const Shape* shape, int32_t x, int32_t y, BlitArea* area)
{
    // The order matters: the shape is placed first so that only the clipped, visible rectangle is
    // saved. When saveUnder refuses, nothing is drawn, so a layer never holds a drawing it cannot
    // undo.
    return placeClipped(shape, x, y, area) &&
           saveUnder(layer, area->x, area->y, area->width, area->height);
}

bool placeListed(int list, const Shape* shape, int32_t x, int32_t y, BlitArea* area)
{
    // Records the unclipped top-left and the whole shape; eraseList clips again against the clip
    // in force when it erases.
    return placeClipped(shape, x, y, area) &&
           recordDrawing(list, shape, x - shape->hotX, y - shape->hotY);
}

} // namespace

void drawShape(const Shape* shape, int32_t x, int32_t y)
{
    BlitArea area;
    if (placeClipped(shape, x, y, &area))
        copyTransparent(area);
}

void drawShapeOpaque(const Shape* shape, int32_t x, int32_t y)
{
    BlitArea area;
    if (placeClipped(shape, x, y, &area))
        copyOpaque(area);
}

void drawShapeColour(const Shape* shape, int32_t x, int32_t y, uint8_t colour)
{
    BlitArea area;
    if (placeClipped(shape, x, y, &area))
        paintColour(area, colour);
}

// Carving paints the silhouette with colour 0, the value paintTransparent and drawShapeBehindSaved
// treat as empty.
void carveShape(const Shape* shape, int32_t x, int32_t y)
{
    BlitArea area;
    if (placeClipped(shape, x, y, &area))
        paintColour(area, 0);
}

// Ignores the clip rectangle and is bounded only by the target's own pixels.
void carveShapeUnclipped(const Shape* shape, int32_t x, int32_t y)
{
    BlitArea area;
    if (shape != nullptr &&
        placeShape(shape, x - shape->hotX, y - shape->hotY, targetBounds(), &area))
        paintColour(area, 0);
}

void drawShapeShaded(const Shape* shape, int32_t x, int32_t y, int32_t shades)
{
    BlitArea area;
    if (placeClipped(shape, x, y, &area))
        paintShaded(area, shades);
}

void drawShapeListed(int list, const Shape* shape, int32_t x, int32_t y)
{
    BlitArea area;
    if (placeListed(list, shape, x, y, &area))
        copyTransparent(area);
}

void drawShapeColourListed(int list, const Shape* shape, int32_t x, int32_t y, uint8_t colour)
{
    BlitArea area;
    if (placeListed(list, shape, x, y, &area))
        paintColour(area, colour);
}

void drawShapeShadedListed(int list, const Shape* shape, int32_t x, int32_t y, int32_t shades)
{
    BlitArea area;
    if (placeListed(list, shape, x, y, &area))
        paintShaded(area, shades);
}

void drawShapeSaved(int layer, const Shape* shape, int32_t x, int32_t y)
{
    BlitArea area;
    if (placeSaved(layer, shape, x, y, &area))
        copyTransparent(area);
}

void drawShapeOpaqueSaved(int layer, const Shape* shape, int32_t x, int32_t y)
{
    BlitArea area;
    if (placeSaved(layer, shape, x, y, &area))
        copyOpaque(area);
}

void drawShapeColourSaved(int layer, const Shape* shape, int32_t x, int32_t y, uint8_t colour)
{
    BlitArea area;
    if (placeSaved(layer, shape, x, y, &area))
        paintColour(area, colour);
}

void drawShapeShadedSaved(int layer, const Shape* shape, int32_t x, int32_t y, int32_t shades)
{
    BlitArea area;
    if (placeSaved(layer, shape, x, y, &area))
        paintShaded(area, shades);
}

// Fills only target pixels that are still 0, so the shape appears behind whatever is already drawn
// there.
void drawShapeBehindSaved(int layer, const Shape* shape, int32_t x, int32_t y)
{
    BlitArea area;
    if (placeSaved(layer, shape, x, y, &area)) {
        paintTransparent(area, [](uint8_t& to, uint8_t from) {
            if (to == 0)
                to = from;
        });
    }
}

// Keeps the low 4 bits of the target pixel and adds colour. Example: colour 96 over target 39 (39
// & 15 = 7) gives 103.
void drawShapeTintSaved(int layer, const Shape* shape, int32_t x, int32_t y, uint8_t colour)
{
    BlitArea area;
    if (placeSaved(layer, shape, x, y, &area)) {
        paintTransparent(area, [colour](uint8_t& to, uint8_t) {
            to = static_cast<uint8_t>(colour + (to & 15));
        });
    }
}

// Averages the low 5 bits of target and shape pixel in the shape pixel's ramp, then darkens by
// shades.
void drawShapeBlendSaved(int layer, const Shape* shape, int32_t x, int32_t y, int32_t shades)
{
    BlitArea area;
    if (placeSaved(layer, shape, x, y, &area)) {
        paintTransparent(area, [shades](uint8_t& to, uint8_t from) {
            // Example: to 40 (low bits 8), from 100 (low bits 4, ramp 96), shades 0: (8 + 4) / 2 +
            // 96 = 102, already inside 96 to 127.
            const int32_t blended = ((to & 31) + (from & 31)) / 2 + (from & 224) - shades;
            to = keepInRamp(blended, from);
        });
    }
}
