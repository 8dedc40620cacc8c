// The small fixed main window with its picture and the "Zira" menu. It lives for the whole
// run; closing it writes the settings files and ends the program.
#pragma once

class QWidget;

// Menu command ids.
enum MenuCommand {
    menuExit = 100,
    menuWatchReplay = 110,
    menuPlayGame = 200,
    menuRounds1 = 400, // 400..405: 1, 2, 3, 5, 10, 20 rounds
    menuRounds20 = 405,
    menuMixing = 506,
    menuMusic = 510,
    menuVolumeAndMouse = 520,
    menuHowToPlay = 600,
    menuMoney1000 = 40015, // 40015..40019: $1,000 .. $100,000
    menuMoney100000 = 40019,
    menuFullScreen = 40020,
};

// Sets the defaults, reads the settings files, builds the window and shows it. False when the
// window could not be made.
bool createMainWindow();
// Writes the settings files, frees the window and asks the Qt event loop to quit.
void destroyMainWindow();
// The window, for owning dialogs and message boxes; null before creation and after destruction.
QWidget* mainWindowWidget();
// Asks the main window to close once control is back in the event loop (the end of a match).
void postMainWindowClose();
// Runs the menu command id as a click on its item would; false for an unknown id.
bool runMenuCommand(int id);
// Whether the item id carries a check mark (radio groups and toggles).
bool menuItemChecked(int id);
// Hides the main window while a match runs and shows it again afterwards, centred.
void hideMainWindowForMatch();
void showMainWindowAfterMatch();
