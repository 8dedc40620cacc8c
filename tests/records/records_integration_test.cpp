// Records, replays and statistics through the real `sb`. The tests that need whole matches skip
// themselves while the game cannot play one yet.
#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/weapons/weapontable.h"

#include "common/generateddata.h"
#include "common/testenv.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

namespace {

ProgramRun sb(const ScratchDir& config, const std::vector<std::string>& args)
{
    return runProgram(SB_EXE, args, {"SKYBURNS_CONFIG=" + config.path(), "SKYBURNS_DATA=" SB_DATA_DIR},
                      {}, 280000);
}

// Whether sb plays whole headless matches yet.
// What a match's end says about every seat.
const std::vector<std::string> standingLines = {"FINAL STANDINGS:", "seat "};

bool matchesPlay()
{
    static const bool plays = [] {
        ScratchDir config;
        ProgramRun run = sb(config, {"--headless", "--players", "dumb,dumb", "--seed", "1", "--rounds", "1"});
        return run.output.find("FINAL STANDINGS:") != std::string::npos;
    }();
    return plays;
}

std::string fileText(const std::string& path)
{
    std::vector<unsigned char> bytes = readWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// The standard weapon file and one that differs from it in a single description byte, written
// into a scratch folder, with the digests a seat gets from them.
class WeaponFiles : public GeneratedDataTest {
protected:
    void SetUp() override
    {
        GeneratedDataTest::SetUp();
        std::vector<uint8_t> bytes = entryBytes("default.wep");
        ASSERT_GE(bytes.size(), size_t(weaponFileSize));
        standardPath = folder.file("default.wep");
        otherPath = folder.file("other.wep");
        writeWholeFile(standardPath, std::vector<unsigned char>(bytes.begin(), bytes.end()));
        bytes[weaponHeadSize + 24] ^= 0x01;  // the first weapon's description
        writeWholeFile(otherPath, std::vector<unsigned char>(bytes.begin(), bytes.end()));
        standardDigest = digestOf(standardPath);
        otherDigest = digestOf(otherPath);
        ASSERT_NE(standardDigest, otherDigest);
    }

    static uint64_t digestOf(const std::string& path)
    {
        std::string error;
        EXPECT_TRUE(loadWeaponFileFromDisk(0, path, &error)) << error;
        const uint64_t digest = weaponDigest(0);
        resetMatchRecords();
        return digest;
    }

    static std::string hex(uint64_t value)
    {
        char text[17];
        std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
        return text;
    }

    // A record of a match with no shots, as a match that was ended at once leaves it.
    std::string recordText(uint64_t digest) const
    {
        return "skyburns record 1\nseed 5\nrandom 5\nrounds 1\nstartingMoney 5000\n"
               "interestPercent 20\nstartingHealth 100\nturnMilliseconds 60000\n"
               "seat 1 dumb " + hex(digest) + " Dee\nseat 2 killer " + hex(digest) + " Kim\nend 0\n";
    }

    ScratchDir folder;
    ScratchDir config;
    std::string standardPath;
    std::string otherPath;
    uint64_t standardDigest = 0;
    uint64_t otherDigest = 0;
};

TEST_F(WeaponFiles, RecordIntegrationHeadNamesSeedSettingsSeatsAndTheirWeapons)
{
    const std::string record = folder.file("match.rec");
    ProgramRun run = sb(config, {"--headless", "--players", "dumb:Dee,killer:Kim", "--seed", "5",
                                 "--record", record, "--wep", otherPath});
    EXPECT_EQ(run.exitCode, 0) << run.errors;
    const std::string text = fileText(record);
    EXPECT_EQ(text.rfind("skyburns record 3\nseed 5\nrandom ", 0), 0u) << text;
    EXPECT_NE(text.find("\nrounds "), std::string::npos) << text;
    EXPECT_NE(text.find("\nseat 1 dumb " + hex(otherDigest) + " Dee\nseat 2 killer " + hex(otherDigest)
                        + " Kim\n"),
              std::string::npos)
        << "--wep gives every seat its weapons\n" << text;
}

TEST_F(WeaponFiles, ReplayIntegrationRefusesARecordOfOtherWeapons)
{
    const std::string record = folder.file("match.rec");
    writeWholeFile(record, recordText(standardDigest));
    ProgramRun run = sb(config, {"--headless", "--replay", record, "--wep", otherPath});
    EXPECT_EQ(run.exitCode, 2) << run.errors;
    EXPECT_NE(run.errors.find("sb: --replay: " + record + " line 9: seat 1 played with other weapons"),
              std::string::npos)
        << run.errors;
    EXPECT_NE(run.errors.find("--wep"), std::string::npos) << run.errors;

    // With the weapons it was played with, the record is taken (what the replay then finds is
    // another matter).
    for (const std::vector<std::string>& args :
         {std::vector<std::string>{"--headless", "--replay", record},
          std::vector<std::string>{"--headless", "--replay", record, "--wep", standardPath}}) {
        run = sb(config, args);
        EXPECT_NE(run.exitCode, 2) << run.errors;
        EXPECT_EQ(run.errors.find("sb: --replay"), std::string::npos) << run.errors;
    }
}

TEST(RecordsIntegration, FilesThatCannotBeUsedStopTheGameBeforeAnyMatch)
{
    ScratchDir folder;
    const std::string damaged = folder.file("damaged.rec");
    writeWholeFile(damaged, "skyburns record 1\nseed 5\nrandom x\n");
    const std::string tooLong = folder.file("long.wep");
    writeWholeFile(tooLong, std::string(weaponImageSize + 1, 'w'));
    const std::string missing = folder.file("missing");
    const std::string noFolder = folder.file("no/such/file");
    struct Case {
        std::vector<std::string> args;
        const char* expected;
    };
    const Case cases[] = {
        {{"--headless", "--players", "dumb,dumb", "--wep", missing}, "sb: --wep: Cannot open"},
        {{"--headless", "--players", "dumb,dumb", "--wep", tooLong}, "sb: --wep: The weapon file"},
        {{"--headless", "--players", "dumb,dumb", "--record", noFolder}, "cannot create the match record"},
        {{"--headless", "--players", "dumb,dumb", "--stats", noFolder}, "cannot create the statistics"},
        {{"--headless", "--replay", missing}, "sb: --replay: cannot open"},
        {{"--headless", "--replay", damaged}, "damaged.rec line 3: the random must be"},
        {{"--headless", "--replay", damaged, "--players", "dumb,dumb"}, "leave out --players"},
        {{"--headless", "--replay", damaged, "--rounds", "2"}, "leave out --rounds"},
        {{"--replay", damaged, "-pnAnn"}, "--replay cannot be used with the lobby's -pn"},
        {{"--headless", "--record", folder.file("r.rec")}, "--headless needs --players or --replay"},
    };
    for (const Case& c : cases) {
        ScratchDir config;
        ProgramRun run = sb(config, c.args);
        EXPECT_EQ(run.exitCode, 2) << c.expected << "\n" << run.errors;
        EXPECT_NE(run.errors.find(c.expected), std::string::npos) << c.expected << "\n" << run.errors;
        EXPECT_FALSE(std::filesystem::exists(config.file("Skyburns.ini"))) << c.expected;
    }
}

TEST_F(WeaponFiles, ReplayIntegrationRefusesAnotherSeed)
{
    const std::string record = folder.file("match.rec");
    writeWholeFile(record, recordText(standardDigest));
    ProgramRun run = sb(config, {"--headless", "--replay", record, "--seed", "6"});
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE(run.errors.find("--seed 6 is not the seed of " + record + ", 5"), std::string::npos)
        << run.errors;
}

// Standard output without the wall-clock time of the summary line, the one figure that may
// differ between two runs.
std::string withoutWallClock(const std::string& output)
{
    std::istringstream in(output);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        if (line.rfind("match: ", 0) == 0)
            line = line.substr(0, line.rfind(", "));
        kept += line + "\n";
    }
    return kept;
}

std::string linesStartingWith(const std::string& output, const std::vector<std::string>& starts)
{
    std::istringstream in(output);
    std::string kept;
    for (std::string line; std::getline(in, line);) {
        for (const std::string& start : starts) {
            if (line.find(start) != std::string::npos)
                kept += line + "\n";
        }
    }
    return kept;
}

TEST(RecordsIntegration, BotMatchRepeatsByteForByteAndReplaysToTheSameStandings)
{
    if (!matchesPlay())
        GTEST_SKIP() << "sb does not play whole headless matches yet";
    ScratchDir folder;
    const std::vector<std::string> match = {"--headless", "--players", "killer,smart,average,dumb",
                                            "--seed", "11", "--rounds", "2"};
    std::vector<ProgramRun> runs;
    for (const char* name : {"a.rec", "b.rec"}) {
        ScratchDir config;
        std::vector<std::string> args = match;
        args.insert(args.end(), {"--record", folder.file(name), "--stats", folder.file(name) + ".tsv"});
        runs.push_back(sb(config, args));
        ASSERT_EQ(runs.back().exitCode, 0) << runs.back().errors;
    }
    EXPECT_EQ(withoutWallClock(runs[0].output), withoutWallClock(runs[1].output));
    const std::string record = fileText(folder.file("a.rec"));
    EXPECT_EQ(record, fileText(folder.file("b.rec")));
    EXPECT_EQ(fileText(folder.file("a.rec.tsv")), fileText(folder.file("b.rec.tsv")));
    EXPECT_NE(record.find("\nshot 1 "), std::string::npos) << record;

    ScratchDir config;
    ProgramRun replay = sb(config, {"--headless", "--replay", folder.file("a.rec")});
    EXPECT_EQ(replay.exitCode, 0) << replay.errors;
    EXPECT_EQ(replay.errors.find("differs"), std::string::npos) << replay.errors;
    EXPECT_EQ(linesStartingWith(replay.output, standingLines), linesStartingWith(runs[0].output, standingLines));
    EXPECT_FALSE(linesStartingWith(replay.output, standingLines).empty());

    // One command changed: the first fire command after the first shot becomes a skipped turn.
    const size_t firstShot = record.find("\nshot 1 ");
    const size_t fire = record.find(" FIR0\n", firstShot);
    ASSERT_NE(fire, std::string::npos) << record;
    size_t shotsBefore = 0;
    for (size_t at = record.find("\nshot "); at < fire; at = record.find("\nshot ", at + 1))
        ++shotsBefore;
    std::string altered = record;
    altered.replace(fire, 6, " SKI0\n");
    writeWholeFile(folder.file("altered.rec"), altered);
    ProgramRun caught = sb(config, {"--headless", "--replay", folder.file("altered.rec")});
    EXPECT_EQ(caught.exitCode, replayDifferenceStatus) << caught.errors;
    EXPECT_NE(caught.errors.find("differs from its record: shot " + std::to_string(shotsBefore + 1) + ":"),
              std::string::npos)
        << caught.errors;
}

// A match that nobody asked to record records itself into the settings folder's records, which
// keeps the newest 50; its replay, steered at every speed, paused and skipped through turns and
// rounds, still ends with the results the match recorded.
TEST(RecordsIntegration, EveryMatchRecordsItselfAndASteeredReplayEndsWithItsResults)
{
    if (!matchesPlay())
        GTEST_SKIP() << "sb does not play whole headless matches yet";
    ScratchDir config;
    const std::string records = config.file("records");
    std::filesystem::create_directory(records);
    for (int second = 1; second <= 60; ++second) {
        char name[40];
        std::snprintf(name, sizeof name, "2020-01-01_00%02d%02d_Old.rec", second / 60, second % 60);
        writeWholeFile(records + "/" + name, "old");
    }
    writeWholeFile(records + "/notes.txt", "mine");
    ProgramRun played = sb(config, {"--headless", "--players", "killer:Ann/../x,smart:Bob Lee,dumb:Cid",
                                    "--seed", "5", "--rounds", "2"});
    ASSERT_EQ(played.exitCode, 0) << played.errors;

    std::vector<std::string> names;
    for (const auto& entry : std::filesystem::directory_iterator(records))
        names.push_back(entry.path().filename().string());
    EXPECT_EQ(names.size(), 51u) << "the newest 50 records and the file that is no record";
    const std::string suffix = "_Ann-x_Bob-Lee_Cid.rec";
    const auto made = std::find_if(names.begin(), names.end(), [&](const std::string& name) {
        return name.size() > suffix.size() && name.compare(name.size() - suffix.size(), suffix.size(), suffix) == 0;
    });
    ASSERT_NE(made, names.end());
    const std::string record = records + "/" + *made;
    EXPECT_NE(fileText(record).find("\nplayed 2\nstanding 1 "), std::string::npos) << fileText(record);
    EXPECT_TRUE(std::filesystem::exists(records + "/notes.txt"));

    ScratchDir folder;
    writeWholeFile(folder.file("steer.txt"),
                   "wait frames 100\nkey space\nwait frames 25\nkey space\nkey f\nwait frames 3000\n"
                   "key n\nwait frames 10\nkey 2\nkey n\nwait frames 400\nkey 4\nkey r\nwait frames 10\n"
                   "key 8\nwait frames 600\nkey 1\nwait frames 100\nkey r\nkey f\n");
    ProgramRun replay = sb(config, {"--headless", "--replay", record, "--input", folder.file("steer.txt")});
    EXPECT_EQ(replay.exitCode, 0) << replay.errors;
    EXPECT_FALSE(linesStartingWith(replay.output, standingLines).empty()) << replay.output;
    EXPECT_EQ(linesStartingWith(replay.output, standingLines), linesStartingWith(played.output, standingLines));
    // The pause held the match: more frames were shown for the same turns and shots.
    const auto tally = [](const std::string& output, unsigned* frames) {
        const std::string line = linesStartingWith(output, {"match: "});
        int rounds = 0;
        int turns = 0;
        int shots = 0;
        std::sscanf(line.c_str(), "match: %d rounds, %d turns, %d shots, %u frames", &rounds, &turns,
                    &shots, frames);
        return std::to_string(rounds) + " " + std::to_string(turns) + " " + std::to_string(shots);
    };
    unsigned playedFrames = 0;
    unsigned replayFrames = 0;
    EXPECT_EQ(tally(replay.output, &replayFrames), tally(played.output, &playedFrames));
    EXPECT_GE(replayFrames, playedFrames + 25);

    // A replay that ends with other results than its record's says where.
    std::string altered = fileText(record);
    const size_t standing = altered.find("\nstanding 1 ");
    altered.insert(altered.find(' ', standing + 12) + 1, "1");
    writeWholeFile(folder.file("altered.rec"), altered);
    ProgramRun caught = sb(config, {"--headless", "--replay", folder.file("altered.rec")});
    EXPECT_EQ(caught.exitCode, replayDifferenceStatus) << caught.errors;
    EXPECT_NE(caught.errors.find(": seat 1 ends with money "), std::string::npos) << caught.errors;
}

// A one-round match whose people play from a script, recorded, then replayed from the record.
struct PlayedAndReplayed {
    ProgramRun played;
    std::string record;
    ProgramRun replay;
};

PlayedAndReplayed playThenReplay(const std::string& players, const std::string& input)
{
    ScratchDir folder;
    writeWholeFile(folder.file("input.txt"), input);
    ScratchDir config;
    PlayedAndReplayed runs;
    runs.played = sb(config, {"--headless", "--players", players, "--seed", "11", "--rounds", "1",
                              "--max-frames", "200000", "--input", folder.file("input.txt"),
                              "--record", folder.file("match.rec")});
    runs.record = fileText(folder.file("match.rec"));
    runs.replay = sb(config, {"--headless", "--replay", folder.file("match.rec")});
    return runs;
}

TEST(RecordsIntegration, AMatchOfHumansReplaysWithTheirCommandsAndCharges)
{
    if (!matchesPlay())
        GTEST_SKIP() << "sb does not play whole headless matches yet";
    // Ann buys a shield in the defense round and Bob cancels; the first mover buys the second
    // weapon (a charge made by the panel), sets angle and power and fires, the other jumps;
    // then every turn fires with no power into its own planet until the round ends. Every
    // firing show is cut short by a click, which the replay cannot repeat: it plays them whole
    // and must stay in step all the same.
    const PlayedAndReplayed runs = playThenReplay(
        "human:Ann,human:Bob",
        "wait defenses\nmove 320 80\nwait frames 2\nclick\n"
        "wait defenses\nclick\n"
        "wait idle\nclick button 2\nwait weapons\nmove 320 268\nwait frames 2\nclick\n"
        "wait idle\nclick button 3\nwait angle\nmove 350 240\nwait frames 2\nclick\n"
        "wait idle\nclick button 6\nwait frames 10\nclick\n"
        "wait idle\nclick button 5\n"
        "loop\nwait any\nif defenses click\n"
        "if idle click button 4\nand wait power\nand move 0 240\nand wait frames 2\n"
        "and move 0 240\nand wait frames 2\nand click\nand wait idle\n"
        "and click button 6\nand wait frames 10\nand click\nagain\n");
    ASSERT_EQ(runs.played.exitCode, 0) << runs.played.errors;
    EXPECT_NE(runs.record.find("\nrounds 1\n"), std::string::npos) << "the rounds played\n" << runs.record;
    EXPECT_NE(runs.record.find("\ncharge "), std::string::npos) << runs.record;
    EXPECT_NE(runs.record.find(" DEF"), std::string::npos) << runs.record;

    EXPECT_EQ(runs.replay.exitCode, 0) << runs.replay.errors;
    EXPECT_FALSE(linesStartingWith(runs.played.output, standingLines).empty()) << runs.played.output;
    EXPECT_EQ(linesStartingWith(runs.replay.output, standingLines),
              linesStartingWith(runs.played.output, standingLines))
        << "the seat lines hold money too: the recorded charges must be applied";
}

// A computer player whose turn follows a person's makes its commands while no person's frame
// passes, so they carry the frame of the person's fire; the replay must leave them to that
// player's own turn instead of applying them in the person's.
TEST(RecordsIntegration, APersonBeforeComputerPlayersReplaysInStep)
{
    if (!matchesPlay())
        GTEST_SKIP() << "sb does not play whole headless matches yet";
    const PlayedAndReplayed runs = playThenReplay(
        "human:Ann,killer,dumb",
        "loop\nwait any\nif defenses click\n"
        "if idle click button 3\nand wait angle\nand move 30 240\nand wait frames 2\n"
        "and click\nand wait idle\nand click button 6\nand wait frames 10\nand click\nagain\n");
    ASSERT_EQ(runs.played.exitCode, 0) << runs.played.errors;
    EXPECT_NE(runs.record.find("\nshot 3 "), std::string::npos) << runs.record;
    EXPECT_EQ(runs.replay.exitCode, 0) << runs.replay.errors;
    EXPECT_EQ(linesStartingWith(runs.replay.output, standingLines),
              linesStartingWith(runs.played.output, standingLines));
}

// The record of a match somebody quit ends where it was quit: its replay ends there too, with
// the standings it had, instead of waiting at the person's turn for a command never made.
TEST(RecordsIntegration, AMatchSomebodyQuitReplaysToWhereItWasQuit)
{
    if (!matchesPlay())
        GTEST_SKIP() << "sb does not play whole headless matches yet";
    const PlayedAndReplayed runs = playThenReplay(
        "human:Ann,killer",
        "wait defenses\nclick\n"
        "wait idle\nclick button 6\nwait frames 10\nclick\n"
        "wait idle\nkey escape\nwait quit\ntype y\n");
    ASSERT_EQ(runs.played.exitCode, 0) << runs.played.errors;
    EXPECT_NE(runs.record.find("\nplayed 0\n"), std::string::npos) << runs.record;
    EXPECT_NE(runs.record.find("\nshot 2 "), std::string::npos) << runs.record;
    EXPECT_EQ(runs.replay.exitCode, 0) << runs.replay.errors;
    EXPECT_EQ(linesStartingWith(runs.replay.output, standingLines),
              linesStartingWith(runs.played.output, standingLines));
}

} // namespace
