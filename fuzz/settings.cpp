// The game's settings files, "Skyburns.ini" and "SBServers.ini" (pieces one and two), read at
// start-up and written back as the setup dialog does.
#include "fuzz/fuzzfiles.h"
#include "game/shell/settingsfiles.h"

#include <filesystem>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    const std::string folder = scratchSettingsFolder();
    writeScratchFile(folder + "/Skyburns.ini", nextPiece(&rest));
    if (rest.empty())
        std::filesystem::remove(folder + "/SBServers.ini");
    else
        writeScratchFile(folder + "/SBServers.ini", rest);
    resetSettings();
    readSettingsFiles();
    writeSettingsFiles();
    readSettingsFiles();
    return 0;
}
