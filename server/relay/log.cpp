#include "server/relay/relaylocal.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <string>

namespace {

void logLine(const char* format, va_list arguments)
{
    char text[1024];
    const int length = std::vsnprintf(text, sizeof text, format, arguments);
    // Names, game settings and addresses come from anyone: a line break or a terminal's
    // control sequence among them must not forge lines or reach the reader's terminal.
    std::string line = "skyrelay: ";
    for (int i = 0; i < std::min(length, static_cast<int>(sizeof text) - 1); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        if (byte < 32 || byte == 127) {
            static const char hex[] = "0123456789abcdef";
            line += "\\x";
            line += hex[byte >> 4];
            line += hex[byte & 15];
        } else {
            line += text[i];
        }
    }
    line += '\n';
    // One write per line, so lines of a busy relay never mix.
    std::fwrite(line.data(), 1, line.size(), stderr);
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
