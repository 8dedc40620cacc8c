// Watching a match that is already running: a late instance is sent the match's log and
// catches up with it at full speed, without drawing. Goal: a match of 100 shots in under 2
// seconds. Once, a real match of three computer players is played through a local skyrelay
// while a watcher's connection keeps everything the relay sends of it; each iteration then
// serves that log, as the relay would, to a fresh `sb` that watches, and takes the time of its
// catch-up from what it says. The log's bytes are what the relay keeps of such a match.
#include <benchmark/benchmark.h>

#include "net/netconnection.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

#if defined(SKYRELAY_EXE) && defined(SB_EXE)

using Clock = std::chrono::steady_clock;

const std::string scratch = "/tmp/bench_catchup_" + std::to_string(getpid());

void pause(int ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

std::string fileText(const std::string& path)
{
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// A program with its standard output and error in files of the scratch folder.
pid_t spawnProgram(const char* program, const std::vector<std::string>& args, const std::string& name)
{
    std::vector<char*> argv{const_cast<char*>(program)};
    for (const std::string& arg : args)
        argv.push_back(const_cast<char*>(arg.c_str()));
    argv.push_back(nullptr);
    const std::string out = scratch + "/" + name + ".out";
    const std::string err = scratch + "/" + name + ".err";
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    pid_t child = -1;
    const int spawned = posix_spawn(&child, program, &actions, nullptr, argv.data(), environ);
    posix_spawn_file_actions_destroy(&actions);
    return spawned == 0 ? child : -1;
}

void stopProgram(pid_t child, int signal)
{
    if (child <= 0)
        return;
    kill(child, signal);
    waitpid(child, nullptr, 0);
}

// Waits for a line of the program's standard error that begins with start; empty when none came.
std::string waitForErrorLine(const std::string& name, const std::string& start, int timeoutMs)
{
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    while (Clock::now() < deadline) {
        std::istringstream lines(fileText(scratch + "/" + name + ".err"));
        std::string line;
        while (std::getline(lines, line))
            if (line.rfind(start, 0) == 0)
                return line;
        pause(5);
    }
    return {};
}

std::vector<std::string> gameOptions(int port, const std::string& player)
{
    return {"-ip127.0.0.1", "-po" + std::to_string(port), "-cwYes", "-gnBenchWatch", "-pn" + player,
            "-wfdefault.wep", "-fs0", "-mu0", "-so0"};
}

// The log of a real match as a watcher reads it, and how many shots it holds.
struct MatchLogCopy {
    std::vector<std::string> messages;
    int shots = 0;
    size_t bytes = 0;   // as the relay keeps it: each message and its terminator
};

// A watcher's connection from the match's set-up until its first player leaves: the log the
// relay would send a watcher who came at that moment.
bool watchWholeMatch(int port, MatchLogCopy* log)
{
    for (int tries = 0; tries < 600; ++tries) {
        NetConnection watcher;
        if (watcher.open(port, "127.0.0.1") != 1 || watcher.connect("127.0.0.1") != 1)
            return false;
        for (const char* hello : {"PNA bench", "MRK", "WATBenchWatch"})
            watcher.send(hello);
        for (;;) {
            const int result = watcher.receive();
            if (result < 0)
                break;
            if (result == 0) {
                pause(1);
                continue;
            }
            const std::string message = watcher.lastMessage();
            if (message.rfind("WNO", 0) == 0)
                break;
            if (message.rfind("KIL", 0) == 0)
                return !log->messages.empty();
            if (message == "MRK" || message.rfind("WLG", 0) == 0 || message.rfind("WCN", 0) == 0 ||
                message.rfind("SPC", 0) == 0)
                continue;
            log->messages.push_back(message);
            log->bytes += message.size() + 1;
            int shot = 0;
            if (std::sscanf(message.c_str(), "@%*1dSYN%d", &shot) == 1)
                log->shots = std::max(log->shots, shot);
        }
        pause(100);
    }
    return false;
}

// Plays one match of three computer players of six rounds through a local relay, and keeps
// its log.
bool playMatchForItsLog(MatchLogCopy* log)
{
    std::error_code error;
    if (!std::filesystem::create_directories(scratch, error))
        return false;
    const pid_t relay = spawnProgram(SKYRELAY_EXE, {"--port", "0", "--command-rate", "1000000"}, "relay");
    int port = 0;
    std::sscanf(waitForErrorLine("relay", "skyrelay: listening on port", 10000).c_str(),
                "skyrelay: listening on port %d", &port);
    bool played = false;
    NetConnection lobby;
    std::vector<pid_t> players;
    if (port > 0 && lobby.open(port, "127.0.0.1") == 1 && lobby.connect("127.0.0.1") == 1) {
        lobby.send("PNA bench");
        lobby.send("MODCHAT");
        std::string number;
        std::string key;
        for (int polls = 0; polls < 5000 && (number.empty() || key.empty()); ++polls) {
            const int result = lobby.receive();
            const std::string message = result > 0 ? lobby.lastMessage() : "";
            if (message.rfind("/PN", 0) == 0)
                number = message.substr(3);
            else if (message.rfind("/UK", 0) == 0)
                key = message.substr(3);
            else if (result <= 0)
                pause(1);
        }
        // Six rounds, full health: a hundred shots or more.
        lobby.send("/NG 127.0.0.1 6 100 3 2000 15 60 1 BenchWatch");
        pause(200);
        const char* names[] = {"Ann", "Bob", "Cid"};
        for (int seat = 0; seat < 3; ++seat) {
            std::vector<std::string> args{"--headless", "--autoplay", "killer"};
            if (seat == 0)
                args.insert(args.end(), {"--start-when", "3", "-pp1", "-uk" + key, "-pi" + number});
            else
                args.push_back("-pi" + std::to_string(100 + seat));
            const std::vector<std::string> options = gameOptions(port, names[seat]);
            args.insert(args.end(), options.begin(), options.end());
            players.push_back(spawnProgram(SB_EXE, args, names[seat]));
            pause(100);
        }
        played = watchWholeMatch(port, log);
    }
    for (const pid_t player : players)
        stopProgram(player, SIGTERM);
    stopProgram(relay, SIGTERM);
    return played && log->shots > 0;
}

const MatchLogCopy& matchLog()
{
    static MatchLogCopy log;
    static const bool played = playMatchForItsLog(&log);
    if (!played)
        log = MatchLogCopy{};
    return log;
}

int listenOnLoopback(int* port)
{
    const int listening = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    if (bind(listening, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 || listen(listening, 1) != 0 ||
        getsockname(listening, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
        close(listening);
        return -1;
    }
    *port = ntohs(address.sin_port);
    return listening;
}

// One watcher served the log as the relay serves it; the catch-up's line, or empty.
std::string catchUpOnce(const MatchLogCopy& log)
{
    int port = 0;
    const int listening = listenOnLoopback(&port);
    if (listening < 0)
        return {};
    std::vector<std::string> args{"--headless"};
    const std::vector<std::string> options = gameOptions(port, "Eve");
    args.insert(args.end(), options.begin(), options.end());
    args.push_back("-wa1");
    const pid_t watcher = spawnProgram(SB_EXE, args, "watcher");
    std::string line;
    pollfd waiting{listening, POLLIN, 0};
    if (watcher > 0 && poll(&waiting, 1, 20000) == 1) {
        const int connection = accept(listening, nullptr, nullptr);
        std::string bytes = std::string("MRK") + '\0' + "WLG" + std::to_string(log.messages.size()) + '\0';
        for (const std::string& message : log.messages)
            bytes += message + '\0';
        for (size_t sent = 0; connection >= 0 && sent < bytes.size();) {
            const ssize_t written = send(connection, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
            if (written <= 0)
                break;
            sent += static_cast<size_t>(written);
        }
        line = waitForErrorLine("watcher", "sb: caught up with the match", 120000);
        if (connection >= 0)
            close(connection);
    }
    stopProgram(watcher, SIGKILL);
    close(listening);
    return line;
}

void BM_CatchUpWithARunningMatch(benchmark::State& state)
{
    const MatchLogCopy& log = matchLog();
    if (log.messages.empty()) {
        state.SkipWithError("no match was played for its log");
        return;
    }
    unsigned frames = 0;
    unsigned wallMs = 0;
    long processorMs = 0;
    for (auto _ : state) {
        const std::string line = catchUpOnce(log);
        if (std::sscanf(line.c_str(), "sb: caught up with the match: %u frames in %u ms (%ld ms", &frames, &wallMs,
                        &processorMs) != 3) {
            state.SkipWithError("the watcher did not catch up");
            return;
        }
        state.SetIterationTime(wallMs / 1000.0);
    }
    state.counters["shots"] = log.shots;
    state.counters["frames"] = frames;
    state.counters["processor_ms"] = static_cast<double>(processorMs);
    state.counters["ms_per_100_shots"] = wallMs * 100.0 / log.shots;
    state.counters["log_messages"] = static_cast<double>(log.messages.size());
    // What the relay keeps of a running match, and so of each of --max-games such matches.
    state.counters["log_bytes"] = static_cast<double>(log.bytes);
    state.counters["log_bytes_per_shot"] = static_cast<double>(log.bytes) / log.shots;
    std::error_code ignored;
    std::filesystem::remove_all(scratch, ignored);
}
BENCHMARK(BM_CatchUpWithARunningMatch)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

#endif

}

BENCHMARK_MAIN();
