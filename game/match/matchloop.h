// The match and its rounds (gameState 3).
#pragma once

// Plays the match to its end, sets gameState to 0, closes the display and asks the main
// window to close, which ends the program.
void runMatchLoop();
