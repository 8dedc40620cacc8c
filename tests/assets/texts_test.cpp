// The shipped weapon set and text files hold what their readers need, and the asset build
// command fails safely.
#include "common/generateddata.h"
#include "common/testenv.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "game/sound/archive.h"
#include "game/weapons/weapontable.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

std::string readText(const std::string& path)
{
    std::vector<unsigned char> bytes = readWholeFile(path);
    return std::string(bytes.begin(), bytes.end());
}

// getline splits on '\n' only. A final newline adds no empty line, a last line without one is
// still kept, and carriage returns stay in the text.
std::vector<std::string> linesOf(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream stream(text);
    for (std::string line; std::getline(stream, line);)
        lines.push_back(line);
    return lines;
}

// Every caret must start a colour code; a stray one would show as a broken colour switch.
bool colourCodesValid(const std::string& text)
{
    // Each caret must be followed by a digit from 1 to 9. "^3red" passes, while "^0" or a caret as
    // the last character returns false.
    for (size_t at = text.find('^'); at != std::string::npos; at = text.find('^', at + 1)) {
        if (at + 1 >= text.size() || text[at + 1] < '1' || text[at + 1] > '9')
            return false;
    }
    return true;
}

TEST(ShippedTexts, MessageFilesFitTheReader)
{
    const struct {
        const char* name;
        size_t minimum;
    } files[] = {{"phrases.cfg", 60}, {"death.cfg", 40}};
    for (const auto& file : files) {
        std::string text = readText(dataPath(file.name));
        ASSERT_FALSE(text.empty()) << file.name << " missing";
        EXPECT_EQ(text.back(), '\n') << file.name << ": the reader drops the last character of every line";
        std::vector<std::string> lines = linesOf(text);
        EXPECT_GE(lines.size(), file.minimum) << file.name;
        std::set<std::string> distinct(lines.begin(), lines.end());
        EXPECT_EQ(distinct.size(), lines.size()) << file.name << " repeats a line";
        for (const std::string& line : lines) {
            EXPECT_FALSE(line.empty()) << file.name;
            // Lines are at most 62 characters. The build test below appends a 75-character taunt
            // and expects the build to reject it.
            EXPECT_LE(line.size(), 62u) << file.name << ": " << line;
            // getline leaves the '\r' of Windows line endings in each line, so this catches a file
            // saved with CRLF.
            EXPECT_EQ(line.find('\r'), std::string::npos) << file.name << ": " << line;
            EXPECT_TRUE(colourCodesValid(line)) << file.name << ": " << line;
        }
    }
}

TEST(ShippedTexts, ComputerNamesAreDistinctWords)
{
    std::istringstream words(readText(dataPath("Names.CFG")));
    std::vector<std::string> names;
    for (std::string word; words >> word;)
        names.push_back(word);
    ASSERT_GE(names.size(), 47u);
    // The setup dialog picks one of the first 47 words.
    std::set<std::string> first(names.begin(), names.begin() + 47);
    EXPECT_EQ(first.size(), 47u);
    for (const std::string& name : names)
        EXPECT_LE(name.size(), 16u) << name;
}

TEST(ShippedTexts, LobbySettingsHaveSixLines)
{
    std::string text = readText(dataPath("sb.cfg"));
    std::vector<std::string> lines = linesOf(text);
    // The layout is checked line by line: a name of at most 23 characters, three flags of 0 or 1,
    // the weapon file name, and then a line starting with the http scheme.
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_EQ(text.back(), '\n');
    EXPECT_LE(lines[0].size(), 23u);
    for (int flag = 1; flag <= 3; ++flag)
        EXPECT_TRUE(lines[flag] == "0" || lines[flag] == "1") << lines[flag];
    EXPECT_EQ(lines[4], "default.wep");
    EXPECT_EQ(lines[5].rfind("http://", 0), 0u) << lines[5];
}

