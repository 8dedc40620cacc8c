// The match record: what the writer puts in the file, reading it back for a replay, the hashes
// it relies on, and the refusal of damaged records.
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/match/recordlocal.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

#include "common/testenv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

namespace {

// A two-seat match with its weapon tables, a world and one ship per seat, recorded into a
// scratch folder.
class MatchRecord : public testing::Test {
protected:
    void SetUp() override
    {
        // Each test starts from the state resetWholeGame leaves, with two seats, and the reset in
        // TearDown keeps one test's players, ships and record from reaching the next.
        resetWholeGame();
        matchState.playerCount = 2;
        for (int32_t seat = 0; seat < 2; ++seat) {
            // Each seat's weapon image is filled with its own byte (7 for seat 0, 8 for seat 1),
            // so the two seats' weapon digests come from different bytes.
            std::memset(players[seat].weaponImage, seat + 7, weaponFileSize);
            players[seat].inGame = 1;
        }
        players[0].type = playerHuman;
        std::strcpy(players[0].name, "Ann Lee");
        players[1].type = playerKiller;
        // The backslash in this name is there to be escaped on writing: the head test expects it
        // doubled in the file, and the read-back test expects the single one again.
        std::strcpy(players[1].name, "K\\m");
        matchSettings.rounds = 2;
        matchSettings.startingMoney = 1000;
        // The value is written unchanged as the head's turnMilliseconds line (45000), and
        // applyReplaySettings later puts that number back into turnSeconds.
        matchSettings.turnSeconds = 45000;
        // These two become the head's seed and random lines; the hash test's generator change
        // undoes itself by putting randomState back to 123456.
        matchState.randomSeed = 77;
        matchState.randomState = 123456;
        world = newShape(worldWidth, worldHeight);
        // The world starts all zero, so the pinned hash values below depend only on what SetUp
        // sets.
        std::memset(world->pixels, 0, size_t(worldWidth) * worldHeight);
        for (int32_t seat = 0; seat < 2; ++seat) {
            ShipNode* ship = ships.addTail();
            ship->owner = seat;
            // Seat 0's ship sits at 100.5 and seat 1's at 101.5; the hash test's x change restores
            // the head ship to exactly 100.5.
            ship->x = 100.5f + seat;
            ship->health = 100;
        }
        path = scratch.file("match.rec");
    }

    void TearDown() override
    {
        freeShape(world);
        world = nullptr;
        resetWholeGame();
    }

    // A record of a short match: a command with every kind of awkward character, a charge,
    // two shots.
    void recordShortMatch()
    {
        std::string error;
        // Commands given after openRecord but before beginMatchRecords are not written, as the
        // cut-length test shows with its frame 0 command.
        ASSERT_TRUE(openRecord(path, &error)) << error;
        beginMatchRecords();
        recordCommand(3, "ANG135");
        // The charge names seat index 1, and the file holds it one-based, as "charge 5 2 -250".
        recordCharge(5, 1, -250);
        // This text holds a tab, a backslash, a byte above 126 and a newline: the writer must
        // escape each one so that the entry still takes one line.
        recordCommand(5, "QUO tab\there \\ \xe9 new\nline");
        recordCommand(6, "FIR0");
        // Each shot end writes "shot N" with the world hash at that moment; the replay checks its
        // own hash against it.
        recordShotEnd(1);
        recordCommand(90, "SKI0");
        recordShotEnd(2);
        // Closing writes the end line with the number of shots, here "end 2".
        closeRecord();
    }

    std::string text() const
    {
        std::vector<unsigned char> bytes = readWholeFile(path);
        return std::string(bytes.begin(), bytes.end());
    }

