/*
 * Tells the master server about this relay every 30 seconds and answers its challenges.
 * parseMasterUrl must succeed first, because startAnnouncing does nothing while masterHost is
 * empty. Once started, it posts at once and then rearms its timer after each period. Each post is
 * an Announcement kept alive by the shared pointers its handlers capture, racing a 10-second
 * deadline, and its finish acts only once, whichever side ends first. report logs only the changes
 * between working and failing.
 */
#include "server/relay/relaylocal.h"
#include "common/protocoltags.h"

#include <cstdio>

namespace {

using asio::ip::tcp;

constexpr auto announcePeriod = std::chrono::seconds(30);
// A master that does not answer in time counts as failed; the next period tries again.
constexpr auto announceTimeout = std::chrono::seconds(10);
// The read ends at end of stream or once this many bytes are held; only the status line is used.
constexpr size_t maxReplyBytes = 4096;

std::string masterHost;
std::string masterPort;
std::string masterPath;  // without its last '/'
// True after the last attempt failed, so report logs only the first failure and the first success
// after it.
bool failing = false;

// Percent-encodes every byte except the unreserved characters, so UTF-8 names pass intact: "A b"
// becomes "A%20b", and the bytes 0xC3 0xA9 become "%C3%A9".
std::string formEncoded(std::string_view text)
{
    static const char hex[] = "0123456789ABCDEF";
    std::string encoded;
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if ((c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-' || c == '.'
            || c == '_' || c == '~') {
            encoded += c;
        } else {
            encoded += '%';
            encoded += hex[byte >> 4];
            encoded += hex[byte & 15];
        }
    }
    return encoded;
}

void report(bool worked, const std::string& detail)
{
    // A master that is down would otherwise fill the log every 30 seconds.
    if (worked && failing)
        logInfo("announced to the master server again");
    else if (!worked && !failing)
        logError("cannot announce to the master server %s: %s", relayOptions.masterUrl.c_str(), detail.c_str());
    failing = !worked;
}

// One POST, from name lookup to the master's answer, never blocking the relay.
struct Announcement : std::enable_shared_from_this<Announcement> {
    tcp::resolver resolver{relayContext()};
    tcp::socket socket{relayContext()};
    asio::steady_timer deadline{relayContext()};
    std::string request;
    std::string reply;
    // Set by the first finish; stops a second report when the deadline and an I/O handler both
    // complete.
    bool finished = false;

    void start()
    {
        deadline.expires_after(announceTimeout);
        // The deadline's handler also holds a reference, so the object lives until the last
        // operation ends. The cancellation in finish delivers an error to it, which it ignores.
        deadline.async_wait([self = shared_from_this()](const std::error_code& error) {
            if (!error)
                self->finish(false, "no answer within 10 seconds");
        });
        resolver.async_resolve(masterHost, masterPort,
                               [self = shared_from_this()](const std::error_code& error, tcp::resolver::results_type found) {
            if (error)
                return self->finish(false, error.message());
            // async_connect tries each resolved endpoint in turn until one accepts.
            asio::async_connect(self->socket, found, [self](const std::error_code& failed, const tcp::endpoint&) {
                if (failed)
                    return self->finish(false, failed.message());
                self->send();
            });
        });
    }

    void send()
    {
        // The buffer refers to request, which must stay unchanged until the write completes.
        asio::async_write(socket, asio::buffer(request), [self = shared_from_this()](const std::error_code& error, size_t) {
            if (error)
                return self->finish(false, error.message());
            // Reads until the master closes the connection, as the request asked, or the buffer is
            // full. The error code is ignored because end of stream is the normal ending and the
            // reply is judged by its text.
            asio::async_read(self->socket, asio::dynamic_buffer(self->reply, maxReplyBytes),
                             [self](const std::error_code&, size_t) { self->judgeReply(); });
        });
    }

    void judgeReply()
    {
        int status = 0;
        // Only the status on the first line counts: "HTTP/1.1 200 OK" works, while any other code
        // or an unparsable reply counts as failure.
        if (std::sscanf(reply.c_str(), "HTTP/%*d.%*d %d", &status) != 1)
            return finish(false, reply.empty() ? "no answer" : "not an HTTP answer");
        finish(status == 200, "answered with status " + std::to_string(status));
    }

