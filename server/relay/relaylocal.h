// What the files of skyrelay share: the log, the participants, the lobby and the games.
// Everything runs on one thread, the io_context's (or the test's).
#pragma once

#include "server/relay/relay.h"

#include <array>
#include <asio.hpp>
#include <cstddef>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

inline constexpr size_t maxMessageLength = 511;

// log.cpp: one line each on standard error, prefixed with the program name. Info lines are
// left out under --quiet; errors never are.
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Both names and chat text end up inside other people's markup.
std::string sanitizedText(std::string_view text, size_t maxLength);

enum class Role { unknown, lobbyUser, gameInstance, watcher };

// What a client may still send that goes on to many others: a bucket refilled with time, as
// full as what a person could send at once and as fast as a person could go on.
struct Allowance {
    void start(double perSecond, double burst);  // full, from now
    bool take();                                 // false: nothing left now
    bool isFull() const;                         // as it would be when just started

private:
    double perSecond = 0;
    double burst = 0;
    double left = 0;
    RelayTime checkedAt;
};

struct Game;

// One IPv4 address, or one IPv6 network (/64): what the relay's per-address limits count.
using AddressKey = std::array<unsigned char, 16>;

// What carries a participant's messages to its client: a TCP connection, or a test's list.
class Outlet {
public:
    // Queues message and its terminator; may close the participant (a reader that lets its
    // queue pass the bound).
    virtual void send(std::string_view message) = 0;
    // Nothing more will be queued: end once what is queued has gone out.
    virtual void finishSending() = 0;
    // Gone now. participantLeft follows later, once the handler that closed it has returned,
    // so no room changes under a delivery loop.
    virtual void hangUp() = 0;

protected:
    ~Outlet() = default;
};

// participant.cpp: one client as the lobby and the games see it. They reach its client only
// by delivering messages to it, and take it out only by closing it.
class Participant {
public:
    explicit Participant(Outlet& outlet) : outlet(outlet) {}
    void deliver(std::string_view message);  // nothing once it is leaving or closed
    void close(const char* reason);          // logged with who() and the reason
    // Closes once what is queued has gone out (the refusals "/BA" and "/FU"), or when the
    // sweep gives up on the client taking it.
    void closeAfterWrites(const char* reason);
    bool isOpen() const { return state == State::open; }
    bool isLeaving() const { return state == State::leaving; }
    // Why it is leaving or closed.
    const std::string& closeReason() const { return reason; }
    std::string who() const;    // for the log
    void heard() { lastHeard = relayNow(); }
    // The once-a-second rules: a refusal not taken in time, a client gone silent.
    void sweep(RelayTime now);

    std::string address;
    AddressKey addressKey{};
    bool present = false;       // admitted and not yet left
    std::string name = "Unnamed";
    Role role = Role::unknown;
    int lobbyNumber = 0;        // a lobby user's number
    Game* game = nullptr;       // a game instance's or watcher's game, while it is in one
    int seat = -1;              // set when the match is assembled
    bool wantsSenderMarks = false;  // "MRK" before joining: what it is passed on names the sender
    bool sentLobbyNumber = false;
    // A player whose connection drops keeps his seat for a while; not one who said he leaves
    // or whom the relay threw out.
    bool mayComeBack = true;
    int playingNumber = 0;      // the lobby number a game instance gave, once "/JG" went out
    // A lobby user's secret ("/UK"), or the one a game instance showed with "PNK": proof
    // that the instance was started by that lobby connection.
    std::string userKey;
    Allowance allowance;        // lines to the lobby, or commands to the game
    RelayTime lastHeard = relayNow();

private:
    enum class State { open, leaving, closed };
    Outlet& outlet;
    State state = State::open;
    std::string reason;
    RelayTime leavingSince;
};

// Counts a newcomer from address in (false: refused, and it is to be dropped without a word);
// a banned one is told so and leaves.
bool participantArrives(Participant& participant, const asio::ip::address& address);
void participantMessage(Participant& participant, std::string_view message);
void participantLeft(Participant& participant);

// framing.cpp: messages end with a zero byte, and none is longer than maxMessageLength.
class MessageFramer {
public:
    // Hands each whole message in bytes to take; false once a message is too long, after
    // which nothing of the stream can be trusted.
    template <typename Take>
    bool feed(const char* bytes, size_t count, Take take);

private:
    // A message's start; false when it is already too long.
    bool keepPartial(const char* bytes, size_t count);
    std::string partial;
};

template <typename Take>
bool MessageFramer::feed(const char* bytes, size_t count, Take take)
{
    for (size_t start = 0; start < count;) {
        const void* terminator = std::memchr(bytes + start, '\0', count - start);
        if (!terminator)
            return keepPartial(bytes + start, count - start);
        const size_t length = static_cast<size_t>(static_cast<const char*>(terminator) - (bytes + start));
        if (partial.size() + length > maxMessageLength)
            return false;
        if (partial.empty()) {
            take(std::string_view(bytes + start, length));
        } else {
            std::string message = std::move(partial);
            partial.clear();
            message.append(bytes + start, length);
            take(std::string_view(message));
        }
        start += length + 1;
    }
    return true;
}

