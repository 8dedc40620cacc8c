// The sbtool commands. Each takes the arguments after its own name and returns the exit status.
#pragma once

int runWadCommand(int argc, char** argv);        // wad pack | list | extract
int runWepCommand(int argc, char** argv);        // wep compile | decompile | list
int runAssetsCommand(int argc, char** argv);     // assets build | preview
int runPlayfieldCommand(int argc, char** argv);  // playfield --seed N [--png FILE] [--raw FILE]
int runShotCommand(int argc, char** argv);       // shot --seed N --weapon W [...]
int runTournamentCommand(int argc, char** argv); // tournament --matches N --players LIST ...
