// sbtool tournament's arguments, the reading of one match's output and statistics, and the
// tables that sum them up.
#include "tools/tournament.h"

#include "game/base/matchdata.h"
#include "game/weapons/weapontable.h"
#include "common/textnumbers.h"

#include <algorithm>
#include <cinttypes>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <sstream>

// The ranges and defaults quoted in this text repeat maxMatches, maxRounds, maxJobs and
// defaultTimeLimit below, and the 20 ms frame repeats secondsPerFrame, so a change to one of those
// constants needs the same change here.
const char* const tournamentUsage =
    "usage: sbtool tournament --matches N --players LIST [--rounds R] [--wep FILE] [--jobs J]\n"
    "                         [--time-limit SECONDS]\n"
    "  Plays N headless matches of computer players (seeds 1 to N) as separate sb processes,\n"
    "  the sb beside sbtool, J at a time, and prints the turns per round (mean, median and\n"
    "  longest, with its seed) and the shots until a round's first death, and the tables:\n"
    "  per seat the wins, the mean total points, the mean money spent on weapons and left\n"
    "  at the end, its shots, the share of them that hurt another ship and the mean damage\n"
    "  to others and to itself per shot; per weapon of the weapon file its price, the shots\n"
    "  fired, the mean damage to others and to the shooter per shot, the damage to others\n"
    "  per $100 of price, the ships destroyed, the Killer's shots with its damage to others\n"
    "  and to itself per shot, and its longest shot in seconds; per seat the shots of each\n"
    "  terrain tool (the weapons that harm nobody, and the diggers); and the longest shots\n"
    "  with their seeds.\n"
    "  --matches N       1 to 100000 matches\n"
    "  --players LIST    2 to 10 computer seats, comma-separated: dumb, average, smart or\n"
    "                    killer, each optionally TYPE:NAME; e.g. killer,killer,smart,average\n"
    "  --rounds R        rounds of each match, 1 to 10 (default: the game's own)\n"
    "  --wep FILE        the weapon file every seat plays with (default: default.wep)\n"
    "  --jobs J          matches at a time, 1 to 256 (default: the number of cores)\n"
    "  --time-limit S    stop a match still running after S seconds (default 1800)\n"
    "  Progress goes to standard error. A match that crashes, is stopped or is cut short is\n"
    "  counted and listed with its seed; the exit status is then 1.\n";

