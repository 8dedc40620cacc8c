// What a command costs on its way through the relay: from the send on one instance to its
// application on another, through a local skyrelay, with the game's own path on the receiving
// side (pollNetwork queues it, applyNextCommand applies it through issueCommand). Goal: the
// median well under one 20 ms frame and the 99th percentile within a frame or two, so that a
// remote player's moves show up on the next frame.
#include <benchmark/benchmark.h>

#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "net/net.h"
#include "net/netconnection.h"

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

#ifdef SKYRELAY_EXE

using Clock = std::chrono::steady_clock;

// skyrelay on a port of the system's choice, for as long as the object lives.
class Relay {
public:
    Relay()
    {
        int pipeEnds[2];
        if (pipe(pipeEnds) != 0)
            return;
        child = fork();
        if (child == 0) {
            dup2(pipeEnds[1], STDERR_FILENO);
            close(pipeEnds[0]);
            // One command after another as fast as they come back: far more than a player
            // sends, which the relay would otherwise take for a flood.
            execl(SKYRELAY_EXE, "skyrelay", "--port", "0", "--command-rate", "1000000",
                  static_cast<char*>(nullptr));
            _exit(127);
        }
        close(pipeEnds[1]);
        errors = fdopen(pipeEnds[0], "r");
        char line[256];
        while (errors && std::fgets(line, sizeof line, errors)) {
            if (std::sscanf(line, "skyrelay: listening on port %d", &port) == 1)
                break;
        }
    }
    ~Relay()
    {
        if (child > 0) {
            kill(child, SIGTERM);
            waitpid(child, nullptr, 0);
        }
        if (errors)
            std::fclose(errors);
    }
    int port = 0;

private:
    pid_t child = -1;
    FILE* errors = nullptr;
};

bool join(NetConnection& connection, int port, const char* name, const char* game)
{
    if (connection.open(port, "127.0.0.1") != 1 || connection.connect("127.0.0.1") != 1)
        return false;
    connection.send((std::string("PNA ") + name).c_str());
    connection.send((std::string("GNU") + game).c_str());
    connection.send("PNU0");
    return true;
}

// Receives until a message starting with prefix came (true) or a second passed.
bool receiveUntil(NetConnection& connection, const char* prefix)
{
    const auto end = Clock::now() + std::chrono::seconds(1);
    while (Clock::now() < end) {
        const int result = connection.receive();
        if (result < 0)
            return false;
        if (result > 0 && std::strncmp(connection.lastMessage(), prefix, std::strlen(prefix)) == 0)
            return true;
        if (result == 0)
            std::this_thread::yield();
    }
    return false;
}

void sendToApplied(benchmark::State& state)
{
    Relay relay;
    if (relay.port == 0) {
        state.SkipWithError("skyrelay did not start");
        return;
    }
    resetWholeGame();
    // The first instance to join an unannounced game creates it; its STA assembles the match.
    NetConnection sender;
    if (!join(sender, relay.port, "sender", "Bench") ||
        !join(gameConnection(), relay.port, "receiver", "Bench") || !receiveUntil(sender, "TT2")) {
        state.SkipWithError("could not join the relay's game");
        return;
    }
    sender.send("STA");
    if (!receiveUntil(sender, "NUP") || !receiveUntil(gameConnection(), "NUP")) {
        state.SkipWithError("the relay did not assemble the match");
        return;
    }
    matchState.playerCount = 2;
    matchState.currentPlayer = 0;
    matchState.currentShip = ships.addTail();
    matchState.networkActive = 1;

    std::vector<double> micros;
    int32_t angle = 0;
    for (auto _ : state) {
        angle = (angle + 1) % 360;
        char command[16];
        std::snprintf(command, sizeof command, "ANG%d", angle);
        const auto sent = Clock::now();
        sender.send(command);
        // The receiving instance's frames, as fast as they come: one poll and one apply each.
        while (matchState.currentShip->angle != angle && matchState.panelState != panelDisconnected) {
            pollNetwork();
            applyNextCommand();
        }
        micros.push_back(std::chrono::duration<double, std::micro>(Clock::now() - sent).count());
        // The sender's own copy comes back too; it is not what is measured.
        receiveUntil(sender, "ANG");
    }
    std::sort(micros.begin(), micros.end());
    if (!micros.empty()) {
        state.counters["median_us"] = micros[micros.size() / 2];
        state.counters["p99_us"] = micros[std::min(micros.size() - 1, micros.size() * 99 / 100)];
    }
    sender.close();
    resetWholeGame();
}
BENCHMARK(sendToApplied)->Iterations(2000)->Unit(benchmark::kMicrosecond);

#else

void sendToApplied(benchmark::State& state)
{
    for (auto _ : state)
        state.SkipWithError("skyrelay is not part of this build");
}
BENCHMARK(sendToApplied);

#endif

} // namespace

BENCHMARK_MAIN();