// Reads default.wep straight from the archive without the game's loader, so stored() can show each
// entry exactly as the file holds it.
class ShippedWeapons : public testing::Test {
protected:
    void SetUp() override
    {
        // Points the path lookup at the generated data folder and clears whole-game state before
        // the archive is opened.
        setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
        resetPaths();
        resetWholeGame();
        std::string missing;
        ASSERT_TRUE(openArchive(&missing)) << missing;
        int32_t size = archiveFind("default.wep");
        ASSERT_EQ(size, weaponFileSize);
        fileBytes.resize(static_cast<size_t>(size));
        // archiveFind leaves the archive's data file at the entry's start, so a plain fread takes
        // exactly its bytes.
        ASSERT_EQ(std::fread(fileBytes.data(), 1, fileBytes.size(), archiveDataFile()), fileBytes.size());
        // Each byte is held as 255 minus its value, and subtracting it from 255 again restores it,
        // so 0 becomes 255 and 255 becomes 0.
        for (uint8_t& byte : fileBytes)
            byte = static_cast<uint8_t>(255 - byte);
    }
    void TearDown() override
    {
        closeArchive();
        resetWholeGame();
    }

    // An entry as the file holds it, before the loader turns the name into the list line.
    WeaponEntry stored(int index) const
    {
        WeaponEntry entry;
        // Entry index starts weaponHeadSize bytes in, at a stride of weaponEntrySize, and memcpy
        // copies sizeof(WeaponEntry) bytes into the struct.
        std::memcpy(&entry, fileBytes.data() + weaponHeadSize + index * weaponEntrySize, sizeof entry);
        return entry;
    }

    std::vector<uint8_t> fileBytes;
};

TEST_F(ShippedWeapons, CoverEveryLaunchTypeAndEffect)
{
    std::set<int32_t> launchTypes;
    std::set<int> codes;
    for (int i = 0; i < weaponCount; ++i) {
        WeaponEntry entry = stored(i);
        launchTypes.insert(entry.launchType);
        int rows = 0;
        for (const auto& row : entry.rows) {
            // A row that starts with stepTerminate ends the weapon's rows. Within a row, the first
            // stepTerminate ends its codes.
            if (row[0] == stepTerminate)
                break;
            ++rows;
            for (uint8_t code : row) {
                if (code == stepTerminate)
                    break;
                EXPECT_LE(code, lastPublicStep) << "weapon " << i + 1;
                codes.insert(code);
            }
        }
        EXPECT_GE(rows, 1) << "weapon " << i + 1 << " fires nothing";
    }
    // Eleven distinct launch types whose smallest is 0 and largest is 10 can only be 0 through 10,
    // each used at least once.
    EXPECT_EQ(launchTypes.size(), 11u);
    EXPECT_EQ(*launchTypes.begin(), 0);
    EXPECT_EQ(*launchTypes.rbegin(), 10);
    // Every code is at most lastPublicStep and none is negative, being a uint8_t. A set of
    // lastPublicStep + 1 codes therefore means every step from 0 up is used by some weapon.
    EXPECT_EQ(codes.size(), static_cast<size_t>(lastPublicStep) + 1);
}

TEST_F(ShippedWeapons, NamesAndDescriptionsFitAndExplain)
{
    std::set<std::string> names;
    for (int i = 0; i < weaponCount; ++i) {
        WeaponEntry entry = stored(i);
        // The name and description are fixed arrays. A zero byte must be found inside each first,
        // so that the std::string copies below stop within the field.
        ASSERT_NE(std::memchr(entry.name, 0, sizeof entry.name), nullptr) << "weapon " << i + 1;
        ASSERT_NE(std::memchr(entry.description, 0, sizeof entry.description), nullptr) << "weapon " << i + 1;
        std::string name = entry.name;
        std::string description = entry.description;
        EXPECT_FALSE(name.empty()) << "weapon " << i + 1;
        EXPECT_LE(name.size(), 15u) << name << ": the list shows 15 characters";
        EXPECT_TRUE(names.insert(name).second) << name << " twice";
        EXPECT_NE(description.find('^'), std::string::npos) << name;
        EXPECT_TRUE(colourCodesValid(description)) << name;
    }
}

