// Playing a match back from its record (--replay FILE; the format is in record.cpp). The whole
// record is read and checked before the match starts, so a damaged or cut-short file is refused
// with the line at fault instead of failing halfway through the match.
#include "game/match/match.h"

#include "game/match/recordlocal.h"
#include "game/base/fatal.h"
#include "common/textnumbers.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

// Bounds of what a record may hold: far beyond any real match, small enough to stay in memory.
constexpr size_t maxLineLength = 4096;
// Caps the commands and charges together; readBodyLine refuses the entry that would make one more
// than this.
constexpr size_t maxEntries = 1000000;
// Caps the shot numbers and the count on the end line, so a record holds at most this many world
// hashes.
constexpr int32_t maxShots = 1000000;

// One command or charge from the record body, in file order. Commands use only frame and text;
// charges use frame, seat and amount. The seat is zero-based here, one less than the number in the
// record.
struct StoredEntry {
    ReplayEntryKind kind;
    uint32_t frame;
    int32_t seat;
    int32_t amount;
    std::string text;
};

// The results the recorded match ended with (records of version 3).
struct RecordedStanding {
    // Money and points are compared against players[seat] by checkReplayEnd once the replay is
    // over.
    int32_t money;
    int32_t points;
    // Line the standing came from, so a mismatch names it.
    int32_t lineNumber;
};
// The replayed record and how far it has been handed out.
struct ReplayRun {
    // Set only after openReplay has read the whole record without an error; every public function
    // here does nothing, or answers false, while it is unset.
    bool active = false;
    std::string replayPath = {};
    ReplayHeader header = {};
    // Line numbers of the setting lines, in recordSettingNames order, for the errors of
    // finishReplaySetUp.
    int32_t settingLines[recordSettingCount] = {};
    // Line number of each seat line, indexed from seat 0.
    int32_t seatLines[maxPlayers] = {};
    std::vector<StoredEntry> entries = {};
    // One cursor shared by nextReplayEntry and takeReplayCommand. Entries are consumed strictly in
    // order, whichever of the two takes them.
    size_t nextEntry = 0;
    // The buffer nextReplayEntry fills and returns; each call overwrites it.
    ReplayEntry handedOut = {};
    std::vector<uint64_t> shotHashes = {};
    // The highest shot number checked so far, not a count of checks.
    int32_t shotsChecked = 0;
    int32_t playedRounds = -1;   // -1: no results recorded
    std::vector<RecordedStanding> standings = {};
};
// The single replay state of the program; the readers below write into it directly while parsing.
ReplayRun replay;

// One record being read: its lines one at a time, with the number of the current one.
struct RecordReader {
    // Opened and closed by openReplay; the reader never owns or closes it.
    FILE* file = nullptr;
    std::string path;
    // The number of the line last read, starting at 1, so fail names the line at fault.
    int32_t lineNumber = 0;
    std::string line;
    // Must point at the caller's string before any read, since readLine and the head readers write
    // to it and test it.
    std::string* error = nullptr;

    // Always returns false, so callers can write "return reader.fail(...)".
    bool fail(const std::string& problem)
    {
        *error = path + " line " + std::to_string(lineNumber) + ": " + problem;
        return false;
    }

    // False at the end of the file (error left empty) or for a line that is too long or cut off.
    bool readLine()
    {
        // The end of the file is told apart from a failure by the error staying empty.
        line.clear();
        int c = std::getc(file);
        if (c == EOF)
            return false;
        // Counted before the characters are read, so a too-long or cut-short line is reported
        // under its own number.
        ++lineNumber;
        // Only a newline ends a line cleanly; reaching the end of the file inside a line counts as
        // damage.
        while (c != '\n') {
            if (c == EOF)
                return fail("the line is cut short: the record ends in the middle of it");
            // A line of exactly maxLineLength characters passes; the error comes only when one
            // more character arrives before the newline.
            if (line.size() == maxLineLength)
                return fail("the line is longer than " + std::to_string(maxLineLength)
                            + " characters");
            line += static_cast<char>(c);
            c = std::getc(file);
        }
        return true;
    }
};

