/*
 * Keeps the master's in-memory list: fixed servers loaded from a file and relays that announce
 * themselves, all behind one mutex. announceRelay adds or renews a relay, and listedServers merges
 * both kinds for the response. Each of them first drops relays whose last announcement is older
 * than expirySeconds, so expiry happens on access, not on a timer. Entries match by host and port
 * only: a relay at a fixed server's address adds no row but lends that row its user and game
 * counts. loadFixedServers replaces the fixed list whole, and only when every line of the file
 * parses.
 */
#include "server/master/master.h"

#include <algorithm>
#include <charconv>
#include <cstdio>
#include <fstream>
#include <mutex>

namespace {

// One mebibyte; the file is read in 4096-byte pieces until it passes this.
constexpr std::size_t maxServersFileBytes = 1 << 20;
constexpr std::size_t maxServersLineBytes = 1024;

// source is the announcer key from the HTTP layer, used only to cap relays per address;
// lastAnnounced drives expiry.
struct Relay {
    ServerEntry entry;
    MasterClock::time_point lastAnnounced;
    std::string source;
};

// The server answers on a pool of threads; this lock guards everything below it.
std::mutex listLock;
std::vector<ServerEntry> fixedServers;
std::vector<Relay> relays;  // in the order they first announced themselves
// Changed only under listLock; dropExpired reads it while its callers hold the lock.
int expirySeconds = defaultExpirySeconds;

bool sameAddress(const ServerEntry& a, const ServerEntry& b)
{
    return a.port == b.port && a.host == b.host;
}

// The caller must hold listLock. A relay survives while lastAnnounced is within expirySeconds of
// now: with 90 seconds, one announced at t=0 is kept at t=90 and dropped at t=91. erase_if keeps
// the remaining relays in their order.
void dropExpired(MasterClock::time_point now)
{
    const auto oldest = now - std::chrono::seconds(expirySeconds);
    std::erase_if(relays, [&](const Relay& relay) {
        if (relay.lastAnnounced >= oldest)
            return false;
        std::fprintf(stderr, "skymaster: relay %s:%d dropped, not announced for %d seconds\n",
                     relay.entry.host.c_str(), relay.entry.port, expirySeconds);
        return true;
    });
}

// Trailing text, an empty string and values outside 1 to 65535 all fail; "8000x" and "0" are both
// refused.
bool parsePort(std::string_view text, int& port)
{
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), port);
    return problem == std::errc() && end == text.data() + text.size() && port >= 1 &&
           port <= 65535;
}

}

bool validHost(std::string_view host)
{
    // Names and dotted addresses only: the lobby splits a link at its first colon, and the
    // host goes into markup unescaped.
    if (host.empty() || host.size() > maxHostBytes)
        return false;
    // No colon passes, so IPv6 literals are refused; "relay-1.test" passes and "host_1" does not.
    return std::all_of(host.begin(), host.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') ||
               c == '.' || c == '-';
    });
}

// Splits at the first blank, then takes the port after the last colon of the part before it.
// "relay.test:9000   My Server  " gives host "relay.test", port 9000 and name "My Server".
bool parseServerLine(std::string_view line, ServerEntry& entry, std::string& error)
{
    const std::size_t blank = line.find_first_of(" \t");
    const std::string_view address = line.substr(0, blank);
    const std::size_t colon = address.rfind(':');
    if (colon == std::string_view::npos) {
        error = "expected host:port and a name";
        return false;
    }
    // entry is reset before anything is stored, so a call never keeps values from an earlier one.
    entry = ServerEntry{};
    if (!validHost(address.substr(0, colon))) {
        error = "bad host (letters, digits, '.' and '-', at most " +
                std::to_string(maxHostBytes) + " characters)";
        return false;
    }
    if (!parsePort(address.substr(colon + 1), entry.port)) {
        error = "bad port (1 to 65535)";
        return false;
    }
    entry.host = std::string(address.substr(0, colon));
    // A line with only host:port, or only blanks after it, has no name and is refused; a trailing
    // carriage return is trimmed from the name.
    std::string_view name = blank == std::string_view::npos ? "" : line.substr(blank);
    const std::size_t first = name.find_first_not_of(" \t");
    const std::size_t last = name.find_last_not_of(" \t\r");
    if (first == std::string_view::npos || last < first) {
        error = "the server has no name";
        return false;
    }
    entry.name = std::string(name.substr(first, last - first + 1));
    return true;
}

