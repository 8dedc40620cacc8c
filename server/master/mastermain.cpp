// skymaster: command line, start-up and a clean stop on SIGINT or SIGTERM.
#include "server/master/master.h"

#include <atomic>
#include <charconv>
#include <csignal>
#include <cstdio>
#include <httplib.h>
#include <pthread.h>
#include <string>
#include <thread>

namespace {

constexpr int defaultPort = 8000;
constexpr int maxExpirySeconds = 86400;

const char usageText[] =
    "Usage: skymaster [OPTIONS]\n"
    "The master server: answers skylobby's \"Find Games!\" with the list of relays.\n"
    "\n"
    "  --port N             TCP port to listen on (default 8000; 0: any free port)\n"
    "  --bind ADDRESS       address to listen on (default 0.0.0.0)\n"
    "  --servers FILE       fixed entries, always listed first; one a line,\n"
    "                       \"host:port name of the server\" ('#' starts a comment)\n"
    "  --expire-seconds N   drop a relay that has not announced itself again within\n"
    "                       N seconds (default 90)\n"
    "  --help               show this help and exit\n"
    "\n"
    "Lobbies ask GET /servers?version=V; relays announce themselves with POST /announce\n"
    "(fields name, host, port, users, games).\n";

struct Options {
    int port = defaultPort;
    std::string bindAddress = "0.0.0.0";
    std::string serversFile;
    int expirySeconds = defaultExpirySeconds;
};

int usageError(const std::string& message)
{
    std::fprintf(stderr, "skymaster: %s\n%s", message.c_str(), usageText);
    return 2;
}

bool parseNumber(const std::string& text, int low, int high, int& number)
{
    const auto [end, problem] = std::from_chars(text.data(), text.data() + text.size(), number);
    return !text.empty() && problem == std::errc() && end == text.data() + text.size() &&
           number >= low && number <= high;
}

// 0 to go on, otherwise the exit status.
int parseOptions(int argc, char** argv, Options& options)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::fputs(usageText, stdout);
            return -1;
        }
        if (option != "--port" && option != "--bind" && option != "--servers" &&
            option != "--expire-seconds")
            return usageError("unknown option " + option);
        if (i + 1 == argc)
            return usageError(option + " needs a value");
        const std::string value = argv[++i];
        if (option == "--port" && !parseNumber(value, 0, 65535, options.port))
            return usageError("--port: expected a number from 0 to 65535");
        if (option == "--expire-seconds" &&
            !parseNumber(value, 1, maxExpirySeconds, options.expirySeconds))
            return usageError("--expire-seconds: expected a number from 1 to " +
                              std::to_string(maxExpirySeconds));
        if (option == "--bind")
            options.bindAddress = value;
        if (option == "--servers")
            options.serversFile = value;
    }
    return 0;
}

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
    Options options;
    if (const int status = parseOptions(argc, argv, options))
        return status < 0 ? 0 : status;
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
