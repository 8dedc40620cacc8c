// A whole resource archive: the index (the input up to the first piece marker) and the data
// file (the rest), looked up entry by entry as the loaders do and as sbtool lists it.
#include "fuzz/fuzzfiles.h"
#include "game/sound/archive.h"

#include <cstdio>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string_view index = nextPiece(&rest);
    writeScratchFile(scratchDataFolder() + "/smash.ndx", index);
    writeScratchFile(scratchDataFolder() + "/smash.wad", rest);
    std::string missing;
    if (!openArchive(&missing))
        return 0;
    const auto* indexBytes = reinterpret_cast<const uint8_t*>(index.data());
    const int32_t count = archiveEntryCount(static_cast<int64_t>(index.size()));
    std::vector<char> entryBytes;
    for (int32_t i = 0; i < count && i < 64; ++i) {
        const std::string name = archiveEntryName(archiveEntryAt(indexBytes, i));
        archiveLists(name.c_str());
        archiveOffset(name.c_str());
        const int32_t bytes = archiveFind(name.c_str());
        if (bytes > 0 && bytes <= 1 << 16) {
            entryBytes.resize(static_cast<size_t>(bytes));
            if (std::fread(entryBytes.data(), 1, entryBytes.size(), archiveDataFile()) == 0)
                continue;
        }
    }
    closeArchive();
    return 0;
}
