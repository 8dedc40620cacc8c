// The records folder: the names of its records, their creation and pruning, and the summary
// the main window lists.
#include "game/match/match.h"

#include "common/testenv.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace {

// Fills the fields the way std::tm counts them. The year counts from 1900 and the month from 0, so
// startAt(2026, 3, 4, 5, 6, 7) gives tm_year 126 and tm_mon 2. recordFileName turns those back
// into the "2026-03-04_050607" prefix the cases expect.
std::tm startAt(int year, int month, int day, int hour, int minute, int second)
{
    // Value-initialising zeroes every field this helper does not set, tm_isdst and tm_wday
    // included, so none holds an indeterminate value.
    std::tm when{};
    when.tm_year = year - 1900;
    when.tm_mon = month - 1;
    when.tm_mday = day;
    when.tm_hour = hour;
    when.tm_min = minute;
    when.tm_sec = second;
    return when;
}

// Each case is checked both ways: the generated name must equal the expected text and must also
// pass isRecordFileName, so the writer and the recogniser have to agree.
TEST(RecordsFolder, NamesHoldTheStartAndOnlySafeCharactersOfThePlayers)
{
    struct Case {
        std::vector<std::string> players;
        const char* expected;
    };
    // Forty letters, while the expected name keeps sixteen of them, so this case shows one
    // player's part being cut.
    const std::string longName(40, 'a');
    // As the expected names show, a run of other characters becomes one dash and runs at either
    // end are dropped. A name left empty, or made only of dots, becomes "player", and no players
    // at all gives "match".
    const Case cases[] = {
        {{"Ann", "Bob"}, "2026-03-04_050607_Ann_Bob.rec"},
        {{"Ann Lee", "K\\m"}, "2026-03-04_050607_Ann-Lee_K-m.rec"},
        // Names come from the network: nothing in them may lead out of the folder or hide.
        {{"../../etc/passwd", "/abs"}, "2026-03-04_050607_etc-passwd_abs.rec"},
        {{"..", ".hidden", ""}, "2026-03-04_050607_player_hidden_player.rec"},
        {{"^1Red\x1b[2J", "caf\xc3\xa9", "a\nb"}, "2026-03-04_050607_1Red-2J_caf_a-b.rec"},
        {{longName}, "2026-03-04_050607_aaaaaaaaaaaaaaaa.rec"},
        {{}, "2026-03-04_050607_match.rec"},
    };
    for (const Case& c : cases) {
        // The same start time in every case, so only the players part differs between the expected
        // names.
        const std::string name = recordFileName(startAt(2026, 3, 4, 5, 6, 7), c.players);
        EXPECT_EQ(name, c.expected);
        EXPECT_TRUE(isRecordFileName(name)) << name;
    }
    // Ten players of the longest names: the whole stays bounded.
    const std::vector<std::string> crowd(maxPlayers, longName);
    const std::string crowded = recordFileName(startAt(2026, 3, 4, 5, 6, 7), crowd);
    // The bound adds up the parts: 18 for "2026-03-04_050607_" with its underscore, at most 100
    // for the players and 4 for ".rec".
    EXPECT_LE(crowded.size(), 18u + 100u + 4u) << crowded;
    EXPECT_TRUE(isRecordFileName(crowded));
}

TEST(RecordsFolder, OnlyItsOwnNamesCountAsRecords)
{
    // A plain name, and one with the "_2" suffix that createRecordInFolder adds after the players
    // when a name is taken.
    for (const char* name : {"2026-03-04_050607_Ann.rec", "2026-03-04_050607_Ann_2.rec"})
        EXPECT_TRUE(isRecordFileName(name)) << name;
    // Refused, in order: no name, no date, an empty players part, another extension, a dash after
    // the date, a dot among the players and text before the date.
    for (const char* name : {"notes.txt", "network-match.rec", "2026-03-04_050607_.rec",
                             "2026-03-04_050607_Ann.txt", "2026-03-04-050607_Ann.rec",
                             "2026-03-04_050607_A.n.rec", "x2026-03-04_050607_Ann.rec"})
        EXPECT_FALSE(isRecordFileName(name)) << name;
}

