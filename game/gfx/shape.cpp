// Shape records: loading shape files from the archive, blank shapes, hot spots, release.
#include "game/gfx/shape.h"

#include "game/base/fatal.h"
#include "game/sound/archive.h"
#include "platform/byteorder.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>

namespace {

const char* const allocateCaption = "Could Not Allocate Memory";
const char* const openCaption = "Could Not Open";
const int32_t shapeHeaderBytes = 8;

[[noreturn]] void unusableShapeFile(const char* name)
{
    fatalFileError(name, openCaption, archiveLists(name) ? FileFault::damaged : FileFault::missing);
}

// The pixel buffer of a width x height shape, or null when there is no memory.
// A 0-pixel shape still gets one byte so that every loaded shape owns a buffer.
uint8_t* allocatePixels(int32_t width, int32_t height)
{
    const size_t bytes = static_cast<size_t>(width) * static_cast<size_t>(height);
    return static_cast<uint8_t*>(std::malloc(bytes > 0 ? bytes : 1));
}

// Only the title artwork may use index 255; everywhere else it is reserved for the display.
bool keepsIndex255(const char* name)
{
    return std::strcmp(name, "logo.shp") == 0 || std::strcmp(name, "crest.shp") == 0;
}

} // namespace

Shape* loadShape(const char* name)
{
    const int32_t entryBytes = archiveFind(name);
    if (entryBytes < shapeHeaderBytes)
        unusableShapeFile(name);
    std::FILE* data = archiveDataFile();
    uint8_t header[shapeHeaderBytes];
    if (std::fread(header, 1, sizeof header, data) != sizeof header)
        unusableShapeFile(name);
    const int32_t width = readLittle32(header);
    const int32_t height = readLittle32(header + 4);
    // A size the entry cannot hold is a damaged file, not a request for gigabytes.
    if (width < 0 || height < 0 ||
        static_cast<int64_t>(width) * height > entryBytes - shapeHeaderBytes)
        unusableShapeFile(name);

    Shape* shape = new (std::nothrow) Shape;
    if (shape == nullptr)
        fatalError(name, allocateCaption, fatalStatus);
    shape->width = width;
    shape->height = height;
    shape->pixels = allocatePixels(width, height);
    if (shape->pixels == nullptr)
        fatalError(name, allocateCaption, fatalStatus);
    const size_t pixelCount = static_cast<size_t>(width) * static_cast<size_t>(height);
    if (std::fread(shape->pixels, 1, pixelCount, data) != pixelCount)
        unusableShapeFile(name);
    if (!keepsIndex255(name)) {
        for (size_t i = 0; i < pixelCount; i++) {
            if (shape->pixels[i] == 255)
                shape->pixels[i] = 254;
        }
    }
    return shape;
}

Shape* newShape(int32_t width, int32_t height)
{
    if (width < 0 || height < 0)
        fatalError("new shape", allocateCaption, fatalStatus);
    Shape* shape = new (std::nothrow) Shape;
    if (shape == nullptr)
        fatalError("new shape", allocateCaption, fatalStatus);
    shape->width = width;
    shape->height = height;
    shape->pixels = allocatePixels(width, height);
    if (shape->pixels == nullptr)
        fatalError("new shape", allocateCaption, fatalStatus);
    return shape;
}

Shape* setHotSpot(Shape* shape, int32_t x, int32_t y)
{
    shape->hotX = static_cast<uint8_t>(x);
    shape->hotY = static_cast<uint8_t>(y);
    return shape;
}

void centreHotSpot(Shape* shape)
{
    setHotSpot(shape, shape->width / 2, shape->height / 2);
}
