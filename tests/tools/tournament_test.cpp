// sbtool tournament: its arguments, what it reads from one match's output and statistics, and
// the tables it prints; on fixture texts shaped as the game writes them.
#include "tools/tournament.h"

#include "game/base/matchdata.h"

#include <gtest/gtest.h>

#include <csignal>
#include <string>
#include <vector>

namespace {

// Calls the tournament code directly instead of through a process. parseTournamentOptions reads
// the command line, and readMatchOutcome turns one sb run's output and statistics text into a
// MatchOutcome. addMatchOutcome sums outcomes into a TournamentTally, and formatTournament prints
// the tables from that tally and a weapon list. The fixtures finishedOutput and statsText are
// shaped like one finished two-seat match, and the failure cases are built from them. parse copies
// the arguments into a char* array the way main receives them.
bool parse(std::vector<std::string> args, TournamentOptions* options, std::string* error)
{
    // args is taken by value, so data() gives writable buffers that stay alive through the call.
    std::vector<char*> argv;
    for (std::string& arg : args)
        argv.push_back(arg.data());
    return parseTournamentOptions(static_cast<int>(argv.size()), argv.data(), 2, options, error);
}

TEST(TournamentOptions, TakesEveryOptionAndDefaultsTheRest)
{
    TournamentOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--players", "killer,killer,smart:Sam,average", "--matches", "20"}, &options,
                      &error))
        << error;
    EXPECT_EQ(options.matches, 20);
    EXPECT_EQ(options.players, "killer,killer,smart:Sam,average");
    ASSERT_EQ(options.seats.size(), 4u);
    EXPECT_EQ(options.seats[2].type, playerSmart);
    // Options that are not given default to rounds 0, two jobs and an 1800 s time limit. seats
    // holds one parsed entry per comma-separated player, and smart:Sam becomes a smart seat.
    EXPECT_EQ(options.rounds, 0);
    EXPECT_EQ(options.jobs, 2);
    EXPECT_EQ(options.timeLimitSeconds, 1800);

    ASSERT_TRUE(parse({"--matches", "1", "--players", "dumb,dumb", "--rounds", "10", "--wep", "x.wep",
                       "--jobs", "256", "--time-limit", "5"},
                      &options, &error))
        << error;
    EXPECT_EQ(options.rounds, 10);
    EXPECT_EQ(options.weaponFile, "x.wep");
    EXPECT_EQ(options.jobs, 256);
    EXPECT_EQ(options.timeLimitSeconds, 5);
}

TEST(TournamentOptions, RefusesBadArgumentsSayingWhy)
{
    // These are refused: no arguments, a missing --matches or --players, 0, 100001, 9999999999 and
    // -3 matches, a single player, an unknown or human player, 0 or 11 rounds, 0 jobs, --jobs with
    // no value, an empty --wep, a fractional time limit and the unknown option --seed.
    const std::vector<std::vector<std::string>> bad = {
        {},
        {"--players", "dumb,dumb"},
        {"--matches", "5"},
        {"--matches", "0", "--players", "dumb,dumb"},
        {"--matches", "100001", "--players", "dumb,dumb"},
        {"--matches", "9999999999", "--players", "dumb,dumb"},
        {"--matches", "-3", "--players", "dumb,dumb"},
        {"--matches", "5", "--players", "dumb"},
        {"--matches", "5", "--players", "dumb,wizard"},
        {"--matches", "5", "--players", "dumb,human"},
        {"--matches", "5", "--players", "dumb,dumb", "--rounds", "11"},
        {"--matches", "5", "--players", "dumb,dumb", "--rounds", "0"},
        {"--matches", "5", "--players", "dumb,dumb", "--jobs", "0"},
        {"--matches", "5", "--players", "dumb,dumb", "--jobs"},
        {"--matches", "5", "--players", "dumb,dumb", "--wep", ""},
        {"--matches", "5", "--players", "dumb,dumb", "--time-limit", "1.5"},
        {"--matches", "5", "--players", "dumb,dumb", "--seed", "3"},
    };
    for (const auto& args : bad) {
        TournamentOptions options;
        std::string error;
        // Each refusal must also leave a reason in error.
        EXPECT_FALSE(parse(args, &options, &error)) << (args.empty() ? "" : args.back());
        EXPECT_FALSE(error.empty());
    }
}

