// What other modules may call of the match: the frame tick and the view it shows, the turn's
// input, quotes and death lines, and the one entry point for player commands.
#pragma once

#include <cstdint>
#include <string>

struct ShipNode;

enum : int32_t {
    // Drawings that last one frame (coins, labels, the panel, texts next to a ship) are saved
    // in this layer of the playfield; the frame tick restores it after presenting, so none of
    // them is ever in the playfield while the simulation reads it.
    overlayLayer = 19,
};

// The view over the 1280 x 960 world: its top-left corner, its width (640 .. 1280; the
// height is three quarters of it) and the centre it scrolls toward.
extern int32_t scrollX;
extern int32_t scrollY;
extern int32_t viewWidth;
extern int32_t scrollTargetX;
extern int32_t scrollTargetY;

// Input of the last frame tick: 0 nothing, 1 the left button went down, 2 it came up.
extern int32_t clickState;
// Non-zero while a local human may act (milliseconds of elapsedMs).
extern uint32_t turnDeadline;

// One frame: input, coins, the view with its overlays and status text (may be null),
// presentation and frame pacing.
void frameTick(const char* statusText);
// The quit question of the frame tick: frame ticks with "DO YOU REALLY WANT TO QUIT?" until a
// character comes; "Y" or "y" ends the match. For loops that take the messages themselves
// and have seen Escape pressed.
void askQuitQuestion();

// The quote of the coming shot, else a random phrase; empty when there are none.
const char* shotQuote();
void clearQuote();
int hasQuote();

// Applies a player command (at once in a local match). Always returns 1.
int issueCommand(const char* text, int fromLocal);

// The first match of a run reads the quote and death-message files and builds the control
// panel (buttons, their pictures, the defense menu); the panel is freed when the program ends.
void prepareMatchForRun();
void freeControlPanel();

// Frame ticks since the program started; a run under --headless stops with status 3 once it
// reaches frameLimit (0: no limit).
extern uint32_t frameCount;
extern uint32_t frameLimit;

// Input a person would give, from a script (the format is in `sb --help`): false with a message
// for a file that cannot be read or has a bad line. The frame tick feeds it into the input
// queue as the match comes to wait for it.
bool loadInputScript(const char* path, std::string* error);

// The WPD command text that carries a weapon's launch type and script rows to every instance.
struct WeaponEntry;
std::string weaponDataText(const WeaponEntry& entry);
