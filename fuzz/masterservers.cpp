// The master's --servers file, then the list it serves from it.
#include "fuzz/fuzzfiles.h"
#include "server/master/master.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratchFolder() + "/servers.txt";
    writeScratchFile(path, data, size);
    std::string error;
    if (loadFixedServers(path, error))
        serverListBody(listedVersion, MasterClock::now());
    resetMasterList();
    return 0;
}