// A headless match's standard output: the results screens, then the game's end lines.
const std::string finishedOutput =
    "ROUND 1 RESULTS\nKim 80\nAnn 20\nCURRENT STANDINGS: 1 Kim: 80 2 Ann: 20\n"
    "ROUND 2 RESULTS\nAnn 150\nKim 10\nFINAL STANDINGS: 1 Ann: 170 2 Kim: 90\n"
    "seat 1 Kim: money 7300, points 90\n"
    "seat 2 Ann: money 5120, points 170\n"
    "match: 2 rounds, 31 turns, 28 shots, 9120 frames, 640 ms\n";

// There is one tab-separated line per shot after the header. The weapon column counts from 1 but
// is stored from 0, so the Nuke's 50 is read as 49.
const std::string statsText =
    "# round\tseat\ttype\tweapon\tname\tdamage to others\tdamage to itself\tships destroyed"
    "\tframes\n"
    "1\t1\tkiller\t3\tMissile\t40\t0\t0\t300\n"
    "1\t2\tsmart\t3\tMissile\t0\t12\t1\t1250\n"
    "2\t2\tsmart\t50\tNuke\t100\t0\t1\t900\n";

MatchOutcome outcomeOf(const ProcessEnd& end, const std::string& output, const std::string& stats,
                       const std::string& errors = "")
{
    MatchOutcome outcome;
    // 1800 is the time limit in seconds that the timeout message quotes, and 2 is the seat count
    // that seat numbers are checked against.
    readMatchOutcome(end, 1800, output, errors, stats, 2, &outcome);
    return outcome;
}

TEST(TournamentMatch, ReadsTheSeatsTheSummaryAndEveryShot)
{
    MatchOutcome outcome = outcomeOf(ProcessEnd{}, finishedOutput, statsText);
    ASSERT_EQ(outcome.failure, "");
    ASSERT_EQ(outcome.seats.size(), 2u);
    EXPECT_EQ(outcome.seats[1].name, "Ann");
    EXPECT_EQ(outcome.seats[1].money, 5120);
    EXPECT_EQ(outcome.seats[0].points, 90);
    EXPECT_EQ(outcome.turns, 31);
    EXPECT_EQ(outcome.shots, 28);
    EXPECT_EQ(outcome.frames, 9120);
    EXPECT_EQ(outcome.wallMs, 640);
    ASSERT_EQ(outcome.shotLines.size(), 3u);
    EXPECT_EQ(outcome.shotLines[2].weapon, 49);
}

