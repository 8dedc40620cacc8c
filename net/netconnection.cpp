#include "net/netconnection.h"

#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr int peekSize = NetConnection::maxMessageLength + 1;
// A connect waits in short slices so that interruptConnect takes effect at once.
constexpr int connectSliceMs = 50;
constexpr int connectTimeoutMs = 15000;
constexpr int closeTries = 3;

bool wouldBlock(int error)
{
    return error == EAGAIN || error == EWOULDBLOCK;
}

// A name lookup on a thread of its own, so that whoever waits for it can stop waiting at
// once: the resolver cannot be interrupted, and may take many seconds.
struct NameLookup {
    std::mutex lock;
    std::condition_variable finished;
    bool done = false;
    bool found = false;
    in_addr address{};
};

// The IPv4 address of text: dotted form directly, else looked up by name. False when the name
// is unknown, the lookup takes too long, or interrupted is set meanwhile.
bool resolveAddress(const char* text, sockaddr_in* address, const std::atomic<bool>& interrupted)
{
    if (inet_pton(AF_INET, text, &address->sin_addr) == 1)
        return true;
    auto lookup = std::make_shared<NameLookup>();
    // The thread keeps the lookup alive by itself, so a wait given up leaves nothing dangling.
    std::thread([lookup, name = std::string(text)] {
        addrinfo hints{};
        hints.ai_family = AF_INET;
        hints.ai_socktype = SOCK_STREAM;
        addrinfo* results = nullptr;
        const bool found = getaddrinfo(name.c_str(), nullptr, &hints, &results) == 0 && results;
        std::lock_guard<std::mutex> guard(lookup->lock);
        if (found)
            lookup->address = reinterpret_cast<sockaddr_in*>(results->ai_addr)->sin_addr;
        if (results)
            freeaddrinfo(results);
        lookup->found = found;
        lookup->done = true;
        lookup->finished.notify_all();
    }).detach();
    std::unique_lock<std::mutex> guard(lookup->lock);
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::milliseconds(connectTimeoutMs);
    while (!lookup->done) {
        if (interrupted.load() || std::chrono::steady_clock::now() >= giveUp)
            return false;
        lookup->finished.wait_for(guard, std::chrono::milliseconds(connectSliceMs));
    }
    address->sin_addr = lookup->address;
    return lookup->found;
}

}

NetConnection::NetConnection() = default;

NetConnection::~NetConnection()
{
    close();
}

int NetConnection::makeSocket()
{
    close();
    interrupted.store(false);
    socketHandle = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (socketHandle < 0)
        return -1;
    sockaddr_in local{};
    local.sin_family = AF_INET;
    local.sin_addr.s_addr = htonl(INADDR_ANY);
    local.sin_port = 0;
    if (::bind(socketHandle, reinterpret_cast<sockaddr*>(&local), sizeof local) != 0) {
        close();
        return -1;
    }
    return 1;
}

int NetConnection::open(int32_t port, const char* address)
{
    std::snprintf(serverAddressText, sizeof serverAddressText, "%s", address ? address : "");
    serverPort = port;
    return makeSocket();
}

int NetConnection::reopen(int32_t port)
{
    serverPort = port;
    return makeSocket();
}

int NetConnection::connect(const char* address)
{
    lastMessageArea[0] = '\0';
    if (socketHandle < 0 || interrupted.load())
        return -1;
    sockaddr_in remote{};
    remote.sin_family = AF_INET;
    if (serverPort < 1 || serverPort > 65535 || !address
        || !resolveAddress(address, &remote, interrupted))
        return -1;
    remote.sin_port = htons(static_cast<uint16_t>(serverPort));

    const int flags = fcntl(socketHandle, F_GETFL, 0);
    fcntl(socketHandle, F_SETFL, flags | O_NONBLOCK);
    if (::connect(socketHandle, reinterpret_cast<sockaddr*>(&remote), sizeof remote) != 0) {
        if (errno != EINPROGRESS)
            return -1;
        pollfd waiting{socketHandle, POLLOUT, 0};
        int waitedMs = 0;
        for (;;) {
            if (interrupted.load())
                return -1;
            const int ready = ::poll(&waiting, 1, connectSliceMs);
            if (ready > 0)
                break;
            if (ready < 0 && errno != EINTR)
                return -1;
            waitedMs += connectSliceMs;
            if (waitedMs >= connectTimeoutMs)
                return -1;
        }
        int error = 0;
        socklen_t length = sizeof error;
        if (getsockopt(socketHandle, SOL_SOCKET, SO_ERROR, &error, &length) != 0 || error != 0)
            return wouldBlock(error) ? 0 : -1;
    }
    // Commands are small and often several in a row (a turn's dozen): waiting to bundle them
    // with the next would hold each behind the relay's delayed acknowledgement.
    const int noDelay = 1;
    setsockopt(socketHandle, IPPROTO_TCP, TCP_NODELAY, &noDelay, sizeof noDelay);
    connected.store(true);
    return 1;
}

int NetConnection::receive()
{
    lastMessageArea[0] = '\0';
    if (socketHandle < 0)
        return -1;
    char peeked[peekSize];
    const ssize_t pending = ::recv(socketHandle, peeked, sizeof peeked, MSG_PEEK | MSG_DONTWAIT);
    if (pending == 0)
        return -1;
    if (pending < 0)
        return wouldBlock(errno) || errno == EINTR ? 0 : -1;
    const void* terminator = std::memchr(peeked, '\0', static_cast<size_t>(pending));
    if (!terminator) {
        // A full peek without a terminator can never become a message: the peer is not
        // speaking this protocol, and waiting would stall the connection for ever.
        return pending == peekSize ? -1 : 0;
    }
    const size_t length = static_cast<size_t>(static_cast<const char*>(terminator) - peeked) + 1;
    const ssize_t taken = ::recv(socketHandle, lastMessageArea, length, MSG_DONTWAIT);
    if (taken != static_cast<ssize_t>(length)) {
        lastMessageArea[0] = '\0';
        return taken < 0 && (wouldBlock(errno) || errno == EINTR) ? 0 : -1;
    }
    return static_cast<int>(length);
}

int NetConnection::send(const char* text)
{
    std::lock_guard<std::mutex> guard(sendLock);
    if (socketHandle < 0 || !text)
        return -1;
    const size_t total = std::strlen(text) + 1;
    size_t sent = 0;
    while (sent < total) {
        const ssize_t accepted = ::send(socketHandle, text + sent, total - sent, MSG_NOSIGNAL);
        if (accepted <= 0) {
            if (accepted < 0 && errno == EINTR)
                continue;
            return -1;
        }
        sent += static_cast<size_t>(accepted);
    }
    return static_cast<int>(total);
}

void NetConnection::close()
{
    if (socketHandle >= 0) {
        linger off{0, 0};
        setsockopt(socketHandle, SOL_SOCKET, SO_LINGER, &off, sizeof off);
        // Linux releases the descriptor even when close reports an interruption, so only
        // other failures are worth another try, and only a few.
        for (int attempt = 0; attempt < closeTries; ++attempt) {
            if (::close(socketHandle) == 0 || errno == EINTR)
                break;
            std::fprintf(stderr, "Cannot close socket.\n");
            if (errno == EBADF)
                break;
        }
        socketHandle = -1;
    }
    connected.store(false);
}
