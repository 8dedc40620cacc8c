// A shape file from the resource archive, as every sprite and panel picture is loaded.
#include "fuzz/fuzzfiles.h"
#include "game/gfx/shape.h"
#include "game/base/fatal.h"
#include "game/sound/archive.h"

#include <sanitizer/lsan_interface.h>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    throwOnFatalShutdown();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The title's two pictures keep index 255; every other shape loses it.
    const char* name = size > 0 && data[0] & 1 ? "logo.shp" : "ship.shp";
    writeOneEntryArchive(name, data, size);
    std::string missing;
    if (!openArchive(&missing))
        return 0;
    // The program ends on a damaged file with what it loaded so far still held; here the
    // shutdown is a throw, and those leftovers are no leak of the running game.
    __lsan::ScopedDisabler endsTheProgram;
    try {
        freeShape(loadShape(name));
    } catch (const FatalShutdown&) {
        // A damaged shape ends the program with a message: the refusal we want.
    }
    closeArchive();
    return 0;
}
