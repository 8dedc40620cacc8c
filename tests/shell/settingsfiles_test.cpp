/*
 * Checks reading and writing of the two settings files: the fixed 172-byte settings record and the
 * server list of four 64-byte address slots. writeSettingsFiles stores matchSettings and
 * savedSettings in that layout and puts the current server address at the front of the list.
 * readSettingsFiles loads them back, keeps the defaults for any field a short file lacks, and
 * replaces values that no menu or slider gives. Tests build the expected bytes with
 * settingsFileBytes and read fields back by offset through the fixture's helpers.
 */
#include "settingsfixture.h"

#include <cstring>

using SettingsFiles = SettingsFolderTest;

TEST_F(SettingsFiles, WritesBothFilesInTheirBinaryLayouts)
{
    matchSettings.rounds = 10;
    matchSettings.soundOn = 0;
    matchSettings.musicOn = 0;
    matchSettings.detailLevel = 2;
    std::strcpy(savedSettings.serverAddress, "10.1.2.3");
    savedSettings.portSpread = 7;
    std::strcpy(savedSettings.playerName, "Ann");
    savedSettings.standardView = 0;
    matchSettings.startingMoney = 20000;
    matchSettings.musicVolume = 40;
    matchSettings.effectsVolume = 0;
    matchSettings.dialSensitivity = 250;
    matchSettings.keptRecords = 0;
    writeSettingsFiles();

    const Bytes settings = readWholeFile(settingsPath());
    // Fields in file order: rounds, sound, music and detail, the 64-byte address at 16, port
    // spread at 80, the 64-byte name at 84, and standard view at 148, then money, the music and
    // effects volumes, sensitivity and records kept at 152 through 168.
    SettingsRecord expected{10, 0, 0, 2, "10.1.2.3", 7, "Ann", 0, 20000, 40, 0, 250, 0};
    EXPECT_EQ(settings, settingsFileBytes(expected));
    // Only one address is known, so the default address fills the other three slots.
    EXPECT_EQ(serverListAddresses(readWholeFile(serverListPath())),
              (std::vector<std::string>{"10.1.2.3", "127.0.0.1", "127.0.0.1", "127.0.0.1"}));
}

TEST_F(SettingsFiles, MissingFilesLeaveTheDefaults)
{
    readSettingsFiles();
    EXPECT_EQ(matchSettings.rounds, 3);
    EXPECT_EQ(matchSettings.soundOn, 1);
    EXPECT_EQ(matchSettings.musicOn, 1);
    EXPECT_EQ(matchSettings.detailLevel, 3);
    EXPECT_STREQ(savedSettings.serverAddress, defaultServerAddress);
    EXPECT_EQ(savedSettings.portSpread, 100);
    EXPECT_STREQ(savedSettings.playerName, "");
    EXPECT_EQ(savedSettings.standardView, 1);
    // With every address at the default the list holds just the one.
    writeSettingsFiles();
    EXPECT_EQ(readWholeFile(serverListPath()), serverListBytes({"127.0.0.1"}));
}

TEST_F(SettingsFiles, ReadsWhatItWrote)
{
    // Only the first eight fields are given; the later ones take settingsFileBytes' own values,
    // which this test does not check.
    writeWholeFile(settingsPath(), settingsFileBytes({7, 0, 1, 1, "192.168.0.9", 3, "Zed", 0}));
    readSettingsFiles();
    EXPECT_EQ(matchSettings.rounds, 7);
    EXPECT_EQ(matchSettings.soundOn, 0);
    EXPECT_EQ(matchSettings.musicOn, 1);
    EXPECT_EQ(matchSettings.detailLevel, 1);
    EXPECT_STREQ(savedSettings.serverAddress, "192.168.0.9");
    EXPECT_EQ(savedSettings.portSpread, 3);
    EXPECT_STREQ(savedSettings.playerName, "Zed");
    EXPECT_EQ(savedSettings.standardView, 0);
}