// The line split at single blanks; with rest, everything after the first restAfter fields is
// one last field, blanks and all.
std::vector<std::string> splitFields(const std::string& line, size_t restAfter = 0)
{
    // Without restAfter, each blank splits, so two blanks in a row yield an empty field. "seed  5"
    // gives three fields and is refused where exactly two are needed.
    std::vector<std::string> fields;
    size_t start = 0;
    while (true) {
        // With restAfter 2, "command 12 go left" gives "command", "12" and "go left". "command 12"
        // stops earlier with only two fields, which the callers treat as empty text.
        if (restAfter && fields.size() == restAfter) {
            fields.push_back(line.substr(std::min(start, line.size())));
            return fields;
        }
        size_t blank = line.find(' ', start);
        fields.push_back(line.substr(start, blank == std::string::npos ? blank : blank - start));
        if (blank == std::string::npos)
            return fields;
        start = blank + 1;
    }
}

// Decimal digits only; nineteen of them are more than any bound here needs.
bool readWhole(const std::string& text, uint64_t highest, uint64_t* value)
{
    // Goes through the signed reader with highest as its upper bound. The bounds passed in, at
    // most the uint32 maximum, fit int64.
    int64_t number = 0;
    if (!readNumberField(text, {0, static_cast<int64_t>(highest), false, 19}, number))
        return false;
    *value = static_cast<uint64_t>(number);
    return true;
}

bool readInt(const std::string& text, int64_t lowest, int64_t highest, int64_t* value)
{
    // Returns the shared reader's result unchanged; the value is written through the pointer.
    return readNumberField(text, {lowest, highest, true, 19}, *value);
}

bool readHash(const std::string& text, uint64_t* value)
{
    // Exactly sixteen hex digits, one 64-bit value. "00000000000000ff" shifts in four bits per
    // digit and gives 255.
    if (text.size() != 16)
        return false;
    uint64_t number = 0;
    for (char c : text) {
        const int digit = hexDigit(c);
        if (digit < 0)
            return false;
        number = number << 4 | static_cast<uint64_t>(digit);
    }
    *value = number;
    return true;
}

// Tries every type value from playerHuman through playerRemote and matches it to its written name;
// -1 for a name none of them has.
int32_t typeByName(const std::string& name)
{
    for (int32_t type = playerHuman; type <= playerRemote; ++type) {
        if (name == playerTypeName(type))
            return type;
    }
    return -1;
}

// The next line of the head must be "word VALUE" with a value from lowest to highest.
bool readHeadNumber(RecordReader& reader, const char* word, int64_t lowest, int64_t highest,
                    int64_t* value)
{
    // The error being empty means plain end of file; otherwise readLine has already reported a
    // long or cut-off line, and that report is kept.
    if (!reader.readLine()) {
        if (reader.error->empty())
            reader.fail(std::string("the record ends where its \"") + word + "\" line belongs");
        return false;
    }
    // Exactly two fields, so a trailing blank or a doubled blank makes the line invalid.
    std::vector<std::string> fields = splitFields(reader.line);
    if (fields.size() != 2 || fields[0] != word)
        return reader.fail(std::string("expected \"") + word + " NUMBER\"");
    if (!readInt(fields[1], lowest, highest, value))
        return reader.fail(std::string("the ") + word + " must be a whole number from "
                           + std::to_string(lowest) + " to " + std::to_string(highest));
    return true;
}

// Works on the line readHead has just read. With restAfter 4, the name keeps its blanks as a fifth
// field, and it may be missing, which leaves it empty.
bool readSeat(RecordReader& reader, ReplayHeader* head)
{
    std::vector<std::string> fields = splitFields(reader.line, 4);
    if (fields.size() < 4)
        return reader.fail("a seat line is \"seat NUMBER TYPE DIGEST NAME\"");
    // Seats must appear numbered 1, 2, 3 in order. The next seat number is always seatCount + 1,
    // and readHead has already checked the index is below maxPlayers.
    const int32_t index = head->seatCount;
    uint64_t number = 0;
    if (!readWhole(fields[1], maxPlayers, &number) || number != static_cast<uint64_t>(index) + 1)
        return reader.fail("expected seat " + std::to_string(index + 1));
    ReplaySeat& seat = head->seats[index];
    seat.type = typeByName(fields[2]);
    if (seat.type < 0)
        return reader.fail("unknown player type \"" + fields[2] + "\"");
    if (!readHash(fields[3], &seat.weaponDigest))
        return reader.fail("the weapon digest must be 16 hex digits");
    std::string name;
    if (fields.size() > 4 && !unescapeRecordText(fields[4], &name))
        return reader.fail("the name holds a character or escape that a record never has");
    // The limit is one less than the buffer so the terminating zero fits.
    if (name.size() >= sizeof seat.name)
        return reader.fail("the name is longer than " + std::to_string(sizeof seat.name - 1)
                           + " characters");
    // Zeroing the whole buffer first lets finishReplaySetUp compare all of it with strncmp.
    std::memset(seat.name, 0, sizeof seat.name);
    std::memcpy(seat.name, name.data(), name.size());
    replay.seatLines[index] = reader.lineNumber;
    ++head->seatCount;
    return true;
}

