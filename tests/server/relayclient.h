// A client of a real skyrelay on a loopback port, speaking through the game's own
// connection class, and the relay program run beside the test.
#pragma once

#include "common/runningprogram.h"
#include "net/netconnection.h"

#include <chrono>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <thread>
#include <vector>

inline const std::string closedMark = "<closed>";

class RelayClient {
public:
    RelayClient(int port, const std::vector<std::string>& hello)
    {
        connected = connection.open(port, "127.0.0.1") == 1 && connection.connect("127.0.0.1") == 1;
        // A relay that refuses this client may close before the greeting is out, so these
        // sends may fail; what the client then receives is what the tests check.
        for (const std::string& message : hello)
            connection.send(message.c_str());
    }
    bool isConnected() const { return connected; }
    void send(const std::string& message) { EXPECT_GT(connection.send(message.c_str()), 0) << message; }
    // For a client the relay may close while it sends: false once a send failed.
    bool trySend(const std::string& message) { return connection.send(message.c_str()) > 0; }

    // The secret a lobby user was given ("/UK"). Its line is kept from next() unless a test
    // asks to see it, so the other tests read the lobby as they always did.
    std::string userKey;
    bool showUserKeyLine = false;

    // The next message, closedMark when the relay closed the connection, or "" when nothing
    // came within timeoutMs.
    std::string next(int timeoutMs = 5000)
    {
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
        for (;;) {
            const int got = connection.receive();
            if (got > 0) {
                std::string message = connection.lastMessage();
                if (message.rfind("/UK", 0) != 0)
                    return message;
                userKey = message.substr(3);
                if (showUserKeyLine)
                    return message;
                continue;
            }
            if (got < 0)
                return closedMark;
            if (std::chrono::steady_clock::now() >= deadline)
                return {};
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }
    // Every message that arrives within quietMs of the last one.
    std::vector<std::string> drain(int quietMs = 500)
    {
        std::vector<std::string> messages;
        for (std::string message = next(quietMs); !message.empty(); message = next(quietMs)) {
            messages.push_back(message);
            if (message == closedMark)
                break;
        }
        return messages;
    }
    // Skips messages until one equals text; false when it never comes.
    bool waitFor(const std::string& text, int timeoutMs = 5000)
    {
        for (std::string message = next(timeoutMs); !message.empty(); message = next(timeoutMs)) {
            if (message == text)
                return true;
            if (message == closedMark)
                return false;
        }
        return false;
    }
    bool closedWithin(int timeoutMs) { return waitFor(closedMark, timeoutMs); }

private:
    NetConnection connection;
    bool connected = false;
};

class Relay {
public:
    explicit Relay(std::vector<std::string> extraArgs = {})
    {
        std::vector<std::string> args{"--port", "0"};
        args.insert(args.end(), extraArgs.begin(), extraArgs.end());
        program = std::make_unique<RunningProgram>(SKYRELAY_EXE, args);
        port = program->waitForPort();
    }
    std::unique_ptr<RunningProgram> program;
    int port = 0;

    std::unique_ptr<RelayClient> lobbyUser(const std::string& name)
    {
        return std::make_unique<RelayClient>(port, std::vector<std::string>{"PNA " + name, "MODCHAT"});
    }
    // A game instance; with the key of the lobby user numbered lobbyNumber, it proves that
    // user started it.
    std::unique_ptr<RelayClient> player(const std::string& name, const std::string& game, int lobbyNumber,
                                        const std::string& userKey = {})
    {
        std::vector<std::string> hello{"PNA " + name, "GNU" + game};
        if (!userKey.empty())
            hello.push_back("PNK" + userKey);
        hello.push_back("PNU" + std::to_string(lobbyNumber));
        return std::make_unique<RelayClient>(port, hello);
    }
};
