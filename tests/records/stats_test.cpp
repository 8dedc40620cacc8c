// The per-shot statistics file and the lines a match prints at its end, written by the game and
// read back as sbtool reads them.
#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "game/weapons/weapontable.h"

#include "common/testenv.h"

#include <gtest/gtest.h>

#include <cstring>
#include <sstream>
#include <string>
#include <vector>

namespace {

// The fixture names entries 8, 9 and 10 of list 1: a plain name, one with a tab and one longer
// than a list name may be. It also makes seat 2 a smart player and seat 3 a dumb one, and gives
// each test its own stats file in a scratch folder.
class ShotStats : public testing::Test {
protected:
    void SetUp() override
    {
        resetWholeGame();
        matchState.playerCount = 3;
        const char* names[] = {"Big Bomb", "Tab\tName", "A Very Long Weapon Name"};
        for (int index = 0; index < 3; ++index) {
            WeaponEntry* entry = weaponEntry(1, index + 8);
            // strncpy pads only up to weaponNameLength, so zeroing first leaves no bytes of the
            // old name behind the new one.
            std::memset(entry->name, 0, sizeof entry->name);
            std::strncpy(entry->name, names[index], weaponNameLength);
            entry->price = 250;
            formatWeaponLine(*entry, index + 8);
        }
        players[1].type = playerSmart;
        players[2].type = playerDumb;
        path = scratch.file("shots.tsv");
    }

    void TearDown() override
    {
        resetWholeGame();
    }

    // The file split at newlines, with no empty string after the final newline.
    std::vector<std::string> lines() const
    {
        std::vector<unsigned char> bytes = readWholeFile(path);
        std::istringstream in(std::string(bytes.begin(), bytes.end()));
        std::vector<std::string> result;
        for (std::string line; std::getline(in, line);)
            result.push_back(line);
        return result;
    }