TEST_F(SettingsFiles, TheMoneyChoiceVolumesSensitivityAndRecordsKeptOutliveARestart)
{
    writeWholeFile(settingsPath(),
                   settingsFileBytes({3, 1, 1, 3, "127.0.0.1", 100, "", 1, 100000, 30, 70, 50, 7}));
    readSettingsFiles();
    EXPECT_EQ(matchSettings.startingMoney, 100000);
    EXPECT_EQ(matchSettings.musicVolume, 30);
    EXPECT_EQ(matchSettings.effectsVolume, 70);
    EXPECT_EQ(matchSettings.dialSensitivity, 50);
    EXPECT_EQ(matchSettings.keptRecords, 7);

    // The 152 bytes of a file without them: the defaults.
    Bytes bytes = settingsFileBytes({3, 1, 1, 3, "127.0.0.1", 100, "", 1, 100000, 30, 70, 50});
    // Cutting at 152 ends the file just after standard view. resetSettings runs first so that the
    // read cannot keep the values loaded a moment ago.
    bytes.resize(152);
    writeWholeFile(settingsPath(), bytes);
    resetSettings();
    readSettingsFiles();
    EXPECT_EQ(matchSettings.startingMoney, 5000);
    EXPECT_EQ(matchSettings.musicVolume, 100);
    EXPECT_EQ(matchSettings.dialSensitivity, 100);
    EXPECT_EQ(matchSettings.keptRecords, 50);

    // Values no menu or slider gives.
    for (const int32_t kept : {-1, 100001}) {
        writeWholeFile(settingsPath(),
                       settingsFileBytes({3, 1, 1, 3, "127.0.0.1", 100, "", 1, 7, 101, -1, 401, kept}));
        readSettingsFiles();
        EXPECT_EQ(matchSettings.startingMoney, 5000);
        EXPECT_EQ(matchSettings.musicVolume, 100);
        EXPECT_EQ(matchSettings.effectsVolume, 100);
        EXPECT_EQ(matchSettings.dialSensitivity, 100);
        EXPECT_EQ(matchSettings.keptRecords, 50) << kept;
    }
}

TEST_F(SettingsFiles, AShortFileKeepsTheDefaultsForWhatItLacks)
{
    Bytes bytes = settingsFileBytes({5, 0, 0, 1, "10.0.0.1"});
    bytes.resize(4 + 4 + 2);  // rounds, sound, then half of the music field
    writeWholeFile(settingsPath(), bytes);
    // Only whole fields are taken: rounds 5 and sound 0 are read, while the half music field and
    // everything after it keep their defaults.
    readSettingsFiles();
    EXPECT_EQ(matchSettings.rounds, 5);
    EXPECT_EQ(matchSettings.soundOn, 0);
    EXPECT_EQ(matchSettings.musicOn, 1);
    EXPECT_EQ(matchSettings.detailLevel, 3);
    EXPECT_STREQ(savedSettings.serverAddress, defaultServerAddress);

    bytes = settingsFileBytes({5, 0, 0, 1, "10.0.0.1", 9, "Ann"});
    bytes.resize(16 + 64 + 4 + 10);  // the player name cut short
    writeWholeFile(settingsPath(), bytes);
    resetSettings();
    // A stale name is planted to show that a cut-short name field clears it instead of leaving it
    // in place.
    std::strcpy(savedSettings.playerName, "left over");
    readSettingsFiles();
    EXPECT_STREQ(savedSettings.serverAddress, "10.0.0.1");
    EXPECT_EQ(savedSettings.portSpread, 9);
    // The partial name is dropped entirely, and standard view, past the end of the file, stays at
    // its default of 1.
    EXPECT_STREQ(savedSettings.playerName, "");
    EXPECT_EQ(savedSettings.standardView, 1);
}

