// Desync detection: after every shot each instance sends its world hash, and compares the
// others' with its own. Lockstep leaves no other way to notice that two instances compute
// different matches; the first difference is told to the player at once, on standard error and
// in a report beside the settings, with the match record so far.
#include "net/net.h"
#include "net/netlocal.h"

#include "game/gfx/shape.h"
#include "game/gfx/draw.h"
#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/base/strings.h"
#include "platform/paths.h"
#include "common/textnumbers.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

namespace {

enum : int32_t {
    // Instances drift apart by a few turns at most (each waits for the others' commands in
    // their turns), yet one may come back from a long wait far behind; hashes of older shots
    // are forgotten, and saying so is the most that can be done.
    keptShots = 256,
    desyncLineLifetime = 8000,
};

struct ShotHashes {
    int32_t shot;                  // 0: the slot is empty
    bool ownKnown;
    uint64_t own;
    bool received[maxPlayers];
    uint64_t theirs[maxPlayers];
};

const char networkRecordName[] = "network-match.rec";

// The hashes kept of the last shots, and what has been said of a desync.
struct DesyncCheck {
    ShotHashes kept[keptShots] = {};
    bool reported = false;
    bool gaveUpTold = false;
};
DesyncCheck check;

// The slot of shot, emptied first when it still holds an older shot; null for a shot older
// than the one the slot holds, which can no longer be compared.
ShotHashes* slotFor(int32_t shot)
{
    ShotHashes& slot = check.kept[shot % keptShots];
    if (slot.shot > shot) {
        if (!check.gaveUpTold)
            std::fprintf(stderr, "sb: the world hashes of shot %d came more than %d shots apart;"
                                 " such shots are not compared\n",
                         shot, int(keptShots));
        check.gaveUpTold = true;
        return nullptr;
    }
    if (slot.shot != shot)
        slot = ShotHashes{shot, false, 0, {}, {}};
    return &slot;
}

const char* seatName(int32_t seat)
{
    return players[seat].name;
}

void appendRecordSoFar(FILE* report)
{
    const std::string& path = recordFilePath();
    std::fprintf(report, "match record so far (%s):\n", path.empty() ? "none" : path.c_str());
    FILE* record = path.empty() ? nullptr : std::fopen(path.c_str(), "r");
    if (!record)
        return;
    char buffer[4096];
    size_t count;
    while ((count = std::fread(buffer, 1, sizeof buffer, record)) > 0)
        std::fwrite(buffer, 1, count, report);
    std::fclose(record);
}

std::string writeReport(const ShotHashes& slot)
{
    if (!ensureSettingsFolder())
        return "";
    const std::string path = settingsFilePath("desync-shot" + std::to_string(slot.shot) + ".txt");
    FILE* report = std::fopen(path.c_str(), "w");
    if (!report)
        return "";
    std::fprintf(report, "Skyburns SE desync report\nshot %d\n", slot.shot);
    if (matchState.localPlayer == noSeatHere)
        std::fprintf(report, "this instance: watching, hash %s\n", hex64(slot.own).c_str());
    else
        std::fprintf(report, "this instance: seat %d %s hash %s\n", matchState.localPlayer + 1,
                     seatName(matchState.localPlayer), hex64(slot.own).c_str());
    for (int32_t seat = 0; seat < maxPlayers; ++seat) {
        if (slot.received[seat])
            std::fprintf(report, "seat %d %s hash %s%s\n", seat + 1, seatName(seat),
                         hex64(slot.theirs[seat]).c_str(),
                         slot.theirs[seat] == slot.own ? "" : " differs");
    }
    appendRecordSoFar(report);
    std::fclose(report);
    return path;
}

void reportDifference(const ShotHashes& slot, int32_t seat)
{
    check.reported = true;
    char line[chatLineSize];
    std::snprintf(line, sizeof line, "^1DESYNC ^8after shot %d: %s^8's world differs from this one.",
                  slot.shot, seatName(seat));
    addChatLine(line, desyncLineLifetime);
    const std::string report = writeReport(slot);
    std::fprintf(stderr, "sb: desync after shot %d: seat %d (%s) has world hash %s, this instance %s;"
                         " report %s\n",
                 slot.shot, seat + 1, printableText(seatName(seat)).c_str(),
                 hex64(slot.theirs[seat]).c_str(),
                 hex64(slot.own).c_str(), report.empty() ? "not written" : report.c_str());
}

void compare(const ShotHashes& slot)
{
    if (check.reported || !slot.ownKnown)
        return;
    for (int32_t seat = 0; seat < maxPlayers; ++seat) {
        if (slot.received[seat] && slot.theirs[seat] != slot.own) {
            reportDifference(slot, seat);
            return;
        }
    }
}

// A decimal number at *text of at most maxDigits digits; the text moves past it.
bool readDecimal(const char** text, int32_t maxDigits, int64_t* value)
{
    const char* start = *text;
    while (std::isdigit(static_cast<unsigned char>(**text)))
        ++*text;
    return readNumberField(std::string_view(start, static_cast<size_t>(*text - start)),
                           {0, INT64_MAX, false, static_cast<size_t>(maxDigits)}, *value);
}

bool readHash(const char** text, uint64_t* hash)
{
    uint64_t value = 0;
    int32_t digits = 0;
    for (; std::isxdigit(static_cast<unsigned char>(**text)); ++*text) {
        if (++digits > 16)
            return false;
        const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(**text)));
        value = value * 16 + static_cast<uint64_t>(c <= '9' ? c - '0' : c - 'a' + 10);
    }
    *hash = value;
    return digits == 16;
}

}