TEST_F(ShippedWeapons, LoadWithFreeBasicShotAndSmokeFallback)
{
    loadWeaponFile(0);
    const WeaponEntry& first = *weaponEntry(0, 0);
    EXPECT_EQ(first.price, 0);
    EXPECT_EQ(first.rows[0][0], stepFly);
    EXPECT_EQ(first.rows[0][1], stepSmallExplosion);
    EXPECT_EQ(first.rows[0][2], stepTerminate);
    EXPECT_EQ(first.rows[1][0], stepTerminate);
    // A computer player with no usable aim fires this: it must be a real smoke bomb.
    int smoke = players[0].smokeWeapon;
    // smokeWeapon is filled in by the load. It must be above 0, which is the basic shot, and its
    // first row's second step must be a smoke bomb.
    ASSERT_GT(smoke, 0);
    EXPECT_EQ(weaponEntry(0, smoke)->rows[0][1], stepSmokeBomb);
    for (int i = 1; i < weaponCount; ++i)
        EXPECT_GT(weaponEntry(0, i)->price, 0) << "weapon " << i + 1 << " should cost something";
}

// Runs a round trip through the tool. The archive is unpacked and the weapon entry comes out as
// DEFAULT.WEP. That file is turned into text and compiled back, and the result must match byte for
// byte.
TEST(ShippedWeaponsIntegration, DecompileAndRecompileGiveTheSameFile)
{
    ScratchDir scratch;
    ProgramRun extract = runProgram(SBTOOL_EXE, {"wad", "extract", dataPath("smash.ndx"), dataPath("smash.wad"),
                                                 scratch.file("entries")});
    ASSERT_EQ(extract.exitCode, 0) << extract.errors;
    std::string weapons = scratch.file("entries/DEFAULT.WEP");
    ProgramRun decompiled = runProgram(SBTOOL_EXE, {"wep", "decompile", weapons});
    ASSERT_EQ(decompiled.exitCode, 0) << decompiled.errors;
    writeWholeFile(scratch.file("weapons.txt"), decompiled.output);
    ProgramRun compiled = runProgram(SBTOOL_EXE, {"wep", "compile", scratch.file("weapons.txt"),
                                                  scratch.file("again.wep")});
    ASSERT_EQ(compiled.exitCode, 0) << compiled.errors;
    EXPECT_EQ(readWholeFile(scratch.file("again.wep")), readWholeFile(weapons));
}

// The asset build runs from the source root; a scratch root holds a copy of the sources.
void copySources(const std::string& root)
{
    for (const char* folder : {"assets/weapons", "assets/texts"}) {
        // fs::copy creates only the last level of a missing target folder, so the parents under
        // root are made first. Copying into the now existing folder then fills it.
        fs::create_directories(fs::path(root) / folder);
        fs::copy(fs::path(SB_SOURCE_DIR) / folder, fs::path(root) / folder, fs::copy_options::recursive);
    }
}

