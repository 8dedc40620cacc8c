// What the results screen shows and pays: the order of its lines, the standings and interest.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"

namespace {

// seat fills one player record, and shownLines runs one tally and reads back what the results
// screen writes.
class Results : public testing::Test {
protected:
    void SetUp() override { resetWholeGame(); }
    void TearDown() override { resetWholeGame(); }

    static void seat(int index, const char* name, int32_t roundPoints, int32_t totalPoints,
                     int32_t type = playerHuman)
    {
        PlayerRecord& player = players[index];
        std::snprintf(player.name, sizeof player.name, "%s", name);
        player.roundScore = roundPoints;
        player.totalScore = totalPoints;
        player.type = type;
        player.inGame = 1;
        // playerCount grows to cover the highest seat filled, so seats can be added in any order.
        // It never shrinks here.
        matchState.playerCount = index + 1 > matchState.playerCount ? index + 1 : matchState.playerCount;
    }

    // tallyResults, then the lines the screen shows.
    static std::vector<std::string> shownLines()
    {
        tallyResults();
        // writeResultLines takes a FILE, so a temporary file captures the text, is rewound and is
        // read back line by line.
        FILE* file = std::tmpfile();
        writeResultLines(file);
        std::rewind(file);
        std::vector<std::string> lines;
        char line[256];
        while (std::fgets(line, sizeof line, file)) {
            std::string text = line;
            // Drops the newline that fgets keeps at the end of each line.
            text.pop_back();
            lines.push_back(text);
        }
        std::fclose(file);
        return lines;
    }
};

TEST_F(Results, HeaderFirstThenRoundPointsWithTiesInStandingsOrder)
{
    seat(0, "Ann", 50, 100);
    seat(1, "^2Bob", 80, 300);
    seat(2, "Cid", 50, 300);
    seat(3, "Dee", 80, 100);
    // With three rounds the first tally says CURRENT STANDINGS, and the totals are shown as given,
    // not raised by the round points.
    matchSettings.rounds = 3;
    // Round points sort most first. Bob and Dee both have 80, and Bob comes first because he ranks
    // above Dee in the standings; likewise Cid comes before Ann at 50. The standings ties here
    // follow seat order, and the ^2 in Bob's name is not printed.
    EXPECT_EQ(shownLines(), (std::vector<std::string>{
                                "ROUND 1 RESULTS",
                                "Bob              80",
                                "Dee              80",
                                "Cid              50",
                                "Ann              50",
                                "CURRENT STANDINGS:",
                                "1 Bob: 300",
                                "2 Cid: 300",
                                "3 Ann: 100",
                                "4 Dee: 100",
                            }));
    // Each tally counts a round, so the second call shows round 2, and the third, reaching
    // matchSettings.rounds, switches to FINAL STANDINGS at index 5.
    EXPECT_EQ(matchState.roundsPlayed, 1);
    EXPECT_EQ(shownLines()[0], "ROUND 2 RESULTS");
    EXPECT_EQ(shownLines()[5], "FINAL STANDINGS:");
}

TEST_F(Results, OneRoundMatchShowsFinalStandingsAndLongNamesRunOn)
{
    const std::string longName(30, 'L');
    // Thirty characters overflow the 17-column field, so the points follow the name with no space
    // between them.
    seat(0, longName.c_str(), 7, 7);
    seat(1, "Eve", 0, 0);
    matchSettings.rounds = 1;
    std::vector<std::string> lines = shownLines();
    // Two seats give six lines: the header, two point lines, the standings title and two ranks.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[1], longName + "7");
    EXPECT_EQ(lines[3], "FINAL STANDINGS:");
    EXPECT_EQ(lines[4], "1 " + longName + ": 7");
}

TEST_F(Results, APlayerLevelWithTheHeaderStillTakesFirstRank)
{
    // The standings rank by total, so 999999 comes first even though its round points, 10, are
    // below the other seat's 20.
    seat(0, "Big", 10, 999999);
    seat(1, "Sma", 20, 20);
    std::vector<std::string> lines = shownLines();
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(lines[0], "ROUND 1 RESULTS");
    EXPECT_EQ(lines[4], "1 Big: 999999");
    EXPECT_EQ(lines[5], "2 Sma: 20");
}

TEST_F(Results, InterestIsTruncatedAndPaidToHumansOnly)
{
    struct Case {
        int32_t type;
        int32_t money;
        int32_t after;
    };
    // 20 percent of 1234 is 246.8, truncated to 246, giving 1480. Remote seats earn like humans,
    // and dumb and killer seats earn nothing. 2000000000 plus 400000000 passes INT32_MAX, so the
    // money stops there.
    const Case cases[] = {
        {playerHuman, 1234, 1480},
        {playerRemote, 1234, 1480},
        {playerHuman, 0, 0},
        {playerDumb, 1234, 1234},
        {playerKiller, 5000, 5000},
        {playerHuman, 2000000000, INT32_MAX},
    };
    int index = 0;
    for (const Case& c : cases) {
        seat(index, "P", 0, 0, c.type);
        players[index++].money = c.money;
    }
    // A seat that left the game is still a human and still earns.
    players[1].inGame = 0;
    matchSettings.interestPercent = 20;
    tallyResults();
    index = 0;
    for (const Case& c : cases)
        EXPECT_EQ(players[index++].money, c.after) << "seat " << index - 1;
}

// The end of the match names the seat with the most points, or says who shares them.
TEST_F(Results, TheWinnerIsTheSeatWithTheMostPointsOrADrawIsSaid)
{
    struct Case {
        std::vector<int32_t> totals;
        const char* winner;
    };
    // Totals compare as signed numbers, so -5 beats -40. Two seats sharing the top are named,
    // while four are only counted.
    const Case cases[] = {
        {{10, 30, 20}, "Bob^8 WINS THE MATCH!"},
        {{-5, -40}, "Ann^8 WINS THE MATCH!"},
        {{30, 5, 30}, "A DRAW: Ann^8 AND Cid^8 SHARE THE WIN!"},
        {{0, 0, 0, 0}, "A DRAW: 4 PLAYERS SHARE THE WIN!"},
    };
    const char* names[] = {"Ann", "Bob", "Cid", "Dee"};
    for (const Case& c : cases) {
        // Each case resets the records, so playerCount and the seats come only from this case's
        // totals.
        resetMatchRecords();
        for (size_t i = 0; i < c.totals.size(); ++i)
            seat(static_cast<int>(i), names[i], 0, c.totals[i]);
        EXPECT_EQ(matchWinnerText(), c.winner);
    }
}

} // namespace
