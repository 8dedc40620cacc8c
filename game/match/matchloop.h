// The match and its rounds (gameState 3).
#pragma once

// Plays the match to its end and sets gameState to 0. A person at a local match's window then
// chooses between another match and the main window; every other run closes the display and
// says that the program ends with the match.
void runMatchLoop();
// How the last match ended, for the program above it.
struct MatchEnding {
    // The person chose to play again with the same players: the game window stays open for
    // that match, which goes on without the title.
    bool playAgainChosen = false;
    // The match ends the program: a network match, or a run with no person.
    bool endsTheProgram = false;
};
extern MatchEnding matchEnding;
