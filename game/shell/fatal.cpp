/*
 * Ends the program on a fatal error. fatalError shows the message, then fatalExit either throws
 * FatalShutdown, once throwOnFatalShutdown has been called, or closes the display and main window
 * and exits. fatalFileError adds the fault's wording to the text.
 */
#include "game/shell/fatal.h"

#include "game/gfx/display.h"
#include "game/shell/mainwindow.h"
#include "platform/dialogs.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
// Only throwOnFatalShutdown sets this, and nothing here clears it, so every later fatal exit
// throws.
bool throwsOnShutdown = false;
}

void throwOnFatalShutdown()
{
    throwsOnShutdown = true;
}

[[noreturn]] void fatalError(const char* text, const char* caption, int exitCode)
{
    showMessageBox(text, caption);
    fatalExit(exitCode);
}

[[noreturn]] void fatalExit(int exitCode)
{
    if (throwsOnShutdown)
        throw FatalShutdown{exitCode};
    // A full-screen mode must never outlive the program.
    closeDisplay();
    destroyMainWindow();
    std::exit(exitCode);
}

FileFault unopenedFileFault(const std::string& path)
{
    std::error_code failure;
    // If the existence check itself fails, exists returns false, so the file is reported missing.
    return std::filesystem::exists(path, failure) ? FileFault::unreadable : FileFault::missing;
}

[[noreturn]] void fatalFileError(const std::string& text, const char* caption, FileFault fault)
{
    const char* what = fault == FileFault::missing   ? ": the file is missing"
                       : fault == FileFault::damaged ? ": the file is damaged"
                                                     : ": the file cannot be read";
    fatalError((text + what).c_str(), caption, fatalStatus);
}
