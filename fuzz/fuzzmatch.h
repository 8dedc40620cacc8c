// A small fixed match for the targets that feed it commands: three seats with ships on an
// empty playfield, the second seat's turn, made once per run; restoreFuzzMatch puts back
// everything a command may change, so every input meets the same match.
#pragma once

void setUpFuzzMatch();
void restoreFuzzMatch();
