/*
 * Runs the relay on one io_context: raises the descriptor limit, listens on IPv4 and then IPv6 on
 * the same port, and keeps an accept loop per listener that hands each new socket to
 * participantArrives before its connection is started. A one-second timer drives sweepRelay and a
 * second timer drives the announcements until SIGINT or SIGTERM stops the context. Afterwards the
 * acceptors are dropped and the relay's state is reset. The context pointer is set at the start of
 * runRelay, so the accept pause timers and relayContext need runRelay to be running.
 */
#include "server/relay/relaylocal.h"

#include <algorithm>
#include <cstdio>
#include <sys/resource.h>
#include <vector>

namespace {

using asio::ip::tcp;

// When accepting fails (out of descriptors, mostly), wait a little instead of spinning.
constexpr auto acceptPause = std::chrono::milliseconds(100);

// Points at runRelay's local io_context; null before runRelay starts.
asio::io_context* context = nullptr;
std::vector<std::unique_ptr<tcp::acceptor>> acceptors;
// The port of the last listener bound, so for --port 0 it is the port the system chose; zero until
// a listener is bound.
int listeningPort = 0;

void raiseFileLimit()
{
    // Every client is a descriptor; thousands of them need more than the usual soft limit.
    rlimit limit{};
    // Only the soft limit is raised, up to the hard limit; when they are already equal nothing is
    // changed.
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
    // Option failures are not checked; the socket is served without them.
    socket.set_option(tcp::no_delay(true), error);
    socket.set_option(asio::socket_base::keep_alive(true), error);
    auto connection = std::make_shared<Connection>(std::move(socket));
    // A refused newcomer's connection is never started, so nothing is read from it.
    if (participantArrives(connection->participant, remote.address()))
        connection->start();
}

void acceptNext(tcp::acceptor& acceptor)
{
    acceptor.async_accept([&acceptor](const std::error_code& error, tcp::socket socket) {
        // The acceptor was closed, so the loop ends here instead of accepting again.
        if (error == asio::error::operation_aborted)
            return;
        if (error) {
            logError("cannot accept a connection: %s", error.message().c_str());
            // The handler's copy of the shared_ptr keeps the timer alive until it fires, and then
            // the loop resumes.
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
    // Without v6-only, the IPv6 socket could also claim the IPv4 port that is already bound.
    if (onlyIpv6)
        acceptor->set_option(asio::ip::v6_only(true), error);
    acceptor->set_option(asio::socket_base::reuse_address(true), error);
    acceptor->bind(endpoint, error);
    if (!error)
        acceptor->listen(asio::socket_base::max_listen_connections, error);
    if (error)
        return false;
    // local_endpoint gives the port actually bound, which is what resolves a requested port 0.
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

void sweepEverySecond(asio::steady_timer& timer)
{
    timer.expires_after(std::chrono::seconds(1));
    timer.async_wait([&timer](const std::error_code& error) {
        if (error)
            return;
        sweepRelay();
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
    // Before any listener is bound, this falls back to the configured port.
    return listeningPort ? listeningPort : relayOptions.port;
}

int runRelay()
{
    // A concurrency hint of 1 matches the single thread that calls run.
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
    // The acceptors are destroyed while the io_context they were built on still exists.
    acceptors.clear();
    resetRelay();
    return 0;
}