    ScratchDir scratch;
    std::string path;
};

TEST_F(ShotStats, OneLinePerShotWithItsDamageAndDeaths)
{
    std::string error;
    ASSERT_TRUE(openStats(path, &error)) << error;
    // No shot is open yet, so this damage appears in no line.
    statsDamage(2, 40);  // before any shot: belongs to none
    // The round column is roundsPlayed plus one, so this writes round 2.
    matchState.roundsPlayed = 1;
    frameCounters.frameCount = 1000;
    // Player index 1 and entry 8 are written as seat 2 and weapon 9: both columns count from one.
    statsShotStart(1, 8);
    // Damage to players 2 and 0, 30 and 12, adds up to 42 to others; the 7 to player 1, the
    // shooter, counts as damage to itself. Zero damage changes nothing.
    statsDamage(2, 30);
    statsDamage(0, 12);
    statsDamage(1, 7);
    statsDamage(2, 0);
    // The frames run from the start of the shot to its resolution: 1450 - 1000 = 450.
    frameCounters.frameCount = 1450;
    statsShotResolved();
    frameCounters.frameCount = 1600;  // the turn that follows the shot is none of its frames
    statsShotEnd();
    statsShipDestroyed();  // after the shot's line was written: belongs to none
    // This shot is never resolved, so its frames stay 0; the two destructions give it 2 ships.
    statsShotStart(2, 9);
    statsDamage(1, 100);
    statsShipDestroyed();
    statsShipDestroyed();
    statsShotStart(1, 10);  // a new shot writes the open one first
    weaponEntry(1, remoteWeaponIndex)->rows[0][0] = 200;  // a weapon from nobody's list
    // The spare entry's rows match no list entry, so the line says "remote shot" under weapon 51.
    statsShotStart(1, remoteWeaponIndex);
    closeStats();  // and closing writes the last

    // The header line starts with '#', which readStatsLine takes as a comment.
    const std::vector<std::string> expected = {
        "# round\tseat\ttype\tweapon\tname\tdamage to others\tdamage to itself\tships destroyed"
        "\tframes",
        "2\t2\tsmart\t9\tBig Bomb\t42\t7\t0\t450",
        "2\t3\tdumb\t10\t\t100\t0\t2\t0",
        "2\t2\tsmart\t11\tA Very Long Wea\t0\t0\t0\t0",
        "2\t2\tsmart\t51\tremote shot\t0\t0\t0\t0",
    };
    EXPECT_EQ(lines(), expected);
}

TEST_F(ShotStats, ABoughtWeaponIsRecordedAsTheEntryThePersonChose)
{
    // What a bought weapon's data leaves in the spare entry: entry 9's launch and rows.
    for (int index = 0; index < weaponCount; ++index)
        weaponEntry(1, index)->rows[0][0] = static_cast<uint8_t>(index);
    WeaponEntry* spare = weaponEntry(1, remoteWeaponIndex);
    spare->launchType = weaponEntry(1, 9)->launchType;
    std::memcpy(spare->rows, weaponEntry(1, 9)->rows, sizeof spare->rows);
    std::string error;
    ASSERT_TRUE(openStats(path, &error)) << error;
    // The spare matches entry 9 in launch type and rows, so this line says weapon 10, "Tab?Name".
    statsShotStart(1, remoteWeaponIndex);
    // Rows that are nobody's list entry stay the spare's.
    spare->rows[0][0] = 200;
    statsShotStart(1, remoteWeaponIndex);
    closeStats();
    const std::vector<std::string> written = lines();
    // The header and one line for each shot.
    ASSERT_EQ(written.size(), 3u);
    EXPECT_EQ(written[1], "1\t2\tsmart\t10\tTab?Name\t0\t0\t0\t0");
    EXPECT_EQ(written[2], "1\t2\tsmart\t51\tremote shot\t0\t0\t0\t0");
}

TEST_F(ShotStats, WeaponNamesAreTheListsAndNeverBreakTheFields)
{
    EXPECT_EQ(weaponListName(1, 8), "Big Bomb");
    // The tab becomes '?', so a name can never split the tab-separated fields.
    EXPECT_EQ(weaponListName(1, 9), "Tab?Name");
    EXPECT_EQ(weaponListName(1, 10), "A Very Long Wea");
    EXPECT_EQ(weaponListName(1, remoteWeaponIndex), "remote shot");
    // An index past the spare entry, or a list that does not exist, gives "?".
    EXPECT_EQ(weaponListName(1, 51), "?");
    EXPECT_EQ(weaponListName(10, 0), "?");
}

TEST_F(ShotStats, ReadsBackItsOwnLinesAndRefusesOthers)
{
    std::string error;
    ASSERT_TRUE(openStats(path, &error));
    // Round 1 in the file; the frames come to 390 - 70 = 320.
    matchState.roundsPlayed = 0;
    frameCounters.frameCount = 70;
    statsShotStart(1, 9);
    statsDamage(0, 25);
    statsShipDestroyed();
    frameCounters.frameCount = 390;
    statsShotResolved();
    closeStats();
    const std::vector<std::string> written = lines();
    ASSERT_EQ(written.size(), 2u);
    StatsLine line;
    // False with an empty error marks a comment line, apart from a bad line, which fills the
    // error.
    EXPECT_FALSE(readStatsLine(written[0], &line, &error));
    EXPECT_TRUE(error.empty()) << "the first line is a comment";
    ASSERT_TRUE(readStatsLine(written[1], &line, &error)) << error;
    EXPECT_EQ(line.round, 1);
    EXPECT_EQ(line.seat, 1);
    EXPECT_EQ(line.type, playerSmart);
    EXPECT_EQ(line.weapon, 9);
    EXPECT_EQ(line.weaponName, "Tab?Name");
    EXPECT_EQ(line.damageToOthers, 25);
    EXPECT_EQ(line.damageToSelf, 0);
    EXPECT_EQ(line.shipsDestroyed, 1);
    EXPECT_EQ(line.frames, 320);
    // Files from before the frames were counted still read, with none.
    ASSERT_TRUE(readStatsLine("1\t2\tsmart\t9\tX\t25\t0\t1", &line, &error)) << error;
    EXPECT_EQ(line.shipsDestroyed, 1);
    EXPECT_EQ(line.frames, 0);

    // Each bad line must both return false and fill the error. The limits shown: round from 1,
    // seat up to 10, weapon up to 51, no negative or overflowing counts, at most 10 ships and tabs
    // only.
    for (const char* bad : {
             "1\t2\tsmart\t9\tX\t25\t0",            // two fields short
             "1\t2\tsmart\t9\tX\t25\t0\t1\t7\t7",   // a field more
             "1\t2\tsmart\t9\tX\t25\t0\t1\t-7",     // frames below zero
             "1\t2\tsmart\t9\tX\t25\t0\t1\tlong",
             "0\t2\tsmart\t9\tX\t25\t0\t1",         // round 0
             "1\t11\tsmart\t9\tX\t25\t0\t1",        // seat 11
             "1\t2\twizard\t9\tX\t25\t0\t1",
             "1\t2\tsmart\t52\tX\t25\t0\t1",
             "1\t2\tsmart\t9\tX\t-25\t0\t1",
             "1\t2\tsmart\t9\tX\t99999999999999999999\t0\t1",
             "1\t2\tsmart\t9\tX\t25\t0\t11",
             "1 2 smart 9 X 25 0 1",
         }) {
        EXPECT_FALSE(readStatsLine(bad, &line, &error)) << bad;
        EXPECT_FALSE(error.empty()) << bad;
    }
}

TEST_F(ShotStats, UnwritableFileIsRefused)
{
    std::string error;
    // The error names the folder that is missing.
    EXPECT_FALSE(openStats(scratch.file("no/such/folder/shots.tsv"), &error));
    EXPECT_NE(error.find("no/such/folder"), std::string::npos);
    statsShotStart(1, 8);  // with no file every hook does nothing
    statsShotEnd();
}

TEST_F(ShotStats, MatchEndPrintsOneLinePerSeatAndTheSummary)
{
    std::strcpy(players[0].name, "Ann");
    // The name holds the same ": money ..., points ..." text the line adds, so reading the line
    // back must still recover the name whole.
    std::strcpy(players[1].name, "Kim: money 5, points 6");
    // The newline is printed as '?', so one seat stays one line.
    std::strcpy(players[2].name, "New\nLine");
    players[0].money = 5230;
    players[0].totalScore = 120;
    players[1].money = -3;
    players[1].totalScore = 0;
    matchState.roundsPlayed = 3;
    testing::internal::CaptureStdout();
    // Turns, shots and frames, in the order the summary line prints them.
    reportMatchEnd(MatchTally{45, 40, 12345});
    const std::string output = testing::internal::GetCapturedStdout();
    std::istringstream in(output);
    std::vector<std::string> printed;
    for (std::string line; std::getline(in, line);)
        printed.push_back(line);
    // Three seats and the summary.
    ASSERT_EQ(printed.size(), 4u) << output;
    EXPECT_EQ(printed[0], "seat 1 Ann: money 5230, points 120");
    EXPECT_EQ(printed[2], "seat 3 New?Line: money 0, points 0");
    // The summary ends with an elapsed time in milliseconds that differs from run to run, so only
    // its start and its end are checked.
    EXPECT_EQ(printed[3].rfind("match: 3 rounds, 45 turns, 40 shots, 12345 frames, ", 0), 0u)
        << printed[3];
    EXPECT_EQ(printed[3].substr(printed[3].size() - 3), " ms");

    SeatResult seat;
    ASSERT_TRUE(readSeatResultLine(printed[1], &seat));
    EXPECT_EQ(seat.seat, 1);
    EXPECT_EQ(seat.name, "Kim: money 5, points 6");
    EXPECT_EQ(seat.money, -3);
    EXPECT_EQ(seat.points, 0);
    // Refused: seats 0 and 11, money that is not a number, missing points, a missing colon, an
    // empty name, a wrong first word and the summary line.
    for (const char* bad : {"seat 0 A: money 1, points 2", "seat 11 A: money 1, points 2",
                            "seat 1 A: money x, points 2", "seat 1 A: money 1, points",
                            "seat 1 A money 1, points 2", "seat 1: money 1, points 2",
                            "seats 1 A: money 1, points 2", "match: 3 rounds"}) {
        EXPECT_FALSE(readSeatResultLine(bad, &seat)) << bad;
    }
}

} // namespace