TEST(RecordsFolder, ASecondRecordOfTheSameNameNeverReplacesTheFirst)
{
    ScratchDir scratch;
    const std::string folder = scratch.file("records");  // made on the first record
    const std::string name = "2026-03-04_050607_Ann_Bob.rec";
    std::vector<std::string> paths;
    // Three creations under one name: the first gets it as it stands, and the later ones get "_2"
    // and "_3" before ".rec".
    for (int i = 0; i < 3; ++i) {
        std::string path;
        std::string error;
        FILE* file = createRecordInFolder(folder, name, &path, &error);
        ASSERT_NE(file, nullptr) << error;
        // Each file holds its own index, so the first can be checked afterwards to still hold "0",
        // untouched by the later creations.
        std::fputs(std::to_string(i).c_str(), file);
        std::fclose(file);
        paths.push_back(path);
    }
    EXPECT_EQ(paths, (std::vector<std::string>{folder + "/" + name,
                                               folder + "/2026-03-04_050607_Ann_Bob_2.rec",
                                               folder + "/2026-03-04_050607_Ann_Bob_3.rec"}));
    // If a later creation had opened the first path for writing, this would read "1" or "2".
    const std::vector<unsigned char> first = readWholeFile(paths[0]);
    EXPECT_EQ(std::string(first.begin(), first.end()), "0");

    std::string path;
    std::string error;
    // A regular file where the folder should be, so the folder cannot be made.
    writeWholeFile(scratch.file("plain"), "a file where the folder should be");
    EXPECT_EQ(createRecordInFolder(scratch.file("plain"), name, &path, &error), nullptr);
    // The error must name the path that failed.
    EXPECT_NE(error.find(scratch.file("plain")), std::string::npos) << error;
}

TEST(RecordsFolder, PruningKeepsTheNewestAndTouchesNothingElse)
{
    ScratchDir scratch;
    // Two records share the timestamp 2026-01-01_000000 and differ only by the "_2" suffix.
    const std::vector<std::string> records = {
        "2025-12-31_235959_Old.rec", "2026-01-01_000000_Ann.rec", "2026-01-01_000000_Ann_2.rec",
        "2026-01-02_120000_Bob.rec", "2026-02-01_080000_Cid.rec",
    };
    // Not record names, including a ".rec" without the date and a dated name with the wrong
    // extension; none may be listed or removed.
    const std::vector<std::string> others = {"notes.txt", "network-match.rec", "2020-01-01_000000_x.txt"};
    for (const std::string& name : records)
        writeWholeFile(scratch.file(name), "x");
    for (const std::string& name : others)
        writeWholeFile(scratch.file(name), "x");
    // A directory whose name passes isRecordFileName, to show that only files count.
    std::filesystem::create_directory(scratch.file("2019-01-01_000000_Dir.rec"));

    // Newest first, by the timestamp in the name; of the two equal timestamps, the "_2" one comes
    // first.
    EXPECT_EQ(listRecordFiles(scratch.path()),
              (std::vector<std::string>{records[4], records[3], records[2], records[1], records[0]}));
    pruneRecords(scratch.path(), 0);  // keep nothing: records nothing, removes nothing
    EXPECT_EQ(listRecordFiles(scratch.path()).size(), 5u);
    // Five records and three kept, so the two oldest go: the 2025 one and the unsuffixed
    // 2026-01-01 one.
    pruneRecords(scratch.path(), 3);
    EXPECT_EQ(listRecordFiles(scratch.path()),
              (std::vector<std::string>{records[4], records[3], records[2]}));
    for (const std::string& name : others)
        EXPECT_TRUE(std::filesystem::exists(scratch.file(name))) << name;
    EXPECT_TRUE(std::filesystem::is_directory(scratch.file("2019-01-01_000000_Dir.rec")));
    // A folder that does not exist lists as empty rather than failing.
    EXPECT_TRUE(listRecordFiles(scratch.file("missing")).empty());
}