namespace {

constexpr int32_t maxMatches = 100000;
constexpr int32_t maxRounds = 10;
constexpr int32_t maxJobs = 256;
constexpr int32_t defaultTimeLimit = 1800;
// 604800 seconds, a week, is the largest --time-limit accepted.
constexpr int32_t maxTimeLimit = 7 * 24 * 3600;
// errorContext cuts a failure's context line to this many characters and appends "...", so the
// context adds at most 163 characters to a failure text.
constexpr size_t contextLength = 160;
// noteLongShot trims the longest-shot list to this many entries after each insertion.
constexpr size_t longShotsListed = 10;
constexpr double secondsPerFrame = 0.02;  // the game's pace, whatever the machine

// Writes value only when readNumberField accepts the text within lowest..highest, so a rejected
// value leaves the earlier value (such as the clamped default jobs) untouched; the range keeps the
// cast to int32_t lossless.
bool readCount(const std::string& text, int32_t lowest, int32_t highest, int32_t* value)
{
    int64_t number = 0;
    if (!readNumberField(text, {lowest, highest, false, 9}, number))
        return false;
    *value = static_cast<int32_t>(number);
    return true;
}

// std::getline splits on '\n' only: a trailing '\r' stays part of its line, a final newline adds
// no empty last line, and empty text gives no lines.
std::vector<std::string> splitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The line of a match's errors that best says what happened: its last own message or
// sanitizer summary, else its last line; cut to a readable length.
std::string errorContext(const std::string& errors)
{
    // The last line that starts with "sb: " or "SUMMARY: " wins, so a later message overrides an
    // earlier one.
    std::string found;
    for (const std::string& line : splitLines(errors)) {
        if (line.rfind("sb: ", 0) == 0 || line.rfind("SUMMARY: ", 0) == 0)
            found = line;
    }
    // Without such a line, trailing lines made only of spaces, tabs or '\r' are dropped and the
    // last remaining line is taken; errors that are all blank give an empty context.
    if (found.empty()) {
        std::vector<std::string> lines = splitLines(errors);
        while (!lines.empty() && lines.back().find_first_not_of(" \t\r") == std::string::npos)
            lines.pop_back();
        if (!lines.empty())
            found = lines.back();
    }
    if (found.size() > contextLength)
        found = found.substr(0, contextLength) + "...";
    return found;
}

std::string describeEnd(const ProcessEnd& end, int32_t timeLimitSeconds)
{
    // Checked before signalled, so a match killed at the time limit is reported as timed out
    // whatever else the process end says.
    if (end.timedOut)
        return "stopped after " + std::to_string(timeLimitSeconds) + " s, the time limit";
    if (end.signalled) {
        // strsignal may return null on some systems; the name in brackets is then left out.
        const char* name = strsignal(end.code);
        return "ended by signal " + std::to_string(end.code) + (name ? std::string(" (") + name + ")" : "");
    }
    // Exit status 3 gets its own text; any other non-zero status is a plain failure.
    if (end.code == 3)
        return "cut short at the frame limit (exit status 3)";
    if (end.code != 0)
        return "failed with exit status " + std::to_string(end.code);
    // An empty text means a clean exit and is what lets readMatchOutcome go on to read the output.
    return "";
}

std::string readOutput(const std::string& output, int32_t seatCount, MatchOutcome* outcome)
{
    bool standings = false;
    bool summary = false;
    // Every seat starts with seat number -1, so a seat the output never reports fails the check at
    // the end, where seat must equal its own index.
    outcome->seats.assign(static_cast<size_t>(seatCount), SeatResult{-1, "", 0, 0});
    for (const std::string& line : splitLines(output)) {
        SeatResult seat;
        long long turns = 0, shots = 0, frames = 0, wallMs = 0, rounds = 0;
        // The marker may appear anywhere in a line, and only its presence is checked: seat lines
        // are taken whether they come before it or after it.
        if (line.find("FINAL STANDINGS:") != std::string::npos) {
            standings = true;
        } else if (readSeatResultLine(line, &seat)) {
            // A seat number past seatCount stops reading at once; a later line for the same seat
            // overwrites an earlier one.
            if (seat.seat >= seatCount)
                return "printed results for seat " + std::to_string(seat.seat + 1) + " of "
                       + std::to_string(seatCount);
            outcome->seats[static_cast<size_t>(seat.seat)] = seat;
        } else if (std::sscanf(line.c_str(), "match: %lld rounds, %lld turns, %lld shots, %lld frames, %lld ms",
                               &rounds, &turns, &shots, &frames, &wallMs) == 5) {
            summary = true;
            outcome->rounds = rounds;
            outcome->turns = turns;
            outcome->shots = shots;
            outcome->frames = frames;
            outcome->wallMs = wallMs;
        }
    }
    // The checks run in a fixed order (standings, then each seat from the first, then the
    // summary), so a failure names the first thing missing.
    if (!standings)
        return "ended without its final standings";
    for (int32_t index = 0; index < seatCount; ++index) {
        if (outcome->seats[static_cast<size_t>(index)].seat != index)
            return "printed no results for seat " + std::to_string(index + 1);
    }
    if (!summary)
        return "printed no summary line";
    return "";
}

std::string readStats(const std::string& statsText, int32_t seatCount, MatchOutcome* outcome)
{
    int32_t lineNumber = 0;
    for (const std::string& line : splitLines(statsText)) {
        // Counts every line from 1, including lines that are not read as shots, so the number in
        // an error points at the right line of the file.
        ++lineNumber;
        StatsLine shot;
        std::string error;
        // A line that readStatsLine rejects without an error text is passed over; one that it
        // rejects with a text ends reading with that text.
        if (readStatsLine(line, &shot, &error)) {
            if (shot.seat >= seatCount)
                error = "seat " + std::to_string(shot.seat + 1) + " is not in the match";
            else
                outcome->shotLines.push_back(shot);
        }
        if (!error.empty())
            return "statistics line " + std::to_string(lineNumber) + ": " + error;
    }
    return "";
}

std::string fixed(double value, int width)
{
    char text[64];
    // One decimal, right-aligned to width; width 0 gives no padding, e.g. 7.3 at width 6 is "
    // 7.3" and 12.34 at width 0 is "12.3".
    std::snprintf(text, sizeof text, "%*.1f", width, value);
    return text;
}

std::string padded(const std::string& text, size_t width)
{
    // Never truncates: text longer than width shifts every later column of its row.
    return text.size() >= width ? text : text + std::string(width - text.size(), ' ');
}

std::string right(const std::string& text, size_t width)
{
    // Like padded but aligned right; it does not truncate either.
    return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

std::string number(int64_t value, int width)
{
    char text[32];
    std::snprintf(text, sizeof text, "%*" PRId64, width, value);
    return text;
}

// The mean, median and largest of values, sorted here; zeros when there are none.
struct Spread {
    double mean = 0;
    double median = 0;
    double largest = 0;
};

// Takes values by value, so sorting here leaves the tally's own vector in arrival order. E.g. {3,
// 1, 2, 10} sorts to {1, 2, 3, 10}: the mean is 4, the even count gives the median (2+3)/2 = 2.5,
// and the largest is 10.
Spread spreadOf(std::vector<double> values)
{
    Spread spread;
    if (values.empty())
        return spread;
    std::sort(values.begin(), values.end());
    const size_t count = values.size();
    double sum = 0;
    for (double value : values)
        sum += value;
    spread.mean = sum / count;
    spread.median = count % 2 ? values[count / 2] : (values[count / 2 - 1] + values[count / 2]) / 2;
    spread.largest = values.back();
    return spread;
}

// "Turns per round: mean M, median D, longest L." over every finished match, and the same of
// the shots until the first ship of a round was destroyed.
std::string roundLengths(const TournamentTally& tally)
{
    std::string text;
    // Each sentence appears only when there is something to summarize; with no rounds that had a
    // death, the second line is left out.
    if (!tally.turnsPerRound.empty()) {
        const Spread turns = spreadOf(tally.turnsPerRound);
        text += "Turns per round (a match's turns over its rounds): mean " + fixed(turns.mean, 0)
                + ", median " + fixed(turns.median, 0) + ", longest " + fixed(turns.largest, 0)
                + " (seed " + std::to_string(tally.longestSeed) + ").\n";
    }
    if (!tally.shotsToFirstDeath.empty()) {
        const Spread shots = spreadOf(tally.shotsToFirstDeath);
        text += "Shots until a round's first death: mean " + fixed(shots.mean, 0) + ", median "
                + fixed(shots.median, 0) + ", longest " + fixed(shots.largest, 0) + ".\n";
    }
    return text;
}

void addShot(const StatsLine& shot, ShotTally* tally)
{
    ++tally->fired;
    // A shot counts as a hit when it did any damage to others; the bool adds 0 or 1.
    tally->hits += shot.damageToOthers > 0;
    tally->damageToOthers += shot.damageToOthers;
    tally->damageToSelf += shot.damageToSelf;
    tally->shipsDestroyed += shot.shipsDestroyed;
}

// Per shot, or 0 without shots.
double perShot(int64_t amount, const ShotTally& shots)
{
    return shots.fired ? static_cast<double>(amount) / static_cast<double>(shots.fired) : 0.0;
}

// What a shot of the weapon does to others for each $100 it costs; free weapons have no such
// measure.
std::string valueForMoney(const WeaponTally& weapon, int32_t price, int width)
{
    // A weapon with a price of zero or less, or one never fired, shows a right-aligned "-". E.g. a
    // price of 2000 with 40 damage per shot gives 100 * 40 / 2000 = 2.0.
    if (price <= 0 || weapon.fired == 0)
        return right("-", static_cast<size_t>(width));
    return fixed(100.0 * perShot(weapon.damageToOthers, weapon) / price, width);
}

// Keeps the few longest shots, longest first. Matches end in any order, so ties go by seed,
// weapon and shooter: the same tournament lists the same shots.
void noteLongShot(const LongShot& shot, TournamentTally* tally)
{
    // A strict ordering with frames descending, then seed, weapon and shooter type ascending, so
    // the list's order does not depend on the order in which matches arrive.
    auto longer = [](const LongShot& a, const LongShot& b) {
        if (a.frames != b.frames)
            return a.frames > b.frames;
        if (a.seed != b.seed)
            return a.seed < b.seed;
        if (a.weapon != b.weapon)
            return a.weapon < b.weapon;
        return a.type < b.type;
    };
    std::vector<LongShot>& listed = tally->longestShots;
    // upper_bound keeps the list sorted by that ordering; once it holds more than longShotsListed
    // entries, pop_back drops the entry that sorts last.
    listed.insert(std::upper_bound(listed.begin(), listed.end(), shot, longer), shot);
    if (listed.size() > longShotsListed)
        listed.pop_back();
}

std::string seconds(int64_t frames, int width)
{
    // Frames times 0.02 s, e.g. 150 frames gives 3.0 seconds.
    return fixed(static_cast<double>(frames) * secondsPerFrame, width);
}

std::string weaponName(const std::vector<TournamentWeapon>& weapons, int32_t index)
{
    // An index outside the weapon file's list falls back to weaponListName; a negative index, once
    // cast to size_t, lands there too.
    return static_cast<size_t>(index) < weapons.size() ? weapons[static_cast<size_t>(index)].name
                                                       : weaponListName(0, index);
}

// What a seat spent on the weapons it fired, at the prices of the weapon file.
int64_t moneySpent(const SeatTally& seat, const std::vector<TournamentWeapon>& weapons)
{
    // Counts each shot fired at its weapon's price in the file, up to the shorter of the two
    // lists. E.g. 3 shots of a $500 weapon and 2 of a $1000 weapon come to 3500.
    int64_t spent = 0;
    for (size_t index = 0; index < seat.firedByWeapon.size() && index < weapons.size(); ++index)
        spent += seat.firedByWeapon[index] * weapons[index].price;
    return spent;
}

// Per terrain tool, the shots each seat fired of it.
std::string terrainToolTable(const TournamentOptions& options, const TournamentTally& tally,
                             const std::vector<TournamentWeapon>& weapons)
{
    std::string text = "\nTerrain tools fired, per seat:\n" + right("#", 4) + "  " + padded("weapon", 16);
    for (size_t index = 0; index < tally.seats.size(); ++index) {
        // A seat beyond the parsed seat list is named as type -1.
        const int32_t type = index < options.seats.size() ? options.seats[index].type : -1;
        text += right(std::to_string(index + 1) + " " + playerTypeName(type), 11);
    }
    text += "\n";
    // Only weapons marked terrainTool get a row, numbered from 1 like the weapon table; a seat
    // that never fired a weapon shows 0 for it.
    for (size_t weapon = 0; weapon < weapons.size(); ++weapon) {
        if (!weapons[weapon].terrainTool)
            continue;
        text += number(static_cast<int64_t>(weapon) + 1, 4) + "  " + padded(weapons[weapon].name, 16);
        for (const SeatTally& seat : tally.seats)
            text += number(weapon < seat.firedByWeapon.size() ? seat.firedByWeapon[weapon] : 0, 11);
        text += "\n";
    }
    return text;
}

std::string longShotList(const TournamentTally& tally, const std::vector<TournamentWeapon>& weapons)
{
    // The header states 20 ms a frame, the value of secondsPerFrame used by seconds().
    std::string text = "\nLongest shots, at 20 ms a frame:\n" + right("frames", 8)
                       + right("seconds", 9) + "  " + padded("weapon", 16) + padded("shooter", 9)
                       + "seed\n";
    for (const LongShot& shot : tally.longestShots)
        text += number(shot.frames, 8) + seconds(shot.frames, 9) + "  "
                + padded(weaponName(weapons, shot.weapon), 16) + padded(playerTypeName(shot.type), 9)
                + std::to_string(shot.seed) + "\n";
    return text;
}

} // namespace

bool parseTournamentOptions(int argc, char** argv, int32_t defaultJobs,
                            TournamentOptions* options, std::string* error)
{
    *options = TournamentOptions();
    // Clamps the default jobs to 1..maxJobs, e.g. 0 becomes 1 and 512 becomes 256; an explicit
    // --jobs replaces it.
    options->jobs = defaultJobs < 1 ? 1 : defaultJobs > maxJobs ? maxJobs : defaultJobs;
    options->timeLimitSeconds = defaultTimeLimit;
    // Every element of argv, from index 0 on, is read as an option followed by its value, so argv
    // must begin at the first option; a repeated option is read again, and its later value takes
    // effect.
    for (int i = 0; i < argc; ++i) {
        const std::string option = argv[i];
        const bool known = option == "--matches" || option == "--players" || option == "--rounds"
                           || option == "--wep" || option == "--jobs" || option == "--time-limit";
        if (!known) {
            *error = "unknown option '" + option + "'";
            return false;
        }
        // A missing or empty value is refused before the value is consumed by ++i.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            *error = option + " needs a value";
            return false;
        }
        const std::string value = argv[++i];
        if (option == "--matches" && !readCount(value, 1, maxMatches, &options->matches)) {
            *error = "--matches needs a whole number from 1 to " + std::to_string(maxMatches)
                     + ", not '" + value + "'";
            return false;
        }
        if (option == "--rounds" && !readCount(value, 1, maxRounds, &options->rounds)) {
            *error = "--rounds needs a whole number from 1 to " + std::to_string(maxRounds)
                     + ", not '" + value + "'";
            return false;
        }
        if (option == "--jobs" && !readCount(value, 1, maxJobs, &options->jobs)) {
            *error = "--jobs needs a whole number from 1 to " + std::to_string(maxJobs) + ", not '"
                     + value + "'";
            return false;
        }
        if (option == "--time-limit"
            && !readCount(value, 1, maxTimeLimit, &options->timeLimitSeconds)) {
            *error = "--time-limit needs a number of seconds from 1 to "
                     + std::to_string(maxTimeLimit) + ", not '" + value + "'";
            return false;
        }
        if (option == "--wep")
            options->weaponFile = value;
        if (option == "--players") {
            options->players = value;
            // The error set by parseSeatList is kept and given the option's name as a prefix.
            if (!parseSeatList(value, &options->seats, error)) {
                *error = "--players: " + *error;
                return false;
            }
            for (const SeatRequest& seat : options->seats) {
                // Human seats are refused because matches run with computer players only.
                if (seat.type == playerHuman) {
                    *error = "--players: a tournament has nobody to play a human seat; use dumb, "
                             "average, smart or killer";
                    return false;
                }
            }
        }
    }
    // The required options are checked after the loop, so options may come in any order; rounds
    // left at 0 means the game's own number of rounds.
    if (options->matches == 0) {
        *error = "--matches is required";
        return false;
    }
    if (options->seats.empty()) {
        *error = "--players is required";
        return false;
    }
    return true;
}

