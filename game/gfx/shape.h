// Shapes (8-bit palettised images with a hot spot), palettes and JPEG pictures.
#pragma once

#include "game/base/shaperecord.h"

#include <cstdint>

// A shape file from the resource archive. Index 255 becomes 254 except in "logo.shp" and
// "crest.shp" (exactly those names), which may use 255. A missing, short or malformed entry
// ends the program ("Could Not Open", the message saying missing or damaged); so does no memory.
Shape* loadShape(const char* name);

// A blank shape; its pixels are undefined until the caller draws into them. No memory, or a
// negative size, ends the program with "new shape" / "Could Not Allocate Memory" (status 1).
Shape* newShape(int32_t width, int32_t height);

// Keeps the low 8 bits of x and y. Returns shape.
Shape* setHotSpot(Shape* shape, int32_t x, int32_t y);
void centreHotSpot(Shape* shape);

// Palettes are 768-byte arrays of red, green, blue for 256 entries, allocated with std::malloc:
// the caller releases them with std::free. Values the file lacks stay 0. A palette missing from
// the archive, or listed with nothing to read, ends the program ("Could LoadPal2").
uint8_t* loadPalette6(const char* name);  // components 0..63, for the display and fades
uint8_t* loadPalette8(const char* name);  // components 0..255, for colour matching

// Decodes two JPEG files (names relative to the data folder, a backslash separates folders),
// blends them 50:50 and matches every pixel to palette8. Returns null when either picture
// cannot be read or decoded; the shape has the first picture's size.
Shape* loadJpegShape(const char* firstFile, const char* secondFile, const uint8_t* palette8);

// Turns count RGB pixels (3 bytes each) into indices of palette8. Equal colours map to the
// highest equal index; other colours to a near entry, searched once per distinct colour.
void matchPaletteColours(const uint8_t* rgbPixels, uint8_t* outIndices, int32_t count,
                         const uint8_t* palette8);