    ScratchDir scratch;
    std::string path;
};

TEST_F(MatchRecord, WritesAReadableHeadAndOneLinePerEntry)
{
    recordShortMatch();
    // SetUp does not set interestPercent or startingHealth; the values expected here are the ones
    // the head carries after the reset.
    const std::string expectedHead = "skyburns record 3\nseed 77\nrandom 123456\nrounds 2\n"
                                     "startingMoney 1000\ninterestPercent 20\n"
                                     "startingHealth 100\nturnMilliseconds 45000\n";
    const std::string file = text();
    // Only the head is compared whole; the seat lines hold weapon digests that vary, so they are
    // matched only by the parts around the digest.
    ASSERT_EQ(file.substr(0, expectedHead.size()), expectedHead);
    EXPECT_NE(file.find("\nseat 1 human "), std::string::npos);
    EXPECT_NE(file.find(" Ann Lee\nseat 2 killer "), std::string::npos);
    EXPECT_NE(file.find(" K\\\\m\ncommand 3 ANG135\ncharge 5 2 -250\n"), std::string::npos) << file;
    // Control characters, the backslash and bytes above 126 are escaped; nothing breaks a line.
    EXPECT_NE(file.find("command 5 QUO tab\\x09here \\\\ \\xe9 new\\x0aline\ncommand 6 FIR0\nshot 1 "),
              std::string::npos)
        << file;
    // The last six bytes must be the end line, so nothing follows it.
    EXPECT_EQ(file.substr(file.size() - 6), "end 2\n");
}

TEST_F(MatchRecord, ReadsBackEverythingItWrote)
{
    recordShortMatch();
    // The recording state is reset before reading, so the reader starts from nothing the writer
    // left.
    resetMatchRecording();
    std::string error;
    ASSERT_TRUE(openReplay(path, &error)) << error;
    ASSERT_TRUE(replaying());
    const ReplayHeader& head = replayHeader();
    EXPECT_EQ(head.seed, 77u);
    EXPECT_EQ(head.startRandom, 123456u);
    EXPECT_EQ(head.rounds, 2);
    EXPECT_EQ(head.startingMoney, 1000);
    EXPECT_EQ(head.turnMilliseconds, 45000);
    ASSERT_EQ(head.seatCount, 2);
    EXPECT_EQ(head.seats[1].type, playerKiller);
    EXPECT_STREQ(head.seats[1].name, "K\\m");
    EXPECT_EQ(head.seats[1].weaponDigest, weaponDigest(1));

    // Entries come out at their frame, in order, never early.
    EXPECT_EQ(nextReplayEntry(2), nullptr);
    // ANG135 was recorded at frame 3, so asking at frame 4 returns it. A second ask at 4 gives
    // nothing, because the next entry is at frame 5.
    const ReplayEntry* entry = nextReplayEntry(4);
    ASSERT_NE(entry, nullptr);
    EXPECT_STREQ(entry->text, "ANG135");
    EXPECT_EQ(nextReplayEntry(4), nullptr);
    // Charges come out as entries of their own kind, with the seat back to zero-based (the file's
    // 2 is seat 1).
    entry = nextReplayEntry(100);
    ASSERT_NE(entry, nullptr);
    EXPECT_EQ(entry->kind, replayCharge);
    EXPECT_EQ(entry->frame, 5u);
    EXPECT_EQ(entry->seat, 1);
    EXPECT_EQ(entry->amount, -250);
    entry = nextReplayEntry(100);
    ASSERT_NE(entry, nullptr);
    // Reading undoes every escape, so the text is byte for byte what was recorded.
    EXPECT_STREQ(entry->text, "QUO tab\there \\ \xe9 new\nline");
    EXPECT_STREQ(nextReplayEntry(100)->text, "FIR0");
    EXPECT_STREQ(nextReplayEntry(100)->text, "SKI0");
    // After SKI0 nothing is left: shot lines are checked through checkReplayShot and never come
    // out as entries.
    EXPECT_EQ(nextReplayEntry(100), nullptr);
}

TEST_F(MatchRecord, CommandsAreCutToTheLengthTheGameApplies)
{
    std::string error;
    ASSERT_TRUE(openRecord(path, &error));
    recordCommand(0, "before the match: not recorded");
    beginMatchRecords();
    // A 600-byte command must come back cut to replayTextLimit. The damaged-records cases show
    // that 512 bytes in a file are already refused as too long.
    recordCommand(1, std::string(600, 'x').c_str());
    closeRecord();
    ASSERT_TRUE(openReplay(path, &error)) << error;
    // The first entry at frame 1 is the long command, which shows that the frame 0 command was
    // never written.
    EXPECT_EQ(std::strlen(nextReplayEntry(1)->text), size_t(replayTextLimit));
}

TEST_F(MatchRecord, WorldHashCoversWhatAShotChangesAndMoney)
{
    // The start value is pinned, so a change to the hash's input or its order fails here before
    // any stored record stops replaying.
    const uint64_t start = worldHash();
    // Pinned: the hash must be the same on every machine and in every build. Version 1's value
    // was worked out by hand from the documented FNV-1a 64 over the documented bytes, and its
    // records hold it.
    EXPECT_EQ(hex64(start), "075c8671e4100ed9") << "the hash's input or order changed";
    EXPECT_EQ(hex64(worldHash(1)), "f9c193d3d9b69619") << "version 1 records no longer replay";

    // Each change comes with an undo. Its apply must move the hash, and its undo must bring back
    // exactly the starting value.
    struct Change {
        const char* what;
        void (*apply)();
        void (*undo)();
    };
    // It is static because the lambdas below capture nothing, and such a lambda can only reach
    // locals that are static.
    static Defense shield{};
    const Change changes[] = {
        {"a pixel", [] { world->pixels[1280 * 959 + 1279] = 64; }, [] { world->pixels[1280 * 959 + 1279] = 0; }},
        {"x by one bit", [] { ships.head->x = std::nextafter(ships.head->x, 200.0f); }, [] { ships.head->x = 100.5f; }},
        {"vy", [] { ships.tail->vy = -0.0f; }, [] { ships.tail->vy = 0.0f; }},
        {"health", [] { ships.head->health = 99; }, [] { ships.head->health = 100; }},
        {"pending damage", [] { ships.tail->pendingDamage = 3; }, [] { ships.tail->pendingDamage = 0; }},
        {"a defense", [] { shield.defenseKind = defenseShield; shield.strength = 100; ships.head->defense = &shield; },
         [] { ships.head->defense = nullptr; }},
        {"round points", [] { players[1].roundScore = 5; }, [] { players[1].roundScore = 0; }},
        {"total points", [] { players[0].totalScore = 5; }, [] { players[0].totalScore = 0; }},
        {"money", [] { players[1].money = 12; }, [] { players[1].money = 0; }},
        {"the generator", [] { gameRandom(10); }, [] { matchState.randomState = 123456; }},
    };
    // The vy case sets -0.0f, which compares equal to 0.0f, so the hash has to see the float's
    // bits and not only its value.
    for (const Change& change : changes) {
        change.apply();
        EXPECT_NE(worldHash(), start) << change.what;
        change.undo();
        EXPECT_EQ(worldHash(), start) << change.what;
    }
    // With a shield attached, changing only its strength from 90 to 85 must change the hash as
    // well.
    shield.strength = 90;
    ships.head->defense = &shield;
    const uint64_t withShield = worldHash();
    shield.strength = 85;
    EXPECT_NE(worldHash(), withShield) << "the defense's strength";
    ships.head->defense = nullptr;

    // Version 1's hash leaves money out: setting money to 999999 keeps the old value. Hashing must
    // also leave ships.current where it was.
    const uint64_t oldStart = worldHash(1);
    players[0].money = 999999;
    ShipNode* cursor = ships.current;
    EXPECT_EQ(worldHash(1), oldStart) << "money stays out of version 1's hash";
    EXPECT_EQ(ships.current, cursor) << "hashing leaves the list's cursor alone";
}

TEST_F(MatchRecord, ReplaySetUpChecksTheWeaponsAndRestoresTheGenerator)
{
    recordShortMatch();
    resetMatchRecording();
    std::string error;
    ASSERT_TRUE(openReplay(path, &error)) << error;
    // Rounds set to 3 before applying the settings come back as the record's 2, so the record's
    // settings win over the ones already in place.
    matchSettings.rounds = 3;
    applyReplaySettings();
    EXPECT_EQ(matchSettings.rounds, 2);
    EXPECT_EQ(matchSettings.turnSeconds, 45000);

    matchState.randomState = 5;
    players[1].weaponImage[weaponFileSize - 1] ^= 1;
    EXPECT_FALSE(finishReplaySetUp(&error));
    EXPECT_NE(error.find(path + " line 10: seat 2 played with other weapons"), std::string::npos) << error;
    EXPECT_NE(error.find("--wep"), std::string::npos) << error;
    // A failed set-up leaves the generator as it found it (5); only the successful call below
    // restores the recorded 123456.
    EXPECT_EQ(matchState.randomState, 5u);

    // The spare entry after the weapon file's bytes is not the weapon file's.
    players[1].weaponImage[weaponFileSize - 1] ^= 1;
    players[1].weaponImage[weaponFileSize] ^= 1;
    std::strcpy(players[0].name, "Bob");
    EXPECT_FALSE(finishReplaySetUp(&error));
    EXPECT_NE(error.find("line 9: seat 1 is not human \"Ann Lee\""), std::string::npos) << error;

    std::strcpy(players[0].name, "Ann Lee");
    EXPECT_TRUE(finishReplaySetUp(&error)) << error;
    EXPECT_EQ(matchState.randomState, 123456u);
}

TEST_F(MatchRecord, ChargesKeepMoneyWithin32Bits)
{
    ReplayEntry charge{};
    charge.kind = replayCharge;
    charge.seat = 1;
    charge.amount = -250;
    players[1].money = 1000;
    // 1000 plus -250 gives 750. Adding 2147483647 to 750 would go past 32 bits, and the money
    // stops at 2147483647.
    applyReplayCharge(charge);
    EXPECT_EQ(players[1].money, 750);
    charge.amount = 2147483647;
    applyReplayCharge(charge);
    EXPECT_EQ(players[1].money, 2147483647);
    // Seat 10 is beyond the players table: the charge must change nothing and must not crash.
    charge.seat = 10;
    applyReplayCharge(charge);  // out of the table: nothing
}

using MatchRecordDeathTest = MatchRecord;

TEST_F(MatchRecordDeathTest, TheFirstDifferentShotEndsTheReplayWithStatusFour)
{
    // The threadsafe style runs the test program again in the child, so the exiting check happens
    // in a fresh process.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    recordShortMatch();
    const uint64_t recorded = worldHash();
    resetMatchRecording();
    std::string error;
    ASSERT_TRUE(openReplay(path, &error)) << error;
    // Shots 1 and 2 match because nothing changed since recording. After the health change,
    // checking shot 2 again ends the process with replayDifferenceStatus and prints both hashes.
    checkReplayShot(1);
    checkReplayShot(2);
    ships.head->health = 1;
    const std::string changed = hex64(worldHash());
    EXPECT_EXIT(checkReplayShot(2), testing::ExitedWithCode(replayDifferenceStatus),
                "shot 2: recorded " + hex64(recorded) + ", replayed " + changed);
    // A shot number past the record's count also ends the replay, with the number of shots the
    // record holds.
    EXPECT_EXIT(checkReplayShot(3), testing::ExitedWithCode(replayDifferenceStatus),
                "shot 3 is not in the record, which holds 2 shots");
}

TEST_F(MatchRecordDeathTest, AReplayThatEndsEarlyIsADifference)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    recordShortMatch();
    resetMatchRecording();
    std::string error;
    ASSERT_TRUE(openReplay(path, &error)) << error;
    // All entries are used up, but only shot 1 is checked. Ending the match after its last round
    // then counts as a difference, since the record holds 2 shots.
    while (nextReplayEntry(1000)) {
    }
    checkReplayShot(1);
    matchState.roundsPlayed = matchSettings.rounds;  // the replayed match ended after its last round
    EXPECT_EXIT(reportMatchEnd(MatchTally{}), testing::ExitedWithCode(replayDifferenceStatus),
                "after shot 1; the record holds 2 shots");
}

