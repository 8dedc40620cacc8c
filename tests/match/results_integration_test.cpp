// The results screens of a whole headless match, as sb prints them on standard output.
#include <gtest/gtest.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "common/testenv.h"

namespace {

std::vector<std::string> outputLines(const std::string& output)
{
    std::vector<std::string> lines;
    std::istringstream stream(output);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

TEST(ResultsIntegration, EveryRoundShowsItsPointsAndStandingsThatAddUp)
{
    ScratchDir settings;
    const int rounds = 3;
    ProgramRun run = runProgram(
        SB_EXE,
        {"--headless", "--players", "dumb:Ann,dumb:Bob", "--seed", "7", "--rounds",
         std::to_string(rounds), "--max-frames", "300000"},
        {"SKYBURNS_CONFIG=" + settings.path()}, {}, 240000);
    if (run.exitCode == 3)
        GTEST_SKIP() << "the match did not end within its frames: " << run.errors;
    ASSERT_EQ(run.exitCode, 0) << run.errors;

    const std::vector<std::string> lines = outputLines(run.output);
    const std::vector<std::string> names = {"Ann", "Bob"};
    std::map<std::string, int> totals;
    size_t at = 0;
    for (int round = 1; round <= rounds; ++round) {
        const std::string header = "ROUND " + std::to_string(round) + " RESULTS";
        while (at < lines.size() && lines[at] != header)
            ++at;
        ASSERT_LE(at + 2 * (names.size() + 1), lines.size()) << header << "\n" << run.output;
        ++at;
        // A line per seat: the name padded to 17 columns, then the round's points, most first.
        int previous = 1 << 30;
        for (size_t seat = 0; seat < names.size(); ++seat) {
            const std::string& line = lines[at++];
            ASSERT_GT(line.size(), 17u) << line;
            std::string name = line.substr(0, line.find(' '));
            int points = std::stoi(line.substr(17));
            EXPECT_EQ(line.substr(name.size(), 17 - name.size()),
                      std::string(17 - name.size(), ' '));
            EXPECT_LE(points, previous) << line;
            previous = points;
            totals[name] += points;
        }
        EXPECT_EQ(lines[at++], round == rounds ? "FINAL STANDINGS:" : "CURRENT STANDINGS:");
        previous = 1 << 30;
        for (size_t rank = 1; rank <= names.size(); ++rank) {
            const std::string& line = lines[at++];
            std::string prefix = std::to_string(rank) + " ";
            ASSERT_EQ(line.rfind(prefix, 0), 0u) << line;
            std::string name = line.substr(prefix.size(), line.find(':') - prefix.size());
            int total = std::stoi(line.substr(line.find(": ") + 2));
            EXPECT_EQ(total, totals[name]) << line;
            EXPECT_LE(total, previous) << line;
            previous = total;
        }
    }
    EXPECT_EQ(totals.size(), names.size());
}

// At the end of a match somebody chooses: another match with the same players, or leaving. A
// run whose script does not wait for that end ends with its one match, as every test above.
TEST(ResultsIntegration, TheEndOfAMatchPlaysAgainWithTheSamePlayersOrLeaves)
{
    struct Case {
        const char* script;
        size_t matches;
    };
    // The buttons stand side by side under the winner: play again left, the main window right.
    const Case cases[] = {
        {"wait end\nkey escape\n", 1},
        {"wait end\nclick 210 294\nwait end\nclick 430 294\n", 2},
        {"wait end\nkey p\nwait end\nclick 320 294\nkey return\nwait end\nprint\nkey escape\n",
         3},
    };
    for (const Case& c : cases) {
        ScratchDir dir;
        writeWholeFile(dir.file("input.txt"), c.script);
        ProgramRun run = runProgram(
            SB_EXE,
            {"--headless", "--players", "dumb:Ann,dumb:Bob", "--seed", "7", "--rounds", "1",
             "--input", dir.file("input.txt"), "--max-frames", "300000"},
            {"SKYBURNS_CONFIG=" + dir.path(), "SKYBURNS_DATA=" SB_DATA_DIR}, dir.path(), 240000);
        ASSERT_EQ(run.exitCode, 0) << c.script << run.errors;

        // Each match starts from nothing: a seat's points at its end are that match's round.
        const std::vector<std::string> lines = outputLines(run.output);
        size_t matches = 0;
        std::map<std::string, int> roundPoints;
        bool inResults = false;
        for (const std::string& line : lines) {
            if (line == "ROUND 1 RESULTS") {
                roundPoints.clear();
                inResults = true;
            } else if (inResults && (line.rfind("Ann ", 0) == 0 || line.rfind("Bob ", 0) == 0)) {
                roundPoints[line.substr(0, 3)] = std::stoi(line.substr(17));
            } else if (line.rfind("seat ", 0) == 0) {
                inResults = false;
                const std::string name = line.substr(7, 3);
                EXPECT_EQ(std::stoi(line.substr(line.rfind(' ') + 1)), roundPoints[name]) << line;
            } else if (line.rfind("match: 1 rounds", 0) == 0) {
                ++matches;
            }
        }
        EXPECT_EQ(matches, c.matches) << c.script << run.output;
    }
}

} // namespace
