// The local game's setup dialog: one opening per seat, "&Next Player" for the next seat,
// "&Start Game" to play.
#pragma once

#include "game/base/matchdata.h"

#include <cstdint>
#include <string>

class QDialog;

// What the dialogs remember from one seat to the next.
struct SetupChoices {
    // The player type chosen last; a new seat's dialog starts with it (0 human .. 4 killer).
    int32_t lastType = 0;
    // The weapon file every seat starts with (--wep); empty for the archive's "default.wep".
    std::string seatWeaponFile;
    // The weapon file each stored seat was given, as its field showed it.
    std::string seatWeaponNames[maxPlayers];
};
extern SetupChoices setupChoices;
// What a local match runs once its table is filled: runGame. Tests of the set-up put their
// own here rather than play whole matches. It is the program's wiring rather than a choice,
// so it stays a hook of its own beside the record.
extern void (*localMatchRunner)();

// "&Play a Game": opens the dialog for seat after seat until the match has been played or the
// set-up is cancelled.
void runSetupDialogs();
// Loads the starting weapons into seat.
void prepareSeat(int seat);
// Gives seat its type and name (cut to playerNameLength characters), starting money and a zero
// score.
void fillSeat(int seat, int type, const std::string& name);
// Fills seat currentPlayer as fillSeat does; playerCount grows by one.
void storeSeat(int type, const std::string& name);
// A random computer name from "Names.CFG"; ends the program when the file cannot be opened.
std::string computerPlayerName();
// What a seat is called unless the player types another name: "PLAYER" and the seat's number
// (from 1) for a human, a fresh computerPlayerName for a computer.
std::string defaultSeatName(int type, int seat);
// Writes the settings files, hides the main window, plays the match and empties the table.
void playLocalMatch();

// The dialog for the seat currentPlayer, for tests that press its buttons themselves: a new
// seat when currentPlayer is playerCount, otherwise a stored one to change. Its list shows
// every stored seat and the new one; a click on another row goes there. Its result is one of
// the values below once it has closed.
QDialog* createSetupDialog();
enum SetupOutcome { setupCancelled = 0, setupNextSeat = 1, setupStarted = 2, setupOtherSeat = 3 };