// Four breakages, each tried in a fresh scratch copy: a missing weapon source, a 75-character
// taunt, a death file with no final newline, and an unknown step name.
TEST(AssetBuildIntegration, BrokenSourceFailsWithoutADataFolder)
{
    const struct {
        const char* file;       // source to break, relative to the root
        const char* appended;   // nullptr: remove the file
        const char* expected;   // in the error
    } cases[] = {
        {"assets/weapons/default.txt", nullptr, "assets/weapons/default.txt"},
        {"assets/texts/phrases.cfg",
         "This taunt goes on and on and on and on and on and on and on and on.\n",
         "phrases.cfg:"},
        {"assets/texts/death.cfg", "no newline at the end", "death.cfg"},
        {"assets/weapons/default.txt", "weapon: Extra\nlaunch: 0\nrow: Fly, Bogus Step\n",
         "assets/weapons/default.txt"},
    };
    for (const auto& broken : cases) {
        ScratchDir root;
        copySources(root.path());
        std::string path = root.file(broken.file);
        if (broken.appended)
            writeWholeFile(path, readText(path) + broken.appended);
        else
            fs::remove(path);
        ProgramRun run = runProgram(SBTOOL_EXE, {"assets", "build", root.file("out")}, {}, root.path());
        EXPECT_EQ(run.exitCode, 1) << broken.file;
        EXPECT_NE(run.errors.find(broken.expected), std::string::npos) << run.errors;
        // Neither the requested folder nor its "out.building" companion may remain after a failed
        // build.
        EXPECT_FALSE(fs::exists(root.file("out"))) << broken.file;
        EXPECT_FALSE(fs::exists(root.file("out.building"))) << broken.file;
    }
}

TEST(AssetBuildIntegration, RefusesToReplaceAForeignFolder)
{
    ScratchDir root;
    writeWholeFile(root.file("keep.txt"), std::string("mine"));
    // The target is the scratch root itself, which already holds keep.txt. The build must stop
    // with exit code 1 and leave the file in place.
    ProgramRun run = runProgram(SBTOOL_EXE, {"assets", "build", root.path()}, {}, SB_SOURCE_DIR);
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_NE(run.errors.find("not replacing"), std::string::npos) << run.errors;
    EXPECT_TRUE(fs::exists(root.file("keep.txt")));
}

TEST(AssetBuildIntegration, UsageErrors)
{
    // Covers a missing output folder, a wrong verb, too few arguments and too many. Each must exit
    // with 2 and print the usage line.
    for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
             {"assets"}, {"assets", "build"}, {"assets", "bake", "out"}, {"assets", "build", "a", "b"}}) {
        ProgramRun run = runProgram(SBTOOL_EXE, args);
        // The four argument lists have lengths 1 to 4, so streaming the size identifies which one
        // failed.
        EXPECT_EQ(run.exitCode, 2) << args.size();
        EXPECT_NE(run.errors.find("usage: sbtool assets build OUTDIR"), std::string::npos) << run.errors;
    }
}

TEST(AssetBuildIntegration, RebuildGivesTheSameBytes)
{
    // A second build over an existing data folder replaces it with identical files.
    ScratchDir root;
    std::string out = root.file("data");
    fs::create_directories(out);
    writeWholeFile(out + "/smash.ndx", std::string("old"));
    // stale.txt is not a build output, so its absence shows the old folder was replaced rather
    // than merged into.
    writeWholeFile(out + "/stale.txt", std::string("from an old build"));
    ProgramRun run = runProgram(SBTOOL_EXE, {"assets", "build", out}, {}, SB_SOURCE_DIR, 120000);
    ASSERT_EQ(run.exitCode, 0) << run.errors;
    EXPECT_NE(run.output.find("archive entries"), std::string::npos) << run.output;
    EXPECT_FALSE(fs::exists(out + "/stale.txt"));
    size_t compared = 0;
    // Every regular file of the reference data folder must come out identical in the new build,
    // including smash.ndx, which was seeded above with "old".
    for (const fs::directory_entry& file : fs::recursive_directory_iterator(SB_DATA_DIR)) {
        if (!file.is_regular_file())
            continue;
        std::string relative = fs::relative(file.path(), SB_DATA_DIR).string();
        EXPECT_EQ(readWholeFile(out + "/" + relative), readWholeFile(file.path().string())) << relative;
        ++compared;
    }
    // More than 100 files must have been compared, so an empty or wrong reference folder cannot
    // pass.
    EXPECT_GT(compared, 100u);
}

} // namespace
