// Per-shot statistics (--stats FILE), for weapon designers: `sbtool tournament` sums them over
// many matches. One line per shot, its fields separated by tabs:
//
//   ROUND  SEAT  TYPE  WEAPON  NAME  OTHERS  SELF  DESTROYED  FRAMES
//
// ROUND counts from 1; SEAT is the shooter's seat (1 is the first); TYPE its player type as
// playerTypeName spells it; WEAPON the weapon's number in the list (1 to 50; 51 is a shot whose
// weapon matches no entry of the shooter's list); NAME the weapon's name as the list shows it;
// OTHERS the damage the shot did to other players' ships and SELF to the shooter's own, both
// after shields; DESTROYED the ships it destroyed, the shooter's own included; FRAMES the frames
// from its launch until it came to rest, which is what a watching player sits through. Files
// written before FRAMES was added have eight fields and read back with FRAMES 0. A line starting
// with '#' is a comment; the first line names the fields.
#include "game/match/match.h"

#include "game/match/recordlocal.h"
#include "game/weapons/weapontable.h"
#include "common/textnumbers.h"

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <limits>
#include <vector>

namespace {

constexpr const char* statsHeadLine =
    "# round\tseat\ttype\tweapon\tname\tdamage to others\tdamage to itself\tships destroyed\tframes";
constexpr int32_t statsFieldCount = 9;
constexpr int32_t statsFieldCountWithoutFrames = 8;
// The list line ends in a blank and the price's four columns; the name comes before them.
constexpr size_t listNameEnd = weaponLineLength - 5;

FILE* statsFile = nullptr;
std::string statsPath;
bool shotOpen = false;
StatsLine shot;
uint32_t shotLaunchFrame = 0;

void stopStats()
{
    if (statsFile)
        std::fclose(statsFile);
    statsFile = nullptr;
    statsPath.clear();
    shotOpen = false;
}

void writeStatsText(const std::string& text)
{
    if (!statsFile)
        return;
    if (std::fputs(text.c_str(), statsFile) < 0 || std::fputc('\n', statsFile) == EOF
        || std::fflush(statsFile) != 0) {
        std::fprintf(stderr, "sb: cannot write the statistics %s: %s; statistics stopped\n",
                     statsPath.c_str(), std::strerror(errno));
        stopStats();
    }
}

void writeOpenShot()
{
    if (!shotOpen)
        return;
    shotOpen = false;
    writeStatsText(std::to_string(shot.round) + "\t" + std::to_string(shot.seat + 1) + "\t"
                   + playerTypeName(shot.type) + "\t" + std::to_string(shot.weapon + 1) + "\t"
                   + shot.weaponName + "\t" + std::to_string(shot.damageToOthers) + "\t"
                   + std::to_string(shot.damageToSelf) + "\t" + std::to_string(shot.shipsDestroyed) + "\t"
                   + std::to_string(shot.frames));
}

bool readField(const std::string& text, int64_t lowest, int64_t highest, int64_t* value)
{
    return readNumberField(text, {lowest, highest, false, 18}, *value);
}

} // namespace

std::string weaponListName(int32_t seat, int32_t weaponIndex)
{
    if (seat < 0 || seat >= maxPlayers || weaponIndex < 0 || weaponIndex > remoteWeaponIndex)
        return "?";
    // The spare entry holds only the launch type and rows that came with the shot.
    if (weaponIndex == remoteWeaponIndex)
        return "remote shot";
    const WeaponEntry* entry = weaponEntry(seat, weaponIndex);
    const std::string line(entry->name, strnlen(entry->name, sizeof entry->name));
    size_t start = 0;
    while (start < line.size() && line[start] >= '0' && line[start] <= '9')
        ++start;
    while (start < line.size() && line[start] == ' ')
        ++start;
    std::string name = start < listNameEnd ? line.substr(start, listNameEnd - start) : "";
    while (!name.empty() && name.back() == ' ')
        name.pop_back();
    for (char& c : name) {
        if (c < 32 || c > 126)
            c = '?';
    }
    return name;
}

