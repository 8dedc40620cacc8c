// "phrases.cfg" and "death.cfg" (pieces one and two), the quotes ships say and the lines shown
// at their deaths.
#include "fuzz/fuzzfiles.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    writeScratchFile(scratchDataFolder() + "/phrases.cfg", nextPiece(&rest));
    writeScratchFile(scratchDataFolder() + "/death.cfg", rest);
    resetQuotes();
    loadMessageFiles();
    for (uint32_t state : {0u, 12345u, 987654321u}) {
        matchState.randomState = state;
        shotQuote();
        for (int32_t seat = 0; seat < maxPlayers; ++seat) {
            deathMessage(seat);
            resetDeathLine();
        }
    }
    resetQuotes();
    return 0;
}
