// The fatal shutdown for resources the game cannot run without.
#pragma once

// Shows text under caption in a message box, closes the game display when one is open,
// destroys the main window and ends the program with exitCode.
[[noreturn]] void fatalError(const char* text, const char* caption, int exitCode);

// The same shutdown without a message, for failures that end the program silently.
[[noreturn]] void fatalExit(int exitCode);
