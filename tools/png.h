// PNG output for the tools' pictures (contact sheets, playfield views, desktop icons).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// Encodes width x height pixels of 3 (RGB) or 4 (RGBA) bytes each, no row padding, as a PNG
// file's bytes. Returns false when libpng refuses.
bool encodePng(int width, int height, int channels, const uint8_t* pixels, std::vector<uint8_t>* png);

// Writes 8-bit palette indices through an 8-bit palette (768 bytes: red, green, blue) as an
// RGB PNG. Returns false and fills error when the file cannot be written.
bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* palette8, std::string* error);

// Writes width x height RGB pixels (3 bytes each, no row padding).
bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* error);