void readMatchOutcome(const ProcessEnd& end, int32_t timeLimitSeconds, const std::string& output,
                      const std::string& errors, const std::string& statsText,
                      int32_t seatCount, MatchOutcome* outcome)
{
    // The process end is checked first, then the standard output, then the statistics; the first
    // step that gives a failure text stops the chain.
    outcome->failure = describeEnd(end, timeLimitSeconds);
    if (outcome->failure.empty())
        outcome->failure = readOutput(output, seatCount, outcome);
    if (outcome->failure.empty())
        outcome->failure = readStats(statsText, seatCount, outcome);
    if (outcome->failure.empty())
        return;
    // A failed outcome keeps no partial seats or shots, so the failures list carries only its
    // seed, figures and failure text.
    outcome->seats.clear();
    outcome->shotLines.clear();
    const std::string context = errorContext(errors);
    if (!context.empty())
        outcome->failure += ": " + context;
}

void addMatchOutcome(const MatchOutcome& outcome, TournamentTally* tally)
{
    // Failed matches are stored whole for the report's list and add nothing to the sums.
    if (!outcome.failure.empty()) {
        tally->failures.push_back(outcome);
        return;
    }
    ++tally->finished;
    // The seat tallies grow to the largest seat count seen and never shrink.
    if (tally->seats.size() < outcome.seats.size())
        tally->seats.resize(outcome.seats.size());
    size_t winner = 0;
    for (size_t index = 0; index < outcome.seats.size(); ++index) {
        const SeatResult& seat = outcome.seats[index];
        tally->seats[index].points += seat.points;
        tally->seats[index].money += seat.money;
        // Only a strictly higher score takes the lead, so the earlier seat wins a tie, e.g. points
        // {5, 7, 7} give the win to seat index 1.
        if (seat.points > outcome.seats[winner].points)
            winner = index;
    }
    if (!outcome.seats.empty())
        ++tally->seats[winner].wins;
    // Resizing to the same size on later calls keeps the sums already collected.
    tally->weapons.resize(remoteWeaponIndex + 1);
    int32_t round = 0;
    int64_t shotsInRound = 0;
    bool deathSeen = false;
    for (const StatsLine& shot : outcome.shotLines) {
        WeaponTally& weapon = tally->weapons[static_cast<size_t>(shot.weapon)];
        addShot(shot, &weapon);
        if (shot.type == playerKiller)
            addShot(shot, &weapon.byKiller);
        weapon.longestFrames = std::max(weapon.longestFrames, shot.frames);
        noteLongShot(LongShot{shot.frames, shot.weapon, shot.type, outcome.seed}, tally);
        // Shots from a seat beyond the seat tallies still count for their weapon and the long-shot
        // list, but not for any seat.
        if (static_cast<size_t>(shot.seat) < tally->seats.size()) {
            SeatTally& seat = tally->seats[static_cast<size_t>(shot.seat)];
            addShot(shot, &seat.shots);
            seat.firedByWeapon.resize(remoteWeaponIndex + 1);
            ++seat.firedByWeapon[static_cast<size_t>(shot.weapon)];
        }
        // A change of round number starts a new count, which relies on the shots arriving grouped
        // by round in order. E.g. in a round whose shots go miss, miss, kill, kill, 3 is recorded
        // once; the second kill is ignored.
        if (shot.round != round) {
            round = shot.round;
            shotsInRound = 0;
            deathSeen = false;
        }
        ++shotsInRound;
        if (shot.shipsDestroyed > 0 && !deathSeen) {
            deathSeen = true;
            tally->shotsToFirstDeath.push_back(static_cast<double>(shotsInRound));
        }
    }
    // Matches that report no rounds are left out of the turns per round, which also avoids
    // dividing by zero.
    if (outcome.rounds > 0) {
        const double turns = static_cast<double>(outcome.turns) / outcome.rounds;
        // The seed changes only when a match beats every earlier one, so on a tie the match added
        // first keeps it.
        if (tally->turnsPerRound.empty()
            || turns > *std::max_element(tally->turnsPerRound.begin(), tally->turnsPerRound.end()))
            tally->longestSeed = outcome.seed;
        tally->turnsPerRound.push_back(turns);
    }
    // These sums come from each match's summary line, not from its statistics lines.
    tally->turns += outcome.turns;
    tally->shots += outcome.shots;
    tally->frames += outcome.frames;
    tally->wallMs += outcome.wallMs;
}

