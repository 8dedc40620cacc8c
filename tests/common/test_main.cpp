// Runs every GoogleTest of one test program inside a QApplication, so widget tests and
// tests of code that shows message boxes work under the offscreen platform, with the
// generated data folder as the game's data.
#include <QApplication>
#include <cstdlib>
#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("SDL_VIDEODRIVER", "dummy", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 0);
    testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
