// A palette from the resource archive, in both of the game's scales.
#include "fuzz/fuzzfiles.h"
#include "game/gfx/shape.h"
#include "game/base/fatal.h"
#include "game/sound/archive.h"

#include <sanitizer/lsan_interface.h>

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    throwOnFatalShutdown();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeOneEntryArchive("game.pal", data, size);
    std::string missing;
    if (!openArchive(&missing))
        return 0;
    // The program ends on a damaged file with what it loaded so far still held; here the
    // shutdown is a throw, and those leftovers are no leak of the running game.
    __lsan::ScopedDisabler endsTheProgram;
    try {
        std::free(loadPalette6("game.pal"));
        std::free(loadPalette8("game.pal"));
    } catch (const FatalShutdown&) {
    }
    closeArchive();
    return 0;
}
