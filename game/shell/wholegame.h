// The whole game back to its start-up state, as tests, benchmarks and fuzz targets begin and end.
#pragma once

// Every module's state back to its start-up values, from the network down to the platform:
// the connection closed, files and devices shut, lists emptied, what they held freed.
void resetWholeGame();
