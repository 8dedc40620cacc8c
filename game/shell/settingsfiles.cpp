#include "game/shell/settingsfiles.h"

#include "game/base/matchdata.h"
#include "game/match/match.h"
#include "platform/byteorder.h"
#include "platform/paths.h"

#include <algorithm>
#include <cstdio>
#include <iterator>
#include <cstring>
#include <string>

SavedSettings savedSettings;

namespace {

const char settingsFileName[] = "Skyburns.ini";
const char serverListFileName[] = "SBServers.ini";

void setAddress(char* field, const char* address)
{
    std::snprintf(field, serverAddressSize, "%s", address);
}

// Fields are taken only when the file holds all of their bytes, so a short file keeps the
// value from before for the field it cuts.
bool readInt(FILE* file, int32_t* value)
{
    uint8_t bytes[4];
    if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes)
        return false;
    *value = readLittle32(bytes);
    return true;
}

// A text field without its terminating zero in the file is cut, never left open.
bool readText(FILE* file, char* field, size_t size)
{
    std::string bytes(size, '\0');
    if (std::fread(bytes.data(), 1, size, file) != size)
        return false;
    std::memcpy(field, bytes.data(), size);
    field[size - 1] = '\0';
    return true;
}

void writeInt(std::string* out, int32_t value)
{
    uint8_t bytes[4];
    writeLittle32(bytes, value);
    out->append(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

// Everything after the terminating zero is written as zeros, so the files never carry stale
// bytes from memory.
void writeText(std::string* out, const char* field, size_t size)
{
    std::string text(field, strnlen(field, size - 1));
    text.resize(size, '\0');
    out->append(text);
}

int32_t asFlag(int32_t value)
{
    return value != 0 ? 1 : 0;
}

// Fields that follow the first 152 bytes, which older readers stop before: the Money menu's
// choice, the volumes, the dials' sensitivity and the match records kept. A value no menu or
// slider gives keeps the default.
void readExtension(FILE* file)
{
    int32_t value = 0;
    if (!readInt(file, &value))
        return;
    if (std::find(std::begin(moneyChoices), std::end(moneyChoices), value) !=
        std::end(moneyChoices))
        matchSettings.startingMoney = value;
    if (!readInt(file, &value))
        return;
    if (value >= 0 && value <= fullVolumePercent)
        matchSettings.musicVolume = value;
    if (!readInt(file, &value))
        return;
    if (value >= 0 && value <= fullVolumePercent)
        matchSettings.effectsVolume = value;
    if (!readInt(file, &value))
        return;
    if (value >= minimumDialSensitivity && value <= maximumDialSensitivity)
        matchSettings.dialSensitivity = value;
    if (!readInt(file, &value))
        return;
    if (value >= 0 && value <= mostKeptRecords)
        matchSettings.keptRecords = value;
}

// Values a damaged file could hold that would break a match are replaced by what a menu or
// the defaults would have given.
void readSettings(FILE* file)
{
    savedSettings.playerName[0] = '\0';
    int32_t value = 0;
    if (!readInt(file, &value))
        return;
    if (value > 0)
        matchSettings.rounds = value;
    if (!readInt(file, &value))
        return;
    matchSettings.soundOn = asFlag(value);
    if (!readInt(file, &value))
        return;
    matchSettings.musicOn = asFlag(value);
    if (!readInt(file, &value))
        return;
    matchSettings.detailLevel = value < 0 ? 0 : value > 3 ? 3 : value;
    if (!readText(file, savedSettings.serverAddress, sizeof savedSettings.serverAddress))
        return;
    if (!readInt(file, &value))
        return;
    savedSettings.portSpread = value < 0 ? 0 : value;
    if (!readText(file, savedSettings.playerName, sizeof savedSettings.playerName))
        return;
    if (!readInt(file, &value))
        return;
    savedSettings.standardView = asFlag(value);
    // The view itself belongs to the match, which starts at the standard 640 x 480 view;
    // the flag is kept so that it goes back into the file as it came.
    readExtension(file);
}

void readServerList(FILE* file)
{
    char* targets[serverHistorySize] = {savedSettings.serverAddress,
                                        savedSettings.serverHistory[1],
                                        savedSettings.serverHistory[2],
                                        savedSettings.serverHistory[3]};
    for (char* target : targets)
        if (!readText(file, target, serverAddressSize))
            break;
}

std::string settingsBytes()
{
    std::string out;
    writeInt(&out, savedSettings.roundsToSave > 0 ? savedSettings.roundsToSave
                                                  : matchSettings.rounds);
    writeInt(&out, matchSettings.soundOn);
    writeInt(&out, matchSettings.musicOn);
    writeInt(&out, matchSettings.detailLevel);
    writeText(&out, savedSettings.serverAddress, sizeof savedSettings.serverAddress);
    writeInt(&out, savedSettings.portSpread);
    writeText(&out, savedSettings.playerName, sizeof savedSettings.playerName);
    writeInt(&out, savedSettings.standardView);
    writeInt(&out, matchSettings.startingMoney);
    writeInt(&out, matchSettings.musicVolume);
    writeInt(&out, matchSettings.effectsVolume);
    writeInt(&out, matchSettings.dialSensitivity);
    writeInt(&out, matchSettings.keptRecords);
    return out;
}

std::string serverListBytes()
{
    std::string out;
    writeText(&out, savedSettings.serverAddress, serverAddressSize);
    int written = 1;
    for (int i = 0; i < serverHistorySize - 1; ++i)
        if (std::strcmp(savedSettings.serverHistory[i], savedSettings.serverAddress) != 0) {
            writeText(&out, savedSettings.serverHistory[i], serverAddressSize);
            ++written;
        }
    if (written < serverHistorySize
        && std::strcmp(savedSettings.serverHistory[3], savedSettings.serverAddress) != 0)
        writeText(&out, savedSettings.serverHistory[3], serverAddressSize);
    return out;
}

} // namespace

SavedSettings::SavedSettings()
{
    setAddress(serverAddress, defaultServerAddress);
    for (char* address : serverHistory)
        setAddress(address, defaultServerAddress);
}

void resetSettings()
{
    savedSettings = SavedSettings{};
    matchSettings.rounds = defaultRounds;
    matchSettings.soundOn = defaultSoundOn;
    matchSettings.musicOn = defaultMusicOn;
    matchSettings.detailLevel = defaultDetailLevel;
    matchSettings.startingMoney = defaultStartingMoney;
    matchSettings.musicVolume = fullVolumePercent;
    matchSettings.effectsVolume = fullVolumePercent;
    matchSettings.dialSensitivity = defaultDialSensitivity;
    matchSettings.keptRecords = defaultKeptRecords;
}

void readSettingsFiles()
{
    if (FILE* file = std::fopen(settingsFilePath(settingsFileName).c_str(), "rb")) {
        readSettings(file);
        std::fclose(file);
    }
    if (FILE* file = std::fopen(settingsFilePath(serverListFileName).c_str(), "rb")) {
        readServerList(file);
        std::fclose(file);
    }
    setAddress(savedSettings.serverHistory[0], savedSettings.serverAddress);
}

void writeSettingsFiles()
{
    if (!ensureSettingsFolder())
        return;
    replaceFile(settingsFilePath(settingsFileName), settingsBytes());
    replaceFile(settingsFilePath(serverListFileName), serverListBytes());
}