TEST(TournamentMatch, EveryWayAMatchCanFailIsNamed)
{
    // without erases the first copy of part from the finished output, so the case lacks exactly
    // that one line.
    auto without = [](const std::string& part) {
        std::string text = finishedOutput;
        return text.erase(text.find(part), part.size());
    };
    // In ProcessEnd, a true first value means the time limit was reached. A true second value
    // means a signal, given by the third value. Otherwise the third value is the exit status, and
    // status 3 is reported as the frame limit.
    struct Case {
        ProcessEnd end;
        std::string output;
        std::string stats;
        std::string errors;
        std::string expected;
    };
    const Case cases[] = {
        {{true, false, 0}, finishedOutput, statsText, "", "stopped after 1800 s, the time limit"},
        {{false, true, SIGSEGV}, "", "", "x\nSUMMARY: AddressSanitizer: SEGV\nABORTING\n",
         "ended by signal 11 (Segmentation fault): SUMMARY: AddressSanitizer: SEGV"},
        {{false, false, 3}, "", "", "sb: the match passed 500 frames\n",
         "cut short at the frame limit (exit status 3): sb: the match passed 500 frames"},
        {{false, false, 1}, "", "", "\n\n", "failed with exit status 1"},
        {{}, without("FINAL STANDINGS: 1 Ann: 170 2 Kim: 90\n"), statsText, "",
         "ended without its final standings"},
        {{}, without("seat 2 Ann: money 5120, points 170\n"), statsText, "",
         "printed no results for seat 2"},
        {{}, finishedOutput + "seat 3 Bob: money 1, points 1\n", statsText, "",
         "printed results for seat 3 of 2"},
        {{}, without("match: 2 rounds, 31 turns, 28 shots, 9120 frames, 640 ms\n"), statsText, "",
         "printed no summary line"},
        {{}, finishedOutput, statsText + "2\t1\tkiller\t3\tMissile\t40\t0\n", "",
         "statistics line 5: a statistics line has 9 fields separated by tabs (8 in files without "
         "frames)"},
        {{}, finishedOutput, statsText + "2\t3\tkiller\t3\tMissile\t40\t0\t0\t9\n", "",
         "statistics line 5: seat 3 is not in the match"},
        {{}, finishedOutput, statsText, std::string(300, 'e') + "\n", "ended"},
    };
    for (const Case& c : cases) {
        MatchOutcome outcome = outcomeOf(c.end, c.output, c.stats, c.errors);
        // A clean end with 300 bytes on standard error still counts as finished; the text "ended"
        // marks that case.
        if (c.expected == "ended") {
            EXPECT_EQ(outcome.failure, "") << "errors alone are no failure";
            continue;
        }
        EXPECT_EQ(outcome.failure, c.expected);
        // Any failure discards what was read, so no seats and no shot lines remain to be summed.
        EXPECT_TRUE(outcome.seats.empty() && outcome.shotLines.empty()) << c.expected;
    }
    MatchOutcome outcome = outcomeOf({false, false, 1}, "", "", std::string(300, 'e'));
    // On failure, standard error is cut to its first 160 characters followed by "...".
    EXPECT_EQ(outcome.failure, "failed with exit status 1: " + std::string(160, 'e') + "...");
}

