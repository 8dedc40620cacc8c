// The records folder: every match is recorded into the settings folder's "records", under a
// name made of its start's date and time and its players, and only the newest are kept. The
// main window lists them from here, reading no more of each than its head and its last lines.
#include "game/match/match.h"

#include "game/match/recordlocal.h"
#include "platform/paths.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;


namespace {

constexpr const char* recordsFolderName = "records";
constexpr const char* recordExtension = ".rec";
// "YYYY-MM-DD_HHMMSS_"
constexpr size_t stampLength = 18;
constexpr size_t nameCharacters = 16;        // of each player in the file name
constexpr size_t playersCharacters = 100;    // of all the players together
constexpr int32_t sameNameTries = 100;       // matches that start in one second with one cast
constexpr size_t summaryLineLimit = 4096;
// The results stand in the last lines of a record; a seat line longer than a record writes
// cannot push them out of this much.
constexpr long summaryTailBytes = 4096;

// Letters and digits stay; every other run of characters becomes one hyphen. A name from the
// network can so never reach out of the folder, hide a file or run on without end.
std::string safeNamePart(const std::string& name)
{
    std::string safe;
    for (const char c : name) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (kept)
            safe += c;
        else if (!safe.empty() && safe.back() != '-')
            safe += '-';
        if (safe.size() >= nameCharacters)
            break;
    }
    while (!safe.empty() && safe.back() == '-')
        safe.pop_back();
    return safe.empty() ? "player" : safe;
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

std::string twoDigits(int value)
{
    return std::string(1, static_cast<char>('0' + value / 10 % 10))
           + static_cast<char>('0' + value % 10);
}

// Reads one line of at most summaryLineLimit characters; false at the end of the file.
bool readSummaryLine(FILE* file, std::string* line)
{
    line->clear();
    int c = std::getc(file);
    if (c == EOF)
        return false;
    while (c != '\n' && c != EOF) {
        if (line->size() < summaryLineLimit)
            *line += static_cast<char>(c);
        c = std::getc(file);
    }
    return true;
}

bool readSmallNumber(const std::string& text, int64_t* value)
{
    const bool negative = !text.empty() && text[0] == '-';
    const std::string digits = negative ? text.substr(1) : text;
    if (digits.empty() || digits.size() > 10 || !std::all_of(digits.begin(), digits.end(), isDigit))
        return false;
    const int64_t number = std::stoll(digits);
    *value = negative ? -number : number;
    return true;
}

// "word VALUE" with a number for a value.
bool numberAfter(const std::string& line, const char* word, int64_t* value)
{
    const size_t length = std::strlen(word);
    return line.size() > length && line.compare(0, length, word) == 0 && line[length] == ' '
           && readSmallNumber(line.substr(length + 1), value);
}

// The record's format version, or 0 when it is none.
int32_t readSummaryHead(FILE* file, RecordSummary* summary)
{
    std::string line;
    int64_t version = 0;
    if (!readSummaryLine(file, &line) || line.rfind(recordFormatName, 0) != 0
        || !readSmallNumber(line.substr(std::strlen(recordFormatName)), &version))
        return 0;
    int64_t value = 0;
    while (readSummaryLine(file, &line)) {
        if (numberAfter(line, "rounds", &value)) {
            summary->rounds = static_cast<int32_t>(value);
            continue;
        }
        if (line.rfind("seat ", 0) != 0) {
            if (!summary->players.empty())
                break;
            continue;
        }
        // "seat K TYPE DIGEST NAME"
        size_t field = 0;
        for (int32_t blanks = 0; blanks < 4 && field != std::string::npos; ++blanks)
            field = line.find(' ', field + 1);
        std::string name;
        if (field == std::string::npos || !unescapeRecordText(line.substr(field + 1), &name))
            name.clear();
        if (summary->players.size() < static_cast<size_t>(maxPlayers))
            summary->players.push_back(name);
    }
    summary->readable = summary->players.size() >= 2;
    return static_cast<int32_t>(version);
}

// A record of version 3 that ends without its results was stopped (by --max-frames, say)
// where its replay could not follow: it counts as cut short.
void readSummaryTail(FILE* file, int32_t version, RecordSummary* summary)
{
    if (std::fseek(file, 0, SEEK_END) != 0)
        return;
    const long size = std::ftell(file);
    if (size < 0 || std::fseek(file, std::max(0L, size - summaryTailBytes), SEEK_SET) != 0)
        return;
    std::string line;
    std::vector<int64_t> points(summary->players.size(), 0);
    bool standings = false;
    int64_t value = 0;
    while (readSummaryLine(file, &line)) {
        if (numberAfter(line, "played", &value)) {
            summary->roundsPlayed = static_cast<int32_t>(value);
        } else if (numberAfter(line, "end", &value)) {
            summary->finished = true;
        } else if (line.rfind("standing ", 0) == 0) {
            // "standing K MONEY POINTS"
            const size_t seatEnd = line.find(' ', 9);
            const size_t moneyEnd = seatEnd == std::string::npos ? seatEnd : line.find(' ', seatEnd + 1);
            int64_t seat = 0;
            int64_t seatPoints = 0;
            if (moneyEnd == std::string::npos || !readSmallNumber(line.substr(9, seatEnd - 9), &seat)
                || seat < 1 || seat > static_cast<int64_t>(points.size())
                || !readSmallNumber(line.substr(moneyEnd + 1), &seatPoints))
                continue;
            points[static_cast<size_t>(seat - 1)] = seatPoints;
            standings = true;
        }
    }
    if (version >= 3 && !standings)
        summary->finished = false;
    if (!standings || !summary->finished)
        return;
    const auto best = std::max_element(points.begin(), points.end());
    if (std::count(points.begin(), points.end(), *best) == 1)
        summary->winner = static_cast<int32_t>(best - points.begin());
}

} // namespace

