#include "server/relay/relaylocal.h"

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <unordered_set>
#include <vector>

namespace {

using asio::ip::tcp;

// A refused connection gets this long to take its refusal before it is closed anyway.
constexpr auto refusalGrace = std::chrono::seconds(2);
// When accepting fails (out of descriptors, mostly), wait a little instead of spinning.
constexpr auto acceptPause = std::chrono::milliseconds(100);

asio::io_context* context = nullptr;
std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
std::unordered_set<Connection*> connections;
int listeningPort = 0;

void raiseFileLimit()
{
    // Every client is a descriptor; thousands of them need more than the usual soft limit.
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) == 0 && limit.rlim_cur < limit.rlim_max) {
        limit.rlim_cur = limit.rlim_max;
        if (setrlimit(RLIMIT_NOFILE, &limit) != 0)
            logError("cannot raise the limit of open files");
    }
}

void takeConnection(tcp::socket socket)
{
    std::error_code error;
    const tcp::endpoint remote = socket.remote_endpoint(error);
    if (error)
        return;  // gone before we looked
    const asio::ip::address from = plainAddress(remote.address());
    const std::string address = from.to_string();
    if (static_cast<int>(connections.size()) >= relayOptions.maxConnections) {
        logInfo("refused %s: already %d connections", address.c_str(), relayOptions.maxConnections);
        return;
    }
    const AddressKey key = addressKey(from);
    if (const char* refusal = admitConnection(key)) {
        logInfo("refused %s: %s", address.c_str(), refusal);
        return;
    }
    socket.set_option(tcp::no_delay(true), error);
    socket.set_option(asio::socket_base::keep_alive(true), error);
    auto connection = std::make_shared<Connection>(std::move(socket), address);
    connection->addressKey = key;
    connections.insert(connection.get());
    logInfo("connection from %s", connection->address.c_str());
    connection->start();
    if (isBanned(from)) {
        connection->deliver("/BA");
        connection->closeAfterWrites("banned");
    }
}

void acceptNext(tcp::acceptor& acceptor)
{
    acceptor.async_accept([&acceptor](const std::error_code& error, tcp::socket socket) {
        if (error == asio::error::operation_aborted)
            return;
        if (error) {
            logError("cannot accept a connection: %s", error.message().c_str());
            auto pause = std::make_shared<asio::steady_timer>(*context, acceptPause);
            pause->async_wait([pause, &acceptor](const std::error_code&) { acceptNext(acceptor); });
            return;
        }
        takeConnection(std::move(socket));
        acceptNext(acceptor);
    });
}

bool listenOn(const tcp::endpoint& endpoint, bool onlyIpv6, std::error_code& error)
{
    auto acceptor = std::make_unique<tcp::acceptor>(*context);
    acceptor->open(endpoint.protocol(), error);
    if (error)
        return false;
    if (onlyIpv6)
        acceptor->set_option(asio::ip::v6_only(true), error);
    acceptor->set_option(asio::socket_base::reuse_address(true), error);
    acceptor->bind(endpoint, error);
    if (!error)
        acceptor->listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return false;
    listeningPort = acceptor->local_endpoint(error).port();
    acceptors.push_back(std::move(acceptor));
    return true;
}

bool startListening()
{
    std::error_code error;
    if (!listenOn(tcp::endpoint(tcp::v4(), static_cast<unsigned short>(relayOptions.port)), false, error)) {
        logError("cannot listen on port %d: %s", relayOptions.port, error.message().c_str());
        return false;
    }
    // IPv6 on the same port as IPv4 (the one the system picked, for --port 0); a machine
    // without IPv6 is served on IPv4 alone.
    if (!listenOn(tcp::endpoint(tcp::v6(), static_cast<unsigned short>(listeningPort)), true, error))
        logInfo("IPv4 only: cannot listen on IPv6 (%s)", error.message().c_str());
    for (auto& acceptor : acceptors)
        acceptNext(*acceptor);
    // Tests and scripts wait for this line, so --quiet keeps it.
    std::fprintf(stderr, "skyrelay: listening on port %d\n", listeningPort);
    return true;
}

void sweepConnection(Connection& connection)
{
    const auto now = RelayClock::now();
    if (connection.isLeaving()) {
        if (now - connection.leavingSince > refusalGrace)
            connection.close(connection.leavingReason().c_str());
        return;
    }
    // Lobby users and players still waiting for others send nothing while idle; everyone
    // else keeps talking ("W" every few seconds in a match).
    const bool mustTalk = connection.role == Role::unknown
        || (connection.role == Role::gameInstance && connection.seat >= 0);
    if (mustTalk && now - connection.lastHeard > std::chrono::seconds(relayOptions.silenceSeconds)) {
        const std::string reason = "silent for " + std::to_string(relayOptions.silenceSeconds) + " seconds";
        connection.close(reason.c_str());
    }
}

void sweepEverySecond(asio::steady_timer& timer)
{
    timer.expires_after(std::chrono::seconds(1));
    timer.async_wait([&timer](const std::error_code& error) {
        if (error)
            return;
        // Closing here is safe: connections leave the set only later, from a posted handler.
        for (Connection* connection : connections)
            sweepConnection(*connection);
        expireEmptyGames(RelayClock::now());
        forgetIdleAddresses();
        sweepEverySecond(timer);
    });
}

}

asio::io_context& relayContext()
{
    return *context;
}

int relayPort()
{
    return listeningPort;
}

void forgetConnection(Connection& connection)
{
    addressDisconnected(connection.addressKey);
    connections.erase(&connection);
}

int runRelay()
{
    asio::io_context relay(1);
    context = &relay;
    raiseFileLimit();
    if (!startListening())
        return 1;
    asio::signal_set stopSignals(relay, SIGINT, SIGTERM);
    stopSignals.async_wait([](const std::error_code& error, int signalNumber) {
        if (error)
            return;
        logInfo("stopping on signal %d", signalNumber);
        context->stop();
    });
    asio::steady_timer sweepTimer(relay);
    sweepEverySecond(sweepTimer);
    asio::steady_timer announceTimer(relay);
    startAnnouncing(announceTimer);
    relay.run();
    acceptors.clear();
    connections.clear();
    return 0;
}