// Reads the version line, seed, random value, the five settings and the seats. It leaves
// reader.line on the first line after the seats for readRecord.
bool readHead(RecordReader& reader, ReplayHeader* head)
{
    if (!reader.readLine()) {
        if (reader.error->empty())
            *reader.error = reader.path + " is empty: it is no match record";
        return false;
    }
    // Any version from 1 to the current one is accepted; the line must match exactly, with nothing
    // following. A head that matches none keeps the zero it started with, which relies on the
    // caller zeroing the header.
    const std::string newest = recordFormatName + std::to_string(recordFormatVersion);
    for (int32_t version = 1; version <= recordFormatVersion; ++version)
        if (reader.line == recordFormatName + std::to_string(version))
            head->version = version;
    if (head->version == 0)
        return reader.fail("this is no match record of this version (it must begin \"" + newest
                           + "\")");
    int64_t value = 0;
    if (!readHeadNumber(reader, "seed", 0, std::numeric_limits<uint32_t>::max(), &value))
        return false;
    head->seed = static_cast<uint32_t>(value);
    if (!readHeadNumber(reader, "random", 0, std::numeric_limits<uint32_t>::max(), &value))
        return false;
    head->startRandom = static_cast<uint32_t>(value);
    // What a match can be played with; a network host may choose more than the menus offer.
    const int64_t bounds[recordSettingCount][2] = {
        {1, 1000}, {0, 1000000000}, {0, 1000}, {1, 1000000}, {1, 86400000},
    };
    int32_t* targets[recordSettingCount] = {
        &head->rounds, &head->startingMoney, &head->interestPercent, &head->startingHealth,
        &head->turnMilliseconds,
    };
    for (int32_t i = 0; i < recordSettingCount; ++i) {
        if (!readHeadNumber(reader, recordSettingNames[i], bounds[i][0], bounds[i][1], &value))
            return false;
        *targets[i] = static_cast<int32_t>(value);
        // Kept so finishReplaySetUp can point to the setting's own line.
        replay.settingLines[i] = reader.lineNumber;
    }
    head->seatCount = 0;
    // Seat lines continue until the first line that does not begin "seat ". That line is not
    // consumed here.
    while (true) {
        if (!reader.readLine()) {
            if (reader.error->empty())
                reader.fail("the record ends after its seats, without its end line: it is cut short");
            return false;
        }
        if (reader.line.rfind("seat ", 0) != 0)
            break;
        // Checked before readSeat so head->seats and replay.seatLines are never indexed past
        // maxPlayers.
        if (head->seatCount == maxPlayers)
            return reader.fail("more than " + std::to_string(maxPlayers) + " seats");
        if (!readSeat(reader, head))
            return false;
    }
    if (head->seatCount < 2)
        return reader.fail("a match has at least 2 seats; the record names "
                           + std::to_string(head->seatCount));
    return true;
}

// Frames may repeat but never go back. After an entry at frame 10, another at 10 passes and one at
// 9 fails. Only commands and charges count, because shot lines are not stored in entries.
bool readFrame(RecordReader& reader, const std::string& text, uint32_t* frame)
{
    uint64_t value = 0;
    if (!readWhole(text, std::numeric_limits<uint32_t>::max(), &value))
        return reader.fail("the frame must be a whole number from 0 to 4294967295");
    const uint32_t last = replay.entries.empty() ? 0 : replay.entries.back().frame;
    if (value < last)
        return reader.fail("frame " + std::to_string(value) + " comes after frame "
                           + std::to_string(last) + ": the entries are out of order");
    *frame = static_cast<uint32_t>(value);
    return true;
}