TEST_F(MatchRecordDeathTest, AReplayQuitBeforeItsLastRoundIsNoDifference)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    recordShortMatch();
    resetMatchRecording();
    std::string error;
    ASSERT_TRUE(openReplay(path, &error)) << error;
    nextReplayEntry(1000);
    // One round short of the set count, the match is quit and not finished, so reportMatchEnd
    // returns; the explicit exit(0) gives EXPECT_EXIT the exit it needs.
    matchState.roundsPlayed = matchSettings.rounds - 1;
    EXPECT_EXIT(
        {
            reportMatchEnd(MatchTally{});
            std::exit(0);
        },
        testing::ExitedWithCode(0), "");
}

// The head of a valid record with two seats; the cases below add or change lines.
std::string validHead()
{
    const std::string digest = "0123456789abcdef";
    return "skyburns record 1\nseed 1\nrandom 2\nrounds 3\nstartingMoney 5000\n"
           "interestPercent 20\nstartingHealth 100\nturnMilliseconds 60000\n"
           "seat 1 killer " + digest + " Kim\nseat 2 human " + digest + " Ann\n";
}

// A record written before money entered the hash still replays: its shots are checked with
// the hash it was written with.
TEST_F(MatchRecord, AVersionOneRecordIsCheckedWithItsOwnHash)
{
    players[0].money = 4321;
    // Money is 4321 when the hash is made and when it is checked, but version 1's hash leaves
    // money out, so checking shot 1 needs only the hash to match.
    writeWholeFile(path, validHead() + "shot 1 " + hex64(worldHash(1)) + "\nend 1\n");
    std::string error;
    ASSERT_TRUE(openReplay(path, &error)) << error;
    EXPECT_EQ(replayHeader().version, 1);
    checkReplayShot(1);  // a difference would end the test program
}

