// Whole matches of the real game without a window, played by input scripts as a person would.
#include "common/testenv.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "game/weapons/weapontable.h"
#include "platform/paths.h"

namespace {

ProgramRun playScript(const std::string& script, const std::vector<std::string>& extraArgs,
                      const ScratchDir& dir)
{
    writeWholeFile(dir.file("input.txt"), script);
    std::vector<std::string> args = {"--headless", "--players", "human:Ann,human:Bob", "--seed",
                                     "11", "--input", dir.file("input.txt")};
    args.insert(args.end(), extraArgs.begin(), extraArgs.end());
    return runProgram(SB_EXE, args, {"SKYBURNS_CONFIG=" + dir.path(), "SKYBURNS_DATA=" SB_DATA_DIR},
                      dir.path(), 120000);
}

// The "print" lines of a run: one map of seat name to its fields for each print.
struct SeatState {
    std::map<std::string, int32_t> fields;
};
std::vector<std::map<std::string, SeatState>> printedStates(const std::string& output, size_t seats)
{
    std::vector<std::map<std::string, SeatState>> states;
    std::istringstream lines(output);
    std::string line;
    std::map<std::string, SeatState> current;
    while (std::getline(lines, line)) {
        if (line.rfind("input: ", 0) != 0)
            continue;
        std::istringstream words(line.substr(7));
        std::string name;
        words >> name;
        std::string field;
        int32_t value = 0;
        while (words >> field >> value)
            current[name].fields[field] = value;
        if (current.size() == seats) {
            states.push_back(current);
            current.clear();
        }
    }
    return states;
}

// Every defense list of a round (one per human) cancelled; a script without a real defense
// list passes straight on.
const char* const cancelDefenses = "wait any\nif defenses click\nwait any\nif defenses click\n";

TEST(MatchIntegration, AngleAndPowerStopAtTheirLimits)
{
    ScratchDir dir;
    const std::string script = std::string(cancelDefenses) +
                               "wait idle\n"
                               // Below 0 gives 359, not 360 less the excess.
                               "click button 3\nwait angle\nmove 300 240\nwait frames 2\nclick\n"
                               "wait idle\nprint\n"
                               // Past 359 gives 0.
                               "click button 3\nwait angle\nmove 350 240\nwait frames 2\nclick\n"
                               "wait idle\nprint\n"
                               // Power stops at 359 and at 0.
                               "click button 4\nwait power\nmove 640 240\nwait frames 2\nclick\n"
                               "wait idle\nprint\n"
                               "click button 4\nwait power\nmove 0 240\nwait frames 2\n"
                               "move 0 240\nwait frames 2\nclick\n"
                               "wait idle\nprint\n"
                               "key escape\nwait quit\ntype y\n";
    ProgramRun run = playScript(script, {"--max-frames", "20000"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    auto states = printedStates(run.output, 2);
    ASSERT_EQ(states.size(), 4u) << run.output;
    // The same seat dialled all four: the one whose values moved.
    std::string mover = states[0]["Ann"].fields["angle"] == 359 ? "Ann" : "Bob";
    EXPECT_EQ(states[0][mover].fields["angle"], 359);
    EXPECT_EQ(states[1][mover].fields["angle"], 0);
    EXPECT_EQ(states[2][mover].fields["power"], 359);
    EXPECT_EQ(states[3][mover].fields["power"], 0);
}

TEST(MatchIntegration, AHumanMatchWithoutInputStopsAtTheFrameLimit)
{
    ScratchDir dir;
    ProgramRun run = playScript("# nobody is there\n", {"--max-frames", "600"}, dir);
    EXPECT_EQ(run.exitCode, 3);
    EXPECT_NE(run.errors.find("stopped after 600 frames"), std::string::npos) << run.errors;
}

TEST(MatchIntegration, QuittingEndsTheMatchAndKeepsTheSettingsRounds)
{
    ScratchDir dir;
    ProgramRun run = playScript("key escape\nwait quit\ntype n\nkey escape\nwait quit\ntype Y\n",
                                {"--rounds", "2", "--max-frames", "5000"}, dir);
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_EQ(run.output.find("STANDINGS"), std::string::npos) << "no round was finished";
    // --rounds holds for the run; the settings file keeps the 3 rounds it had.
    const std::vector<unsigned char> settings = readWholeFile(dir.file("Skyburns.ini"));
    ASSERT_GE(settings.size(), 4u);
    EXPECT_EQ(settings[0], 3);
}

// "s" takes a snapshot during a shot only; before it, the key is a letter of the chat line.
TEST(MatchIntegration, TheSnapshotKeyWorksDuringAShotOnly)
{
    const std::string quit = "key escape\nwait quit\ntype y\n";
    struct Case {
        std::string script;
        bool snapshot;
    };
    const Case cases[] = {
        {std::string(cancelDefenses) + "wait idle\ntype s\nkey s\nwait frames 3\n" + quit, false},
        {std::string(cancelDefenses) + "wait idle\nclick button 6\nwait frames 30\nkey s\n"
                                       "wait frames 3\n" + quit,
         true},
    };
    for (const Case& test : cases) {
        ScratchDir dir;
        ProgramRun run = playScript(test.script, {"--max-frames", "20000"}, dir);
        EXPECT_EQ(run.exitCode, 0) << run.errors;
        EXPECT_EQ(!readWholeFile(dir.file("snapshot.raw")).empty(), test.snapshot) << test.script;
    }
}

TEST(MatchIntegration, BadInputScriptsAreRefusedWithTheirLine)
{
    const std::vector<std::string> badLines = {
        "wait forever",    "move 700 10",     "move button 10",  "click 5",
        "key f13",         "type",            "again",           "if idle loop",
        "and and click",   "if any click",    "jump",            "wait frames 0",
        "print now",       std::string(1200, 'x'),
    };
    for (const std::string& bad : badLines) {
        ScratchDir dir;
        ProgramRun run = playScript("wait idle\n" + bad + "\n", {}, dir);
        EXPECT_EQ(run.exitCode, 2) << bad;
        EXPECT_NE(run.errors.find("input.txt:2: "), std::string::npos) << bad << run.errors;
    }
}

// Random people play a person's whole range of turns (dials, lists, firing, jumping), and the
// same input seed repeats the same match while another plays a different one. The runs stop
// at a frame limit: a random person's rounds of full-health ships last for hundreds of turns.
ProgramRun playRandomly(const std::string& inputSeed, const ScratchDir& dir)
{
    return runProgram(SB_EXE,
                      {"--headless", "--players", "human:Ann,human:Bob,dumb", "--seed", "5",
                       "--input-random", inputSeed, "--record", dir.file("match.rec"),
                       "--max-frames", "40000"},
                      {"SKYBURNS_CONFIG=" + dir.path(), "SKYBURNS_DATA=" SB_DATA_DIR}, dir.path(),
                      120000);
}

TEST(MatchIntegration, RandomPeoplePlayTheMatchTheirSeedRepeats)
{
    ScratchDir first, again, other;
    const ProgramRun run = playRandomly("7", first);
    ASSERT_EQ(run.exitCode, 3) << run.errors;
    ASSERT_EQ(playRandomly("7", again).exitCode, 3);
    ASSERT_EQ(playRandomly("8", other).exitCode, 3);
    const std::vector<unsigned char> record = readWholeFile(first.file("match.rec"));
    const std::string text(record.begin(), record.end());
    EXPECT_EQ(readWholeFile(again.file("match.rec")), record);
    EXPECT_NE(readWholeFile(other.file("match.rec")), record);
    // What only a person's panel sends: the dials, purchases, defenses, jumps and shots.
    for (const char* command : {" ANG", " POW", " WPD", " DEF", " BLA", " FIR"})
        EXPECT_NE(text.find(command), std::string::npos) << command << "\n" << text;

    ScratchDir both;
    const ProgramRun refused = runProgram(
        SB_EXE, {"--headless", "--players", "human,dumb", "--input-random", "1", "--input", "x"},
        {"SKYBURNS_CONFIG=" + both.path()}, both.path(), 20000);
    EXPECT_EQ(refused.exitCode, 2);
    EXPECT_NE(refused.errors.find("give one"), std::string::npos) << refused.errors;
}

// What a weapon of the standard set costs, from the game's own weapon table.
int32_t standardPrice(int32_t weapon)
{
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
    resetPaths();
    std::string missing;
    EXPECT_TRUE(openArchive(&missing)) << missing;
    loadWeaponFile(0);
    const int32_t price = weaponEntry(0, weapon)->price;
    closeArchive();
    return price;
}

// Two people who only ever jump hurt nobody: sudden death still ends both rounds before their
// last turn, and the record of such a match replays to the same worlds.
TEST(MatchIntegration, SuddenDeathEndsRoundsThatNobodyFights)
{
    ScratchDir dir;
    const std::string script = "loop\nwait any\nif defenses click\nif idle click button 5\nagain\n";
    ProgramRun run = playScript(script, {"--rounds", "2", "--record", dir.file("match.rec")}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("FINAL STANDINGS:"), std::string::npos) << run.output;
    const size_t summary = run.output.find("match: 2 rounds, ");
    ASSERT_NE(summary, std::string::npos) << run.output;
    const int32_t turns = std::stoi(run.output.substr(summary + 17));
    EXPECT_GT(turns, 2 * 90) << "nobody died before sudden death";
    EXPECT_LE(turns, 2 * 120);

    ProgramRun replay = runProgram(SB_EXE, {"--headless", "--replay", dir.file("match.rec")},
                                   {"SKYBURNS_CONFIG=" + dir.path(), "SKYBURNS_DATA=" SB_DATA_DIR},
                                   dir.path(), 120000);
    EXPECT_EQ(replay.exitCode, 0) << replay.errors;
}

TEST(MatchIntegration, TwoHumansPlayTwoRoundsFromInjectedInput)
{
    ScratchDir dir;
    // The defense round: Ann, the first ship, scrolls the menu from Cancel (68) up to Shield
    // (28) and buys it; Bob cancels. Then the first mover picks the second weapon, sets angle
    // and power and fires; the other jumps. From then on every turn turns the power down to
    // nothing and fires into its own planet, so the rounds come to an end, and every later
    // defense list is cancelled.
    const std::string script =
        "wait defenses\nmove 320 80\nwait frames 2\nclick\n"
        "wait defenses\nclick\n"
        "wait idle\nprint\n"
        "click button 2\nwait weapons\nmove 320 268\nwait frames 2\nclick\n"
        "wait idle\nclick button 3\nwait angle\nmove 350 240\nwait frames 2\nclick\n"
        "wait idle\nclick button 4\nwait power\nmove 220 240\nwait frames 2\nclick\n"
        "wait idle\nprint\nclick button 6\n"
        "wait idle\nprint\nclick button 5\n"
        "loop\n"
        "wait any\n"
        "if defenses click\n"
        "if idle click button 4\n"
        "and wait power\n"
        "and move 0 240\n"
        "and wait frames 2\n"
        "and move 0 240\n"
        "and wait frames 2\n"
        "and click\n"
        "and wait idle\n"
        "and click button 6\n"
        "again\n";
    ProgramRun run = playScript(script, {"--rounds", "2", "--max-frames", "200000"}, dir);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("CURRENT STANDINGS:"), std::string::npos) << run.output;
    EXPECT_NE(run.output.find("FINAL STANDINGS:"), std::string::npos) << run.output;

    auto states = printedStates(run.output, 2);
    ASSERT_GE(states.size(), 3u) << run.output;
    // After the defense round: the shield's 40 paid by Ann alone.
    EXPECT_EQ(states[0]["Ann"].fields["money"], 5000 - 40);
    EXPECT_EQ(states[0]["Bob"].fields["money"], 5000);
    // The first mover paid for the second weapon when it was picked, nothing more.
    const std::string first = states[1]["Ann"].fields["money"] != states[0]["Ann"].fields["money"]
                                  ? "Ann"
                                  : "Bob";
    EXPECT_EQ(states[1][first].fields["money"],
              states[0][first].fields["money"] - standardPrice(1));
    EXPECT_EQ(states[1][first].fields["angle"], 30);
    // 360 at placement, held to 359 by the dial, then 100 less.
    EXPECT_EQ(states[1][first].fields["power"], 259);

    // The final standings hold what the two results screens gave each seat.
    std::map<std::string, int32_t> roundSums;
    std::map<std::string, int32_t> totals;
    std::istringstream lines(run.output);
    std::string line;
    bool inResults = false;
    bool finalStandings = false;
    while (std::getline(lines, line)) {
        if (line.rfind("ROUND ", 0) == 0) {
            inResults = true;
            continue;
        }
        if (line.find("STANDINGS:") != std::string::npos) {
            inResults = false;
            finalStandings = line.rfind("FINAL", 0) == 0;
            continue;
        }
        std::istringstream words(line);
        std::string word;
        std::string second;
        words >> word >> second;
        if (inResults && (word == "Ann" || word == "Bob"))
            roundSums[word] += std::stoi(second);
        if (finalStandings && (second == "Ann:" || second == "Bob:")) {
            int32_t total = 0;
            words >> total;
            totals[second.substr(0, 3)] = total;
        }
    }
    ASSERT_EQ(totals.size(), 2u) << run.output;
    EXPECT_EQ(totals, roundSums) << run.output;
}

} // namespace