// Reads the line already in reader; sets ended at the end line.
bool readBodyLine(RecordReader& reader, const ReplayHeader& head, bool* ended)
{
    const std::string& line = reader.line;
    // Everything up to the first blank, or the whole line when it has none.
    const std::string word = line.substr(0, line.find(' '));
    if (word == "command") {
        std::vector<std::string> fields = splitFields(line, 2);
        StoredEntry entry{replayCommand, 0, 0, 0, {}};
        if (fields.size() < 2)
            return reader.fail("a command line is \"command FRAME TEXT\"");
        if (!readFrame(reader, fields[1], &entry.frame))
            return false;
        if (fields.size() > 2 && !unescapeRecordText(fields[2], &entry.text))
            return reader.fail("the command holds a character or escape that a record never has");
        // Keeps each stored text within replayTextLimit characters, the length nextReplayEntry
        // later copies along with its terminator.
        if (entry.text.size() > replayTextLimit)
            return reader.fail("the command is longer than " + std::to_string(replayTextLimit)
                               + " characters");
        if (replay.entries.size() == maxEntries)
            return reader.fail("more than " + std::to_string(maxEntries) + " commands and charges");
        replay.entries.push_back(std::move(entry));
        return true;
    }
    if (word == "charge") {
        std::vector<std::string> fields = splitFields(line);
        StoredEntry entry{replayCharge, 0, 0, 0, {}};
        if (fields.size() != 4)
            return reader.fail("a charge line is \"charge FRAME SEAT AMOUNT\"");
        if (!readFrame(reader, fields[1], &entry.frame))
            return false;
        int64_t value = 0;
        // The record counts seats from 1; the value is stored zero-based, so "charge 40 2 -500"
        // charges seat index 1.
        if (!readInt(fields[2], 1, head.seatCount, &value))
            return reader.fail("the seat must be a number from 1 to " + std::to_string(head.seatCount));
        entry.seat = static_cast<int32_t>(value - 1);
        // The lower bound is the negative of the int32 maximum, so the smallest int32 is refused.
        if (!readInt(fields[3], -std::numeric_limits<int32_t>::max(),
                     std::numeric_limits<int32_t>::max(), &value))
            return reader.fail("the amount must be a whole number that fits 32 bits");
        entry.amount = static_cast<int32_t>(value);
        if (replay.entries.size() == maxEntries)
            return reader.fail("more than " + std::to_string(maxEntries) + " commands and charges");
        replay.entries.push_back(std::move(entry));
        return true;
    }
    if (word == "shot") {
        std::vector<std::string> fields = splitFields(line);
        uint64_t number = 0;
        uint64_t hash = 0;
        if (fields.size() != 3)
            return reader.fail("a shot line is \"shot NUMBER HASH\"");
        // Shots are numbered consecutively from 1; shot N is kept at index N-1, where
        // checkReplayShot looks for it.
        if (!readWhole(fields[1], maxShots, &number) || number != replay.shotHashes.size() + 1)
            return reader.fail("expected shot " + std::to_string(replay.shotHashes.size() + 1));
        if (!readHash(fields[2], &hash))
            return reader.fail("the world hash must be 16 hex digits");
        replay.shotHashes.push_back(hash);
        return true;
    }
    // Played and standing lines exist only from version 3; in older records these words fall
    // through to the unknown-line failure at the end.
    if (word == "played" && head.version >= 3) {
        std::vector<std::string> fields = splitFields(line);
        uint64_t number = 0;
        if (fields.size() != 2 || !readWhole(fields[1], static_cast<uint64_t>(head.rounds), &number))
            return reader.fail("a played line is \"played ROUNDS\", at most the record's rounds");
        replay.playedRounds = static_cast<int32_t>(number);
        return true;
    }
    if (word == "standing" && head.version >= 3) {
        std::vector<std::string> fields = splitFields(line);
        int64_t values[3] = {};
        // Standings must come in seat order from 1, each within the seats the head declared.
        if (fields.size() != 4 || !readInt(fields[1], 1, head.seatCount, &values[0])
            || values[0] != static_cast<int64_t>(replay.standings.size()) + 1
            || !readInt(fields[2], std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max(), &values[1])
            || !readInt(fields[3], std::numeric_limits<int32_t>::min(),
                        std::numeric_limits<int32_t>::max(), &values[2]))
            return reader.fail("expected \"standing " + std::to_string(replay.standings.size() + 1)
                               + " MONEY POINTS\"");
        replay.standings.push_back({static_cast<int32_t>(values[1]), static_cast<int32_t>(values[2]),
                             reader.lineNumber});
        return true;
    }
    if (word == "end") {
        std::vector<std::string> fields = splitFields(line);
        uint64_t number = 0;
        if (fields.size() != 2 || !readWhole(fields[1], maxShots, &number))
            return reader.fail("the end line is \"end SHOTS\"");
        // The end line repeats the shot count as a check that no shot lines were lost.
        if (number != replay.shotHashes.size())
            return reader.fail("the end line counts " + std::to_string(number)
                               + " shots; the record holds " + std::to_string(replay.shotHashes.size()));
        // Standings are optional, but if any appear there must be one for every seat.
        if (!replay.standings.empty() && replay.standings.size() != static_cast<size_t>(head.seatCount))
            return reader.fail("the record has the standings of " + std::to_string(replay.standings.size())
                               + " of its " + std::to_string(head.seatCount) + " seats");
        *ended = true;
        return true;
    }
    // The quoted word is cut to 40 characters so that a long line does not flood the message.
    return reader.fail("\"" + word.substr(0, 40) + "\" is no line of a match record");
}

