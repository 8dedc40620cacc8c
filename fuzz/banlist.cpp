// The relay's --ban-file, then the check every accepted connection gets.
#include "fuzz/fuzzfiles.h"
#include "server/relay/relaylocal.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    relayOptions.quiet = true;
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratchFolder() + "/banned.txt";
    writeScratchFile(path, data, size);
    if (!loadBanList(path))
        return 0;
    for (const char* address : {"127.0.0.1", "10.1.2.3", "::1", "::ffff:10.1.2.3", "2001:db8::7"})
        isBanned(asio::ip::make_address(address));
    return 0;
}