// connection.cpp: a participant's TCP connection, with its read loop and write queue.
class Connection final : public Outlet, public std::enable_shared_from_this<Connection> {
public:
    explicit Connection(asio::ip::tcp::socket socket);
    ~Connection();
    void start();
    Participant participant{*this};

private:
    void send(std::string_view message) override;
    void finishSending() override;
    void hangUp() override;
    void readMore();
    void writeMore();
    void endSending();
    void recountQueuedBytes();  // after outgoing or writing changed

    asio::ip::tcp::socket socket;
    bool open = true;
    bool closeWhenWritten = false;
    MessageFramer framer;
    std::string outgoing;            // messages queued while a write is under way
    std::string writing;             // the bytes of the write under way
    size_t outgoingCount = 0;
    size_t writingCount = 0;
    size_t countedQueuedBytes = 0;   // this connection's share of all queued bytes
    bool writeUnderWay = false;
    char readArea[4096];
};

// server.cpp
asio::io_context& relayContext();

// lobby.cpp
void lobbyJoin(Participant& user);
void lobbyMessage(Participant& user, std::string_view message);
void lobbyLeave(Participant& user);
void tellLobby(std::string_view message);
bool lobbyUserPresent(int number);
// Whether key is the secret the relay gave lobby user number.
bool provesLobbyUser(int number, std::string_view key);
// Whether shown is secret, taking as long however much of a guess was right.
bool sameSecret(std::string_view shown, std::string_view secret);
void resetLobby();

// matchlog.cpp: what a running match's players were sent since its set-up, in the one order,
// each player's message with its sender's mark: what a spectator or a returning player would
// catch up from. Zero-separated in one text, so a long match costs little more than its bytes.
struct MatchLog {
    void add(std::string_view message);
    std::vector<std::string> messages() const;
    bool overflowed = false;  // it passed maxMatchLogBytes and was dropped

private:
    std::string text;
};

// game.cpp
struct GameSettings {
    int rounds = 3;
    int health = 100;
    int maxPlayers = 10;
    int money = 2000;
    int interest = 15;
    int turnSeconds = 60;
    int customWeapons = 1;
};
enum class NewGameResult { created, relayFull, nameTaken };
// linkTarget: what the game's links start the game with ("sb.exe -ip... -gnNAME").
NewGameResult createAnnouncedGame(const std::string& name, const GameSettings& settings,
                                  int creatorNumber, std::string announcement, std::string linkTarget);
void gameJoin(Participant& instance, std::string_view gameName);
// "CLM": a dropped player's instance proves its seat and is given the match's log.
void gameRejoin(Participant& instance, std::string_view claim);
void gameMessage(Participant& instance, std::string_view message);
void gameLeave(Participant& instance);
// A participant that asked to watch the running match of gameName ("WAT"): it is sent the
// match's log and then everything the players are sent, or told why not ("WNO") and let go.
void watchGame(Participant& watcher, std::string_view gameName);
// What a watcher sends: its chat goes to the match marked as a watcher's; nothing else of it is
// passed on.
void watcherMessage(Participant& watcher, std::string_view message);
void watcherLeave(Participant& watcher);
// Each announcement of a game still gathering, and of a running match that may be watched,
// oldest first.
void forEachAnnouncement(Participant& user, void (*visit)(Participant&, const std::string&));
void expireEmptyGames(RelayTime now);
// Takes out, as a leaving player, each seat held past the grace time.
void expireHeldSeats(RelayTime now);
void resetGames();

// banlist.cpp
bool isBanned(const asio::ip::address& address);
// An IPv4 address that arrived mapped into IPv6 is the IPv4 address.
asio::ip::address plainAddress(const asio::ip::address& address);
void resetBanList();

// addresses.cpp: allowances of each address that outlive its connections.
AddressKey addressKey(const asio::ip::address& address);
// Counts a new connection from key (at address, for the log): false when it may not come in.
bool admitConnection(const AddressKey& key, const std::string& address);
void addressDisconnected(const AddressKey& key);
bool addressMayAnnounce(const AddressKey& key);  // one "/NG" taken from the address's share
bool addressMayTalk(const AddressKey& key);      // one lobby line taken from it
bool addressMayClaimSeat(const AddressKey& key); // one claim of a held seat taken from it
// Drops what a fresh record would hold anyway, so memory follows the addresses in use.
void forgetIdleAddresses();
void resetAddresses();

// announce.cpp
void startAnnouncing(asio::steady_timer& timer);  // once now, then every 30 seconds
// The master lists a relay only once it echoes a challenge sent to its port, with its name
// and counts: "MCR<challenge> <users> <games> <name>", or "" for a malformed challenge.
std::string challengeAnswer(std::string_view challenge);
