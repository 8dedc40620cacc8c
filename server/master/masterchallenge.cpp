/*
 * Checks an announced relay by connecting to the host and port it names, sending a random
 * challenge, and accepting only an answer that echoes it together with counts and a name.
 * challengeRelay first takes an allowance from mayChallenge under challengeLock; that step checks
 * the per-place pause, the number of challenges under way, a per-announcer bucket and a global
 * bucket. askPlace and readAnswer then run without the lock. The lock is taken again to free the
 * slot and to remember a good answer by "host:port".
 */
#include "server/master/master.h"
#include "server/randomhex.h"

#include <arpa/inet.h>
#include <charconv>
#include <cstring>
#include <fcntl.h>
#include <map>
#include <mutex>
#include <netdb.h>
#include <poll.h>
#include <random>
#include <sys/socket.h>
#include <unistd.h>

namespace {

// A relay answers at once; a host that does not is not one, and holds a thread meanwhile.
constexpr std::chrono::milliseconds challengeWait{3000};
// The master must not become a tool for making connections at someone else's pace: a few
// at once, a few a second in all, and one place asked again only after a pause (honest
// relays announce every 30 seconds).
constexpr int maxChallengesAtOnce = 8;
constexpr double challengesPerSecond = 10;
constexpr std::chrono::seconds challengeSpacing{10};
constexpr std::size_t maxRememberedPlaces = 4096;
constexpr std::size_t maxAnswerBytes = 600;
// One announcer asks for its own few relays every 30 seconds (twice that leaves room for
// restarts); more would only take the challenges other announcers' relays need to stay listed.
constexpr double challengesPerAnnouncer = 2 * maxRelaysPerSource;
// With maxRelaysPerSource at 8, an announcer's bucket holds 16 and refills at 16/30, about 0.53 a
// second, so once it is empty each further challenge waits about 1.9 seconds.
constexpr double announcerChallengesPerSecond = 2 * maxRelaysPerSource / 30.0;

// Refilled with time up to its size.
struct Bucket {
    double left = 0;
    MasterClock::time_point at;

    // The refill is left plus elapsed seconds times the rate, capped at size: at 10 a second, 0.4
    // left and 0.1 s elapsed gives 1.4, so one take succeeds and leaves 0.4.
    double leftAt(MasterClock::time_point now, double size, double perSecond) const
    {
        return std::min(size, left + std::chrono::duration<double>(now - at).count() * perSecond);
    }
    // Even a refused take stores the refilled amount and moves at to now, so elapsed time is never
    // counted twice.
    bool take(MasterClock::time_point now, double size, double perSecond)
    {
        left = leftAt(now, size, perSecond);
        at = now;
        if (left < 1)
            return false;
        left -= 1;
        return true;
    }
};

// answer means something only when answered is set; an unanswered entry just blocks its place for
// challengeSpacing.
struct LastChallenge {
    MasterClock::time_point at;
    bool answered = false;
    ServerEntry answer;
};

std::mutex challengeLock;
// Counts challenges from a granted mayChallenge until challengeRelay retakes the lock after
// askPlace returns.
int challengesUnderWay = 0;
Bucket allChallenges{challengesPerSecond, {}};
std::map<std::string, LastChallenge> lastChallenges;  // by "host:port"
std::map<std::string, Bucket> announcerChallenges;    // by announcerKey

int millisecondsLeft(MasterClock::time_point deadline)
{
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - MasterClock::now());
    // Clamped at 0, so poll never gets a negative (endless) timeout once the deadline has passed.
    return static_cast<int>(std::max<long long>(0, left.count()));
}

