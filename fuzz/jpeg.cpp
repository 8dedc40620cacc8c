// A playfield picture through our JPEG loader: two pictures blended and matched to a palette.
// The input is the first picture; the second is the same bytes cut after the piece marker, so
// pictures of different sizes meet too.
#include "fuzz/fuzzfiles.h"
#include "game/gfx/shape.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view first = nextPiece(&rest);
    writeScratchFile(scratchDataFolder() + "/newgfx/t1.jpg", first);
    writeScratchFile(scratchDataFolder() + "/newgfx/t2.jpg", rest.empty() ? first : rest);
    static uint8_t palette8[768];
    for (int i = 0; i < 768; ++i)
        palette8[i] = static_cast<uint8_t>(i * 7);
    freeShape(loadJpegShape("newgfx\\t1.jpg", "newgfx\\t2.jpg", palette8));
    return 0;
}
