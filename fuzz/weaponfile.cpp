// A weapon file as the setup dialog loads a player's own choice, and as sbtool prints it.
#include "fuzz/fuzzfiles.h"
#include "game/base/matchdata.h"
#include "game/weapons/weapontable.h"
#include "tools/weptext.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const std::string path = scratchDataFolder() + "/fuzz.wep";
    writeScratchFile(path, data, size);
    std::string error;
    if (loadWeaponFileFromDisk(0, path, &error)) {
        findSmokeWeapon(0);
        for (int index = 0; index < weaponCount; ++index)
            weaponPrice(*weaponEntry(0, index));
    }
    decompileWeaponFile(std::vector<uint8_t>(data, data + size));
    return 0;
}
