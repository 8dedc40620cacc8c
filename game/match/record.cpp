// The match record (--record FILE): a readable text that lets a match be played back and
// checked shot by shot. Every line is one word and its fields, separated by single blanks, and
// is flushed as soon as it is written, so a crash keeps everything before it.
//
//   skyburns record 3                  the format and its version (1 and 2 are still read)
//   seed S                             the seed of gameRandom (and of the C runtime's rand)
//   random R                           gameRandom's state when the match started
//   rounds N                           the match settings, in this order
//   startingMoney N
//   interestPercent N
//   startingHealth N
//   turnMilliseconds N                 the turn time as the match holds it
//   seat K TYPE DIGEST NAME            one per seat, K = 1, 2, ...; TYPE as playerTypeName
//                                      spells it; DIGEST the seat's weaponDigest
//   command F TEXT                     a command applied at frame F
//   charge F K AMOUNT                  a panel changed seat K's money by AMOUNT at frame F
//   shot N HASH                        worldHash after shot N (1, 2, ...)
//   played R                           the rounds played, when the match ended
//   standing K MONEY POINTS            seat K's money and total points then, K = 1, 2, ...
//   end N                              the match ended after N shots
//
// Version 2 has no "played" and "standing" lines. Numbers are decimal; digests and hashes are 16 lower-case hex digits. Names and command
// texts are escaped (recordlocal.h). The commands, charges and shots follow one another in
// the order they happened.
//
// Both 64-bit digests are FNV-1a 64 (offset basis 0xcbf29ce484222325, prime 0x100000001b3)
// over bytes; numbers enter as their 4 little-endian bytes, floats as their bit patterns, so
// every machine gets the same value.
#include "game/match/match.h"

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/match/recordlocal.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

#include <bit>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

constexpr uint64_t fnvOffsetBasis = 0xcbf29ce484222325ull;
constexpr uint64_t fnvPrime = 0x100000001b3ull;

struct Fnv64 {
    uint64_t value = fnvOffsetBasis;

    void addBytes(const uint8_t* bytes, size_t count)
    {
        for (size_t i = 0; i < count; ++i) {
            value ^= bytes[i];
            value *= fnvPrime;
        }
    }

    void addInt(int32_t number) { addWord(static_cast<uint32_t>(number)); }
    void addFloat(float number) { addWord(std::bit_cast<uint32_t>(number)); }

    void addWord(uint32_t word)
    {
        const uint8_t bytes[4] = {
            static_cast<uint8_t>(word), static_cast<uint8_t>(word >> 8),
            static_cast<uint8_t>(word >> 16), static_cast<uint8_t>(word >> 24),
        };
        addBytes(bytes, sizeof bytes);
    }
};

constexpr const char* typeNames[] = {"human", "dumb", "average", "smart", "killer", "remote"};

FILE* recordFile = nullptr;
std::string recordPath;
bool recordHeadWritten = false;
int32_t recordedShots = 0;

void stopRecording()
{
    if (recordFile)
        std::fclose(recordFile);
    recordFile = nullptr;
    recordPath.clear();
    recordHeadWritten = false;
    recordedShots = 0;
}

// A record that cannot be written any more is given up with one message; the match goes on.
void writeRecordLine(const std::string& line)
{
    if (!recordFile)
        return;
    if (std::fputs(line.c_str(), recordFile) < 0 || std::fputc('\n', recordFile) == EOF
        || std::fflush(recordFile) != 0) {
        std::fprintf(stderr, "sb: cannot write the match record %s: %s; recording stopped\n",
                     recordPath.c_str(), std::strerror(errno));
        stopRecording();
    }
}

std::string seatLine(int32_t seat)
{
    const PlayerRecord& player = players[seat];
    return "seat " + std::to_string(seat + 1) + " " + playerTypeName(player.type) + " "
           + hex64(weaponDigest(seat)) + " "
           + escapeRecordText(player.name, strnlen(player.name, sizeof player.name));
}

// A match that nobody asked to record is recorded into the records folder; failing that, it is
// played all the same.
void openFolderRecord()
{
    if (matchSettings.keptRecords <= 0)
        return;
    std::vector<std::string> names;
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat)
        names.emplace_back(players[seat].name, strnlen(players[seat].name, sizeof players[seat].name));
    const std::time_t now = std::time(nullptr);
    std::tm start{};
    localtime_r(&now, &start);
    const std::string folder = recordsFolderPath();
    std::string error;
    recordFile = createRecordInFolder(folder, recordFileName(start, names), &recordPath, &error);
    if (!recordFile) {
        std::fprintf(stderr, "sb: %s; the match is not recorded\n", error.c_str());
        recordPath.clear();
        return;
    }
    pruneRecords(folder, matchSettings.keptRecords);
}

} // namespace