// One TCP exchange with the place the announcement names: the challenge out, one
// zero-terminated answer back; "" when nothing came in time.
std::string askPlace(const std::string& host, int port, const std::string& challenge, std::string& why)
{
    // One deadline covers connecting, sending and reading, counted from before the name lookup;
    // only the first address found is tried.
    const auto deadline = MasterClock::now() + challengeWait;
    addrinfo hints{};
    hints.ai_family = AF_UNSPEC;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (getaddrinfo(host.c_str(), std::to_string(port).c_str(), &hints, &found) != 0 || !found) {
        why = "its host is unknown";
        return {};
    }
    const int place = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    // A non-blocking connect that reports EINPROGRESS finishes at the first POLLOUT; if it failed,
    // the send after it fails and the reason becomes "cannot connect".
    const bool started = place >= 0
        && (::connect(place, found->ai_addr, found->ai_addrlen) == 0 || errno == EINPROGRESS);
    freeaddrinfo(found);
    std::string answer;
    if (!started) {
        why = "cannot connect";
    } else {
        // The trailing zero byte is part of the message, since the string's size counts it.
        const std::string message = "MCH" + challenge + '\0';
        std::size_t sent = 0;
        bool ended = false;
        // Set in advance, so a timeout, a poll failure or a close before the zero byte all leave
        // this reason.
        why = "no answer within " + std::to_string(challengeWait.count()) + " ms";
        while (!ended && millisecondsLeft(deadline) > 0) {
            // Each round polls for writing until the whole message is out, then polls for reading.
            pollfd waiting{place, static_cast<short>(sent < message.size() ? POLLOUT : POLLIN), 0};
            if (::poll(&waiting, 1, millisecondsLeft(deadline)) != 1)
                break;
            if (sent < message.size()) {
                const ssize_t wrote = ::send(place, message.data() + sent, message.size() - sent, MSG_NOSIGNAL);
                if (wrote <= 0) {
                    why = "cannot connect";
                    break;
                }
                sent += static_cast<std::size_t>(wrote);
                continue;
            }
            char area[256];
            const ssize_t got = ::recv(place, area, sizeof area, 0);
            if (got <= 0)
                break;
            answer.append(area, static_cast<std::size_t>(got));
            const std::size_t end = answer.find('\0');
            // The answer ends at a zero byte, or after more than 600 bytes without one; in that
            // case the text is kept whole and readAnswer judges it.
            ended = end != std::string::npos || answer.size() > maxAnswerBytes;
            if (end != std::string::npos)
                answer.resize(end);
        }
        // A partial answer counts as none.
        if (!ended)
            answer.clear();
    }
    if (place >= 0)
        ::close(place);
    return answer;
}

bool numberIn(std::string_view text, int high, int& number)
{
    // The end check rejects trailing characters, so "12x" fails; values out of range for int fail
    // through problem.
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && problem == std::errc() && end == text.data() + text.size() && number >= 0
        && number <= high;
}

// "MCR<challenge> <users> <games> <name>": the relay's own word on what it is.
bool readAnswer(const std::string& answer, const std::string& challenge, ServerEntry& relay, std::string& why)
{
    // With challenge "c", the answer "MCRc 3 1 My Relay" gives 3 users, 1 game and the name "My
    // Relay"; the name is the rest of the answer, spaces included.
    const std::string expected = "MCR" + challenge + " ";
    const std::size_t usersEnd = answer.find(' ', expected.size());
    const std::size_t gamesEnd = usersEnd == std::string::npos ? usersEnd : answer.find(' ', usersEnd + 1);
    if (answer.compare(0, expected.size(), expected) != 0 || gamesEnd == std::string::npos) {
        why = "it did not echo the challenge";
        return false;
    }
    const std::string_view text(answer);
    // Filled before the checks; on a false return the caller discards this copy.
    relay.name = answer.substr(gamesEnd + 1);
    if (!numberIn(text.substr(expected.size(), usersEnd - expected.size()), maxCount, relay.users)
        || !numberIn(text.substr(usersEnd + 1, gamesEnd - usersEnd - 1), maxCount, relay.games)
        || relay.name.empty() || relay.name.size() > maxNameBytes) {
        why = "its answer is malformed";
        return false;
    }
    relay.counted = true;
    return true;
}

