// The title sequence that opens every match (gameState 1).
#pragma once

// Loads what the match needs, shows the intro and sets gameState to 3.
void runTitleSequence();