// A network match's record refuses, as the match did, a weapon its buyer could not pay for:
// there the charge follows the command, so the money checked is the one the match checked.
TEST_F(MatchRecord, AReplayedNetworkMatchRefusesWhatTheBuyerCouldNotPay)
{
    const std::string digest = "0123456789abcdef";
    const std::string weapon = "WPD P 0 W 23 1  T";
    writeWholeFile(path, "skyburns record 2\nseed 1\nrandom 2\nrounds 3\nstartingMoney 5000\n"
                         "interestPercent 20\nstartingHealth 100\nturnMilliseconds 60000\n"
                         "seat 1 human " + digest + " Ann\nseat 2 remote " + digest + " Bob\n"
                         "command 1 " + weapon + "\ncommand 2 " + weapon + "\nend 0\n");
    std::string error;
    ASSERT_TRUE(openReplay(path, &error)) << error;
    // The version 2 head with a remote seat makes this a network match to the reader.
    ASSERT_TRUE(replayingNetworkMatch());
    matchState.currentPlayer = 1;
    matchState.selectedWeapon = 0;
    // The first purchase is refused, so selectedWeapon stays 0. With 100000 the second is taken,
    // and the money stays as it was because the money changes only through charge entries.
    players[1].money = -1;  // whatever the weapon costs here, he cannot pay it
    playRecordedEntries(1);
    EXPECT_EQ(matchState.selectedWeapon, 0);
    players[1].money = 100000;
    playRecordedEntries(2);
    EXPECT_EQ(matchState.selectedWeapon, remoteWeaponIndex);
    EXPECT_EQ(players[1].money, 100000) << "the recorded charge pays, not the command";
}

