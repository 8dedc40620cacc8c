#include "tools/commands.h"

#include <cstdio>

int runWepCommand(int, char**)
{
    std::fprintf(stderr, "sbtool: the wep command is not built yet\n");
    return 1;
}
