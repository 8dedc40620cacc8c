// skyrelay as a library: the lobby, the games and their rules, with what carries a
// participant's messages kept apart. skyrelay's main serves them over TCP; the tests and the
// fuzz target hold participants in their own process and turn the clock by hand.
#pragma once

#include <chrono>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

struct RelayOptions {
    int port = 8001;
    std::string name = "Skyburns SE relay";
    int maxUsers = 1000;
    int maxGames = 1000;
    int maxConnections = 8000;
    int maxPerAddress = 100;    // room for a LAN party behind one router, not for a flood
    int connectionsPerSecond = 2;  // new connections from one address, after a first few
    int silenceSeconds = 30;
    // A player's commands a second on average, and at once. A computer's busiest turn sends
    // 14 (a round's first, with its defenses bought), a person's about as many (one a click),
    // and a turn comes every several seconds. The others' games apply one a frame (50 a
    // second) and none during a shot, so the burst and what comes during a shot must stay
    // below 50, or a flooder leaves them a second behind.
    int commandRate = 1;
    int commandBurst = 24;
    int maxQueuedMegabytes = 256;  // queued for all readers together
    // A player whose connection drops has this long to come back to his seat; 0 takes him
    // out at once.
    int graceSeconds = 180;
    // Each watcher is sent the match's log and then everything its players are sent.
    int maxWatchers = 8;
    std::string banFile;
    std::string masterUrl;
    std::string publicHost;
    bool quiet = false;
};
extern RelayOptions relayOptions;

// A user's name as other people see it.
inline constexpr size_t maxNameLength = 63;

// Every rule of the relay that waits (silence, allowances, expiry) reads this clock.
using RelayTime = std::chrono::steady_clock::time_point;
class RelayClock {
public:
    virtual RelayTime now() const = 0;

protected:
    ~RelayClock() = default;
};
// A clock that stands still until it is told to move.
class ManualClock : public RelayClock {
public:
    RelayTime now() const override { return at; }
    void advance(std::chrono::milliseconds span) { at += span; }

private:
    // Far from the clock's zero, which the relay takes for "never".
    RelayTime at = RelayTime() + std::chrono::hours(1);
};
// nullptr: the steady clock again.
void setRelayClock(const RelayClock* clock);
RelayTime relayNow();

bool loadBanList(const std::string& path);   // false: reported, the relay must not start
bool parseMasterUrl(const std::string& url);  // false: not a plain http:// URL

int runRelay();                  // until SIGINT or SIGTERM: the exit status
int relayPort();                 // the port really listened on (the option's before that)

size_t lobbyUserCount();
size_t gameCount();
// Past this, a running match's log is dropped: a match of people's turns sends some tens of
// kilobytes, and --max-games of these bound the logs' memory (1 GiB for the default 1000).
inline constexpr size_t maxMatchLogBytes = 1024 * 1024;
// The log of the running match called game as a client that asked for sender marks would
// read it, the seat aside; nullopt when there is no such match or its log passed the bound.
std::optional<std::vector<std::string>> matchLogOf(std::string_view game);

// What the relay does once a second: drops the silent, expires games, forgets idle addresses.
void sweepRelay();
// No participants, lobby users, games, counted addresses or bans, as at start-up; the
// options are the caller's.
void resetRelay();

// A participant held in this process, which sends bytes as a client's connection would and
// keeps what the relay sends it. Destroying it hangs up.
class LocalParticipant {
public:
    explicit LocalParticipant(const std::string& address = "127.0.0.1");
    ~LocalParticipant();
    LocalParticipant(const LocalParticipant&) = delete;
    LocalParticipant& operator=(const LocalParticipant&) = delete;

    void send(std::string_view bytes);   // framed as a connection frames what it reads
    void say(std::string_view message);  // one whole message
    void hangUp();
    // What the relay sent since the last call, message by message.
    std::vector<std::string> take();
    // Refused when it came, or closed or leaving since (the relay has said its last word);
    // closeReason says why (empty when refused).
    bool isClosed() const;
    const std::string& closeReason() const;

private:
    struct State;
    std::unique_ptr<State> state;
};
// Time passes on clock in steps of at most a second, each followed by the sweep, as in skyrelay.
void passRelayTime(ManualClock& clock, std::chrono::milliseconds span);
