// skyrelay: the relay and lobby server. Lobby users chat and announce games here; the
// players of each match send their commands here, and every command goes to every player
// of that match in one order.
#include "server/relay/relay.h"

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

const char* const usageText =
    "Usage: skyrelay [options]\n"
    "The relay and lobby server of Skyburns SE: lobby users, chat and game announcements,\n"
    "and the commands of every match, sent to all its players in one order.\n"
    "\n"
    "  --port N              TCP port to listen on, IPv4 and IPv6 (default 8001; 0: any free port)\n"
    "  --name TEXT           this relay's name in the master server's list\n"
    "                        (default \"Skyburns SE relay\")\n"
    "  --master URL          announce this relay to the master server at URL\n"
    "                        (http://host[:port]) at start and every 30 seconds\n"
    "  --public-host HOST    the address players should use, as announced to the master\n"
    "                        (default: the address the master sees)\n"
    "  --max-users N         most lobby users at once (default 1000)\n"
    "  --max-games N         most games gathering or playing at once (default 1000)\n"
    "  --max-connections N   most connections at once; more are closed at once (default 8000)\n"
    "  --max-per-address N   most connections at once from one address (default 100)\n"
    "  --connections-per-second N  new connections one address may make a second,\n"
    "                        after a first 30 at once (default 2); an IPv6 network (/64)\n"
    "                        counts as one address, here and for --max-per-address\n"
    "  --max-queued-mb N     when more than N megabytes wait for slow readers, drop those\n"
    "                        far behind (default 256)\n"
    "  --ban-file FILE       refuse the addresses in FILE (one IPv4 or IPv6 address a line,\n"
    "                        '#' starts a comment)\n"
    "  --silence-seconds N   drop a player of a match who sends nothing for N seconds\n"
    "                        (default 30)\n"
    "  --command-rate N      drop a player of a match who sends more than N commands a\n"
    "                        second on average (default 1), or more than --command-burst\n"
    "                        (or N, if larger) at once\n"
    "  --command-burst N     see --command-rate (default 24)\n"
    "  --quiet               log errors only\n"
    "  --help                show this text\n";

enum class Parsed { run, help, bad };

bool badOption(const std::string& message)
{
    std::fprintf(stderr, "skyrelay: %s\n%s", message.c_str(), usageText);
    return false;
}

bool readNumber(const std::string& option, const char* text, int low, int high, int& value)
{
    char* end = nullptr;
    errno = 0;
    const long number = std::strtol(text, &end, 10);
    if (!*text || *end || errno || number < low || number > high)
        return badOption(option + " needs a number from " + std::to_string(low) + " to " + std::to_string(high)
                         + ", not \"" + std::string(text).substr(0, 40) + "\"");
    value = static_cast<int>(number);
    return true;
}

bool readText(const std::string& option, const char* text, size_t maxLength, std::string& value)
{
    const size_t length = std::strlen(text);
    bool printable = length > 0 && length <= maxLength;
    for (size_t i = 0; printable && i < length; ++i)
        printable = static_cast<unsigned char>(text[i]) >= ' ' && text[i] != 127;
    if (!printable)
        return badOption(option + " needs a text of 1 to " + std::to_string(maxLength) + " printable characters");
    value = text;
    return true;
}

Parsed parseOptions(int argc, char** argv)
{
    RelayOptions& options = relayOptions;
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help")
            return Parsed::help;
        if (option == "--quiet") {
            options.quiet = true;
            continue;
        }
        if (i + 1 >= argc) {
            badOption(option.rfind("--", 0) == 0 ? option + " needs a value" : "unknown option " + option);
            return Parsed::bad;
        }
        const char* value = argv[++i];
        bool good = true;
        if (option == "--port")
            good = readNumber(option, value, 0, 65535, options.port);
        else if (option == "--max-users")
            good = readNumber(option, value, 1, 100000, options.maxUsers);
        else if (option == "--max-games")
            good = readNumber(option, value, 1, 100000, options.maxGames);
        else if (option == "--max-connections")
            good = readNumber(option, value, 1, 1000000, options.maxConnections);
        else if (option == "--max-per-address")
            good = readNumber(option, value, 1, 1000000, options.maxPerAddress);
        else if (option == "--connections-per-second")
            good = readNumber(option, value, 1, 1000000, options.connectionsPerSecond);
        else if (option == "--silence-seconds")
            good = readNumber(option, value, 1, 3600, options.silenceSeconds);
        else if (option == "--max-queued-mb")
            good = readNumber(option, value, 1, 1000000, options.maxQueuedMegabytes);
        else if (option == "--command-rate")
            good = readNumber(option, value, 1, 1000000, options.commandRate);
        else if (option == "--command-burst")
            good = readNumber(option, value, 1, 1000000, options.commandBurst);
        else if (option == "--name")
            good = readText(option, value, maxNameLength, options.name);
        else if (option == "--public-host")
            good = readText(option, value, 255, options.publicHost)
                && (options.publicHost.find(' ') == std::string::npos
                    || badOption("--public-host needs an address without blanks"));
        else if (option == "--ban-file")
            good = readText(option, value, 4096, options.banFile);
        else if (option == "--master")
            good = readText(option, value, 1000, options.masterUrl)
                && (parseMasterUrl(options.masterUrl)
                    || badOption("--master needs a URL like http://127.0.0.1:8000, not \""
                                 + options.masterUrl.substr(0, 60) + "\""));
        else
            good = badOption("unknown option " + option);
        if (!good)
            return Parsed::bad;
    }
    return Parsed::run;
}

}

int main(int argc, char** argv)
{
    switch (parseOptions(argc, argv)) {
    case Parsed::help:
        std::fputs(usageText, stdout);
        return 0;
    case Parsed::bad:
        return 2;
    case Parsed::run:
        break;
    }
    if (!loadBanList(relayOptions.banFile))
        return 2;
    std::signal(SIGPIPE, SIG_IGN);
    return runRelay();
}