bool readRecord(RecordReader& reader, ReplayHeader* head)
{
    if (!readHead(reader, head))
        return false;
    // readHead stopped on the first line after the seats.
    bool ended = false;
    // The first pass handles the line readHead left behind, so no line is skipped between the head
    // and the body.
    do {
        if (!readBodyLine(reader, *head, &ended))
            return false;
        if (ended) {
            // Anything after the end line is refused. When the read fails instead, a long or
            // cut-off trailing line has already set the error, and the empty test turns that into
            // false.
            if (reader.readLine())
                return reader.fail("the record goes on after its end line");
            return reader.error->empty();
        }
    } while (reader.readLine());
    if (reader.error->empty())
        reader.fail("the record ends without its end line: it is cut short");
    return false;
}

// Prints the difference, flushes stderr and exits with replayDifferenceStatus. Callers reach their
// next line only when there was no difference.
[[noreturn]] void reportDifference(const std::string& what)
{
    std::fprintf(stderr, "sb: the replay differs from its record: %s\n", what.c_str());
    std::fflush(stderr);
    fatalExit(replayDifferenceStatus);
}

} // namespace

bool openReplay(const std::string& path, std::string* error)
{
    // Parsing fills the global replay directly, so it is cleared before any reading.
    resetReplay();
    error->clear();
    RecordReader reader;
    reader.path = path;
    reader.error = error;
    reader.file = std::fopen(path.c_str(), "rb");
    if (!reader.file) {
        *error = "cannot open " + path + ": " + std::strerror(errno);
        return false;
    }
    ReplayHeader head{};
    const bool read = readRecord(reader, &head);
    // Closed whether the read succeeded or failed, before the result is looked at.
    std::fclose(reader.file);
    if (!read) {
        // Discards the entries, hashes and line numbers read before the failure; active stays
        // false.
        resetReplay();
        return false;
    }
    // The header is committed only once the whole record has passed.
    replay.header = head;
    replay.replayPath = path;
    replay.active = true;
    return true;
}

bool replaying()
{
    return replay.active;
}

const ReplayHeader& replayHeader()
{
    return replay.header;
}

bool replayingNetworkMatch()
{
    // Records before version 2 never count as network matches, even when a seat is remote.
    if (!replay.active || replay.header.version < 2)
        return false;
    for (int32_t seat = 0; seat < replay.header.seatCount; ++seat)
        if (replay.header.seats[seat].type == playerRemote)
            return true;
    return false;
}

