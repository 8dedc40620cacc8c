// The game's millisecond clock. Real runs read a steady clock; headless runs read a virtual
// clock that moves only when the frame loop advances it, so a match runs at CPU speed with
// the outcome it would have in real time.
#pragma once

#include <cstdint>

// Milliseconds since the first call (wraps after about 49 days, as 32-bit counts do).
uint32_t elapsedMs();

// Moves the virtual clock on by ms; ignored unless a headless run or the frame clock reads it.
void advanceVirtualClock(uint32_t ms);

// Replays run on frame time: elapsedMs reads the virtual clock, which only the frame loop moves,
// so that a replay shown faster or slower spends the same frames on every wait of the match; so
// does a match being caught up. elapsedMs goes on without a jump when the clock is switched.
void useFrameClock(bool on);

// Real milliseconds since the first call, whichever clock elapsedMs reads: for pacing what is
// shown.
uint32_t steadyMs();

// Waits ms milliseconds of game time: advances the virtual clock when it runs, and sleeps
// unless the run is headless.
void waitMs(uint32_t ms);

// Sleeps ms real milliseconds and leaves the game's clock alone.
void sleepMs(uint32_t ms);

// Back to start-up: the next elapsedMs call starts counting from 0 again.
void resetClock();
