// The match and its rounds (gameState 3).
#pragma once

// Plays the match to its end, sets gameState to 0 and closes the display.
void runMatchLoop();