TEST(TournamentTables, SumsFinishedMatchesAndListsTheFailedWithTheirSeeds)
{
    TournamentOptions options;
    std::string error;
    ASSERT_TRUE(parse({"--matches", "3", "--players", "killer,smart", "--rounds", "2"}, &options,
                      &error));
    TournamentTally tally;
    MatchOutcome first = outcomeOf(ProcessEnd{}, finishedOutput, statsText);
    first.seed = 1;
    addMatchOutcome(first, &tally);
    // A tie goes to the earlier seat, as the standings rank it.
    std::string tied = finishedOutput;
    // The second match gives Kim 170 points too, tying Ann, and takes 51 turns instead of 31.
    tied.replace(tied.find("points 90"), 9, "points 170");
    tied.replace(tied.find("31 turns"), 8, "51 turns");
    // Keeping statsText up to the first "2\t2" drops the round 2 Nuke line, which leaves the
    // header and round 1's two Missile shots.
    MatchOutcome second = outcomeOf(ProcessEnd{}, tied, statsText.substr(0, statsText.find("2\t2")));
    second.seed = 2;
    addMatchOutcome(second, &tally);
    MatchOutcome third = outcomeOf({false, true, SIGKILL}, "", "");
    third.seed = 3;
    // The third match, ended by SIGKILL, counts as failed and is listed under its seed.
    addMatchOutcome(third, &tally);

    std::vector<TournamentWeapon> weapons(50);
    // Weapon i + 1 costs i, so weapon 1 is free and weapon 2 costs 1, as the table's first rows
    // show. The third field marks terrain tools: Rock here and Missile below.
    for (size_t i = 0; i < weapons.size(); ++i)
        weapons[i] = TournamentWeapon{"Weapon " + std::to_string(i + 1), static_cast<int32_t>(i)};
    weapons[2] = TournamentWeapon{"Missile", 40};
    weapons[49] = TournamentWeapon{"Nuke", 0};
    weapons[4] = TournamentWeapon{"Rock", 10, true};
    weapons[2].terrainTool = true;
    const std::string report = formatTournament(options, tally, weapons, "test.wep");
    // 41.0 turns is (31 + 51) / 2. Per round that is 15.5 and 25.5, with the longest in seed 2.
    // First deaths come at shots 2, 1 and 2, mean 1.7. Kim wins the tie and Ann the first match,
    // one win each. Smart's 33.3 % is one hit in three shots, and its 8.0 self/shot is (12 + 0 +
    // 12) / 3. Each seat spends the Missile's 40 per match on average.
    const std::string expected =
        "3 matches of killer,smart, 2 rounds each: 2 finished, 1 failed\n"
        "  seed 3: ended by signal 9 (Killed)\n"
        "Each match took on average 41.0 turns, 28.0 shots, 9120 frames and 640 ms.\n"
        "Turns per round (a match's turns over its rounds): mean 20.5, median 20.5, longest 25.5 (seed 2).\n"
        "Shots until a round's first death: mean 1.7, median 2.0, longest 2.0.\n"
        "\n"
        "seat  type      wins  mean points  mean spent   mean money  shots  hit %  others/shot  self/shot\n"
        "   1  killer       1        130.0        40.0       7300.0      2  100.0         40.0        0.0\n"
        "   2  smart        1        170.0        40.0       5120.0      3   33.3         33.3        8.0\n"
        "\n"
        "Weapons of test.wep, 5 shots:\n"
        "   #  weapon           price  fired  others/shot  self/shot  others/$100  destroyed"
        "  killer shots  to others  to self  longest s\n"
        "   1  Weapon 1             0      0          0.0        0.0            -          0"
        "             0        0.0      0.0        0.0\n"
        "   2  Weapon 2             1      0          0.0        0.0            -          0"
        "             0        0.0      0.0        0.0\n";
    EXPECT_EQ(report.substr(0, expected.size()), expected) << report;
    // The Missile is fired 4 times for 80 damage to others, 20.0 a shot, which at price 40 is 50.0
    // per $100. Its two killer shots average 40.0. Its longest shot, 1250 frames, takes 25.0 s at
    // 20 ms a frame.
    EXPECT_NE(report.find("\n   3  Missile             40      4         20.0        6.0         50.0          2"
                          "             2       40.0      0.0       25.0\n"),
              std::string::npos)
        << "the Killer's shots apart: " << report;
    // A price of 0 prints a dash in the per-$100 column rather than a number.
    EXPECT_NE(report.find("\n  50  Nuke                 0      1        100.0        0.0            -          1"
                          "             0        0.0      0.0       18.0\n"),
              std::string::npos)
        << "a free weapon has no value for money: " << report;
    EXPECT_EQ(report.find("remote shot"), std::string::npos) << "the spare slot only when fired";
    // Only Missile and Rock, the two weapons marked as terrain tools, get rows. The longest shots
    // sort by frames, most first, with ties broken by seed.
    const std::string tail =
        "Terrain tools fired, per seat:\n"
        "   #  weapon             1 killer    2 smart\n"
        "   3  Missile                   2          2\n"
        "   5  Rock                      0          0\n"
        "\n"
        "Longest shots, at 20 ms a frame:\n"
        "  frames  seconds  weapon          shooter  seed\n"
        "    1250     25.0  Missile         smart    1\n"
        "    1250     25.0  Missile         smart    2\n"
        "     900     18.0  Nuke            smart    1\n"
        "     300      6.0  Missile         killer   1\n"
        "     300      6.0  Missile         killer   2\n";
    ASSERT_GE(report.size(), tail.size());
    EXPECT_EQ(report.substr(report.size() - tail.size()), tail)
        << "only terrain tools are listed, and ties among the longest shots go by seed: " << report;

    TournamentTally none;
    addMatchOutcome(third, &none);
    // A tally holding only the failed match must still print a report, and that report must say
    // "No match finished".
    EXPECT_NE(formatTournament(options, none, weapons, "test.wep").find("No match finished"),
              std::string::npos);
}

} // namespace
