// The start and end of a match's records, and the lines a match prints when it ends: one per
// seat with its money and points, then the summary. `sbtool tournament` reads them back.
#include "game/match/match.h"

#include "game/match/recordlocal.h"
#include "common/textnumbers.h"

#include <chrono>
#include <cstdio>
#include <cstring>

namespace {

// Wall-clock time only measures the run, from the program's start; nothing of the match reads it.
std::chrono::steady_clock::time_point runStart = std::chrono::steady_clock::now();

constexpr const char* seatLinePrefix = "seat ";
constexpr const char* moneyMark = ": money ";
constexpr const char* pointsMark = ", points ";

bool readNumber(const std::string& text, int64_t* value)
{
    return readNumberField(text, {INT64_MIN, INT64_MAX, true, 12}, *value);
}

} // namespace

void reportMatchEnd(const MatchTally& tally)
{
    recordStandings();
    closeRecord();
    closeStats();
    checkReplayEnd();
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat) {
        const PlayerRecord& player = players[seat];
        // A name from the network may hold anything; one seat must stay one line.
        std::string name(player.name, strnlen(player.name, sizeof player.name));
        for (char& c : name) {
            if (static_cast<unsigned char>(c) < 32)
                c = '?';
        }
        std::printf("%s%d %s%s%d%s%d\n", seatLinePrefix, seat + 1, name.c_str(), moneyMark,
                    player.money, pointsMark, player.totalScore);
    }
    const auto wallMs = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - runStart);
    std::printf("match: %d rounds, %d turns, %d shots, %u frames, %lld ms\n", matchState.roundsPlayed,
                tally.turns, tally.shots, tally.frames, static_cast<long long>(wallMs.count()));
    std::fflush(stdout);
}

bool readSeatResultLine(const std::string& line, SeatResult* parsed)
{
    if (line.rfind(seatLinePrefix, 0) != 0)
        return false;
    // The name may hold anything, so the marks are looked for from the end.
    const size_t points = line.rfind(pointsMark);
    const size_t money = points == std::string::npos ? points : line.rfind(moneyMark, points);
    const size_t prefix = std::strlen(seatLinePrefix);
    const size_t blank = line.find(' ', prefix);
    if (money == std::string::npos || blank == std::string::npos || blank > money)
        return false;
    int64_t seat = 0;
    SeatResult result;
    const size_t moneyStart = money + std::strlen(moneyMark);
    if (!readNumber(line.substr(prefix, blank - prefix), &seat) || seat < 1 || seat > maxPlayers
        || !readNumber(line.substr(moneyStart, points - moneyStart), &result.money)
        || !readNumber(line.substr(points + std::strlen(pointsMark)), &result.points))
        return false;
    result.seat = static_cast<int32_t>(seat - 1);
    result.name = line.substr(blank + 1, money - blank - 1);
    *parsed = result;
    return true;
}

void resetMatchRecording()
{
    resetRecordWriter();
    resetReplay();
    resetStats();
    runStart = std::chrono::steady_clock::now();
}
