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

} // namespace
