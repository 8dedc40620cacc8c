// The fatal shutdown for resources the game cannot run without.
#pragma once

#include <string>

// What the program ends with after any fatal failure, so that a script or package manager that
// started the game sees that it failed.
enum : int { fatalStatus = 1 };

// Shows text under caption in a message box, runs the shutdown steps and ends the program with
// exitCode.
[[noreturn]] void fatalError(const char* text, const char* caption, int exitCode);

// What the floors above must undo before the program ends (a full-screen mode must never outlive
// it), handed in once by the program. The steps run last registered first; registering a step
// twice keeps one.
void addShutdownStep(void (*step)());

// The same shutdown without a message, for failures that end the program silently.
[[noreturn]] void fatalExit(int exitCode);

// In-process drivers that feed the game damaged files by the million (the fuzz targets) must
// live through its refusals: once this is called, a fatal shutdown throws FatalShutdown instead
// of ending the process.
struct FatalShutdown {
    int exitCode;
};
void throwOnFatalShutdown();

// Why a data file cannot be used. The message says which, so the user knows whether to put the
// file back or to replace a broken copy.
enum class FileFault { missing, damaged, unreadable };

// A file at path that could not be opened: missing when nothing is there, else unreadable.
FileFault unopenedFileFault(const std::string& path);

// Ends the program over a data file with fatalStatus: the message box shows text followed by
// ": the file is missing" (or "is damaged", "cannot be read") under caption.
[[noreturn]] void fatalFileError(const std::string& text, const char* caption, FileFault fault);
