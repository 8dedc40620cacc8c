// The picture record every floor passes around; loading and drawing it is game/gfx/'s.
#pragma once

#include <cstdint>

// One picture. Pixel 0 is transparent; every other value is a palette index.
// Made by loadShape, newShape or loadJpegShape and released with freeShape.
struct Shape {
    int32_t width = 0;          // pixels per row; also the row stride of pixels (no padding)
    int32_t height = 0;         // rows
    uint8_t hotX = 0;           // drawing "at" (x, y) puts the top-left corner at (x - hotX, y - hotY)
    uint8_t hotY = 0;
    uint8_t* pixels = nullptr;  // width x height indices, top row first; owned (std::malloc)
    // Outline points for collision tests, built on request by the drawing code: element 0 is the
    // number of integers in the array (1 + 2 x points), then (x, y) pairs in shape coordinates.
    // Owned (std::malloc), null until built; freeShape releases it with the shape.
    int32_t* outline = nullptr;
    int32_t outlineCount = 0;   // integers allocated in outline (0 when null)
};

// Releases the pixels, the outline and the record. Null is allowed.
void freeShape(Shape* shape);
