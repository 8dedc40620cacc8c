// A playfield picture through our JPEG loader: two pictures blended and matched to a palette.
// The input is the first picture; the second is the same bytes cut after the piece marker, so
// pictures of different sizes meet too.
#include "fuzz/fuzzfiles.h"
#include "game/gfx/shape.h"

#include <turbojpeg.h>

#include <cstdint>

namespace {

// The loader takes pictures of up to 16 million pixels; decoding and matching one under the
// sanitizers takes longer than the timeout that tells a hang, while smaller ones run the very
// same code. So pictures whose header claims more than this are left out here.
constexpr int64_t largestFuzzedPixels = 1024 * 1024;

bool claimsHugePicture(std::string_view file)
{
    static tjhandle decoder = tjInitDecompress();
    int width = 0;
    int height = 0;
    int subsampling = 0;
    int colourSpace = 0;
    return tjDecompressHeader3(decoder, reinterpret_cast<const unsigned char*>(file.data()),
                               static_cast<unsigned long>(file.size()), &width, &height,
                               &subsampling, &colourSpace) == 0 &&
           static_cast<int64_t>(width) * height > largestFuzzedPixels;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view first = nextPiece(&rest);
    if (claimsHugePicture(first) || claimsHugePicture(rest))
        return 0;
    writeScratchFile(scratchDataFolder() + "/newgfx/t1.jpg", first);
    writeScratchFile(scratchDataFolder() + "/newgfx/t2.jpg", rest.empty() ? first : rest);
    static uint8_t palette8[768];
    for (int i = 0; i < 768; ++i)
        palette8[i] = static_cast<uint8_t>(i * 7);
    freeShape(loadJpegShape("newgfx\\t1.jpg", "newgfx\\t2.jpg", palette8));
    return 0;
}
