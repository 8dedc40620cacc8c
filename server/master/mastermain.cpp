// skymaster: command line, start-up and a clean stop on SIGINT or SIGTERM.
#include "server/master/master.h"
#include "common/optiontable.h"

#include <atomic>
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

constexpr int defaultPort = 8000;
constexpr int maxExpirySeconds = 86400;

struct Options {
    int port = defaultPort;
    std::string bindAddress = "0.0.0.0";
    std::string serversFile;
    int expirySeconds = defaultExpirySeconds;
};

Options options;
const CommandOption optionRows[] = {
    {"--port", "N", "TCP port to listen on (default 8000; 0: any free port)", nullptr, &options.port, 0, 65535},
    {"--bind", "ADDRESS", "address to listen on (default 0.0.0.0)", nullptr, nullptr, 0, 0, &options.bindAddress},
    {"--servers", "FILE", "fixed entries, always listed first; one a line,\n"
     "\"host:port name of the server\" ('#' starts a comment)",
     nullptr, nullptr, 0, 0, &options.serversFile},
    {"--expire-seconds", "N", "drop a relay that has not announced itself again within\nN seconds (default 90)",
     nullptr, &options.expirySeconds, 1, maxExpirySeconds},
    {"--help", nullptr, "show this help and exit"},
};

const OptionTable optionTable = {
    "skymaster",
    "Usage: skymaster [OPTIONS]\n"
    "The master server: answers skylobby's \"Find Games!\" with the list of relays.\n"
    "\n",
    optionRows,
    "\n"
    "Lobbies ask GET /servers?version=V; relays announce themselves with POST /announce\n"
    "(fields name, host, port, users, games).\n",
    23,
};

void takeNoAction(int) {}

// The server's threads must never take the stop signals: they are blocked everywhere and
// taken by one thread that stops the server from ordinary code. They get a handler first,
// since a signal ignored from the start (as a shell does for its background jobs) would be
// thrown away before sigwait could see it.
sigset_t stopSignals()
{
    std::signal(SIGINT, takeNoAction);
    std::signal(SIGTERM, takeNoAction);
    sigset_t signals;
    sigemptyset(&signals);
    sigaddset(&signals, SIGINT);
    sigaddset(&signals, SIGTERM);
    return signals;
}

}

int main(int argc, char** argv)
{
    if (const int status = readCommandLine(optionTable, argc, argv); status >= 0)
        return status;
    if (!options.serversFile.empty()) {
        std::string error;
        if (!loadFixedServers(options.serversFile, error)) {
            std::fprintf(stderr, "skymaster: %s\n", error.c_str());
            return 2;
        }
    }
    setExpirySeconds(options.expirySeconds);

    // A client that hangs up while it is answered must not end the server.
    std::signal(SIGPIPE, SIG_IGN);
    const sigset_t signals = stopSignals();
    pthread_sigmask(SIG_BLOCK, &signals, nullptr);

    httplib::Server server;
    setUpMasterServer(server);
    int port = options.port;
    const bool bound = port == 0 ? (port = server.bind_to_any_port(options.bindAddress)) > 0
                                 : server.bind_to_port(options.bindAddress, port);
    if (!bound) {
        std::fprintf(stderr, "skymaster: cannot listen on %s port %d\n",
                     options.bindAddress.c_str(), options.port);
        return 1;
    }
    std::fprintf(stderr, "skymaster: listening on port %d\n", port);

    std::atomic<bool> listenEnded = false;
    std::atomic<bool> signalled = false;
    std::thread signalWatcher([&] {
        int signal = 0;
        sigwait(&signals, &signal);
        signalled = true;
        // A signal may come before the accept loop runs, when a stop would be lost.
        while (!listenEnded) {
            server.stop();
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    });
    const bool served = server.listen_after_bind();
    listenEnded = true;
    if (!signalled)
        pthread_kill(signalWatcher.native_handle(), SIGTERM);  // wakes the waiting watcher
    signalWatcher.join();
    if (!served) {
        std::fprintf(stderr, "skymaster: the server stopped on an error\n");
        return 1;
    }
    std::fprintf(stderr, "skymaster: stopped\n");
    return 0;
}