TEST(RecordsFolder, SummariesNamePlayersRoundsAndTheWinner)
{
    ScratchDir scratch;
    // A version 3 header with two seats. The second seat's name uses "\x5c" and "\x09" escapes,
    // which the summary decodes to a backslash and a tab.
    const std::string head = "skyburns record 3\nseed 1\nrandom 2\nrounds 3\nstartingMoney 5000\n"
                             "interestPercent 20\nstartingHealth 100\nturnMilliseconds 60000\n"
                             "seat 1 killer 0123456789abcdef Ann Lee\n"
                             "seat 2 human 0123456789abcdef B\\x5cob\\x09\n"
                             "command 1 FIR0\nshot 1 00000000000000ff\n";
    struct Case {
        const char* what;
        std::string text;
        bool readable;
        int32_t roundsPlayed;
        bool finished;
        int32_t winner;
    };
    // The winner is the zero-based seat with the most points. In "finished", seat 2 has 30 against
    // 10, so winner is 1; in "a tie", both have 30, so it is -1. Finished needs both the results
    // and the "end" line; the version 2 case is finished with "end" alone.
    const Case cases[] = {
        {"finished", head + "played 2\nstanding 1 5000 10\nstanding 2 4000 30\nend 1\n", true, 2, true, 1},
        {"a tie", head + "played 3\nstanding 1 5000 30\nstanding 2 4000 30\nend 1\n", true, 3, true, -1},
        {"cut short", head, true, 0, false, -1},
        {"stopped without its results", head + "end 1\n", true, 0, false, -1},
        {"results but no end", head + "played 2\nstanding 1 5000 10\nstanding 2 4000 30\n", true, 2, false, -1},
        {"version 2", "skyburns record 2" + head.substr(head.find('\n')) + "end 1\n", true, 0, true, -1},
        {"one seat", head.substr(0, head.find("seat 2")) + "end 0\n", false, 0, false, -1},
        {"no record", "hello\n", false, 0, false, -1},
        {"empty", "", false, 0, false, -1},
    };
    for (const Case& c : cases) {
        writeWholeFile(scratch.file("r.rec"), c.text);
        const RecordSummary summary = summariseRecord(scratch.file("r.rec"));
        EXPECT_EQ(summary.readable, c.readable) << c.what;
        EXPECT_EQ(summary.roundsPlayed, c.roundsPlayed) << c.what;
        EXPECT_EQ(summary.finished, c.finished) << c.what;
        EXPECT_EQ(summary.winner, c.winner) << c.what;
        // Players and rounds come from the header, which every readable case shares.
        if (c.readable) {
            EXPECT_EQ(summary.players, (std::vector<std::string>{"Ann Lee", "B\\ob\t"})) << c.what;
            EXPECT_EQ(summary.rounds, 3) << c.what;
        }
    }
    // A record far longer than the part read of its end still shows its results.
    std::string longRecord = head;
    // Nearly five thousand command lines of fifteen bytes each, about 75 KB, so the results lie
    // far from the header.
    for (int shot = 2; shot < 5000; ++shot)
        longRecord += "command 1 FIR0\n";
    writeWholeFile(scratch.file("long.rec"), longRecord + "played 3\nstanding 1 1 50\nstanding 2 1 5\nend 1\n");
    // The first seat has 50 points against 5, so winner is 0.
    EXPECT_EQ(summariseRecord(scratch.file("long.rec")).winner, 0);
    // A missing file yields an unreadable summary rather than an error.
    EXPECT_FALSE(summariseRecord(scratch.file("missing.rec")).readable);
}

} // namespace