void networkShotEnd(int32_t shotNumber)
{
    if (!matchState.networkActive || shotNumber < 1)
        return;
    if (shotNumber == networkGame.desyncTestShot && world) {
        world->pixels[0] ^= 1;
        std::fprintf(stderr, "sb: --desync-test changed one pixel after shot %d\n", shotNumber);
    }
    ShotHashes* slot = slotFor(shotNumber);
    if (!slot)
        return;
    slot->own = worldHash();
    slot->ownKnown = true;
    // A watcher only compares: the players must never hear of a world that is not a player's.
    if (networkGame.watchingMatch) {
        compare(*slot);
        return;
    }
    // The seat goes last, so the message still begins "SYN" + shot + blank + hash.
    char message[64];
    std::snprintf(message, sizeof message, "SYN%d %s %d", shotNumber, hex64(slot->own).c_str(),
                  matchState.localPlayer);
    sendCommand(message);
    compare(*slot);
}

// "SYN" shot, blank, 16 hex digits, blank, seat. Anything else is dropped: a hash that cannot be
// read proves nothing.
void receiveWorldHash(const char* argument, int32_t sender)
{
    const char* text = argument;
    int64_t shot;
    int64_t seat;
    uint64_t hash;
    if (!readDecimal(&text, 9, &shot) || shot < 1 || *text++ != ' ' || !readHash(&text, &hash) ||
        *text++ != ' ' || !readDecimal(&text, 1, &seat) || *text != '\0' || seat == matchState.localPlayer ||
        seat >= matchState.playerCount || (sender != senderUnknown && sender != seat))
        return;
    ShotHashes* slot = slotFor(static_cast<int32_t>(shot));
    if (!slot)
        return;
    slot->received[seat] = true;
    slot->theirs[seat] = hash;
    compare(*slot);
}

void prepareNetworkRecord()
{
    // A match records itself into the records folder unless the settings keep no records.
    if (matchSettings.keptRecords > 0 || !recordFilePath().empty() || !ensureSettingsFolder())
        return;
    std::string error;
    if (!openRecord(settingsFilePath(networkRecordName), &error))
        std::fprintf(stderr, "sb: %s; desync reports will have no record\n", error.c_str());
}

void resetDesync()
{
    check = DesyncCheck{};
}