// Takes one challenge from the allowances, or says why none may be sent now.
bool mayChallenge(const std::string& place, const std::string& announcer, MasterClock::time_point now,
                  ServerEntry& recent, ChallengeResult& refusal)
{
    const std::lock_guard<std::mutex> hold(challengeLock);
    // A place asked within challengeSpacing gets no new connection: its remembered answer comes
    // back as answered, or tooSoon if it did not answer.
    if (const auto last = lastChallenges.find(place);
        last != lastChallenges.end() && now - last->second.at < challengeSpacing) {
        refusal = last->second.answered ? ChallengeResult::answered : ChallengeResult::tooSoon;
        recent = last->second.answer;
        return false;
    }
    // Pruning happens only at the cap and removes only entries past their pause; if none can go,
    // the busy refusal below follows.
    if (lastChallenges.size() >= maxRememberedPlaces)
        std::erase_if(lastChallenges, [&](const auto& entry) { return now - entry.second.at >= challengeSpacing; });
    if (announcerChallenges.size() >= maxRememberedPlaces)
        std::erase_if(announcerChallenges, [&](const auto& entry) {
            // A full bucket behaves like a fresh one, so forgetting it changes nothing.
            return entry.second.leftAt(now, challengesPerAnnouncer, announcerChallengesPerSecond) >= challengesPerAnnouncer;
        });
    // Set before the checks, so busy also covers a refusal by the overall bucket.
    refusal = ChallengeResult::busy;
    if (challengesUnderWay >= maxChallengesAtOnce || lastChallenges.size() >= maxRememberedPlaces
        || announcerChallenges.size() >= maxRememberedPlaces)
        return false;
    // A new announcer starts with a full bucket; try_emplace keeps an existing one.
    const auto own = announcerChallenges.try_emplace(announcer, Bucket{challengesPerAnnouncer, now}).first;
    // The announcer's allowance is taken first and is not given back when the overall bucket then
    // refuses.
    if (!own->second.take(now, challengesPerAnnouncer, announcerChallengesPerSecond)) {
        refusal = ChallengeResult::announcerBusy;
        return false;
    }
    if (!allChallenges.take(now, challengesPerSecond, challengesPerSecond))
        return false;
    ++challengesUnderWay;
    // Recorded as unanswered right away, so announcements of the same place while this one runs
    // get tooSoon.
    lastChallenges[place] = {now, false, {}};
    return true;
}

}

ChallengeResult challengeRelay(ServerEntry& relay, const std::string& announcer, std::string& why)
{
    const std::string place = relay.host + ":" + std::to_string(relay.port);
    // Starts as a copy of relay, so host and port carry over and readAnswer only sets name and
    // counts.
    ServerEntry answered = relay;
    ChallengeResult refusal = ChallengeResult::busy;
    if (!mayChallenge(place, announcer, MasterClock::now(), answered, refusal)) {
        if (refusal == ChallengeResult::answered)
            relay = answered;
        return refusal;
    }
    const std::string challenge = randomHex128();
    const std::string answer = askPlace(relay.host, relay.port, challenge, why);
    // readAnswer is skipped for an empty answer, which keeps askPlace's reason.
    const bool good = !answer.empty() && readAnswer(answer, challenge, answered, why);
    const std::lock_guard<std::mutex> hold(challengeLock);
    --challengesUnderWay;
    // The unanswered entry stays, so this place waits out challengeSpacing before being asked
    // again.
    if (!good)
        return ChallengeResult::failed;
    // The pause now counts from the answer rather than from the asking.
    lastChallenges[place] = {MasterClock::now(), true, answered};
    relay = answered;
    return ChallengeResult::answered;
}

std::string announcerKey(const std::string& address)
{
    in6_addr network{};
    // Anything without a colon or not parsing as IPv6 is its own key, so an IPv4 address stands
    // for itself.
    if (address.find(':') == std::string::npos || inet_pton(AF_INET6, address.c_str(), &network) != 1)
        return address;
    // One IPv6 subscriber holds a whole /64.
    std::memset(network.s6_addr + 8, 0, 8);
    char text[INET6_ADDRSTRLEN] = {};
    // For example, 2001:db8:1:2:3:4:5:6 becomes "2001:db8:1:2::/64".
    inet_ntop(AF_INET6, &network, text, sizeof text);
    return std::string(text) + "/64";
}
