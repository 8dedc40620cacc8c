// What other modules may call of the match: the frame tick and the view it shows, the turn's
// input, quotes and death lines, and the one entry point for player commands.
#pragma once

#include <cstdint>
#include <string>

struct ShipNode;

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

// The quote of the coming shot, else a random phrase; empty when there are none.
const char* shotQuote();
void clearQuote();
int hasQuote();

// Applies a player command (at once in a local match). Always returns 1.
int issueCommand(const char* text, int fromLocal);

// The WPD command text that carries a weapon's launch type and script rows to every instance.
struct WeaponEntry;
std::string weaponDataText(const WeaponEntry& entry);
