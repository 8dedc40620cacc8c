// sbtool: the data tools of Skyburns SE.
#include "tools/commands.h"

#include <cstdio>
#include <cstring>

namespace {

// One entry of the command table: name is matched exactly against sbtool's first argument, run
// gets the arguments after it, and usage is the help text. The lines after its first begin with
// two spaces of their own, to line up under the two spaces that printUsage puts before each entry.
struct Command {
    const char* name;
    int (*run)(int argc, char** argv);
    const char* usage;
};

// The table order is both the order of the help listing and the order of lookup.
const Command commands[] = {
    {"wad", runWadCommand,
     "wad pack DIR OUT.ndx OUT.wad      pack every file of DIR into a resource archive\n"
     "  wad list FILE.ndx                  list the entries of an archive index\n"
     "  wad extract FILE.ndx FILE.wad DIR  write every entry of an archive into DIR"},
    {"wep", runWepCommand,
     "wep compile TEXT OUT.wep          compile a readable weapon list into a weapon file\n"
     "  wep decompile FILE.wep             print a weapon file as a readable weapon list\n"
     "  wep list FILE.wep                  print the 50 weapon-list lines as the game shows them\n"
     "  wep wpd FILE.wep N                 print the WPD command that carries weapon N (1 to 50)"},
    {"assets", runAssetsCommand,
     "assets build OUTDIR               generate the whole data folder\n"
     "  assets preview OUTDIR              write PNG contact sheets of the generated art"},
    {"playfield", runPlayfieldCommand,
     "playfield --seed N [--png FILE] [--raw FILE]\n"
     "                                     generate one round's planets and print them"},
    {"shot", runShotCommand,
     "shot --seed N [--ships K] [--wep FILE] --weapon W [--angle A] [--power P] [--shooter S]\n"
     "       [--trace] [--png FILE]       fire one weapon on a generated playfield and print it"},
    {"tournament", runTournamentCommand,
     "tournament --matches N --players LIST [--rounds R] [--wep FILE] [--jobs J]\n"
     "                                     play many headless computer matches; tables per\n"
     "                                     seat and per weapon"},
};

void printUsage(FILE* to)
{
    std::fprintf(to, "usage: sbtool COMMAND ...\n\n");
    for (const Command& command : commands)
        std::fprintf(to, "  %s\n", command.usage);
}

} // namespace

int main(int argc, char** argv)
{
    // With no command at all the usage goes to stderr with status 2, the same as for an unknown
    // command; asking for help sends it to stdout with status 0.
    if (argc < 2) {
        printUsage(stderr);
        return 2;
    }
    if (std::strcmp(argv[1], "--help") == 0 || std::strcmp(argv[1], "-h") == 0 ||
        std::strcmp(argv[1], "help") == 0) {
        printUsage(stdout);
        return 0;
    }
    for (const Command& command : commands) {
        // The command sees only what follows its own name: its argv[0] is the first such argument,
        // and a command given nothing gets argc 0. argv[argc] is still the null pointer.
        if (std::strcmp(argv[1], command.name) == 0)
            return command.run(argc - 2, argv + 2);
    }
    std::fprintf(stderr, "sbtool: unknown command '%s'\n\n", argv[1]);
    printUsage(stderr);
    return 2;
}