bool openStats(const std::string& path, std::string* error)
{
    stopStats();
    statsFile = std::fopen(path.c_str(), "w");
    if (!statsFile) {
        *error = "cannot create the statistics file " + path + ": " + std::strerror(errno);
        return false;
    }
    statsPath = path;
    writeStatsText(statsHeadLine);
    return statsFile != nullptr;
}

void statsShotStart(int32_t seat, int32_t weaponIndex)
{
    if (!statsFile)
        return;
    writeOpenShot();
    if (seat < 0 || seat >= maxPlayers || weaponIndex < 0 || weaponIndex > remoteWeaponIndex)
        return;
    weaponIndex = listedWeapon(seat, weaponIndex);
    shot = StatsLine{matchState.roundsPlayed + 1, seat, players[seat].type, weaponIndex,
                     weaponListName(seat, weaponIndex), 0, 0, 0, 0};
    shotLaunchFrame = frameCounters.frameCount;
    shotOpen = true;
}

void statsDamage(int32_t targetSeat, int32_t amount)
{
    if (!shotOpen || amount <= 0)
        return;
    if (targetSeat == shot.seat)
        shot.damageToSelf += amount;
    else
        shot.damageToOthers += amount;
}

void statsShipDestroyed()
{
    if (shotOpen)
        ++shot.shipsDestroyed;
}

void statsShotResolved()
{
    if (shotOpen)
        shot.frames = static_cast<int64_t>(frameCounters.frameCount - shotLaunchFrame);
}

void statsShotEnd()
{
    writeOpenShot();
}

void closeStats()
{
    writeOpenShot();
    stopStats();
}

bool readStatsLine(const std::string& line, StatsLine* parsed, std::string* error)
{
    error->clear();
    if (line.empty() || line[0] == '#')
        return false;
    std::vector<std::string> fields;
    size_t start = 0;
    while (fields.size() < statsFieldCount + 1) {
        const size_t tab = line.find('\t', start);
        fields.push_back(line.substr(start, tab == std::string::npos ? tab : tab - start));
        if (tab == std::string::npos)
            break;
        start = tab + 1;
    }
    if (fields.size() == statsFieldCountWithoutFrames)
        fields.push_back("0");
    if (fields.size() != statsFieldCount) {
        *error = "a statistics line has " + std::to_string(statsFieldCount)
                 + " fields separated by tabs (" + std::to_string(statsFieldCountWithoutFrames)
                 + " in files without frames)";
        return false;
    }
    // Totals far beyond any match, so that summing thousands of files cannot overflow.
    constexpr int64_t maxDamage = 1000000000;
    int64_t round = 0, seat = 0, weapon = 0, others = 0, self = 0, destroyed = 0, frames = 0;
    int32_t type = -1;
    for (int32_t candidate = playerHuman; candidate <= playerRemote; ++candidate) {
        if (fields[2] == playerTypeName(candidate))
            type = candidate;
    }
    if (!readField(fields[0], 1, std::numeric_limits<int32_t>::max(), &round)
        || !readField(fields[1], 1, maxPlayers, &seat) || type < 0
        || !readField(fields[3], 1, remoteWeaponIndex + 1, &weapon)
        || !readField(fields[5], 0, maxDamage, &others) || !readField(fields[6], 0, maxDamage, &self)
        || !readField(fields[7], 0, maxPlayers, &destroyed)
        || !readField(fields[8], 0, std::numeric_limits<uint32_t>::max(), &frames)) {
        *error = "a statistics field is out of range or no number";
        return false;
    }
    *parsed = StatsLine{static_cast<int32_t>(round), static_cast<int32_t>(seat - 1), type,
                        static_cast<int32_t>(weapon - 1), fields[4], others, self,
                        static_cast<int32_t>(destroyed), frames};
    return true;
}

void resetStats()
{
    stopStats();
    shot = StatsLine{};
    shotLaunchFrame = 0;
}
