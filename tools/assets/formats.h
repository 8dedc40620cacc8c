// The game's own file formats, written by the asset generators.
#pragma once

#include "tools/assets/assets.h"

#include <array>

// 256 entries of red, green, blue, each 0..255.
using Palette8 = std::array<uint8_t, 768>;

// A shape file: width and height as little-endian int32, then width x height palette indices.
Bytes shapeFile(int width, int height, const Bytes& pixels);

// A text palette file: the three header tokens of a JASC palette, then 768 values.
Bytes paletteFile(const Palette8& palette);

// Appends a little-endian value, for writers of binary formats.
void appendInt32(Bytes& out, int32_t value);
void appendInt16(Bytes& out, int16_t value);