void applyReplaySettings()
{
    if (!replay.active)
        return;
    // Copies the recorded settings over the chosen ones. With nothing changed in between, the
    // comparison in finishReplaySetUp then finds every value equal.
    matchSettings.rounds = replay.header.rounds;
    matchSettings.startingMoney = replay.header.startingMoney;
    matchSettings.interestPercent = replay.header.interestPercent;
    matchSettings.startingHealth = replay.header.startingHealth;
    matchSettings.turnSeconds = replay.header.turnMilliseconds;
}

// Checks that the match about to start matches the record: settings, number of seats, each seat's
// type and name, then weapon digests. Every error names the record line. Not replaying always
// succeeds.
bool finishReplaySetUp(std::string* error)
{
    if (!replay.active)
        return true;
    const int32_t values[recordSettingCount] = {
        matchSettings.rounds, matchSettings.startingMoney, matchSettings.interestPercent, matchSettings.startingHealth, matchSettings.turnSeconds,
    };
    const int32_t recorded[recordSettingCount] = {
        replay.header.rounds, replay.header.startingMoney, replay.header.interestPercent, replay.header.startingHealth,
        replay.header.turnMilliseconds,
    };
    for (int32_t i = 0; i < recordSettingCount; ++i) {
        if (values[i] != recorded[i]) {
            *error = replay.replayPath + " line " + std::to_string(replay.settingLines[i]) + ": the record's "
                     + recordSettingNames[i] + " " + std::to_string(recorded[i])
                     + " cannot be used here (it is " + std::to_string(values[i]) + ")";
            return false;
        }
    }
    if (matchState.playerCount != replay.header.seatCount) {
        *error = replay.replayPath + " line " + std::to_string(replay.seatLines[0]) + ": the record has "
                 + std::to_string(replay.header.seatCount) + " seats, the replay "
                 + std::to_string(matchState.playerCount);
        return false;
    }
    for (int32_t index = 0; index < replay.header.seatCount; ++index) {
        const ReplaySeat& seat = replay.header.seats[index];
        const PlayerRecord& player = players[index];
        const std::string where = replay.replayPath + " line " + std::to_string(replay.seatLines[index]) + ": seat "
                                  + std::to_string(index + 1);
        if (player.type != seat.type || std::strncmp(player.name, seat.name, sizeof seat.name) != 0) {
            *error = where + " is not " + playerTypeName(seat.type) + " \"" + seat.name + "\"";
            return false;
        }
        const uint64_t digest = weaponDigest(index);
        if (digest != seat.weaponDigest) {
            *error = where + " played with other weapons (recorded digest "
                     + hex64(seat.weaponDigest) + ", here " + hex64(digest)
                     + "); give the weapon file of the match with --wep FILE";
            return false;
        }
    }
    // The recorded random state is installed only after every check has passed.
    matchState.randomState = replay.header.startRandom;
    return true;
}

// Hands out the next entry only when its frame is at or before the given one, one entry per call.
// With entries at frames 5, 5 and 8, calls at frame 5 return two entries, then nullptr, and the
// third entry waits for frame 8.
const ReplayEntry* nextReplayEntry(uint32_t frame)
{
    if (!replay.active || replay.nextEntry >= replay.entries.size() || replay.entries[replay.nextEntry].frame > frame)
        return nullptr;
    const StoredEntry& entry = replay.entries[replay.nextEntry++];
    replay.handedOut.kind = entry.kind;
    replay.handedOut.frame = entry.frame;
    replay.handedOut.seat = entry.seat;
    replay.handedOut.amount = entry.amount;
    std::memcpy(replay.handedOut.text, entry.text.c_str(), entry.text.size() + 1);
    // Points at the shared buffer, which the next call overwrites.
    return &replay.handedOut;
}

void applyReplayCharge(const ReplayEntry& entry)
{
    if (entry.kind != replayCharge || entry.seat < 0 || entry.seat >= maxPlayers)
        return;
    // Added in 64 bits and clamped to the int32 range, so 2147483000 plus 1000 stays at 2147483647
    // instead of wrapping.
    int64_t money = static_cast<int64_t>(players[entry.seat].money) + entry.amount;
    money = std::clamp<int64_t>(money, std::numeric_limits<int32_t>::min(),
                                std::numeric_limits<int32_t>::max());
    players[entry.seat].money = static_cast<int32_t>(money);
}

