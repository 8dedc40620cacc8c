// Message boxes. Under headless runs nothing blocks: the box is printed to standard error as
// "caption: text" and the call returns at once.
#pragma once

#include <string>

class QWidget;

// A modal message box with an OK button, owned by owner when one is given (else it stands
// alone, above every window of the program).
void showMessageBox(const char* text, const char* caption, QWidget* owner = nullptr);

// "caption: text" of the last box shown, empty before the first; lets tests see what a
// person would have read.
const std::string& lastMessageBox();
void resetMessageBoxes();
