// A match record as --replay reads it, then taken entry by entry as a replay plays it.
#include "fuzz/fuzzfiles.h"
#include "game/match/match.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratchFolder() + "/match.rec";
    writeScratchFile(path, data, size);
    std::string error;
    if (openReplay(path, &error)) {
        replayHeader();
        applyReplaySettings();
        while (nextReplayEntry(UINT32_MAX)) {
        }
    }
    resetMatchRecording();
    return 0;
}
