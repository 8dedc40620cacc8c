/*
 * Prints progress text to standard error only while verbose output is on; an explicit
 * setVerboseOutput wins, otherwise the first query reads SKYBURNS_VERBOSE once and caches it.
 */
#include "game/base/debugoutput.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

bool fromEnvironment()
{
    const char* value = std::getenv("SKYBURNS_VERBOSE");
    // An unset, empty or "0" value means off; any other value, even "no", turns output on.
    return value != nullptr && value[0] != '\0' && std::strcmp(value, "0") != 0;
}

int verbose = -1;   // -1: not decided yet, the environment decides

}

void setVerboseOutput(bool on)
{
    verbose = on ? 1 : 0;
}

bool verboseOutput()
{
    if (verbose < 0)
        verbose = fromEnvironment() ? 1 : 0;
    return verbose == 1;
}

void debugOutput(const char* format, ...)
{
    if (!verboseOutput())
        return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stderr, format, arguments);
    va_end(arguments);
}