std::string recordsFolderPath()
{
    return settingsFolder() + "/" + recordsFolderName;
}

std::string recordFileName(const std::tm& start, const std::vector<std::string>& players)
{
    std::string name = std::to_string(1900 + std::clamp(start.tm_year, 0, 8099)) + "-"
                       + twoDigits(start.tm_mon + 1) + "-" + twoDigits(start.tm_mday) + "_"
                       + twoDigits(start.tm_hour) + twoDigits(start.tm_min)
                       + twoDigits(start.tm_sec) + "_";
    std::string cast;
    for (const std::string& player : players) {
        const std::string part = safeNamePart(player);
        if (cast.size() + part.size() + 1 > playersCharacters)
            break;
        cast += (cast.empty() ? "" : "_") + part;
    }
    return name + (cast.empty() ? "match" : cast) + recordExtension;
}

bool isRecordFileName(const std::string& name)
{
    const size_t extension = std::strlen(recordExtension);
    if (name.size() <= stampLength + extension
        || name.compare(name.size() - extension, extension, recordExtension) != 0)
        return false;
    for (size_t i = 0; i < stampLength; ++i) {
        const char expected = "0000-00-00_000000_"[i];
        if (expected == '0' ? !isDigit(name[i]) : name[i] != expected)
            return false;
    }
    return std::all_of(name.begin() + stampLength, name.end() - static_cast<long>(extension),
                       [](char c) {
                           return isDigit(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z')
                                  || c == '-' || c == '_';
                       });
}

FILE* createRecordInFolder(const std::string& folder, const std::string& fileName,
                           std::string* path, std::string* error)
{
    std::error_code ignored;
    fs::create_directories(folder, ignored);
    const std::string stem = fileName.substr(0, fileName.size() - std::strlen(recordExtension));
    for (int32_t attempt = 1; attempt <= sameNameTries; ++attempt) {
        *path = folder + "/" + (attempt == 1 ? fileName
                                             : stem + "_" + std::to_string(attempt) + recordExtension);
        // "x": another match that started in the same second keeps its file.
        if (FILE* file = std::fopen(path->c_str(), "wx"))
            return file;
        if (errno != EEXIST)
            break;
    }
    *error = "cannot create a match record in " + folder + ": " + std::strerror(errno);
    return nullptr;
}

std::vector<std::string> listRecordFiles(const std::string& folder)
{
    std::vector<std::string> names;
    std::error_code error;
    for (fs::directory_iterator entry(folder, error), end; !error && entry != end;
         entry.increment(error)) {
        const std::string name = entry->path().filename().string();
        if (isRecordFileName(name) && entry->is_regular_file(error))
            names.push_back(name);
    }
    // The names begin with the date and time, so the newest sort last.
    std::sort(names.begin(), names.end(), std::greater<>());
    return names;
}

void pruneRecords(const std::string& folder, int32_t keep)
{
    if (keep <= 0)
        return;
    const std::vector<std::string> names = listRecordFiles(folder);
    std::error_code ignored;
    for (size_t i = static_cast<size_t>(keep); i < names.size(); ++i)
        fs::remove(folder + "/" + names[i], ignored);
}

RecordSummary summariseRecord(const std::string& path)
{
    RecordSummary summary;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file)
        return summary;
    const int32_t version = readSummaryHead(file, &summary);
    if (summary.readable)
        readSummaryTail(file, version, &summary);
    std::fclose(file);
    return summary;
}