// When replaying, the computer player's own choice is only used in the difference message; the
// recorded command text replaces it.
const char* takeReplayCommand(const char* text)
{
    if (!replay.active)
        return text;
    // The next entry in order must be a command. A charge in its place, or a used-up record, ends
    // the program through reportDifference.
    if (replay.nextEntry >= replay.entries.size() || replay.entries[replay.nextEntry].kind != replayCommand)
        reportDifference(std::string("a computer player made \"") + text
                         + "\" where the record holds "
                         + (replay.nextEntry >= replay.entries.size() ? "nothing more" : "a charge"));
    // Points into the stored entries, which stay in place until resetReplay.
    return replay.entries[replay.nextEntry++].text.c_str();
}

void checkReplayShot(int32_t shotNumber)
{
    if (!replay.active)
        return;
    // Hashes with the record's version, so that older records are compared by their own rules.
    const uint64_t hash = worldHash(replay.header.version);
    if (shotNumber < 1 || static_cast<size_t>(shotNumber) > replay.shotHashes.size())
        reportDifference("shot " + std::to_string(shotNumber) + " is not in the record, which holds "
                         + std::to_string(replay.shotHashes.size()) + " shots (replayed " + hex64(hash)
                         + ")");
    const uint64_t recorded = replay.shotHashes[static_cast<size_t>(shotNumber) - 1];
    if (hash != recorded)
        reportDifference("shot " + std::to_string(shotNumber) + ": recorded " + hex64(recorded)
                         + ", replayed " + hex64(hash));
    // The highest number checked is kept, so checking an earlier shot again cannot lower it.
    replay.shotsChecked = std::max(replay.shotsChecked, shotNumber);
}

// True for a record cut short after it wrote its results, once the replay has used up all of it.
// Rounds 10 with "played 4", every entry handed out and every shot checked, gives true.
bool replayRanOutOfCutRecord()
{
    return replay.active && replay.playedRounds >= 0 && replay.playedRounds < replay.header.rounds && replay.nextEntry >= replay.entries.size()
           && static_cast<size_t>(replay.shotsChecked) >= replay.shotHashes.size();
}

void checkReplayEnd()
{
    // A viewer who quits a replay before its last round has seen all they wanted: what was
    // left of the record is no difference. A match cut short is checked where it was cut.
    if (!replay.active || (matchState.roundsPlayed < matchSettings.rounds && !replayRanOutOfCutRecord()))
        return;
    // All recorded commands and charges must have been taken.
    if (replay.nextEntry < replay.entries.size())
        reportDifference("the match ended with " + std::to_string(replay.entries.size() - replay.nextEntry)
                         + " recorded commands and charges not applied");
    if (static_cast<size_t>(replay.shotsChecked) < replay.shotHashes.size())
        reportDifference("the match ended after shot " + std::to_string(replay.shotsChecked)
                         + "; the record holds " + std::to_string(replay.shotHashes.size()) + " shots");
    // Only checked when the record wrote a played line; playedRounds stays -1 otherwise.
    if (replay.playedRounds >= 0 && replay.playedRounds != matchState.roundsPlayed)
        reportDifference("the match ended after round " + std::to_string(matchState.roundsPlayed)
                         + "; the record's after round " + std::to_string(replay.playedRounds));
    // Also bounded by maxPlayers because players has no more slots; readBodyLine already keeps
    // standings within the seats.
    for (size_t seat = 0; seat < replay.standings.size() && seat < static_cast<size_t>(maxPlayers); ++seat) {
        const RecordedStanding& recorded = replay.standings[seat];
        const PlayerRecord& player = players[seat];
        if (player.money != recorded.money || player.totalScore != recorded.points)
            reportDifference(replay.replayPath + " line " + std::to_string(recorded.lineNumber) + ": seat "
                             + std::to_string(seat + 1) + " ends with money "
                             + std::to_string(player.money) + " and " + std::to_string(player.totalScore)
                             + " points; the record's " + std::to_string(recorded.money) + " and "
                             + std::to_string(recorded.points));
    }
}

void resetReplay()
{
    // A fresh run: inactive, with playedRounds back at -1 and every list empty.
    replay = ReplayRun{};
}
