// The game's text table, loaded by number.
#pragma once

// Text id into one shared 512-character buffer, overwritten by the next call; an id with no
// text gives an empty string.
const char* loadText(int id);
