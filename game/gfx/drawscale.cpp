// The nearest-neighbour scaler and scaled drawing.
#include "game/gfx/drawlocal.h"

#include <vector>

// Example: 7 gives 6, and 1, 0 or a negative width give 2.
int32_t scaledWidth(int32_t width)
{
    // Two destination pixels are made per source step.
    return width < 2 ? 2 : width & ~1;
}

// Fills scaledWidth(width) by max(height, 1) pixels at destination, pitch bytes apart. An empty
// source gives all zeros.
void scalePixels(const Shape* source, uint8_t* destination, int32_t pitch, int32_t width,
                 int32_t height)
{
    const int32_t outWidth = scaledWidth(width);
    const int32_t outHeight = height < 1 ? 1 : height;
    if (source->width <= 0 || source->height <= 0) {
        for (int32_t row = 0; row < outHeight; row++)
            std::memset(destination + static_cast<size_t>(row) * pitch, 0,
                        static_cast<size_t>(outWidth));
        return;
    }
    // 16.16 fixed point. Shrinking rows step by one source row more than the height so that
    // the last source row is reached.
    const int64_t columnStep = (static_cast<int64_t>(source->width) << 16) / outWidth;
    // Example: source height 3 scaled to 3: the span is 4 and the step 4/3, so the rows read are
    // 0, 1 and 2.
    const int64_t rowSpan = outHeight <= source->height ? source->height + 1 : source->height;
    const int64_t rowStep = (rowSpan << 16) / outHeight;
    int64_t rowPosition = 0;
    for (int32_t row = 0; row < outHeight; row++, rowPosition += rowStep) {
        int64_t sourceRow = rowPosition >> 16;
        // Guards against the last row position rounding past the source.
        if (sourceRow >= source->height)
            sourceRow = source->height - 1;
        const uint8_t* from = source->pixels + sourceRow * source->width;
        uint8_t* to = destination + static_cast<size_t>(row) * pitch;
        int64_t position = 0;
        for (int32_t column = 0; column < outWidth; column += 2) {
            to[column] = from[position >> 16];
            to[column + 1] = from[(position + columnStep) >> 16];
            position += 2 * columnStep;
        }
    }
}

// The result is a new shape of scaledWidth(width) by max(height, 1); the caller owns it.
Shape* scaleShape(const Shape* source, int32_t width, int32_t height)
{
    Shape* scaled = newShape(scaledWidth(width), height < 1 ? 1 : height);
    scalePixels(source, scaled->pixels, scaled->width, width, height);
    return scaled;
}

void drawShapeScaledSaved(int layer, const Shape* shape, int32_t x, int32_t y, int32_t width,
                          int32_t height)
{
    if (shape == nullptr || drawState.target == nullptr || layer < 0 || layer >= layerCount ||
        width <= 0 || height <= 0 || shape->width <= 0 || shape->height <= 0)
        return;
    // The hotspot scales with the shape. Example: hotX 8 on a 16-wide shape drawn 32 wide gives an
    // offset of 16.
    const int32_t left = x - shape->hotX * width / shape->width;
    const int32_t top = y - shape->hotY * height / shape->height;
    // Scaled drawing ignores the clip rectangle, but a target's pixels end where they end.
    const ClipRect bounds = targetBounds();
    // Layer 0 draws without saving; only higher layers save under.
    if (layer > 0) {
        int32_t saveX = left;
        int32_t saveY = top;
        // The save covers at least the width actually drawn; for width 1 the drawing is 2 wide.
        int32_t saveWidth = scaledWidth(width) > width ? scaledWidth(width) : width;
        int32_t saveHeight = height;
        int32_t skipX;
        int32_t skipY;
        if (!clipAgainst(bounds, &saveX, &saveY, &saveWidth, &saveHeight, &skipX, &skipY) ||
            !saveUnder(layer, saveX, saveY, saveWidth, saveHeight))
            return;
    }
    // A local shape that borrows the vector's pixels, so it needs no newShape or freeShape. Its
    // pixels live until the function returns.
    Shape scaled;
    scaled.width = scaledWidth(width);
    scaled.height = height;
    std::vector<uint8_t> pixels(static_cast<size_t>(scaled.width) * scaled.height);
    scaled.pixels = pixels.data();
    scalePixels(shape, scaled.pixels, scaled.width, width, height);
    BlitArea area;
    if (placeShape(&scaled, left, top, bounds, &area))
        paintTransparent(area, [](uint8_t& to, uint8_t from) { to = from; });
}