std::string formatTournament(const TournamentOptions& options, const TournamentTally& tally,
                             const std::vector<TournamentWeapon>& weapons,
                             const std::string& weaponFileName)
{
    std::string text = std::to_string(options.matches) + " matches of " + options.players + ", "
                       + (options.rounds ? std::to_string(options.rounds) + " rounds each"
                                         : std::string("the game's number of rounds"))
                       + ": " + std::to_string(tally.finished) + " finished, "
                       + std::to_string(tally.failures.size()) + " failed\n";
    for (const MatchOutcome& failed : tally.failures)
        text += "  seed " + std::to_string(failed.seed) + ": " + failed.failure + "\n";
    // Returning here keeps the averages below from dividing by zero.
    if (tally.finished == 0)
        return text + "No match finished, so there is nothing to sum up.\n";

    // Held as a double so that every average below is a real division, not an integer one.
    const double finished = tally.finished;
    text += "Each match took on average " + fixed(tally.turns / finished, 0) + " turns, "
            + fixed(tally.shots / finished, 0) + " shots, "
            + std::to_string(std::llround(tally.frames / finished)) + " frames and "
            + std::to_string(std::llround(tally.wallMs / finished)) + " ms.\n"
            + roundLengths(tally) + "\n";

    // The header widths match the field widths of each row below; a change to one needs the same
    // change to the other.
    text += right("seat", 4) + "  " + padded("type", 8) + right("wins", 6) + right("mean points", 13)
            + right("mean spent", 12) + right("mean money", 13) + right("shots", 7) + right("hit %", 7)
            + right("others/shot", 13) + right("self/shot", 11) + "\n";
    for (size_t index = 0; index < tally.seats.size(); ++index) {
        const SeatTally& seat = tally.seats[index];
        const int32_t type = index < options.seats.size() ? options.seats[index].type : -1;
        text += number(static_cast<int64_t>(index) + 1, 4) + "  " + padded(playerTypeName(type), 8)
                + number(seat.wins, 6) + fixed(seat.points / finished, 13)
                + fixed(static_cast<double>(moneySpent(seat, weapons)) / finished, 12)
                + fixed(seat.money / finished, 13) + number(seat.shots.fired, 7)
                + fixed(100.0 * perShot(seat.shots.hits, seat.shots), 7)
                + fixed(perShot(seat.shots.damageToOthers, seat.shots), 13)
                + fixed(perShot(seat.shots.damageToSelf, seat.shots), 11) + "\n";
    }

    // The total counts the shots in the weapon tallies, read from the statistics lines, not the
    // summary lines behind tally.shots.
    int64_t shots = 0;
    for (const WeaponTally& weapon : tally.weapons)
        shots += weapon.fired;
    text += "\nWeapons of " + weaponFileName + ", " + std::to_string(shots) + " shots:\n";
    text += right("#", 4) + "  " + padded("weapon", 16) + right("price", 6) + right("fired", 7)
            + right("others/shot", 13) + right("self/shot", 11) + right("others/$100", 13)
            + right("destroyed", 11) + right("killer shots", 14)
            + right("to others", 11) + right("to self", 9) + right("longest s", 11) + "\n";
    // Rows cover the weapon file and every weapon that was tallied; a tallied index past the file
    // is shown only if it was fired.
    const size_t rows = std::max(weapons.size(), tally.weapons.size());
    for (size_t index = 0; index < rows; ++index) {
        // Copied so that a row beyond the tallies can use a zeroed default.
        const WeaponTally weapon = index < tally.weapons.size() ? tally.weapons[index] : WeaponTally{};
        if (index >= weapons.size() && weapon.fired == 0)
            continue;
        const std::string name = weaponName(weapons, static_cast<int32_t>(index));
        // A weapon outside the file gets price 0, so its value-for-money column shows "-".
        const int32_t price = index < weapons.size() ? weapons[index].price : 0;
        const ShotTally& killer = weapon.byKiller;
        text += number(static_cast<int64_t>(index) + 1, 4) + "  " + padded(name, 16)
                + number(price, 6) + number(weapon.fired, 7)
                + fixed(perShot(weapon.damageToOthers, weapon), 13)
                + fixed(perShot(weapon.damageToSelf, weapon), 11) + valueForMoney(weapon, price, 13)
                + number(weapon.shipsDestroyed, 11) + number(killer.fired, 14)
                + fixed(perShot(killer.damageToOthers, killer), 11)
                + fixed(perShot(killer.damageToSelf, killer), 9)
                + seconds(weapon.longestFrames, 11) + "\n";
    }
    // The terrain tools table and the longest-shot list always follow the two main tables.
    return text + terrainToolTable(options, tally, weapons) + longShotList(tally, weapons);
}
