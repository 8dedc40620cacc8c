// Runs every GoogleTest of one test program inside a QApplication, so widget tests and
// tests of code that shows message boxes work under the offscreen platform, with the
// generated data folder as the game's data.
#include "common/testenv.h"

#include <QApplication>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 0);
    // Whatever a test or a game it starts writes into the settings folder (settings, match
    // records) lands in a folder of this run, never in the home folder of whoever runs them.
    std::string settings = (std::filesystem::temp_directory_path() / "sbtest-settings-XXXXXX").string();
    if (!mkdtemp(settings.data()))
        return 1;
    setRunSettingsFolder(settings);
    testing::InitGoogleTest(&argc, argv);
    int status = 0;
    {
        QApplication app(argc, argv);
        status = RUN_ALL_TESTS();
    }
    std::error_code ignored;
    std::filesystem::remove_all(settings, ignored);
    return status;
}
