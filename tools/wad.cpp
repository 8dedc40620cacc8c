#include "tools/commands.h"

#include <cstdio>

int runWadCommand(int, char**)
{
    std::fprintf(stderr, "sbtool: the wad command is not built yet\n");
    return 1;
}
