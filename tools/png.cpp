/*
 * Turns pixel buffers into PNG files with libpng: the bytes are built up in memory, then written
 * to disk in one go. encodePng sends libpng's output through appendToBytes into a vector,
 * writeRgbPng encodes and then writes that vector, and writeIndexedPng first expands palette
 * indices into RGB. Each function reports failure as false; the writers also fill an error text.
 */
#include "tools/png.h"
#include "tools/wadfile.h"

#include <png.h>

namespace {

// libpng calls this for each chunk of encoded bytes; the io pointer is the vector that encodePng
// handed to png_set_write_fn, and each chunk is appended to its end.
void appendToBytes(png_structp png, png_bytep data, png_size_t length)
{
    auto* out = static_cast<std::vector<uint8_t>*>(png_get_io_ptr(png));
    out->insert(out->end(), data, data + length);
}

// There is nothing to flush, as every byte already sits in memory.
void noFlush(png_structp) {}

} // namespace

bool encodePng(int width, int height, int channels, const uint8_t* pixels, std::vector<uint8_t>* out)
{
    if (width <= 0 || height <= 0 || (channels != 3 && channels != 4))
        return false;
    out->clear();
    png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
    png_infop info = png ? png_create_info_struct(png) : nullptr;
    // libpng jumps back here when a later libpng call fails; the structs are destroyed and any
    // partial output is dropped, so a false return always leaves out empty.
    if (!info || setjmp(png_jmpbuf(png))) {
        png_destroy_write_struct(&png, info ? &info : nullptr);
        out->clear();
        return false;
    }
    png_set_write_fn(png, out, appendToBytes, noFlush);
    // 8 bits per channel and no interlacing, with colour type RGB_ALPHA for 4 channels and RGB for
    // 3.
    png_set_IHDR(png, info, static_cast<png_uint_32>(width), static_cast<png_uint_32>(height), 8,
                 channels == 4 ? PNG_COLOR_TYPE_RGB_ALPHA : PNG_COLOR_TYPE_RGB, PNG_INTERLACE_NONE,
                 PNG_COMPRESSION_TYPE_DEFAULT, PNG_FILTER_TYPE_DEFAULT);
    png_write_info(png, info);
    const size_t rowBytes = static_cast<size_t>(width) * static_cast<size_t>(channels);
    // Rows are tightly packed: row r starts at r × width × channels bytes.
    for (int row = 0; row < height; ++row)
        png_write_row(png, pixels + static_cast<size_t>(row) * rowBytes);
    png_write_end(png, nullptr);
    png_destroy_write_struct(&png, &info);
    return true;
}

bool writeRgbPng(const std::string& path, int width, int height, const uint8_t* rgb,
                 std::string* error)
{
    std::vector<uint8_t> png;
    if (!encodePng(width, height, 3, rgb, &png)) {
        *error = "cannot encode " + path;
        return false;
    }
    if (!writeFileBytes(path, png)) {
        *error = "cannot write " + path;
        return false;
    }
    return true;
}

bool writeIndexedPng(const std::string& path, int width, int height, const uint8_t* indices,
                     const uint8_t* palette8, std::string* error)
{
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3);
    // Each index picks three consecutive palette bytes; index 5, for example, reads bytes 15, 16
    // and 17, so any index up to 255 needs the full 768-byte palette.
    for (size_t pixel = 0; pixel < static_cast<size_t>(width) * height; ++pixel) {
        for (int channel = 0; channel < 3; ++channel)
            rgb[pixel * 3 + channel] = palette8[indices[pixel] * 3 + channel];
    }
    return writeRgbPng(path, width, height, rgb.data(), error);
}