    void finish(bool worked, const std::string& detail)
    {
        // Cancelling and closing below makes pending handlers complete with errors; any that call
        // finish again stop here.
        if (finished)
            return;
        finished = true;
        std::error_code ignored;
        deadline.cancel();
        resolver.cancel();
        socket.close(ignored);
        report(worked, detail);
    }
};

void announceNow()
{
    // Counts are sampled when the request is built, at the start of each period.
    const std::string body = "name=" + formEncoded(relayOptions.name) + "&host=" + formEncoded(relayOptions.publicHost)
        + "&port=" + std::to_string(relayPort()) + "&users=" + std::to_string(lobbyUserCount())
        + "&games=" + std::to_string(gameCount());
    auto announcement = std::make_shared<Announcement>();
    // HTTP/1.0 with Connection: close lets the reply be read to end of stream without parsing
    // Content-Length.
    announcement->request = "POST " + masterPath + "/announce HTTP/1.0\r\nHost: " + masterHost + ":" + masterPort
        + "\r\nContent-Type: application/x-www-form-urlencoded\r\nContent-Length: " + std::to_string(body.size())
        + "\r\nConnection: close\r\n\r\n" + body;
    announcement->start();
}

// Re-arms after each post; any wait error, such as cancellation, ends the chain. timer must
// outlive the chain, since the handler holds a reference to it.
void announceEveryPeriod(asio::steady_timer& timer)
{
    timer.expires_after(announcePeriod);
    timer.async_wait([&timer](const std::error_code& error) {
        if (error)
            return;
        announceNow();
        announceEveryPeriod(timer);
    });
}

}

bool parseMasterUrl(const std::string& url)
{
    const std::string scheme = "http://";
    if (url.compare(0, scheme.size(), scheme) != 0 || url.size() > 1000)
        return false;
    const std::string rest = url.substr(scheme.size());
    const size_t slash = rest.find('/');
    const std::string authority = rest.substr(0, slash);
    std::string path = slash == std::string::npos ? "" : rest.substr(slash);
    while (!path.empty() && path.back() == '/')
        path.pop_back();
    std::string host = authority;
    std::string port = "80";
    if (!authority.empty() && authority.front() == '[') {
        const size_t close = authority.find(']');
        if (close == std::string::npos)
            return false;
        host = authority.substr(1, close - 1);
        if (close + 1 < authority.size()) {
            // After the closing bracket only ":port" may follow.
            if (authority[close + 1] != ':')
                return false;
            port = authority.substr(close + 2);
        }
    } else if (const size_t colon = authority.find(':'); colon != std::string::npos) {
        host = authority.substr(0, colon);
        port = authority.substr(colon + 1);
    }
    const auto printable = [](const std::string& text) {
        for (const char c : text)
            if (static_cast<unsigned char>(c) <= ' ' || c == 127)
                return false;
        return true;
    };
    // The digits-only and five-character tests come first, so stoi cannot throw; "0" and "65536"
    // still fail the range.
    if (host.empty() || !printable(host) || !printable(path) || port.empty() || port.size() > 5
        || port.find_first_not_of("0123456789") != std::string::npos || std::stoi(port) < 1 || std::stoi(port) > 65535)
        return false;
    masterHost = host;
    masterPort = port;
    masterPath = path;
    return true;
}

void startAnnouncing(asio::steady_timer& timer)
{
    if (masterHost.empty())
        return;
    announceNow();
    announceEveryPeriod(timer);
}

// Answers only challenges of 1 to 64 lowercase hex digits and returns empty otherwise. Challenge
// "ab12" with 3 users and 1 game gives the tag, then "ab12 3 1 ", then the relay's name.
std::string challengeAnswer(std::string_view challenge)
{
    if (challenge.empty() || challenge.size() > 64
        || challenge.find_first_not_of("0123456789abcdef") != std::string_view::npos)
        return {};
    return tags::masterAnswer + std::string(challenge) + " " + std::to_string(lobbyUserCount()) + " "
        + std::to_string(gameCount()) + " " + relayOptions.name;
}
