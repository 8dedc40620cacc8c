// The master's HTTP side in this process: each input is the raw bytes one client sends on one
// connection (a request for the list, an announcement, several of them, or garbage), served by
// the same handlers and limits skymaster sets up, with the answer read to its end.
#include "fuzz/fuzzloopback.h"
#include "server/master/master.h"

#include <httplib.h>

#include <csignal>
#include <cstdlib>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace {

httplib::Server* server = nullptr;
int port = 0;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    std::signal(SIGPIPE, SIG_IGN);
    server = new httplib::Server;
    setUpMasterServer(*server);
    port = server->bind_to_any_port("127.0.0.1");
    if (port <= 0)
        std::abort();
    std::thread([] { server->listen_after_bind(); }).detach();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int client = connectToLoopback(port);
    send(client, data, size, MSG_NOSIGNAL);
    // The request is all there is: the server sees its end instead of waiting out its timeout.
    shutdown(client, SHUT_WR);
    char answer[65536];
    while (recv(client, answer, sizeof answer, 0) > 0) {
    }
    close(client);
    resetMasterList();
    return 0;
}
