// The relay in this process, fed by several clients over loopback at once: lobby users who
// log in, chat and announce games, and game instances that join, start, play and leave. Each
// input line is one write: a client digit 0 to 7, then the bytes that client sends (messages
// end with their zero byte, so one write may hold several messages or part of one). The relay's
// clock is the real one: its timers (silence, expiry, allowances) take seconds, which a fuzzing
// run does not wait for.
#include "fuzz/fuzzloopback.h"
#include "server/relay/relaylocal.h"

#include <array>
#include <cstdlib>
#include <future>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

constexpr int clientCount = 8;
std::array<int, clientCount> clients;
int relayPortNumber = 0;

// Lets the relay's thread handle what has arrived: a few turns of its loop, each of which waits
// for the handlers queued before it.
template <typename Check>
auto onRelayThread(Check check)
{
    std::promise<decltype(check())> result;
    asio::post(relayContext(), [&] { result.set_value(check()); });
    return result.get_future().get();
}

void letTheRelayCatchUp()
{
    for (int turn = 0; turn < 3; ++turn)
        onRelayThread([] { return 0; });
}

// What the relay sent back is read and dropped, so no client looks like a slow reader.
void drainClients()
{
    char bytes[65536];
    for (int client : clients)
        if (client >= 0)
            while (recv(client, bytes, sizeof bytes, MSG_DONTWAIT) > 0) {
            }
}

void closeClients()
{
    for (int& client : clients) {
        if (client >= 0)
            closeWithReset(client);
        client = -1;
    }
}

} // namespace

// What skyrelay's main fills from its command line.
RelayOptions relayOptions;

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    // A port that was free a moment ago: the relay listens on it itself.
    const int probe = listenOnLoopback(&relayPortNumber);
    close(probe);
    relayOptions.port = relayPortNumber;
    relayOptions.quiet = true;
    clients.fill(-1);
    std::thread([] { std::exit(runRelay()); }).detach();
    clients[0] = connectToLoopback(relayPortNumber);  // the relay is up once it answers
    closeClients();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty() || line[0] < '0' || line[0] >= '0' + clientCount)
            continue;
        int& client = clients[static_cast<size_t>(line[0] - '0')];
        if (client < 0)
            client = connectToLoopback(relayPortNumber);
        const std::string_view bytes = line.substr(1);
        if (!bytes.empty())
            send(client, bytes.data(), bytes.size(), MSG_NOSIGNAL);
        letTheRelayCatchUp();
        drainClients();
    }
    closeClients();
    // Everybody gone before the next input: the lobby empty, every game left.
    for (int turn = 0; turn < 200 && onRelayThread([] { return lobbyUserCount(); }) > 0; ++turn)
        usleep(100);
    return 0;
}
