// A script of a person's input as --input reads it.
#include "fuzz/fuzzfiles.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratchFolder() + "/input.txt";
    writeScratchFile(path, data, size);
    std::string error;
    loadInputScript(path.c_str(), &error);
    resetInputScript();
    return 0;
}
