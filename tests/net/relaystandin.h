// A loopback listener that stands in for the relay in unit tests: the game's connection joins it,
// and the test reads what the game sent and writes what the relay would.
#pragma once

#include "net/net.h"
#include "net/netconnection.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <string>
#include <sys/socket.h>
#include <unistd.h>
#include <vector>

class RelayStandIn {
public:
    RelayStandIn()
    {
        listening = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        ::bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address);
        ::listen(listening, 4);
        socklen_t length = sizeof address;
        ::getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
    }
    ~RelayStandIn()
    {
        closePeer();
        ::close(listening);
    }

    // Connects the game's one connection to it.
    bool connectGame()
    {
        NetConnection& connection = gameConnection();
        if (connection.open(port, "127.0.0.1") != 1 || connection.connect("127.0.0.1") != 1)
            return false;
        peer = ::accept(listening, nullptr, nullptr);
        return peer >= 0;
    }
    void closePeer()
    {
        if (peer >= 0)
            ::close(peer);
        peer = -1;
    }
    // Zero-terminated messages, as the relay writes them.
    void send(const std::vector<std::string>& messages)
    {
        std::string bytes;
        for (const std::string& message : messages)
            bytes += message + '\0';
        ::send(peer, bytes.data(), bytes.size(), MSG_NOSIGNAL);
    }
    // The messages the game sent within a short wait.
    std::vector<std::string> received()
    {
        std::string bytes;
        pollfd waiting{peer, POLLIN, 0};
        while (::poll(&waiting, 1, 100) > 0) {
            char area[4096];
            const ssize_t got = ::recv(peer, area, sizeof area, 0);
            if (got <= 0)
                break;
            bytes.append(area, static_cast<size_t>(got));
        }
        std::vector<std::string> messages;
        for (size_t start = 0, end; (end = bytes.find('\0', start)) != std::string::npos;
             start = end + 1)
            messages.push_back(bytes.substr(start, end - start));
        return messages;
    }

private:
    int listening = -1;
    int peer = -1;
    int port = 0;
};
