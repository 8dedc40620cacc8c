#include "server/relay/relaylocal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>

namespace {

void logLine(const char* format, va_list arguments)
{
    // One write per line, so lines of a busy relay never mix.
    char line[1024];
    int length = std::snprintf(line, sizeof line, "skyrelay: ");
    const int body = std::vsnprintf(line + length, sizeof line - static_cast<size_t>(length) - 1,
                                    format, arguments);
    if (body > 0)
        length += std::min(body, static_cast<int>(sizeof line) - length - 2);
    line[length++] = '\n';
    std::fwrite(line, 1, static_cast<size_t>(length), stderr);
}

}

void logInfo(const char* format, ...)
{
    if (relayOptions.quiet)
        return;
    va_list arguments;
    va_start(arguments, format);
    logLine(format, arguments);
    va_end(arguments);
}

void logError(const char* format, ...)
{
    va_list arguments;
    va_start(arguments, format);
    logLine(format, arguments);
    va_end(arguments);
}
