// What the main-window, setup-dialog and settings-file tests share: a settings folder and a
// data folder of their own, the game's globals at their start-up values, and the binary
// layouts of the two settings files.
#pragma once

#include "common/testenv.h"
#include "game/base/matchdata.h"
#include "game/match/match.h"
#include "game/shell/mainwindow.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/setupdialog.h"
#include "game/shell/wholegame.h"
#include "platform/dialogs.h"
#include "platform/headless.h"
#include "platform/paths.h"

#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <algorithm>
#include <cstdlib>
#include <gtest/gtest.h>
#include <optional>
#include <string>
#include <vector>

using Bytes = std::vector<unsigned char>;

// Writes the value as four bytes, lowest first, whatever the host's byte order; going through
// uint32_t keeps the shift defined for negative values. Example: 5000 (0x1388) gives 88 13 00 00.
inline void appendInt(Bytes* bytes, int32_t value)
{
    for (int shift = 0; shift < 32; shift += 8)
        bytes->push_back(static_cast<unsigned char>(static_cast<uint32_t>(value) >> shift));
}

inline void appendText(Bytes* bytes, const std::string& text, size_t size)
{
    Bytes field(size, 0);
    std::copy(text.begin(), text.begin() + std::min(text.size(), size), field.begin());
    bytes->insert(bytes->end(), field.begin(), field.end());
}

// Reads back what appendInt writes, lowest byte first. at() throws std::out_of_range if fewer than
// four bytes follow offset.
inline int32_t intAt(const Bytes& bytes, size_t offset)
{
    return static_cast<int32_t>(uint32_t(bytes.at(offset)) | uint32_t(bytes.at(offset + 1)) << 8 |
                                uint32_t(bytes.at(offset + 2)) << 16 |
                                uint32_t(bytes.at(offset + 3)) << 24);
}

// The caller must keep offset + size within bytes. The field ends at its first zero; with no zero,
// find gives npos and substr keeps all size characters.
inline std::string textAt(const Bytes& bytes, size_t offset, size_t size)
{
    std::string text(bytes.begin() + offset, bytes.begin() + offset + size);
    return text.substr(0, text.find('\0'));
}

// The defaults are the values a test gets unless it sets a field. settingsFileBytes writes the
// fields in this order: four ints (16 bytes), a 64-byte address, an int, a 64-byte name and an int
// make 152 bytes. The five ints below bring the record to 172.
struct SettingsRecord {
    int32_t rounds = 3;
    int32_t soundOn = 1;
    int32_t musicOn = 1;
    int32_t detailLevel = 3;
    std::string serverAddress = "127.0.0.1";
    int32_t portSpread = 100;
    std::string playerName;
    int32_t standardView = 1;
    // What follows the first 152 bytes.
    int32_t startingMoney = 5000;
    int32_t musicVolume = 100;
    int32_t effectsVolume = 100;
    int32_t dialSensitivity = 100;
    int32_t keptRecords = 50;
};

// The result is always 172 bytes. Text longer than 64 is cut, so the offsets never move.
inline Bytes settingsFileBytes(const SettingsRecord& record)
{
    Bytes bytes;
    appendInt(&bytes, record.rounds);
    appendInt(&bytes, record.soundOn);
    appendInt(&bytes, record.musicOn);
    appendInt(&bytes, record.detailLevel);
    appendText(&bytes, record.serverAddress, 64);
    appendInt(&bytes, record.portSpread);
    appendText(&bytes, record.playerName, 64);
    appendInt(&bytes, record.standardView);
    appendInt(&bytes, record.startingMoney);
    appendInt(&bytes, record.musicVolume);
    appendInt(&bytes, record.effectsVolume);
    appendInt(&bytes, record.dialSensitivity);
    appendInt(&bytes, record.keptRecords);
    return bytes;
}

// One 64-byte zero-padded record per address, with no count or header; an empty list gives no
// bytes.
inline Bytes serverListBytes(const std::vector<std::string>& addresses)
{
    Bytes bytes;
    for (const std::string& address : addresses)
        appendText(&bytes, address, 64);
    return bytes;
}

// Only whole 64-byte records are read, so a shorter tail is dropped. Example: 130 bytes give two
// addresses.
inline std::vector<std::string> serverListAddresses(const Bytes& bytes)
{
    std::vector<std::string> addresses;
    for (size_t offset = 0; offset + 64 <= bytes.size(); offset += 64)
        addresses.push_back(textAt(bytes, offset, 64));
    return addresses;
}

// Gives each test its own settings and data folders through the game's environment variables. It
// starts the game's globals from start-up values and puts back the variables, paths and headless
// mode afterwards.
class SettingsFolderTest : public testing::Test {
protected:
    void SetUp() override
    {
        // Kept so TearDown can tell a variable that was unset from one that was set, and restore
        // either.
        savedConfig = environment("SKYBURNS_CONFIG");
        savedData = environment("SKYBURNS_DATA");
        savedHeadless = headlessMode();
        setenv("SKYBURNS_CONFIG", config.path().c_str(), 1);
        setenv("SKYBURNS_DATA", data.path().c_str(), 1);
        // Comes after both setenv calls, so the reset sees the scratch folders.
        resetPaths();
        // Message boxes must print instead of waiting for a click that never comes.
        setHeadlessMode(true);
        resetWholeGame();
    }

    void TearDown() override
    {
        // The deferred-delete pass destroys widgets queued with deleteLater now, before the
        // folders they may use are given back.
        destroyMainWindow();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        // Closing the main window quits the application's event loop; outside a running
        // loop Qt keeps that request and would end the next dialog at once. A turn of the
        // main loop takes it back.
        QTimer::singleShot(0, QCoreApplication::instance(), &QCoreApplication::quit);
        // Returns as soon as the queued quit runs.
        QCoreApplication::exec();
        // Same order as SetUp: variables first, then resetPaths, so the paths follow the restored
        // values.
        restore("SKYBURNS_CONFIG", savedConfig);
        restore("SKYBURNS_DATA", savedData);
        resetPaths();
        setHeadlessMode(savedHeadless);
        resetWholeGame();
    }

    // Both files live in the scratch settings folder, which is removed with the ScratchDir.
    std::string settingsPath() const { return config.file("Skyburns.ini"); }
    std::string serverListPath() const { return config.file("SBServers.ini"); }

    ScratchDir config;
    ScratchDir data;

private:
    // nullopt means unset, unlike a variable set to an empty string, so restore can unset it
    // again.
    static std::optional<std::string> environment(const char* name)
    {
        const char* value = std::getenv(name);
        return value ? std::optional<std::string>(value) : std::nullopt;
    }

    static void restore(const char* name, const std::optional<std::string>& value)
    {
        if (value)
            setenv(name, value->c_str(), 1);
        else
            unsetenv(name);
    }

    std::optional<std::string> savedConfig;
    std::optional<std::string> savedData;
    bool savedHeadless = false;
};
