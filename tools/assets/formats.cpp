/*
 * Writes the game's binary shape format and a text palette format. appendInt32 and appendInt16
 * emit little-endian bytes for shapeFile and for the other binary writers.
 */
#include "tools/assets/formats.h"

#include "platform/byteorder.h"

#include <string>

void appendInt32(Bytes& out, int32_t value)
{
    uint8_t bytes[4];
    writeLittle32(bytes, value);
    out.insert(out.end(), bytes, bytes + 4);
}

void appendInt16(Bytes& out, int16_t value)
{
    // The cast keeps the two's-complement bits: -2 becomes 0xFFFE and is pushed as FE, FF, low
    // byte first.
    const auto bits = static_cast<uint16_t>(value);
    out.push_back(static_cast<uint8_t>(bits));
    out.push_back(static_cast<uint8_t>(bits >> 8));
}

Bytes shapeFile(int width, int height, const Bytes& pixels)
{
    Bytes out;
    // The 8 bytes are the two int32 dimensions in front of the pixels.
    out.reserve(8 + pixels.size());
    appendInt32(out, width);
    appendInt32(out, height);
    out.insert(out.end(), pixels.begin(), pixels.end());
    return out;
}

Bytes paletteFile(const Palette8& palette)
{
    // Each entry is written as one "r g b" line, and every line ends with CRLF.
    std::string text = "JASC-PAL\r\n0100\r\n256\r\n";
    for (int entry = 0; entry < 256; ++entry) {
        text += std::to_string(palette[entry * 3]) + ' ' + std::to_string(palette[entry * 3 + 1]) +
                ' ' + std::to_string(palette[entry * 3 + 2]) + "\r\n";
    }
    return Bytes(text.begin(), text.end());
}
