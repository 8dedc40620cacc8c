/*
 * Opens loopback TCP sockets that stand in for the far end of a connection, aborting the process
 * on any setup failure. listenOnLoopback binds to port 0 and reads back the port the system chose.
 * connectToLoopback retries until a server is accepting. connectThroughLoopback drives a
 * NetConnection to that listener and returns the accepted end. closeWithReset drops a socket
 * without a graceful close.
 */
#include "fuzz/fuzzloopback.h"

#include "net/netconnection.h"

#include <arpa/inet.h>
#include <cstdio>
#include <cstdlib>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

[[noreturn]] void giveUp(const char* what)
{
    std::perror(what);
    std::abort();
}

} // namespace

int listenOnLoopback(int* port)
{
    sockaddr_in address = loopbackAddress(0);
    socklen_t length = sizeof address;
    const int listener = socket(AF_INET, SOCK_STREAM, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
        listen(listener, 16) != 0 ||
        getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0)
        giveUp("cannot listen on loopback");
    *port = ntohs(address.sin_port);
    return listener;
}

int connectToLoopback(int port)
{
    const sockaddr_in address = loopbackAddress(port);
    // 500 attempts 10 ms apart give a starting server about five seconds; each failed socket is
    // closed before the retry.
    for (int attempt = 0; attempt < 500; ++attempt) {
        const int client = socket(AF_INET, SOCK_STREAM, 0);
        if (connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0) {
            const int on = 1;
            // Small writes go out at once rather than being held to coalesce.
            setsockopt(client, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
            return client;
        }
        close(client);
        usleep(10000);
    }
    giveUp("cannot connect on loopback");
}

int connectThroughLoopback(NetConnection& connection, int listener, int port)
{
    if (connection.open(port, "127.0.0.1") != 1)
        giveUp("cannot make the connection's socket");
    int result;
    // A result of 0 is polled again; a negative result skips accept and aborts.
    while ((result = connection.connect("127.0.0.1")) == 0) {
    }
    const int accepted = result > 0 ? accept(listener, nullptr, nullptr) : -1;
    if (accepted < 0)
        giveUp("cannot connect the connection on loopback");
    return accepted;
}

void closeWithReset(int socket)
{
    // A linger with a zero timeout makes close send a reset and discard unsent data.
    const linger off{1, 0};
    setsockopt(socket, SOL_SOCKET, SO_LINGER, &off, sizeof off);
    close(socket);
}