TEST_F(SettingsFiles, DamagedValuesAreMadeSafe)
{
    // Every number is out of range: rounds 0, sound 5, music -1, detail 99, port spread -20 and
    // standard view 2.
    Bytes bytes = settingsFileBytes({0, 5, -1, 99, "", -20, "", 2});
    // Addresses and names with no terminating zero in their fields.
    std::fill(bytes.begin() + 16, bytes.begin() + 80, 'A');
    // Both text fields are filled to their ends with no terminator.
    std::fill(bytes.begin() + 84, bytes.begin() + 148, 'B');
    writeWholeFile(settingsPath(), bytes);
    // Four 64-byte slots with no terminator either; each is cut to 63 characters.
    writeWholeFile(serverListPath(), Bytes(64 * 4, 'C'));
    readSettingsFiles();
    EXPECT_EQ(matchSettings.rounds, 3);
    EXPECT_EQ(matchSettings.soundOn, 1);
    EXPECT_EQ(matchSettings.musicOn, 1);
    EXPECT_EQ(matchSettings.detailLevel, 3);
    // A negative port spread becomes 0, not the default of 100.
    EXPECT_EQ(savedSettings.portSpread, 0);
    EXPECT_EQ(savedSettings.standardView, 1);
    EXPECT_EQ(std::string(savedSettings.playerName), std::string(63, 'B'));
    // The server address comes from the list's first slot, so it reads the run of 'C' rather than
    // the run of 'A' in the settings file's own field.
    EXPECT_EQ(std::string(savedSettings.serverAddress), std::string(63, 'C'));
    EXPECT_EQ(std::string(savedSettings.serverHistory[3]), std::string(63, 'C'));
}

// One list case: the stored list, the address set after reading, and the list expected after
// writing.
struct RotationCase {
    const char* what;
    std::vector<std::string> stored;
    const char* newAddress;  // as "-ip" would set it; null when unchanged
    std::vector<std::string> written;
};

void PrintTo(const RotationCase& c, std::ostream* out)
{
    *out << c.what;
}

class ServerListRotation : public SettingsFolderTest,
                           public testing::WithParamInterface<RotationCase> {};

TEST_P(ServerListRotation, WritesTheMostRecentAddressesFirst)
{
    const RotationCase& c = GetParam();
    // With no stored list no file is written first, so reading starts with no list at all.
    if (!c.stored.empty())
        writeWholeFile(serverListPath(), serverListBytes(c.stored));
    readSettingsFiles();
    if (c.newAddress)
        std::strcpy(savedSettings.serverAddress, c.newAddress);
    writeSettingsFiles();
    EXPECT_EQ(serverListAddresses(readWholeFile(serverListPath())), c.written) << c.what;
}

// The written list is the current address followed by the stored slots with every copy of that
// address removed, cut to four; reading fills absent slots with the default address. So a, a, b
// reads as a, a, b and the default, and writes as a, b and the default: three entries.
INSTANTIATE_TEST_SUITE_P(
    SettingsFiles, ServerListRotation,
    testing::Values(
        RotationCase{"unchanged", {"a", "b", "c", "d"}, nullptr, {"a", "b", "c", "d"}},
        RotationCase{"new first, oldest falls off", {"a", "b", "c", "d"}, "n", {"n", "a", "b", "c"}},
        RotationCase{"new address already in the list", {"a", "b", "c", "d"}, "c",
                     {"c", "a", "b", "d"}},
        RotationCase{"short list fills with the default", {"a"}, "n",
                     {"n", "a", "127.0.0.1", "127.0.0.1"}},
        RotationCase{"no list at all", {}, "n", {"n", "127.0.0.1", "127.0.0.1", "127.0.0.1"}},
        RotationCase{"copies of the first are dropped", {"a", "a", "b"}, nullptr,
                     {"a", "b", "127.0.0.1"}}));

TEST_F(SettingsFiles, AFolderThatCannotBeMadeIsSkippedQuietly)
{
    // A regular file stands where the settings folder's parent would be, so the folder cannot be
    // created.
    writeWholeFile(config.file("blocker"), std::string("not a folder"));
    setenv("SKYBURNS_CONFIG", config.file("blocker/skyburns").c_str(), 1);
    writeSettingsFiles();
    // The write gives up without failing the test, and the blocking file keeps its 12 bytes.
    EXPECT_EQ(readWholeFile(config.file("blocker")).size(), 12u);
}
