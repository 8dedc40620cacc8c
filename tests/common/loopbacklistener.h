// A loopback listener that a test's client connects to: the test accepts the one connection,
// writes raw bytes to it and reads what the client sent. And plain clients of a loopback port.
#pragma once

#include <arpa/inet.h>
#include <chrono>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>
#include <vector>

inline sockaddr_in loopbackAddress(int port)
{
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(static_cast<uint16_t>(port));
    return address;
}

// A plain client socket connected to a loopback port, or -1. A small receive buffer
// (receiveBufferBytes above 0) makes a client that never reads fill the server's queue soon.
inline int connectToLoopback(int port, int receiveBufferBytes = 0)
{
    const int client = ::socket(AF_INET, SOCK_STREAM, 0);
    if (client < 0)
        return -1;
    if (receiveBufferBytes > 0)
        ::setsockopt(client, SOL_SOCKET, SO_RCVBUF, &receiveBufferBytes, sizeof receiveBufferBytes);
    const sockaddr_in address = loopbackAddress(port);
    if (::connect(client, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0) {
        ::close(client);
        return -1;
    }
    return client;
}

class LoopbackListener {
public:
    LoopbackListener()
    {
        listening = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address = loopbackAddress(0);
        ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listening, 4);
        socklen_t length = sizeof address;
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
        listenPort = ntohs(address.sin_port);
    }
    ~LoopbackListener()
    {
        for (int socket : queuedConnects)
            ::close(socket);
        closePeer();
        ::close(listening);
    }
    LoopbackListener(const LoopbackListener&) = delete;
    LoopbackListener& operator=(const LoopbackListener&) = delete;

    int port() const { return listenPort; }
    // Accepts nothing more and fills the kernel's queue, so that the next connect hangs
    // until its caller gives up.
    void hangNewConnects()
    {
        ::listen(listening, 0);
        const sockaddr_in address = loopbackAddress(listenPort);
        for (int i = 0; i < 4; ++i) {
            queuedConnects.push_back(::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0));
            ::connect(queuedConnects.back(), reinterpret_cast<const sockaddr*>(&address), sizeof address);
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    bool accept()
    {
        peer = ::accept(listening, nullptr, nullptr);
        return peer >= 0;
    }
    void write(const std::string& bytes) { ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL); }
    // Zero-terminated messages, as the relay writes them.
    void writeMessages(const std::vector<std::string>& messages)
    {
        std::string bytes;
        for (const std::string& message : messages)
            bytes += message + '\0';
        write(bytes);
    }
    void closePeer()
    {
        if (peer >= 0)
            ::close(peer);
        peer = -1;
    }
    // Everything the client sent until nothing more comes for quietMs.
    std::string read(int quietMs = 200)
    {
        std::string bytes;
        pollfd waiting{peer, POLLIN, 0};
        while (::poll(&waiting, 1, quietMs) > 0) {
            char area[4096];
            const ssize_t got = ::recv(peer, area, sizeof area, 0);
            if (got <= 0)
                break;
            bytes.append(area, static_cast<size_t>(got));
        }
        return bytes;
    }
    // The same, split into its zero-terminated messages.
    std::vector<std::string> readMessages(int quietMs = 100)
    {
        const std::string bytes = read(quietMs);
        std::vector<std::string> messages;
        for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
             start = end + 1)
            messages.push_back(bytes.substr(start, end - start));
        return messages;
    }

private:
    int listening = -1;
    int peer = -1;
    int listenPort = 0;
    std::vector<int> queuedConnects;
};
