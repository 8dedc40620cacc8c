// skyrelay: the relay and lobby server. Lobby users chat and announce games here; the
// players of each match send their commands here, and every command goes to every player
// of that match in one order.
#include "server/relay/relay.h"
#include "common/optiontable.h"

#include <csignal>
#include <cstdio>
#include <string>

namespace {

// An empty string accepts the value; any other string is the error shown. masterUrl follows the
// same rule.
std::string withoutBlanks(const std::string& host)
{
    return host.find(' ') == std::string::npos ? "" : "--public-host needs an address without blanks";
}

// Only the first 60 characters of a bad URL are echoed.
std::string masterUrl(const std::string& url)
{
    return parseMasterUrl(url) ? "" : "--master needs a URL like http://127.0.0.1:8000, not \"" + url.substr(0, 60) + "\"";
}

// An entry binds a flag either to a bool, to an int with its allowed range, or to a string with
// its greatest length and an optional check. The defaults in the help texts are written out by
// hand and must match the initializers of RelayOptions.
const CommandOption options[] = {
    {"--port", "N", "TCP port to listen on, IPv4 and IPv6 (default 8001; 0: any free port)",
     nullptr, &relayOptions.port, 0, 65535},
    {"--name", "TEXT", "this relay's name in the master server's list\n(default \"Skyburns SE relay\")",
     nullptr, nullptr, 0, 0, &relayOptions.name, maxNameLength},
    {"--master", "URL", "announce this relay to the master server at URL\n(http://host[:port]) at start and every 30 seconds",
     nullptr, nullptr, 0, 0, &relayOptions.masterUrl, 1000, masterUrl},
    {"--public-host", "HOST", "the address players should use, as announced to the master\n(default: the address the master sees)",
     nullptr, nullptr, 0, 0, &relayOptions.publicHost, 255, withoutBlanks},
    {"--max-users", "N", "most lobby users at once (default 1000)", nullptr, &relayOptions.maxUsers, 1, 100000},
    {"--max-games", "N", "most games gathering or playing at once (default 1000)", nullptr, &relayOptions.maxGames, 1, 100000},
    {"--max-connections", "N", "most connections at once; more are closed at once (default 8000)",
     nullptr, &relayOptions.maxConnections, 1, 1000000},
    {"--max-per-address", "N", "most connections at once from one address (default 100)",
     nullptr, &relayOptions.maxPerAddress, 1, 1000000},
    {"--connections-per-second", "N", "new connections one address may make a second,\n"
     "after a first 30 at once (default 2); an IPv6 network (/64)\n"
     "counts as one address, here and for --max-per-address",
     nullptr, &relayOptions.connectionsPerSecond, 1, 1000000},
    {"--max-queued-mb", "N", "when more than N megabytes wait for slow readers, drop those\nfar behind (default 256)",
     nullptr, &relayOptions.maxQueuedMegabytes, 1, 1000000},
    {"--ban-file", "FILE", "refuse the addresses in FILE (one IPv4 or IPv6 address a line,\n'#' starts a comment)",
     nullptr, nullptr, 0, 0, &relayOptions.banFile, 4096},
    {"--silence-seconds", "N", "drop a player of a match who sends nothing for N seconds\n(default 30)",
     nullptr, &relayOptions.silenceSeconds, 1, 3600},
    {"--grace-seconds", "N", "hold the seat of a player whose connection drops during a\n"
     "match N seconds for him to come back (default 180; 0: take\nhim out at once)",
     nullptr, &relayOptions.graceSeconds, 0, 86400},
    {"--command-rate", "N", "drop a player of a match who sends more than N commands a\n"
     "second on average (default 1), or more than --command-burst\n(or N, if larger) at once",
     nullptr, &relayOptions.commandRate, 1, 1000000},
    {"--command-burst", "N", "see --command-rate (default 24)", nullptr, &relayOptions.commandBurst, 1, 1000000},
    {"--max-watchers", "N", "most people watching one running match (default 8)",
     nullptr, &relayOptions.maxWatchers, 0, 1000},
    {"--quiet", nullptr, "log errors only", &relayOptions.quiet},
    {"--help", nullptr, "show this text"},
};

const OptionTable optionTable = {
    "skyrelay",
    "Usage: skyrelay [options]\n"
    "The relay and lobby server of Skyburns SE: lobby users, chat and game announcements,\n"
    "and the commands of every match, sent to all its players in one order.\n"
    "\n",
    options,
    "",
    24,
};

}

int main(int argc, char** argv)
{
    // A negative status means go on; otherwise it is the exit status, for example after --help or
    // a bad option.
    if (const int status = readCommandLine(optionTable, argc, argv); status >= 0)
        return status;
    // Bans load before anything is served. On failure loadBanList has already reported why, and
    // the exit status is 2.
    if (!loadBanList(relayOptions.banFile))
        return 2;
    // With SIGPIPE ignored, writing to a connection whose peer has closed returns an error instead
    // of ending the process.
    std::signal(SIGPIPE, SIG_IGN);
    return runRelay();
}
