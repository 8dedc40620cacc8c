// The secret the relay gave this instance's seat, kept while the match runs: in memory, and in
// a file of the settings folder, so that a player whose game ended with its connection (a
// crash, a killed program, a lost network) takes his seat back when he starts the game again
// for the same relay and game. The file is ours, yet whatever it holds is checked before it is
// used: a damaged one is no seat.
#include "net/net.h"
#include "net/netlocal.h"

#include "game/base/matchdata.h"
#include "platform/paths.h"
#include "common/protocoltags.h"
#include "common/textnumbers.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

namespace {

const char seatFileName[] = "seat.txt";

enum : int32_t {
    secretLength = 32,
    maxRelayLength = 255,
    maxGameNameLength = 63,
    maxSeatFileBytes = 512,
};

struct KeptSeat {
    std::string relay;
    int32_t port = 0;
    std::string game;
    int32_t seat = -1;  // none kept
    std::string secret;
};

KeptSeat kept;
bool fileRead = false;

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f');
}

bool isRelayCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '.' || c == '-'
        || c == '_' || c == ':';
}

bool isGameNameCharacter(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool allOf(std::string_view text, size_t maxLength, bool (*allowed)(char))
{
    return !text.empty() && text.size() <= maxLength && std::all_of(text.begin(), text.end(), allowed);
}

// FNV-1a: enough to tell a damaged file from a whole one.
std::string checksum(std::string_view text)
{
    uint32_t hash = 2166136261u;
    for (const char c : text)
        hash = (hash ^ static_cast<unsigned char>(c)) * 16777619u;
    char digits[9];
    std::snprintf(digits, sizeof digits, "%08x", hash);
    return digits;
}

std::string seatLine(const KeptSeat& seat)
{
    return seat.relay + " " + std::to_string(seat.port) + " " + seat.game + " " + std::to_string(seat.seat) + " "
        + seat.secret;
}

std::vector<std::string_view> blankFields(std::string_view text)
{
    std::vector<std::string_view> fields;
    for (size_t start = 0; start <= text.size();) {
        const size_t end = std::min(text.find(' ', start), text.size());
        fields.push_back(text.substr(start, end - start));
        start = end + 1;
    }
    return fields;
}

// "<relay> <port> <game> <seat> <secret> <checksum>" on one line.
bool parseSeatFile(std::string_view text, KeptSeat& seat)
{
    if (text.empty() || text.back() != '\n')
        return false;
    text.remove_suffix(1);
    const size_t lastBlank = text.rfind(' ');
    if (lastBlank == std::string_view::npos || checksum(text.substr(0, lastBlank)) != text.substr(lastBlank + 1))
        return false;
    const std::vector<std::string_view> fields = blankFields(text.substr(0, lastBlank));
    int64_t port = 0;
    int64_t number = 0;
    if (fields.size() != 5 || !allOf(fields[0], maxRelayLength, isRelayCharacter)
        || !readNumberField(fields[1], {1, 65535}, port) || !allOf(fields[2], maxGameNameLength, isGameNameCharacter)
        || !readNumberField(fields[3], {0, maxPlayers - 1}, number) || fields[4].size() != secretLength
        || !allOf(fields[4], secretLength, isHexDigit))
        return false;
    seat = KeptSeat{std::string(fields[0]), static_cast<int32_t>(port), std::string(fields[2]),
                    static_cast<int32_t>(number), std::string(fields[4])};
    return true;
}

void readSeatFile()
{
    if (fileRead)
        return;
    fileRead = true;
    FILE* file = std::fopen(settingsFilePath(seatFileName).c_str(), "rb");
    if (!file)
        return;
    char bytes[maxSeatFileBytes];
    const size_t count = std::fread(bytes, 1, sizeof bytes, file);
    std::fclose(file);
    KeptSeat read;
    if (count < sizeof bytes && parseSeatFile(std::string_view(bytes, count), read))
        kept = read;
    else
        std::fprintf(stderr, "sb: %s is damaged and is ignored\n", seatFileName);
}

}

bool keepSeatSecret(const char* message, const char* relay)
{
    if (!tags::begins(message, tags::seatSecret))
        return false;
    KeptSeat seat{relay ? relay : "", networkGame.basePort, networkGame.gameName, matchState.localPlayer, std::string(tags::after(message, tags::seatSecret))};
    // Only what a later start could use again is kept.
    if (!allOf(seat.relay, maxRelayLength, isRelayCharacter) || !allOf(seat.game, maxGameNameLength, isGameNameCharacter)
        || seat.seat < 0 || seat.seat >= maxPlayers || !allOf(seat.secret, secretLength, isHexDigit)
        || seat.secret.size() != secretLength)
        return true;
    kept = seat;
    fileRead = true;
    if (ensureSettingsFolder()) {
        const std::string line = seatLine(kept);
        replaceFile(settingsFilePath(seatFileName), line + " " + checksum(line) + "\n");
    }
    return true;
}

std::string seatClaim(const char* relay)
{
    readSeatFile();
    if (kept.seat < 0 || !relay || kept.relay != relay || kept.port != networkGame.basePort || kept.game != networkGame.gameName)
        return "";
    return std::string(tags::claimSeat) + kept.game + " " + std::to_string(kept.seat) + " " + kept.secret;
}

void forgetSeatSecret()
{
    kept = KeptSeat{};
    fileRead = true;
    std::remove(settingsFilePath(seatFileName).c_str());
}

void resetSeatSecret()
{
    kept = KeptSeat{};
    fileRead = false;
}