TEST_F(MatchRecord, RefusesDamagedRecordsNamingTheLine)
{
    const std::string head = validHead();
    // newHead is the same ten lines under version 3, which is the only version that accepts played
    // and standing lines.
    const std::string newHead = "skyburns record 3" + head.substr(head.find('\n'));
    const std::string body = "command 1 FIR0\nshot 1 00000000000000ff\n";
    struct Case {
        std::string text;
        const char* expected;  // part of the message, with the line at fault
    };
    const Case cases[] = {
        {"", "is empty"},
        {"skyburns record 4\n", "line 1: this is no match record"},
        {"skyburns record 1\nseed -1\n", "line 2: the seed must be a whole number"},
        {"skyburns record 1\nseed 4294967296\n", "line 2: the seed"},
        {"skyburns record 1\nseed 99999999999999999999999999\n", "line 2: the seed"},
        {"skyburns record 1\nseed 1\n", "the record ends where its \"random\" line belongs"},
        {"skyburns record 1\nseed 1\nrandom 2\nrounds 0\n", "line 4: the rounds must be"},
        {"skyburns record 1\nseed 1\nrandom 2\nstartingMoney 5\n", "line 4: expected \"rounds NUMBER\""},
        {"skyburns record 1\nseed 1\nrandom 2\nrounds\n", "line 4: expected \"rounds NUMBER\""},
        {head.substr(0, head.find("seat 2")) + "end 0\n", "line 10: a match has at least 2 seats"},
        {head + "seat 2 dumb 0123456789abcdef X\n", "line 11: expected seat 3"},
        {head + "seat 3 wizard 0123456789abcdef X\n", "line 11: unknown player type \"wizard\""},
        {head + "seat 3 dumb 0123456789abcde X\n", "line 11: the weapon digest"},
        {head + "seat 3 dumb 0123456789abcdeg X\n", "line 11: the weapon digest"},
        {head + "seat 3 dumb\n", "line 11: a seat line is"},
        {head + "seat 3 dumb 0123456789abcdef " + std::string(32, 'n') + "\n", "line 11: the name is longer"},
        {head + "seat 3 dumb 0123456789abcdef bad\\q\n", "line 11: the name holds"},
        {head + "seat 3 dumb 0123456789abcdef nul\\x00\n", "line 11: the name holds"},
        {head + "command 5 A\ncommand 4 B\nend 0\n", "line 12: frame 4 comes after frame 5"},
        {head + "command x FIR0\nend 0\n", "line 11: the frame must be"},
        {head + "command\nend 0\n", "line 11: a command line is"},
        {head + "command 1 tab\there\nend 0\n", "line 11: the command holds"},
        {head + "command 1 " + std::string(512, 'x') + "\nend 0\n", "line 11: the command is longer"},
        {head + "command 1 " + std::string(5000, 'x') + "\nend 0\n", "line 11: the line is longer"},
        {head + "charge 1 3 -5\nend 0\n", "line 11: the seat must be a number from 1 to 2"},
        {head + "charge 1 0 -5\nend 0\n", "line 11: the seat"},
        {head + "charge 1 1 -2147483648\nend 0\n", "line 11: the amount"},
        {head + "charge 1 1 5 6\nend 0\n", "line 11: a charge line is"},
        {head + "charge 1 1\nend 0\n", "line 11: a charge line is"},
        {head + "shot 2 00000000000000ff\n", "line 11: expected shot 1"},
        {head + "shot 1 xyz\n", "line 11: the world hash"},
        {head + body + "end 2\n", "line 13: the end line counts 2 shots; the record holds 1"},
        {head + body + "end\n", "line 13: the end line is"},
        {head + body + "end 1\ncommand 9 X\n", "line 14: the record goes on after its end line"},
        {head + body, "line 12: the record ends without its end line"},
        {head + body + "end 1", "line 13: the line is cut short"},
        {head + "command 1 FI", "line 11: the line is cut short"},
        {head + "hello world\n", "line 11: \"hello\" is no line of a match record"},
        // The results came with version 3.
        {head + "played 1\nend 0\n", "line 11: \"played\" is no line"},
        {newHead + "played 4\nend 0\n", "line 11: a played line is"},
        {newHead + "standing 2 5 5\nend 0\n", "line 11: expected \"standing 1 MONEY POINTS\""},
        {newHead + "standing 1 5\nend 0\n", "line 11: expected \"standing 1"},
        {newHead + "standing 1 5 2147483648\nend 0\n", "line 11: expected \"standing 1"},
        {newHead + "standing 1 5 5\nstanding 2 5 5\nstanding 3 5 5\nend 0\n", "line 13: expected \"standing 3"},
        {newHead + "played 1\nstanding 1 5 5\nend 0\n", "line 13: the record has the standings of 1 of its 2 seats"},
        {head + "\n", "line 11: \"\" is no line"},
    };
    // Every case must be refused and must leave no replay running. The message must contain the
    // expected text and the record's path.
    for (const Case& c : cases) {
        writeWholeFile(path, c.text);
        std::string error;
        EXPECT_FALSE(openReplay(path, &error)) << c.expected;
        EXPECT_FALSE(replaying()) << c.expected;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "expected: " << c.expected
                                                             << "\ngot: " << error;
        EXPECT_NE(error.find(path), std::string::npos) << error;
    }
    // "command 1 " with its trailing blank and "command 1" without it both read as an empty
    // command; "charge 1 2 25" names seat 2, within the two seats.
    writeWholeFile(path, head + "command 1 \ncommand 1\ncharge 1 2 25\n" + body + "end 1\n");
    std::string error;
    EXPECT_TRUE(openReplay(path, &error)) << error;
    EXPECT_STREQ(nextReplayEntry(1)->text, "") << "an empty command, its blank kept or not";
    EXPECT_STREQ(nextReplayEntry(1)->text, "");
    EXPECT_FALSE(openReplay(scratch.file("missing.rec"), &error));
    EXPECT_NE(error.find("cannot open"), std::string::npos);
}

