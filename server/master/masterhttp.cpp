/*
 * Wires the master list to an HTTP server. GET /servers returns the fixed-size record body built
 * for the caller's version. POST /announce turns form fields into a ServerEntry and checks them
 * field by field. challengeRelay must then report that the relay answered before announceRelay may
 * add or renew it. Each refusal gets its own status: 400 for bad fields, 403 for a failed
 * challenge, 429 for rate or per-source limits and 503 for capacity. setUpMasterServer installs
 * the body limit, thread pool, timeouts and both routes, so it runs before the server listens.
 */
#include "server/master/master.h"

#include <charconv>
#include <chrono>
#include <cstdio>
#include <httplib.h>

namespace {

constexpr std::size_t maxRequestBodyBytes = 4096;
constexpr std::size_t serverThreads = 64;
// Serves as both the read and the write timeout, and through count() as the keep-alive timeout in
// whole seconds.
constexpr std::chrono::seconds requestWait{2};

// Every field of an announcement comes exactly once.
bool fieldValue(const httplib::Request& request, const std::string& field, std::string& value,
                std::string& error)
{
    // A missing field and a repeated one both fail here, so later code never has to choose between
    // duplicates; name=a&name=b gives "name: expected exactly once".
    if (request.get_param_value_count(field) != 1) {
        error = field + ": expected exactly once";
        return false;
    }
    value = request.get_param_value(field);
    return true;
}

bool numberField(const httplib::Request& request, const std::string& field, int low, int high,
                 int& number, std::string& error)
{
    std::string text;
    if (!fieldValue(request, field, text, error))
        return false;
    // from_chars takes no blanks or plus sign, and the end check rejects trailing text such as
    // "80x". A present but blank field fails the empty test. A port of "70000" parses but fails
    // the high bound of 65535.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    if (text.empty() || problem != std::errc() || end != text.data() + text.size() ||
        number < low || number > high) {
        error = field + ": expected a number from " + std::to_string(low) + " to " +
                std::to_string(high);
        return false;
    }
    return true;
}

// The address the announcement came from, as the lobby can use it in a link.
std::string remoteHost(const httplib::Request& request)
{
    constexpr std::string_view mappedPrefix = "::ffff:";
    std::string address = request.remote_addr;
    if (address.starts_with(mappedPrefix))
        address.erase(0, mappedPrefix.size());
    return address;
}

// Reads name, host, port, users and games in that order and stops at the first failure, with error
// naming that field; on false, relay may be partly filled. An empty host means the address the
// request came from. counted is set because an announcing relay always reports users and games.
bool relayFromRequest(const httplib::Request& request, ServerEntry& relay, std::string& error)
{
    if (!fieldValue(request, "name", relay.name, error) ||
        !fieldValue(request, "host", relay.host, error))
        return false;
    if (relay.name.empty() || relay.name.size() > maxNameBytes) {
        error = "name: expected 1 to " + std::to_string(maxNameBytes) + " bytes";
        return false;
    }
    if (relay.host.empty())
        relay.host = remoteHost(request);
    if (!validHost(relay.host)) {
        error = "host: expected a host name or an IPv4 address of at most " +
                std::to_string(maxHostBytes) + " characters";
        return false;
    }
    relay.counted = true;
    return numberField(request, "port", 1, 65535, relay.port, error) &&
           numberField(request, "users", 0, maxCount, relay.users, error) &&
           numberField(request, "games", 0, maxCount, relay.games, error);
}

// Announcements carry text from anywhere; the log shows it escaped and on one line.
std::string loggable(const std::string& text)
{
    // Cuts before escaping, so the logged text comes from at most maxNameBytes input bytes.
    // Escaping also turns newlines and other control characters into blanks.
    return escapeMarkup(text.substr(0, maxNameBytes));
}

void answerServers(const httplib::Request& request, httplib::Response& response)
{
    // An absent version arrives as an empty string and goes through the same comparison as any
    // other.
    const std::string version = request.get_param_value("version");
    response.set_content(serverListBody(version, MasterClock::now()), "application/octet-stream");
}

void answerAnnounce(const httplib::Request& request, httplib::Response& response)
{
    ServerEntry relay;
    std::string error;
    if (!relayFromRequest(request, relay, error)) {
        std::fprintf(stderr, "skymaster: announcement from %s refused: %s\n",
                     request.remote_addr.c_str(), loggable(error).c_str());
        response.status = 400;
        response.set_content("Bad Request: " + error + "\n", "text/plain");
        return;
    }
    // Challenge and listing limits are keyed by the sender's address, not by the host field, so
    // naming another host does not escape them.
    const std::string announcer = announcerKey(remoteHost(request));
    // Only answered falls through to announceRelay; every other result ends the request here with
    // its own status.
    switch (challengeRelay(relay, announcer, error)) {
    case ChallengeResult::answered:
        break;
    case ChallengeResult::failed:
        std::fprintf(stderr, "skymaster: %s:%d not listed: %s\n", relay.host.c_str(), relay.port,
                     loggable(error).c_str());
        response.status = 403;
        response.set_content("Forbidden: no relay answered the challenge at " + relay.host + ":"
                                 + std::to_string(relay.port) + " (" + error + ")\n",
                             "text/plain");
        return;
    case ChallengeResult::tooSoon:
        response.status = 429;
        response.set_content("Too Many Requests: that place was asked moments ago\n", "text/plain");
        return;
    case ChallengeResult::announcerBusy:
        response.status = 429;
        response.set_content("Too Many Requests: this address asked for too many checks lately\n",
                             "text/plain");
        return;
    case ChallengeResult::busy:
        response.status = 503;
        response.set_content("Service Unavailable: too many relays to check now\n", "text/plain");
        return;
    }
    // A renewed relay reaches the final OK without a log line, so a relay re-announcing each
    // period does not fill the log.
    const AnnounceResult result = announceRelay(relay, announcer, MasterClock::now());
    if (result == AnnounceResult::full) {
        std::fprintf(stderr, "skymaster: list full, %s:%d not listed\n", relay.host.c_str(),
                     relay.port);
        response.status = 503;
        response.set_content("Service Unavailable: the list is full\n", "text/plain");
        return;
    }
    if (result == AnnounceResult::sourceFull) {
        response.status = 429;
        response.set_content("Too Many Requests: at most " + std::to_string(maxRelaysPerSource) +
                                 " relays are listed from one address\n",
                             "text/plain");
        return;
    }
    if (result == AnnounceResult::listed)
        std::fprintf(stderr, "skymaster: relay %s:%d \"%s\" listed\n", relay.host.c_str(),
                     relay.port, loggable(relay.name).c_str());
    response.set_content("OK\n", "text/plain");
}

}

// Call this before the server starts listening: the limits, pool and timeouts must be in place
// before the first connection is accepted.
void setUpMasterServer(httplib::Server& server)
{
    // Announcements are a few short fields: anything much larger is refused unread.
    server.set_payload_max_length(maxRequestBodyBytes);
    // Each connection holds one thread while its request is read. A request is one short
    // packet, so a client that stalls is given up on soon, and there are threads enough
    // that dozens of stalled clients still leave the list answering.
    server.new_task_queue = [] { return new httplib::ThreadPool(serverThreads); };
    server.set_read_timeout(requestWait);
    server.set_write_timeout(requestWait);
    server.set_keep_alive_timeout(requestWait.count());
    server.Get("/servers", answerServers);
    server.Post("/announce", answerAnnounce);
}
