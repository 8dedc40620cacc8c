// The match and its rounds (gameState 3).
#pragma once

// Plays the match to its end and sets gameState to 0. A person at a local match's window then
// chooses between another match and the main window; every other run closes the display and
// says that the program ends with the match.
void runMatchLoop();
// Set at the end of a match when the person chose to play again with the same players: the
// game window stays open for that match, which goes on without the title.
extern bool playAgainChosen;
// Set at the end of a match that ends the program: a network match, or a run with no person.
extern bool matchEndsTheProgram;
