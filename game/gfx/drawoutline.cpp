// Outlines: the edge points of a shape that the terrain and ship tests walk.
#include "game/gfx/drawlocal.h"

#include "game/base/fatal.h"

#include <cstdlib>

void buildOutline(Shape* shape)
{
    if (shape == nullptr)
        return;
    const int32_t width = shape->width;
    const int32_t height = shape->height;
    // At most one point per column from each end and one per row from each side.
    const int64_t capacity = 1 + 2 * (2 * static_cast<int64_t>(width) + 2 * height);
    int32_t* outline =
        static_cast<int32_t*>(std::malloc(static_cast<size_t>(capacity) * sizeof(int32_t)));
    if (outline == nullptr)
        fatalError("new shape", "Could Not Allocate Memory", fatalStatus);
    int32_t count = 1;
    auto add = [&](int32_t x, int32_t y) {
        outline[count++] = x;
        outline[count++] = y;
    };
    auto pixel = [shape](int32_t x, int32_t y) {
        return shape->pixels[static_cast<size_t>(y) * shape->width + x];
    };
    // Each line (a column or a row) adds the first non-zero pixel met walking it from one end.
    auto scanLines = [&](bool columns, bool fromFarEnd) {
        const int32_t lines = columns ? width : height;
        const int32_t length = columns ? height : width;
        for (int32_t line = 0; line < lines; line++) {
            for (int32_t i = 0; i < length; i++) {
                const int32_t along = fromFarEnd ? length - 1 - i : i;
                const int32_t x = columns ? line : along;
                const int32_t y = columns ? along : line;
                if (pixel(x, y) != 0) {
                    add(x, y);
                    break;
                }
            }
        }
    };
    scanLines(true, false);
    scanLines(true, true);
    scanLines(false, false);
    scanLines(false, true);
    outline[0] = count;
    std::free(shape->outline);
    shape->outline = outline;
    shape->outlineCount = static_cast<int32_t>(capacity);
}
