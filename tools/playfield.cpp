#include "tools/commands.h"

#include <cstdio>

int runPlayfieldCommand(int, char**)
{
    std::fprintf(stderr, "sbtool: the playfield command is not built yet\n");
    return 1;
}
