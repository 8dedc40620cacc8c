/*
 * Ends the program after a fatal failure: an optional message box, then the registered shutdown
 * steps last first, then exit. After throwOnFatalShutdown, the end is a FatalShutdown throw
 * instead.
 */
#include "game/base/fatal.h"

#include "platform/dialogs.h"

#include <algorithm>
#include <array>
#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace {
bool throwsOnShutdown = false;
// The display and the main window are all there is to close.
std::array<void (*)(), 4> shutdownSteps{};
size_t shutdownStepCount = 0;
}

void addShutdownStep(void (*step)())
{
    const auto registered = shutdownSteps.begin() + static_cast<std::ptrdiff_t>(shutdownStepCount);
    // Only the filled slots are searched, so the zeroed rest of the array never counts as a match.
    if (std::find(shutdownSteps.begin(), registered, step) != registered)
        return;
    // A fifth distinct step aborts at once rather than being dropped.
    if (shutdownStepCount == shutdownSteps.size())
        std::abort();
    shutdownSteps[shutdownStepCount++] = step;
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
    // The throw comes before any step runs, so in this mode no shutdown step ever runs and the
    // process continues.
    if (throwsOnShutdown)
        throw FatalShutdown{exitCode};
    for (size_t step = shutdownStepCount; step > 0; --step)
        shutdownSteps[step - 1]();
    std::exit(exitCode);
}

FileFault unopenedFileFault(const std::string& path)
{
    std::error_code failure;
    // An error from exists counts as nothing being there, so the fault is missing.
    return std::filesystem::exists(path, failure) ? FileFault::unreadable : FileFault::missing;
}

[[noreturn]] void fatalFileError(const std::string& text, const char* caption, FileFault fault)
{
    const char* what = fault == FileFault::missing   ? ": the file is missing"
                       : fault == FileFault::damaged ? ": the file is damaged"
                                                     : ": the file cannot be read";
    fatalError((text + what).c_str(), caption, fatalStatus);
}