TEST_F(MatchRecord, NoMutationOfARecordCrashesTheReader)
{
    recordShortMatch();
    const std::string good = text();
    // A fixed seed makes every run try the same mutations, so a failure can be reproduced.
    std::mt19937 random(2024);
    const char replacements[] = {'\n', ' ', '\\', 'x', '9', '-', '\0', '\xff', 'f'};
    std::string error;
    // Every cut, then random replacements, deletions and repeated lines.
    for (size_t length = 0; length <= good.size(); ++length) {
        writeWholeFile(path, good.substr(0, length));
        const bool read = openReplay(path, &error);
        EXPECT_EQ(read, length == good.size()) << length;
        if (!read) {
            EXPECT_NE(error.find(path), std::string::npos) << error;
        }
    }
    // Each round makes one to four edits: a byte replaced from the table, one to eight bytes
    // erased, or up to 39 bytes repeated in place.
    for (int round = 0; round < 2000; ++round) {
        std::string damaged = good;
        const int edits = 1 + int(random() % 4);
        // The length check stops edits once the text is empty, which keeps random() %
        // damaged.size() from dividing by zero.
        for (int edit = 0; edit < edits && !damaged.empty(); ++edit) {
            const size_t at = random() % damaged.size();
            switch (random() % 3) {
            case 0:
                damaged[at] = replacements[random() % sizeof replacements];
                break;
            case 1:
                damaged.erase(at, 1 + random() % 8);
                break;
            default:
                damaged.insert(at, damaged.substr(at, random() % 40));
                break;
            }
        }
        writeWholeFile(path, damaged);
        // A mutation can still be a valid record, so a successful read is allowed; a refusal must
        // come with a message.
        if (!openReplay(path, &error)) {
            EXPECT_FALSE(error.empty());
        }
    }
}

} // namespace
