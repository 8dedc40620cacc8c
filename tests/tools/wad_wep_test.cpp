// sbtool's archive and weapon-file commands, run as the real program.
#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "common/testenv.h"

namespace {

using Bytes = std::vector<unsigned char>;

ProgramRun sbtool(const std::vector<std::string>& args)
{
    return runProgram(SBTOOL_EXE, args);
}

bool exists(const std::string& path)
{
    return std::filesystem::exists(path);
}

Bytes indexEntry(const std::string& name, int32_t offset, int32_t size)
{
    // An index record is 24 bytes. The name fills bytes 0 to 15, zero-filled and cut to 16 with no
    // terminator when that long. The offset and the size follow as 32-bit values in host byte
    // order.
    Bytes entry(24, 0);
    std::memcpy(entry.data(), name.data(), std::min<size_t>(name.size(), 16));
    std::memcpy(entry.data() + 16, &offset, 4);
    std::memcpy(entry.data() + 20, &size, 4);
    return entry;
}

TEST(WadToolIntegration, PackListAndExtractRoundTripWithUpperCasedNames)
{
    ScratchDir scratch;
    std::filesystem::create_directories(scratch.file("in"));
    const Bytes weapons(300, 0xA5);
    writeWholeFile(scratch.file("in/default.wep"), weapons);
    writeWholeFile(scratch.file("in/Boom.wav"), std::string("RIFF...."));
    // The empty file checks that a zero-size entry still packs and extracts.
    writeWholeFile(scratch.file("in/empty.shp"), Bytes{});

    ProgramRun pack = sbtool({"wad", "pack", scratch.file("in"), scratch.file("a.ndx"), scratch.file("a.wad")});
    ASSERT_EQ(pack.exitCode, 0) << pack.errors;
    // Three files give three records of 24 bytes, 72 bytes in all.
    EXPECT_EQ(readWholeFile(scratch.file("a.ndx")).size(), 3u * 24u);

    ProgramRun list = sbtool({"wad", "list", scratch.file("a.ndx")});
    ASSERT_EQ(list.exitCode, 0) << list.errors;
    // Sorted by stored name, so the same folder always gives the same archive.
    size_t boom = list.output.find("BOOM.WAV");
    size_t weaponsAt = list.output.find("DEFAULT.WEP");
    size_t empty = list.output.find("EMPTY.SHP");
    ASSERT_NE(boom, std::string::npos) << list.output;
    EXPECT_LT(boom, weaponsAt);
    EXPECT_LT(weaponsAt, empty);
    // 300 is the size of default.wep.
    EXPECT_NE(list.output.find("300"), std::string::npos);

    ProgramRun extract = sbtool({"wad", "extract", scratch.file("a.ndx"), scratch.file("a.wad"), scratch.file("out")});
    ASSERT_EQ(extract.exitCode, 0) << extract.errors;
    EXPECT_EQ(readWholeFile(scratch.file("out/DEFAULT.WEP")), weapons);
    EXPECT_EQ(readWholeFile(scratch.file("out/BOOM.WAV")), readWholeFile(scratch.file("in/Boom.wav")));
    // Names come back upper-cased, and the empty entry still becomes a file.
    EXPECT_TRUE(exists(scratch.file("out/EMPTY.SHP")));
}

TEST(WadToolIntegration, PackRefusesNamesThatDoNotFitAndWritesNothing)
{
    // A 16-character name is refused even though the record holds 16 bytes. x.WAV beside X.wav is
    // refused because both upper-case to X.WAV, and the error names X.WAV.
    for (const char* name : {"sixteen_chars.ab", "x.WAV"}) {
        ScratchDir scratch;
        std::filesystem::create_directories(scratch.file("in"));
        writeWholeFile(scratch.file("in") + "/" + name, std::string("data"));
        if (std::string(name) == "x.WAV")
            writeWholeFile(scratch.file("in/X.wav"), std::string("clash"));
        ProgramRun pack = sbtool({"wad", "pack", scratch.file("in"), scratch.file("a.ndx"), scratch.file("a.wad")});
        EXPECT_EQ(pack.exitCode, 1) << name;
        EXPECT_NE(pack.errors.find(std::string(name) == "x.WAV" ? "X.WAV" : name), std::string::npos)
            << pack.errors;
        // A refused pack leaves behind neither the index nor the data file.
        EXPECT_FALSE(exists(scratch.file("a.ndx"))) << name;
        EXPECT_FALSE(exists(scratch.file("a.wad"))) << name;
    }
}

TEST(WadToolIntegration, ExtractWritesOnlySafeEntriesOfAHostileIndex)
{
    ScratchDir scratch;
    Bytes index;
    // The data file is 10 bytes, so PAST.END at offset 8 with size 10 runs past its end. The other
    // records hold a path with directories, a bare "..", a negative size, a negative offset, an
    // offset and size at the int32 maximum, a 16-byte name with no terminator, and GOOD.BIN twice.
    for (const Bytes& entry : {indexEntry("../ESCAPE", 0, 4), indexEntry("SUB/FILE", 0, 4),
                               indexEntry("..", 0, 4), indexEntry("PAST.END", 8, 10),
                               indexEntry("NEGATIVE", 0, -4), indexEntry("NEGOFF", -2, 1),
                               indexEntry("HUGE", 0x7FFFFFFF, 0x7FFFFFFF),
                               indexEntry("NO_TERMINATOR_16", 0, 4), indexEntry("GOOD.BIN", 2, 4),
                               indexEntry("GOOD.BIN", 0, 1)})
        index.insert(index.end(), entry.begin(), entry.end());
    writeWholeFile(scratch.file("evil.ndx"), index);
    writeWholeFile(scratch.file("evil.wad"), std::string("0123456789"));

    ProgramRun extract = sbtool({"wad", "extract", scratch.file("evil.ndx"), scratch.file("evil.wad"), scratch.file("out")});
    EXPECT_EQ(extract.exitCode, 1);
    EXPECT_NE(extract.errors.find("skipping"), std::string::npos) << extract.errors;
    EXPECT_FALSE(exists(scratch.file("ESCAPE")));
    // GOOD.BIN holds bytes 2 to 5 of the data, "2345", from the first of its two records. The
    // second record, one byte from offset 0, does not replace it.
    EXPECT_EQ(readWholeFile(scratch.file("out/GOOD.BIN")), (Bytes{'2', '3', '4', '5'}));
    size_t files = 0;
    for (const auto& item : std::filesystem::recursive_directory_iterator(scratch.path()))
        files += item.is_regular_file() ? 1 : 0;
    // Counting every regular file under the scratch folder shows that nothing landed outside out
    // and that no other record became a file.
    EXPECT_EQ(files, 3u);  // the index, the data file and GOOD.BIN

    ProgramRun list = sbtool({"wad", "list", scratch.file("evil.ndx")});
    EXPECT_EQ(list.exitCode, 0);
    // list exits 0 on the same index and prints the 16-byte name that has no terminator.
    EXPECT_NE(list.output.find("NO_TERMINATOR_16"), std::string::npos);
}

TEST(WadToolIntegration, ListAndExtractWarnOfBytesAfterTheLastWholeEntry)
{
    ScratchDir scratch;
    Bytes index = indexEntry("A.BIN", 0, 2);
    const Bytes second = indexEntry("B.BIN", 2, 3);
    index.insert(index.end(), second.begin(), second.end());
    // Five extra bytes follow two whole records, 53 bytes in all, which is not a multiple of 24.
    index.insert(index.end(), {1, 2, 3, 4, 5});
    writeWholeFile(scratch.file("odd.ndx"), index);
    writeWholeFile(scratch.file("odd.wad"), std::string("01234"));

    ProgramRun list = sbtool({"wad", "list", scratch.file("odd.ndx")});
    ProgramRun extract = sbtool({"wad", "extract", scratch.file("odd.ndx"), scratch.file("odd.wad"), scratch.file("out")});
    for (const ProgramRun* run : {&list, &extract}) {
        // The whole entries are the archive the game sees, so the command still succeeds.
        EXPECT_EQ(run->exitCode, 0) << run->errors;
        EXPECT_NE(run->errors.find(scratch.file("odd.ndx") + " ends with 5 bytes that are not a whole 24-byte entry"),
                  std::string::npos)
            << run->errors;
    }
    EXPECT_NE(list.output.find("2 entries"), std::string::npos) << list.output;
    // B.BIN is 3 bytes from offset 2 of "01234", which gives "234".
    EXPECT_EQ(readWholeFile(scratch.file("out/B.BIN")), (Bytes{'2', '3', '4'}));

    writeWholeFile(scratch.file("even.ndx"), indexEntry("A.BIN", 0, 2));
    ProgramRun whole = sbtool({"wad", "list", scratch.file("even.ndx")});
    EXPECT_EQ(whole.exitCode, 0);
    // An index made only of whole records gives no warning at all.
    EXPECT_TRUE(whole.errors.empty()) << whole.errors;
}

TEST(WadToolIntegration, UsageAndMissingFiles)
{
    ProgramRun bare = sbtool({"wad"});
    EXPECT_EQ(bare.exitCode, 2);
    // A bare wad is a usage error with status 2. An unreadable index is a run error with status 1,
    // and the message names its path.
    EXPECT_NE(bare.errors.find("usage"), std::string::npos);
    ProgramRun missing = sbtool({"wad", "list", "/nonexistent/x.ndx"});
    EXPECT_EQ(missing.exitCode, 1);
    EXPECT_NE(missing.errors.find("/nonexistent/x.ndx"), std::string::npos);
}

// A weapon list text of count weapons: the first is the free basic shot.
std::string weaponText(int count)
{
    std::string text = "# test weapons\n\nweapon: Missile\ndescription: ^8Plain ^3shot\nlaunch: 0\nrow: Fly, Small Explosion\n";
    for (int i = 2; i <= count; ++i) {
        text += "\n  weapon: Weapon " + std::to_string(i) + "\n";
        // Launch types cycle from 0 to 10. Odd weapons get a second row of eight entries, the most
        // a row may hold.
        text += "  launch: " + std::to_string(i % 11) + "\n";
        text += "  row: Fly, Heat Seek, Large Explosion\n";
        if (i % 2)
            text += "  row: Fly, Smoke Bomb, 30, Orbit, Walk, Tiny Explosion, Small Blast, Massive Blast\n";
    }
    return text;
}

TEST(WepToolIntegration, CompileDecompileAndListRoundTrip)
{
    ScratchDir scratch;
    writeWholeFile(scratch.file("w.txt"), weaponText(50));
    ProgramRun compile = sbtool({"wep", "compile", scratch.file("w.txt"), scratch.file("w.wep")});
    ASSERT_EQ(compile.exitCode, 0) << compile.errors;
    Bytes compiled = readWholeFile(scratch.file("w.wep"));
    ASSERT_EQ(compiled.size(), 12032u);
    EXPECT_EQ(compiled[0], 0xFF);                 // head zero, stored complemented
    EXPECT_EQ(compiled[32], 255 - 'M');           // first name byte
    EXPECT_EQ(compiled[32 + 160 + 2], 255 - 38);  // Terminate ends the short row

    ProgramRun decompile = sbtool({"wep", "decompile", scratch.file("w.wep")});
    ASSERT_EQ(decompile.exitCode, 0) << decompile.errors;
    EXPECT_NE(decompile.output.find("row: Fly, Smoke Bomb, 30, Orbit"), std::string::npos);
    writeWholeFile(scratch.file("again.txt"), decompile.output);
    ProgramRun recompile = sbtool({"wep", "compile", scratch.file("again.txt"), scratch.file("again.wep")});
    ASSERT_EQ(recompile.exitCode, 0) << recompile.errors;
    EXPECT_EQ(readWholeFile(scratch.file("again.wep")), compiled);

    ProgramRun list = sbtool({"wep", "list", scratch.file("w.wep")});
    ASSERT_EQ(list.exitCode, 0) << list.errors;
    std::vector<std::string> lines;
    // This splits the output at each newline. A last line without a newline would be dropped.
    for (size_t start = 0, end; (end = list.output.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(list.output.substr(start, end - start));
    ASSERT_EQ(lines.size(), 50u);
    EXPECT_EQ(lines[0], "1  Missile            0");
    EXPECT_EQ(lines[1], "2  Weapon 2         320");
}

TEST(WepToolIntegration, CompileErrorsNameTheLineAndWriteNothing)
{
    const std::string good = weaponText(50);
    auto replaced = [&](const std::string& from, const std::string& to) {
        std::string text = good;
        text.replace(text.find(from), from.size(), to);
        return text;
    };
    struct Case {
        std::string text;
        std::string message;
    };
    const std::string tooManyRows = std::string("row: Fly, Small Explosion\n") + [] {
        std::string rows;
        for (int i = 0; i < 10; ++i)
            rows += "row: Fly\n";
        return rows;
    }();
    // Each case changes one thing in the good text: a misspelt effect, eleven rows, nine entries
    // in a row, a 24-character name, a 128-character description, an explicit Terminate, launch
    // type 11, a NUL, carriage return or tab, or 49 and 51 weapons. So the count must be exactly
    // 50.
    const Case cases[] = {
        {replaced("Fly, Small Explosion", "Fly, Small Explosoin"), "line 6: unknown effect name 'Small Explosoin'"},
        {replaced("row: Fly, Small Explosion\n", tooManyRows), "line 16: more than 10 rows"},
        {replaced("Fly, Small Explosion", "Fly, Fly, Fly, Fly, Fly, Fly, Fly, Fly, Fly"), "line 6: a row holds at most 8"},
        {replaced("Missile", std::string(24, 'N')), "line 3: the name"},
        {replaced("^8Plain ^3shot", std::string(128, 'd')), "line 4: the description has 128"},
        {replaced("Fly, Small Explosion", "Fly, Small Explosion, Terminate"), "line 6: Terminate"},
        {replaced("launch: 0", "launch: 11"), "line 5: the launch type '11'"},
        {replaced("Missile", std::string("Mis\0sile", 8)), "line 3: the name holds a control character"},
        {replaced("^8Plain ^3shot", "^8Plain\r^3shot"), "line 4: the description holds a control"},
        {replaced("^8Plain ^3shot", "^8Plain\t^3shot"), "line 4: the description holds a control"},
        {weaponText(49), "49 weapons"},
        {weaponText(51), "more than 50 weapons"},
    };
    for (const Case& c : cases) {
        ScratchDir scratch;
        writeWholeFile(scratch.file("w.txt"), c.text);
        ProgramRun compile = sbtool({"wep", "compile", scratch.file("w.txt"), scratch.file("w.wep")});
        EXPECT_EQ(compile.exitCode, 1) << c.message;
        EXPECT_NE(compile.errors.find(c.message), std::string::npos) << compile.errors;
        // A failed compile writes no weapon file at all.
        EXPECT_FALSE(exists(scratch.file("w.wep"))) << c.message;
    }
}

TEST(WepToolIntegration, ListAndDecompileRefuseFilesOfTheWrongSizeAlike)
{
    ScratchDir scratch;
    // 12031 is one byte short of 12032, and 12273 is one past the 12272 the message allows. 0 and
    // 100 are far off.
    for (size_t size : {size_t(0), size_t(100), size_t(12031), size_t(12273)}) {
        const std::string path = scratch.file(std::to_string(size) + ".wep");
        writeWholeFile(path, Bytes(size, 0xFF));
        for (const char* command : {"list", "decompile"}) {
            ProgramRun run = sbtool({"wep", command, path});
            EXPECT_EQ(run.exitCode, 1) << command << " " << size;
            EXPECT_TRUE(run.output.empty()) << command << " " << size;
            EXPECT_NE(run.errors.find(std::string("sbtool wep ") + command + ": " + path + " has " +
                                      std::to_string(size) +
                                      " bytes; a weapon file has 12032 (at most 12272)"),
                      std::string::npos)
                << run.errors;
        }
    }
}

} // namespace
