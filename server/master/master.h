// skymaster: the list of relays that skylobby's "Find Games!" asks for. Relays announce
// themselves over HTTP and drop out when they stop; fixed entries from a file are always
// listed first. The reply is a body of fixed 309-byte records, one list item each.
#pragma once

#include <chrono>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace httplib {
class Server;
}

using MasterClock = std::chrono::steady_clock;

enum : int {
    maxRelays = 1000,           // announced relays kept at once; further ones are refused
    maxRelaysPerSource = 8,     // ... and first announced from one address (an IPv6 /64), so
                                // nobody fills the list
    maxFixedServers = 1000,     // entries of the --servers file
    maxNameBytes = 256,         // an announced name; longer ones are refused, not cut
    maxHostBytes = 128,         // keeps every link whole inside one record
    maxCount = 1000000,         // users or games a relay may report
    defaultExpirySeconds = 90,
};

constexpr std::size_t recordSize = 309;          // bytes 0..307 the item, 308 the separator
constexpr std::size_t itemCapacity = recordSize - 1;
constexpr std::string_view listedVersion = "AAZZ102A";  // the lobby release this list is for

struct ServerEntry {
    std::string name;
    std::string host;
    int port = 0;
    bool counted = false;  // users and games are known (a relay that announced itself)
    int users = 0;
    int games = 0;
};

// The record format.
std::string escapeMarkup(std::string_view text);
std::string serverItem(const ServerEntry& entry);  // at most itemCapacity bytes
std::string noServersItem();
std::string newerReleaseItem();
std::string recordsFromItems(const std::vector<std::string>& items);
std::string serverListBody(std::string_view version, MasterClock::time_point now);

// The list. Every function is safe to call from the server's threads at once.
enum class AnnounceResult {
    listed,
    renewed,
    full,           // the list holds maxRelays
    sourceFull,     // the announcing address has maxRelaysPerSource listed
};
bool validHost(std::string_view host);
// One line of the --servers file, "host:port name of the server"; false with a reason.
bool parseServerLine(std::string_view line, ServerEntry& entry, std::string& error);
// Replaces the fixed entries; false with "FILE:LINE: reason" (or why the file is unreadable).
bool loadFixedServers(const std::string& path, std::string& error);
void setExpirySeconds(int seconds);
// relay as its own answer to a challenge gave it; source is the announcer (announcerKey),
// which counts against maxRelaysPerSource for the relays it brings.
AnnounceResult announceRelay(const ServerEntry& relay, std::string_view source,
                             MasterClock::time_point now);
// Fixed entries first (with the counts of a relay announced at the same address), then the
// relays in the order they first announced themselves. Expired relays are dropped.
std::vector<ServerEntry> listedServers(MasterClock::time_point now);
void resetMasterList();  // no fixed entries, no relays, the default expiry

// Anybody may announce any host and port: only what answers there is listed, in its own
// words. The relay at relay.host:relay.port is asked to echo a fresh challenge with its name
// and counts, which then replace relay's. Challenges are few at once, few a second, and
// one place is asked again only after a pause, so the master cannot be made to connect
// anywhere at an attacker's pace.
enum class ChallengeResult {
    answered,
    failed,     // why says what went wrong
    tooSoon,    // that place was asked moments ago and did not answer
    busy,       // too many challenges at once or this second
    announcerBusy,  // this announcer (announcerKey) asked for too many lately
};
ChallengeResult challengeRelay(ServerEntry& relay, const std::string& announcer, std::string& why);
// An announcer as the limits count it: an IPv4 address, or an IPv6 address's /64.
std::string announcerKey(const std::string& address);

// The HTTP side: GET /servers and POST /announce on server, with their limits.
void setUpMasterServer(httplib::Server& server);
