// What the files of skyrelay share: the options, the log, the participants (connections),
// the lobby and the games. Everything runs on one thread, the io_context's.
#pragma once

#include <asio.hpp>
#include <chrono>
#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

using RelayClock = std::chrono::steady_clock;

inline constexpr size_t maxMessageLength = 511;
// A user's name as other people see it.
inline constexpr size_t maxNameLength = 63;

struct RelayOptions {
    int port = 8001;
    std::string name = "Skyburns SE relay";
    int maxUsers = 1000;
    int maxGames = 1000;
    int maxConnections = 8000;
    int maxPerAddress = 100;    // room for a LAN party behind one router, not for a flood
    int silenceSeconds = 30;
    int commandRate = 200;      // a player's commands a second, on average
    int maxQueuedMegabytes = 256;  // queued for all readers together
    std::string banFile;
    std::string masterUrl;
    std::string publicHost;
    bool quiet = false;
};
extern RelayOptions relayOptions;

// log.cpp: one line each on standard error, prefixed with the program name. Info lines are
// left out under --quiet; errors never are.
void logInfo(const char* format, ...) __attribute__((format(printf, 1, 2)));
void logError(const char* format, ...) __attribute__((format(printf, 1, 2)));

// Both names and chat text end up inside other people's markup.
std::string sanitizedText(std::string_view text, size_t maxLength);

// connection.cpp: one participant, with its read loop, framing and write queue.
enum class Role { unknown, lobbyUser, gameInstance };

// What a client may still send that goes on to many others: a bucket refilled with time, as
// full as what a person could send at once and as fast as a person could go on.
struct Allowance {
    void start(double perSecond, double burst);  // full, from now
    bool take();                                 // false: nothing left now

private:
    double perSecond = 0;
    double burst = 0;
    double left = 0;
    RelayClock::time_point checkedAt;
};

struct Game;

class Connection : public std::enable_shared_from_this<Connection> {
public:
    Connection(asio::ip::tcp::socket socket, std::string address);
    ~Connection();
    void start();
    // Queues text and its terminator; a reader that lets the queue pass its bound is
    // closed at once.
    void deliver(std::string_view text);
    // Closes now; leaving the lobby or the game follows right after the handler that
    // called it, so no room changes under a delivery loop.
    void close(const char* reason);
    // Closes once what is queued has gone out (the refusals "/BA" and "/FU").
    void closeAfterWrites(const char* reason);
    std::string who() const;    // for the log
    // Refused and closing: still here only to let its refusal reach it.
    bool isLeaving() const { return closeWhenWritten; }
    RelayClock::time_point leavingSince;
    const std::string& leavingReason() const { return closeReason; }

    std::string address;
    std::string name = "Unnamed";
    Role role = Role::unknown;
    int lobbyNumber = 0;        // a lobby user's number
    Game* game = nullptr;       // a game instance's game, while it is in one
    int seat = -1;              // set when the match is assembled
    bool wantsSenderMarks = false;  // "MRK" before joining: what it is passed on names the sender
    bool sentLobbyNumber = false;
    int playingNumber = 0;      // the lobby number a game instance gave, once "/JG" went out
    Allowance allowance;        // lines to the lobby, or commands to the game
    RelayClock::time_point lastHeard;

private:
    void readMore();
    void takeBytes(const char* bytes, size_t count);
    void handleMessage(std::string_view message);
    void writeMore();
    void endSending();
    void finishClose();
    void recountQueuedBytes();  // after outgoing or writing changed

    asio::ip::tcp::socket socket;
    bool open = true;
    bool closeWhenWritten = false;
    std::string closeReason;
    std::string partial;             // the start of a message not yet terminated
    std::string outgoing;            // messages queued while a write is under way
    std::string writing;             // the bytes of the write under way
    size_t outgoingCount = 0;
    size_t writingCount = 0;
    size_t countedQueuedBytes = 0;   // this connection's share of all queued bytes
    bool writeUnderWay = false;
    char readArea[4096];
};

// server.cpp
int runRelay();                  // until SIGINT or SIGTERM: the exit status
asio::io_context& relayContext();
int relayPort();                 // the port really listened on
void forgetConnection(Connection& connection);

// lobby.cpp
void lobbyJoin(Connection& user);
void lobbyMessage(Connection& user, std::string_view message);
void lobbyLeave(Connection& user);
void tellLobby(std::string_view message);
bool lobbyUserPresent(int number);
size_t lobbyUserCount();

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
NewGameResult createAnnouncedGame(const std::string& name, const GameSettings& settings,
                                  int creatorNumber, std::string announcement);
void gameJoin(Connection& instance, std::string_view gameName);
void gameMessage(Connection& instance, std::string_view message);
void gameLeave(Connection& instance);
size_t gameCount();
// Each announcement of a game still gathering, oldest first.
void forEachGatheringAnnouncement(Connection& user, void (*visit)(Connection&, const std::string&));
void expireEmptyGames(RelayClock::time_point now);

// banlist.cpp
bool loadBanList(const std::string& path);   // false: reported, the relay must not start
bool isBanned(const asio::ip::address& address);
// An IPv4 address that arrived mapped into IPv6 is the IPv4 address.
asio::ip::address plainAddress(const asio::ip::address& address);

// announce.cpp
bool parseMasterUrl(const std::string& url);  // false: not a plain http:// URL
void startAnnouncing(asio::steady_timer& timer);  // once now, then every 30 seconds
