// sbtool tournament: many headless matches of computer players, summed up for weapon designers.
// The arguments, what one match's output and statistics say, and the two tables are here;
// running the matches is tools/tournament.cpp.
#pragma once

#include "game/match/match.h"
#include "game/shell/commandline.h"

#include <cstdint>
#include <string>
#include <vector>

struct TournamentOptions {
    int32_t matches = 0;
    std::string players;             // the --players list as given, passed on to sb
    std::vector<SeatRequest> seats;
    int32_t rounds = 0;              // 0: the game's own default
    std::string weaponFile;          // empty: the data folder's default.wep
    int32_t jobs = 0;                // matches at a time
    int32_t timeLimitSeconds = 0;    // wall-clock limit of one match
};

extern const char* const tournamentUsage;

// False with error for a bad or missing argument. jobs defaults to defaultJobs.
bool parseTournamentOptions(int argc, char** argv, int32_t defaultJobs,
                            TournamentOptions* options, std::string* error);

// What one match (one seed) came to.
struct MatchOutcome {
    uint32_t seed = 0;
    std::string failure;             // empty for a match that finished
    std::vector<SeatResult> seats;   // by seat index
    int64_t rounds = 0;
    int64_t turns = 0;
    int64_t shots = 0;
    int64_t frames = 0;
    int64_t wallMs = 0;
    std::vector<StatsLine> shotLines;
};

// How the process ended, as waitpid reports it, or killed at the time limit.
struct ProcessEnd {
    bool timedOut = false;
    bool signalled = false;
    int32_t code = 0;                // exit status, or the signal
};

// Fills outcome from the match's standard output and statistics file; on any fault, a failure
// text that says what went wrong (the last line of errors for context).
void readMatchOutcome(const ProcessEnd& end, int32_t timeLimitSeconds, const std::string& output,
                      const std::string& errors, const std::string& statsText,
                      int32_t seatCount, MatchOutcome* outcome);

// What shots did, summed.
struct ShotTally {
    int64_t fired = 0;
    int64_t hits = 0;                // shots that hurt another ship
    int64_t damageToOthers = 0;
    int64_t damageToSelf = 0;
    int64_t shipsDestroyed = 0;
};

struct SeatTally {
    int32_t wins = 0;
    int64_t points = 0;
    int64_t money = 0;
    ShotTally shots;
    std::vector<int64_t> firedByWeapon;  // by weapon index 0..50: what it bought and for what
};

struct WeaponTally : ShotTally {
    ShotTally byKiller;              // the shots of Killer seats alone
    int64_t longestFrames = 0;
};

// One of the shots that kept the players waiting longest.
struct LongShot {
    int64_t frames = 0;
    int32_t weapon = 0;              // weapon index 0..50
    int32_t type = 0;                // the shooter's player type
    uint32_t seed = 0;
};

struct TournamentTally {
    std::vector<MatchOutcome> failures;
    int32_t finished = 0;
    std::vector<SeatTally> seats;
    std::vector<WeaponTally> weapons;  // weapon index 0..50
    std::vector<double> turnsPerRound;  // one per finished match: its turns over its rounds
    uint32_t longestSeed = 0;           // the match with the most turns a round
    std::vector<double> shotsToFirstDeath;  // one per round in which a ship was destroyed
    std::vector<LongShot> longestShots;     // the longest of all, longest first, a few at most
    int64_t turns = 0;
    int64_t shots = 0;
    int64_t frames = 0;
    int64_t wallMs = 0;
};

// A weapon of the file the matches play with, as its list shows it.
struct TournamentWeapon {
    std::string name;
    int32_t price = 0;
    bool terrainTool = false;        // harms nobody (smoke, rock) or digs
};

// Adds one match. The winner is the first of the standings: most total points, the earlier
// seat on a tie.
void addMatchOutcome(const MatchOutcome& outcome, TournamentTally* tally);

// The report: what ran and what failed (with seeds), how long rounds lasted, the seat table with
// the money each seat spent on weapons, the weapon table, each seat's use of the terrain tools,
// and the longest shots. weapons holds the weapon file's 50 weapons.
std::string formatTournament(const TournamentOptions& options, const TournamentTally& tally,
                             const std::vector<TournamentWeapon>& weapons,
                             const std::string& weaponFileName);
