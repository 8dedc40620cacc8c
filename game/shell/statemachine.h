// The top-level state machine that runs one match from the title sequence to its end.
#pragma once

// Runs title (gameState 1) and match (3) until the match sets gameState to 0; returns then.
void runGame();
