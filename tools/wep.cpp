// sbtool wep: compile a readable weapon list into a weapon file, print one back as text, and
// print its weapon-list lines as the game shows them.
#include "tools/commands.h"
#include "tools/wadfile.h"
#include "tools/weptext.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/weapons/weapontable.h"

namespace {

const char* wepUsage =
    "usage: sbtool wep compile TEXT OUT.wep\n"
    "       sbtool wep decompile FILE.wep\n"
    "       sbtool wep list FILE.wep\n"
    "       sbtool wep wpd FILE.wep N\n";

int compileWeapons(const std::string& textPath, const std::string& outPath)
{
    std::vector<uint8_t> textBytes;
    if (!readFileBytes(textPath, &textBytes)) {
        std::fprintf(stderr, "sbtool wep compile: cannot read %s\n", textPath.c_str());
        return 1;
    }
    std::vector<uint8_t> fileBytes;
    std::string error;
    if (!compileWeaponText(std::string(textBytes.begin(), textBytes.end()), &fileBytes, &error)) {
        std::fprintf(stderr, "sbtool wep compile: %s: %s; nothing was written\n", textPath.c_str(),
                     error.c_str());
        return 1;
    }
    if (!writeFileBytes(outPath, fileBytes)) {
        std::fprintf(stderr, "sbtool wep compile: cannot write %s\n", outPath.c_str());
        return 1;
    }
    return 0;
}

// A whole weapon file, or false after saying why: the game would leave the weapons an empty
// or cut-short file lacks as they were, which no tool can show.
bool readWholeWeaponFile(const char* command, const std::string& path,
                         std::vector<uint8_t>* fileBytes)
{
    if (!readFileBytes(path, fileBytes)) {
        std::fprintf(stderr, "sbtool wep %s: cannot read %s\n", command, path.c_str());
        return false;
    }
    if (fileBytes->size() < size_t(weaponFileSize) || fileBytes->size() > size_t(weaponImageSize)) {
        std::fprintf(stderr, "sbtool wep %s: %s has %zu bytes; a weapon file has %d (at most %d)\n",
                     command, path.c_str(), fileBytes->size(), int(weaponFileSize),
                     int(weaponImageSize));
        return false;
    }
    return true;
}

int decompileWeapons(const std::string& path)
{
    std::vector<uint8_t> fileBytes;
    if (!readWholeWeaponFile("decompile", path, &fileBytes))
        return 1;
    std::fputs(decompileWeaponFile(fileBytes).c_str(), stdout);
    return 0;
}

// Loads the file into a seat exactly as the game's setup dialog does and prints the list lines.
int listWeapons(const std::string& path)
{
    std::vector<uint8_t> fileBytes;
    if (!readWholeWeaponFile("list", path, &fileBytes))
        return 1;
    std::string error;
    if (!loadWeaponFileFromDisk(0, path, &error)) {
        std::fprintf(stderr, "sbtool wep list: %s\n", error.c_str());
        return 1;
    }
    for (int index = 0; index < weaponCount; ++index)
        std::printf("%s\n", weaponEntry(0, index)->name);
    return 0;
}

// The WPD command that carries weapon N (1 to 50) of the file, as a shot sends it.
int printWeaponData(const std::string& path, const std::string& number)
{
    char* end = nullptr;
    long weapon = std::strtol(number.c_str(), &end, 10);
    if (number.empty() || *end != '\0' || weapon < 1 || weapon > weaponCount) {
        std::fprintf(stderr, "sbtool wep wpd: the weapon number must be 1 to %d, not '%s'\n",
                     int(weaponCount), number.c_str());
        return 2;
    }
    std::string error;
    if (!loadWeaponFileFromDisk(0, path, &error)) {
        std::fprintf(stderr, "sbtool wep wpd: %s\n", error.c_str());
        return 1;
    }
    std::printf("%s\n", weaponDataText(*weaponEntry(0, int(weapon) - 1)).c_str());
    return 0;
}

} // namespace

int runWepCommand(int argc, char** argv)
{
    const std::string action = argc > 0 ? argv[0] : "";
    if (action == "compile" && argc == 3)
        return compileWeapons(argv[1], argv[2]);
    if (action == "decompile" && argc == 2)
        return decompileWeapons(argv[1]);
    if (action == "list" && argc == 2)
        return listWeapons(argv[1]);
    if (action == "wpd" && argc == 3)
        return printWeaponData(argv[1], argv[2]);
    std::fputs(wepUsage, stderr);
    return 2;
}
