// One TCP connection to the relay server, carrying zero-terminated text messages. The game
// and the lobby each hold one for their whole run; both are always the client.
#pragma once

#include <atomic>
#include <cstdint>
#include <mutex>

class NetConnection {
public:
    // A message is at most this many characters; with its terminator it fills the peek.
    static constexpr int maxMessageLength = 511;
    static constexpr int messageAreaSize = 1024;
    static constexpr int addressSize = 64;

    NetConnection();
    ~NetConnection();
    NetConnection(const NetConnection&) = delete;
    NetConnection& operator=(const NetConnection&) = delete;

    // Keeps address and port for the next connect and starts from a fresh socket (any
    // socket still held is closed first). 1, or -1 when no socket could be made.
    int open(int32_t port, const char* address);
    // Connects to address (dotted IPv4 or a host name) at the stored port. 1 when connected
    // (the socket is then non-blocking), 0 when the attempt should simply be made again,
    // -1 when refused, unreachable, timed out, unresolvable or interrupted.
    int connect(const char* address);
    // A fresh socket for the stored address on another port, as open does.
    int reopen(int32_t port);
    // Takes at most one whole message off the stream into lastMessage(): its length plus 1,
    // 0 when no whole message has arrived (lastMessage() is then empty), -1 when the
    // connection is lost. Never blocks once connected.
    int receive();
    // Sends text and its terminator: the byte count, or -1 when the connection cannot take
    // it (callers treat that as lost). Safe to call from two threads; messages never mix.
    int send(const char* text);
    void close();
    int isConnected() const { return connected.load() ? 1 : 0; }

    const char* lastMessage() const { return lastMessageArea; }
    const char* serverAddress() const { return serverAddressText; }
    int32_t port() const { return serverPort; }

    // From any thread: a connect in progress (or the next one) returns -1 at once. open and
    // reopen clear it.
    void interruptConnect() { interrupted.store(true); }

private:
    int makeSocket();

    int socketHandle = -1;
    int32_t serverPort = 0;
    std::atomic<bool> connected{false};
    std::atomic<bool> interrupted{false};
    std::mutex sendLock;
    char serverAddressText[addressSize] = {};
    char lastMessageArea[messageAreaSize] = {};
};
