// "Names.CFG", the words computer players are named from.
#include "fuzz/fuzzfiles.h"
#include "game/base/matchdata.h"
#include "game/shell/setupdialog.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    writeScratchFile(scratchDataFolder() + "/Names.CFG", data, size);
    // A few choices of word, near the start and deep into the file.
    for (uint32_t state : {0u, 12345u, 987654321u, 4000000000u}) {
        matchState.randomState = state;
        computerPlayerName();
    }
    return 0;
}
