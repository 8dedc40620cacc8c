// What the drawing files share: clipped areas and the pixel loops every blit is built on.
#pragma once

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"

#include <cstdint>
#include <cstring>

// A part of a shape lined up with the target after clipping.
struct BlitArea {
    int32_t x;               // top-left in the target
    int32_t y;
    int32_t width;
    int32_t height;
    const uint8_t* source;   // the shape pixel that lands on (x, y)
    int32_t sourcePitch;
};

// The rectangle clipped against clip; false when nothing is left.
bool clipAgainst(const ClipRect& clip, int32_t* x, int32_t* y, int32_t* width, int32_t* height,
                 int32_t* skipX, int32_t* skipY);
// drawState.targetClip cut to the target's own pixels, so that no clip can lead a blit outside
// them.
ClipRect activeClip();
// The whole target.
ClipRect targetBounds();
// The shape placed with its top-left at (left, top), clipped against clip.
bool placeShape(const Shape* shape, int32_t left, int32_t top, const ClipRect& clip,
                BlitArea* area);

// Save-under and recording for the undoable blits. Both refuse (false) a bad number or a full
// layer or list, and the caller then leaves the drawing out.
bool saveUnder(int layer, int32_t x, int32_t y, int32_t width, int32_t height);
bool recordDrawing(int list, const Shape* shape, int32_t left, int32_t top);

inline uint8_t* targetRow(int32_t x, int32_t y)
{
    return drawState.target->pixels + static_cast<size_t>(y) * drawState.target->width + x;
}

// Calls paint(target pixel, shape pixel) for every non-zero shape pixel of area, a 32-bit word
// at a time so that the empty parts of a shape cost one test per four pixels.
template <class Paint>
inline void paintTransparent(const BlitArea& area, Paint paint)
{
    for (int32_t row = 0; row < area.height; row++) {
        const uint8_t* from = area.source + static_cast<size_t>(row) * area.sourcePitch;
        uint8_t* to = targetRow(area.x, area.y + row);
        int32_t i = 0;
        for (; i + 4 <= area.width; i += 4) {
            uint32_t word;
            std::memcpy(&word, from + i, sizeof word);
            if (word == 0)
                continue;
            for (int32_t k = i; k < i + 4; k++) {
                if (from[k] != 0)
                    paint(to[k], from[k]);
            }
        }
        for (; i < area.width; i++) {
            if (from[i] != 0)
                paint(to[i], from[i]);
        }
    }
}

// Keeps value inside the ramp of rampOf: darker than its darkest shade gives the darkest, and a
// negative darkening cannot climb into the next ramp.
inline uint8_t keepInRamp(int32_t value, uint8_t rampOf)
{
    const int32_t darkest = rampOf & 224;
    if (value < darkest)
        return static_cast<uint8_t>(darkest);
    if (value > darkest + 31)
        return static_cast<uint8_t>(darkest + 31);
    return static_cast<uint8_t>(value);
}
