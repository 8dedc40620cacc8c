// The game's millisecond clock. Real runs read a steady clock; headless runs read a virtual
// clock that moves only when the frame loop advances it, so a match runs at CPU speed with
// the outcome it would have in real time.
#pragma once

#include <cstdint>

// Milliseconds since the first call (wraps after about 49 days, as 32-bit counts do).
uint32_t elapsedMs();

// Moves the virtual clock on by ms; ignored outside headless runs.
void advanceVirtualClock(uint32_t ms);

// Waits ms milliseconds of game time: sleeps in real runs, advances the clock in headless runs.
void waitMs(uint32_t ms);

// Back to start-up: the next elapsedMs call starts counting from 0 again.
void resetClock();
