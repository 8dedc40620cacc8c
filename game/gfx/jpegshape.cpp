// JPEG pictures as shapes: two pictures decoded, blended half and half, matched to a palette.
#include "game/gfx/shape.h"

#include "game/base/fatal.h"
#include "platform/paths.h"

#include <turbojpeg.h>

#include <cstdio>
#include <cstdlib>
#include <new>
#include <vector>

namespace {

// Far beyond any picture of the game; a header that claims more is hostile or broken, and
// decoding it would only mean an absurd allocation.
const long largestFileBytes = 64L * 1024 * 1024;
const int64_t largestPixelCount = 4096L * 4096;

// A picture decoded into 3-byte BGR rows, each padded to a multiple of 4 bytes.
struct DecodedPicture {
    int width = 0;
    int height = 0;
    int rowBytes = 0;
    std::vector<uint8_t> bgr;
};

bool readFile(const std::string& path, std::vector<uint8_t>* bytes)
{
    std::FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr)
        return false;
    bool ok = std::fseek(file, 0, SEEK_END) == 0;
    const long size = ok ? std::ftell(file) : -1;
    ok = ok && size > 0 && size <= largestFileBytes && std::fseek(file, 0, SEEK_SET) == 0;
    if (ok) {
        bytes->resize(static_cast<size_t>(size));
        ok = std::fread(bytes->data(), 1, bytes->size(), file) == bytes->size();
    }
    std::fclose(file);
    return ok;
}

// Grey and colour pictures alike come out as BGR. Damaged data that the decoder can still
// turn into a picture (a warning, such as a truncated scan) is accepted as the picture.
bool decodePicture(tjhandle decoder, const char* name, DecodedPicture* picture)
{
    std::vector<uint8_t> file;
    if (!readFile(dataFilePath(name), &file))
        return false;
    int subsampling = 0;
    int colourSpace = 0;
    if (tjDecompressHeader3(decoder, file.data(), static_cast<unsigned long>(file.size()),
                            &picture->width, &picture->height, &subsampling, &colourSpace) != 0)
        return false;
    if (picture->width <= 0 || picture->height <= 0 ||
        static_cast<int64_t>(picture->width) * picture->height > largestPixelCount)
        return false;
    picture->rowBytes = (picture->width * 3 + 3) & ~3;
    // Zero-filled so that a picture cut short decodes the same way every time.
    picture->bgr.assign(static_cast<size_t>(picture->rowBytes) * picture->height, 0);
    if (tjDecompress2(decoder, file.data(), static_cast<unsigned long>(file.size()),
                      picture->bgr.data(), picture->width, picture->rowBytes, picture->height,
                      TJPF_BGR, 0) != 0)
        return tjGetErrorCode(decoder) == TJERR_WARNING;
    return true;
}

// Each channel is half of one plus half of the other, halves rounded down, turned from BGR to
// RGB. Where the second picture is smaller than the first, the first stands in for it.
void blendPictures(const DecodedPicture& first, const DecodedPicture& second, uint8_t* rgb)
{
    for (int y = 0; y < first.height; y++) {
        const uint8_t* firstRow = first.bgr.data() + static_cast<size_t>(y) * first.rowBytes;
        const uint8_t* secondRow =
            y < second.height ? second.bgr.data() + static_cast<size_t>(y) * second.rowBytes
                              : firstRow;
        const int secondWidth = y < second.height ? second.width : first.width;
        for (int x = 0; x < first.width; x++) {
            const uint8_t* a = firstRow + x * 3;
            const uint8_t* b = x < secondWidth ? secondRow + x * 3 : a;
            rgb[0] = static_cast<uint8_t>(a[2] / 2 + b[2] / 2);
            rgb[1] = static_cast<uint8_t>(a[1] / 2 + b[1] / 2);
            rgb[2] = static_cast<uint8_t>(a[0] / 2 + b[0] / 2);
            rgb += 3;
        }
    }
}

} // namespace

Shape* loadJpegShape(const char* firstFile, const char* secondFile, const uint8_t* palette8)
{
    tjhandle decoder = tjInitDecompress();
    if (decoder == nullptr)
        return nullptr;
    try {
        DecodedPicture first;
        DecodedPicture second;
        const bool decoded = decodePicture(decoder, firstFile, &first) &&
                             decodePicture(decoder, secondFile, &second);
        tjDestroy(decoder);
        if (!decoded)
            return nullptr;

        Shape* shape = newShape(first.width, first.height);
        const size_t pixelCount = static_cast<size_t>(first.width) * first.height;
        std::vector<uint8_t> rgb(pixelCount * 3);
        blendPictures(first, second, rgb.data());
        matchPaletteColours(rgb.data(), shape->pixels, static_cast<int32_t>(pixelCount),
                            palette8);
        return shape;
    } catch (const std::bad_alloc&) {
        fatalError("new shape", "Could Not Allocate Memory", fatalStatus);
    }
}