// The whole file is checked before fixedServers is touched, so any error leaves the previous fixed
// list in place.
bool loadFixedServers(const std::string& path, std::string& error)
{
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        error = path + ": cannot open";
        return false;
    }
    // Read in pieces, so a small file costs no more than its size; one byte past the bound is
    // enough to refuse it.
    std::string text;
    char chunk[4096];
    // Stops once the text passes the bound or the stream ends; gcount gives the size of the last,
    // possibly short, read.
    while (text.size() <= maxServersFileBytes && file) {
        file.read(chunk, sizeof chunk);
        text.append(chunk, static_cast<std::size_t>(file.gcount()));
    }
    if (text.size() > maxServersFileBytes) {
        error = path + ": larger than " + std::to_string(maxServersFileBytes) + " bytes";
        return false;
    }
    std::vector<ServerEntry> loaded;
    std::size_t start = 0;
    // Every line is counted, blanks and comments included, so an error names the line's real
    // position in the file.
    for (int lineNumber = 1; start < text.size(); ++lineNumber) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos)
            end = text.size();
        const std::string_view line = std::string_view(text).substr(start, end - start);
        start = end + 1;
        const std::size_t first = line.find_first_not_of(" \t\r");
        // Only a line whose first non-blank is '#' is a comment; a '#' after a server entry
        // becomes part of the name.
        if (first == std::string_view::npos || line[first] == '#')
            continue;
        std::string reason;
        ServerEntry entry;
        // The length test uses the untrimmed line. The count test fires on the first server line
        // past maxFixedServers, so a file with exactly that many servers loads.
        if (line.size() > maxServersLineBytes)
            reason = "longer than " + std::to_string(maxServersLineBytes) + " characters";
        else if (loaded.size() == maxFixedServers)
            reason = "more than " + std::to_string(maxFixedServers) + " servers";
        else if (parseServerLine(line.substr(first), entry, reason))
            loaded.push_back(entry);
        if (!reason.empty()) {
            error = path + ":" + std::to_string(lineNumber) + ": " + reason;
            return false;
        }
    }
    // Parsing ran on a local vector without the lock; only the swap takes it.
    const std::lock_guard<std::mutex> hold(listLock);
    fixedServers = std::move(loaded);
    return true;
}

void setExpirySeconds(int seconds)
{
    const std::lock_guard<std::mutex> hold(listLock);
    expirySeconds = seconds;
}

// Renewal comes before both limits, so a listed relay is refreshed even when the list or its
// source is full. A renewal replaces the whole entry, name and counts included, but keeps the
// first source and position.
AnnounceResult announceRelay(const ServerEntry& relay, std::string_view source,
                             MasterClock::time_point now)
{
    const std::lock_guard<std::mutex> hold(listLock);
    dropExpired(now);
    for (Relay& known : relays) {
        if (sameAddress(known.entry, relay)) {
            known.entry = relay;
            known.lastAnnounced = now;
            return AnnounceResult::renewed;
        }
    }
    // The global cap is checked first, so a full list answers full even to a source already at its
    // own limit.
    if (relays.size() >= maxRelays)
        return AnnounceResult::full;
    if (std::count_if(relays.begin(), relays.end(),
                      [&](const Relay& known) { return known.source == source; }) >= maxRelaysPerSource)
        return AnnounceResult::sourceFull;
    relays.push_back({relay, now, std::string(source)});
    return AnnounceResult::listed;
}

// Fixed servers come first, in file order, then relays in first-announced order. A fixed server
// matched by a live relay takes counted, users and games from it but keeps its own name.
std::vector<ServerEntry> listedServers(MasterClock::time_point now)
{
    const std::lock_guard<std::mutex> hold(listLock);
    dropExpired(now);
    std::vector<ServerEntry> listed = fixedServers;
    for (ServerEntry& fixed : listed) {
        for (const Relay& relay : relays) {
            if (sameAddress(fixed, relay.entry)) {
                fixed.counted = true;
                fixed.users = relay.entry.users;
                fixed.games = relay.entry.games;
            }
        }
    }
    // Relays at a fixed address were merged above and are not listed twice.
    for (const Relay& relay : relays) {
        const bool alsoFixed = std::any_of(fixedServers.begin(), fixedServers.end(),
            [&](const ServerEntry& fixed) { return sameAddress(fixed, relay.entry); });
        if (!alsoFixed)
            listed.push_back(relay.entry);
    }
    return listed;
}

void resetMasterList()
{
    const std::lock_guard<std::mutex> hold(listLock);
    fixedServers.clear();
    relays.clear();
    expirySeconds = defaultExpirySeconds;
}
