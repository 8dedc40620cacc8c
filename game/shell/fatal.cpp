#include "game/shell/fatal.h"

#include "game/gfx/display.h"
#include "game/shell/mainwindow.h"
#include "platform/dialogs.h"

#include <cstdlib>

[[noreturn]] void fatalError(const char* text, const char* caption, int exitCode)
{
    showMessageBox(text, caption);
    fatalExit(exitCode);
}

[[noreturn]] void fatalExit(int exitCode)
{
    // A full-screen mode must never outlive the program.
    closeDisplay();
    destroyMainWindow();
    std::exit(exitCode);
}