int hexDigit(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

const char* playerTypeName(int32_t type)
{
    if (type < 0 || type >= static_cast<int32_t>(std::size(typeNames)))
        return "?";
    return typeNames[type];
}

std::string escapeRecordText(const char* text, size_t length)
{
    std::string escaped;
    for (size_t i = 0; i < length; ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte == '\\') {
            escaped += "\\\\";
        } else if (byte < 32 || byte > 126) {
            char code[5];
            std::snprintf(code, sizeof code, "\\x%02x", byte);
            escaped += code;
        } else {
            escaped += static_cast<char>(byte);
        }
    }
    return escaped;
}

bool unescapeRecordText(const std::string& text, std::string* plain)
{
    plain->clear();
    for (size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<uint8_t>(text[i]);
        if (byte < 32 || byte > 126)
            return false;
        if (byte != '\\') {
            *plain += static_cast<char>(byte);
            continue;
        }
        if (i + 1 < text.size() && text[i + 1] == '\\') {
            *plain += '\\';
            ++i;
            continue;
        }
        const int high = i + 3 < text.size() && text[i + 1] == 'x' ? hexDigit(text[i + 2]) : -1;
        const int low = high >= 0 ? hexDigit(text[i + 3]) : -1;
        const int value = high * 16 + low;
        if (low < 0 || value == 0)
            return false;
        *plain += static_cast<char>(value);
        i += 3;
    }
    return true;
}

uint64_t weaponDigest(int32_t seat)
{
    Fnv64 digest;
    if (seat >= 0 && seat < maxPlayers)
        digest.addBytes(players[seat].weaponImage, weaponFileSize);
    return digest.value;
}

uint64_t worldHash(int32_t recordVersion)
{
    Fnv64 hash;
    if (world)
        hash.addBytes(world->pixels, static_cast<size_t>(world->width) * world->height);
    // Walked by the links, never by the list's cursor: hashing must leave the match untouched.
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        hash.addInt(ship->owner);
        hash.addFloat(ship->x);
        hash.addFloat(ship->y);
        hash.addFloat(ship->vx);
        hash.addFloat(ship->vy);
        hash.addInt(ship->health);
        hash.addInt(ship->pendingDamage);
        hash.addInt(ship->defense ? ship->defense->defenseKind : -1);
        hash.addInt(ship->defense ? ship->defense->strength : 0);
    }
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat) {
        if (recordVersion >= 2)
            hash.addInt(players[seat].money);
        hash.addInt(players[seat].roundScore);
        hash.addInt(players[seat].totalScore);
    }
    hash.addWord(matchState.randomState);
    return hash.value;
}

bool openRecord(const std::string& path, std::string* error)
{
    stopRecording();
    recordFile = std::fopen(path.c_str(), "w");
    if (!recordFile) {
        *error = "cannot create the match record " + path + ": " + std::strerror(errno);
        return false;
    }
    recordPath = path;
    return true;
}

void beginMatchRecords()
{
    if (recordHeadWritten)
        return;
    if (!recordFile && !replaying())
        openFolderRecord();
    if (!recordFile)
        return;
    recordHeadWritten = true;
    writeRecordLine(recordFormatName + std::to_string(recordFormatVersion));
    writeRecordLine("seed " + std::to_string(matchState.randomSeed));
    writeRecordLine("random " + std::to_string(matchState.randomState));
    const int32_t values[recordSettingCount] = {
        matchSettings.rounds, matchSettings.startingMoney, matchSettings.interestPercent, matchSettings.startingHealth, matchSettings.turnSeconds,
    };
    for (int32_t i = 0; i < recordSettingCount; ++i)
        writeRecordLine(std::string(recordSettingNames[i]) + " " + std::to_string(values[i]));
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat)
        writeRecordLine(seatLine(seat));
}

void recordCommand(uint32_t frame, const char* text)
{
    if (!recordHeadWritten)
        return;
    // The game's command buffers hold no more than this, so a replay applies the same text.
    const size_t length = strnlen(text, replayTextLimit);
    writeRecordLine("command " + std::to_string(frame) + " " + escapeRecordText(text, length));
}

void recordCharge(uint32_t frame, int32_t seat, int32_t amount)
{
    if (!recordHeadWritten || seat < 0 || seat >= maxPlayers)
        return;
    writeRecordLine("charge " + std::to_string(frame) + " " + std::to_string(seat + 1) + " "
                    + std::to_string(amount));
}

void recordShotEnd(int32_t shotNumber)
{
    if (!recordHeadWritten)
        return;
    recordedShots = shotNumber;
    writeRecordLine("shot " + std::to_string(shotNumber) + " " + hex64(worldHash()));
}

void recordStandings()
{
    if (!recordHeadWritten)
        return;
    writeRecordLine("played " + std::to_string(matchState.roundsPlayed));
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat)
        writeRecordLine("standing " + std::to_string(seat + 1) + " "
                        + std::to_string(players[seat].money) + " "
                        + std::to_string(players[seat].totalScore));
}

void closeRecord()
{
    if (recordHeadWritten)
        writeRecordLine("end " + std::to_string(recordedShots));
    stopRecording();
}

const std::string& recordFilePath()
{
    return recordPath;
}

void resetRecordWriter()
{
    stopRecording();
}
