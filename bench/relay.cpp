// bench_relay: load for a running skyrelay. G games of C game clients each join, gather,
// are assembled, and then every client sends commands at a fixed rate; each command
// carries its send time, and every receiving client measures how long it took to come
// back. A few threads, each with its own epoll set and share of the games, so one process
// drives thousands of connections without its own work queuing up in what it measures.
#include <algorithm>
#include <atomic>
#include <arpa/inet.h>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <queue>
#include <memory>
#include <random>
#include <string>
#include <sys/epoll.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

const char* const usageText =
    "Usage: bench_relay [options]\n"
    "Drives a skyrelay with G games of C game clients, each sending commands at a rate,\n"
    "and reports delivered messages per second and the delivery latency.\n"
    "\n"
    "  --host HOST      the relay's address (default 127.0.0.1)\n"
    "  --port N         the relay's port (default 8001); a relay of your own needs\n"
    "                   --max-per-address, --connections-per-second and\n"
    "                   --command-rate above the load\n"
    "  --spawn          start the skyrelay of this build on a free port, and report its\n"
    "                   peak memory and processor time\n"
    "  --games G        games (default 50)\n"
    "  --clients C      game clients in each game, 2 to 10 (default 10)\n"
    "  --rate N         commands a second from each client (default 1)\n"
    "  --seconds S      how long to send (default 10)\n"
    "  --threads N      threads driving the clients, each with a share of the games\n"
    "                   (default 2), so the load program's own work does not become the\n"
    "                   latency it reports\n";

// Defaults for a run; parseOptions overwrites them from the command line, and spawnRelay
// overwrites port and host before any worker thread starts, so the workers only read them.
struct Options {
    std::string host = "127.0.0.1";
    int port = 8001;
    bool spawn = false;
    int games = 50;
    int clients = 10;
    double rate = 1;
    double seconds = 10;
    int threads = 2;
};

// One game client's connection state, owned by a single Worker and touched only by that worker's
// thread.
struct Client {
    int socket = -1;
    // Set in serviceEvents once the non-blocking connect is seen to finish; until then nothing is
    // sent on the socket.
    bool connected = false;
    // Set after end of stream or a send or receive error; a lost client is skipped for every later
    // event and scheduled send.
    bool lost = false;
    // Bytes of a message whose terminating zero has not arrived yet; readFrom joins them with the
    // next read.
    std::string partial;
    // Zero-terminated messages queued in order and not yet accepted by the socket; flush drains
    // them from the front.
    std::string unsent;
};

Options options;
// Nonzero only after spawnRelay; fail, statusField, relayCpuSeconds and main all check it before
// touching the relay process.
pid_t relayPid = 0;

[[noreturn]] void fail(const std::string& message)
{
    std::fprintf(stderr, "bench_relay: %s\n", message.c_str());
    // A spawned relay is killed so a failed run leaves no relay behind.
    if (relayPid > 0)
        ::kill(relayPid, SIGKILL);
    // Other threads may still be running: leave without running destructors under them.
    std::_Exit(1);
}

// Send times travel inside the BEN messages and are compared with this same clock in this same
// process, so the steady clock's unspecified epoch does not matter.
long long nowNs()
{
    return std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now().time_since_epoch()).count();
}

// Returns false on an unknown option, a missing value, or a number that does not parse or is out
// of range; main then prints the usage.
bool parseOptions(int argc, char** argv)
{
    for (int i = 1; i < argc; ++i) {
        const std::string option = argv[i];
        if (option == "--help") {
            std::fputs(usageText, stdout);
            std::exit(0);
        }
        if (option == "--spawn") {
            options.spawn = true;
            continue;
        }
        // Every option other than --help and --spawn takes a value, so one at the end with nothing
        // after it is rejected.
        if (i + 1 >= argc)
            return false;
        const char* value = argv[++i];
        char* end = nullptr;
        const double number = std::strtod(value, &end);
        // The value counts as a number only if it is not empty and strtod used all of it: "80x"
        // fails, and "2.5" passes and becomes 2 where an integer is wanted.
        const bool numeric = *value && !*end;
        if (option == "--host")
            options.host = value;
        else if (option == "--port" && numeric && number >= 1 && number <= 65535)
            options.port = static_cast<int>(number);
        else if (option == "--games" && numeric && number >= 1 && number <= 100000)
            options.games = static_cast<int>(number);
        else if (option == "--clients" && numeric && number >= 2 && number <= 10)
            options.clients = static_cast<int>(number);
        else if (option == "--rate" && numeric && number > 0 && number <= 1000)
            options.rate = number;
        else if (option == "--seconds" && numeric && number > 0 && number <= 3600)
            options.seconds = number;
        else if (option == "--threads" && numeric && number >= 1 && number <= 64)
            options.threads = static_cast<int>(number);
        else
            return false;
    }
    return true;
}

// Starts the relay with port 0 and its limits raised, learns its port from the first line it
// writes to standard error, and forwards anything it writes later.
void spawnRelay()
{
#ifdef SKYRELAY_EXE
    int errors[2];
    if (::pipe(errors) != 0)
        fail("no pipe");
    relayPid = ::fork();
    // The child sends its standard error into the pipe; both original pipe ends are closed so the
    // parent sees end of file when the relay exits.
    if (relayPid == 0) {
        ::dup2(errors[1], 2);
        ::close(errors[0]);
        ::close(errors[1]);
        ::execl(SKYRELAY_EXE, SKYRELAY_EXE, "--port", "0", "--quiet", "--max-connections", "1000000",
                "--max-per-address", "1000000", "--connections-per-second", "1000000",
                "--max-games", "100000", "--command-rate", "1000000", static_cast<char*>(nullptr));
        // If exec fails, this exit closes the child's end of the pipe, so the parent's read below
        // returns 0 and the run fails with "the relay did not start".
        std::_Exit(127);
    }
    ::close(errors[1]);
    std::string text;
    char area[256];
    // Reads until at least one whole line has come; a read may bring more than one line, and the
    // search below looks through all of it.
    while (text.find('\n') == std::string::npos) {
        const ssize_t got = ::read(errors[0], area, sizeof area);
        if (got <= 0)
            fail("the relay did not start");
        text.append(area, static_cast<size_t>(got));
    }
    const size_t at = text.find("listening on port ");
    if (at == std::string::npos)
        fail("the relay said: " + text);
    // The number starts 18 characters after the match, the length of "listening on port ".
    options.port = std::atoi(text.c_str() + at + 18);
    // A spawned relay is always local, whatever --host said.
    options.host = "127.0.0.1";
    // Whatever the relay logs later (errors only) goes on to our standard error.
    if (::fork() == 0) {
        while (true) {
            const ssize_t got = ::read(errors[0], area, sizeof area);
            if (got <= 0)
                std::_Exit(0);
            if (::write(2, area, static_cast<size_t>(got)) < 0)
                std::_Exit(0);
        }
    }
    ::close(errors[0]);
#else
    fail("this build has no skyrelay to spawn");
#endif
}

// Resolves the host once, to the first IPv4 address found, with the port from the options; main
// passes the result to every worker.
sockaddr_in relayAddress()
{
    addrinfo hints{};
    hints.ai_family = AF_INET;
    hints.ai_socktype = SOCK_STREAM;
    addrinfo* found = nullptr;
    if (::getaddrinfo(options.host.c_str(), nullptr, &hints, &found) != 0 || !found)
        fail("cannot resolve " + options.host);
    sockaddr_in address = *reinterpret_cast<sockaddr_in*>(found->ai_addr);
    ::freeaddrinfo(found);
    address.sin_port = htons(static_cast<uint16_t>(options.port));
    return address;
}

// One thread's share of the games: its own clients, epoll set, schedule and figures, so the
// load program's own work never queues one client's messages behind another thread's.
class Worker {
public:
    // Holds gameCount times options.clients clients; client index i belongs to game firstGame + i
    // / options.clients, so with 10 clients index 23 is in game firstGame + 2.
    Worker(int firstGame, int gameCount) : firstGame(firstGame), clients(static_cast<size_t>(gameCount * options.clients))
    {
        epollHandle = ::epoll_create1(0);
        if (epollHandle < 0)
            fail(std::string("no epoll: ") + std::strerror(errno));
    }

    // Connects every client with a bounded number in progress, so the relay's backlog never
    // overflows, and waits until each one's game is assembled.
    void gather(const sockaddr_in& address)
    {
        const int total = static_cast<int>(clients.size());
        const auto joinStart = Clock::now();
        int started = 0;
        while (assembledCount < total) {
            int connecting = 0;
            // Counts the clients whose connect is still in progress, so at most 100 connects are
            // outstanding at any moment.
            for (int i = 0; i < started; ++i)
                connecting += !clients[i].connected ? 1 : 0;
            while (started < total && connecting < 100) {
                startConnecting(started++, address);
                ++connecting;
            }
            serviceEvents(10);
            // Gathering cannot go on without every client, so a single lost connection ends the
            // whole run.
            if (lostCount > 0)
                fail("the relay closed connections while players gathered");
            if (Clock::now() - joinStart > std::chrono::seconds(120))
                fail("only " + std::to_string(assembledCount) + " of " + std::to_string(total)
                     + " clients were assembled");
        }
    }

    // Each client sends on its own schedule, offset at random so they do not fire at once;
    // then the last commands are given two seconds to arrive.
    void sendUntil(Clock::time_point sendStart, Clock::time_point sendEnd)
    {
        using Due = std::pair<Clock::time_point, int>;
        // A min-heap of (due time, client index): the top is always the next client due to send.
        std::priority_queue<Due, std::vector<Due>, std::greater<>> schedule;
        // One client's interval between commands: rate 1 gives one second, rate 4 gives 250 ms.
        const auto period = std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(1.0 / options.rate));
        // Seeded from the worker's first game, so each worker gets the same offsets from run to
        // run.
        std::mt19937 random(12345u + static_cast<unsigned>(firstGame));
        const int total = static_cast<int>(clients.size());
        for (int i = 0; i < total; ++i)
            schedule.push({sendStart + Clock::duration(static_cast<Clock::rep>(random() % static_cast<unsigned>(period.count()))), i});
        // Each command is expected to come back to every client of its game, so this reserves for
        // rate × seconds × clients sending × clients per game, plus 10%; with 250 clients, rate 1
        // and 10 s that is 27500.
        latenciesNs.reserve(static_cast<size_t>(options.rate * options.seconds * total * options.clients * 1.1));
        // Latencies are recorded from here on, including deliveries during the drain below.
        measuring = true;
        while (Clock::now() < sendEnd) {
            const auto now = Clock::now();
            // Sends every entry that is due, oldest first.
            while (!schedule.empty() && schedule.top().first <= now) {
                const int index = schedule.top().second;
                schedule.pop();
                if (!clients[index].lost) {
                    send(index, "BEN" + std::to_string(index) + " " + std::to_string(nowNs()));
                    ++sentCount;
                }
                // The next send is timed from now rather than from the due time, so a late send
                // delays that client's later sends instead of bursting to catch up.
                schedule.push({now + period, index});
            }
            // Sends go out in ticks of a millisecond at most, so the load program sleeps
            // between them instead of spinning on the processor the relay needs.
            const auto untilNext = schedule.top().first - Clock::now();
            // The wait is rounded down to whole milliseconds but is never less than 1, so 2.6 ms
            // becomes 2 and a send already due still lets epoll run for a millisecond.
            serviceEvents(static_cast<int>(std::max<long long>(
                1, std::chrono::duration_cast<std::chrono::milliseconds>(untilNext).count())));
        }
        // Kept apart so main's rate per second counts only deliveries made within the sending
        // window.
        deliveredWhileSending = deliveredCount;
        const auto drainEnd = Clock::now() + std::chrono::seconds(2);
        // Stops early once every expected delivery has come: each sent command times the clients
        // in a game.
        while (Clock::now() < drainEnd && deliveredCount < sentCount * options.clients)
            serviceEvents(10);
    }

    // Public figures written only by this worker's thread and read by main after the threads are
    // joined.
    long long sentCount = 0;
    long long deliveredCount = 0;
    long long deliveredWhileSending = 0;
    int lostCount = 0;
    std::vector<uint32_t> latenciesNs;

private:
    // Write readiness is watched only while a client has unsent bytes, so idle sockets do not wake
    // epoll_wait on every pass.
    void watch(int index, bool wantWrite)
    {
        epoll_event event{};
        event.events = EPOLLIN | (wantWrite ? EPOLLOUT : 0u);
        event.data.u32 = static_cast<uint32_t>(index);
        ::epoll_ctl(epollHandle, EPOLL_CTL_MOD, clients[index].socket, &event);
    }

    // Sends as much of the queue as the socket takes; on EAGAIN the rest waits for a writable
    // event, and any other error marks the client lost.
    void flush(int index)
    {
        Client& client = clients[index];
        while (!client.unsent.empty()) {
            // MSG_NOSIGNAL keeps a closed peer from raising SIGPIPE; main also ignores that
            // signal.
            const ssize_t sent = ::send(client.socket, client.unsent.data(), client.unsent.size(), MSG_NOSIGNAL);
            if (sent < 0) {
                if (errno == EAGAIN || errno == EWOULDBLOCK)
                    return watch(index, true);
                client.lost = true;
                return;
            }
            client.unsent.erase(0, static_cast<size_t>(sent));
        }
        watch(index, false);
    }

    // Each message goes out followed by a zero byte, the separator readFrom splits on.
    void send(int index, const std::string& message)
    {
        clients[index].unsent.append(message);
        clients[index].unsent.push_back('\0');
        // Flushes only if the queue was empty before this message; otherwise older bytes are
        // waiting for a writable event and must leave first. "STA" gives 4 queued bytes, equal to
        // 3 + 1, so it is flushed at once.
        if (clients[index].unsent.size() == message.size() + 1)
            flush(index);
    }

    // Starts a non-blocking connect; it finishes later, when the socket turns writable and
    // serviceEvents checks SO_ERROR.
    void startConnecting(int index, const sockaddr_in& address)
    {
        Client& client = clients[index];
        client.socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK, 0);
        if (client.socket < 0)
            fail(std::string("no socket: ") + std::strerror(errno));
        const int on = 1;
        ::setsockopt(client.socket, IPPROTO_TCP, TCP_NODELAY, &on, sizeof on);
        // A non-blocking connect normally fails with EINPROGRESS; any other error ends the run.
        if (::connect(client.socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) != 0
            && errno != EINPROGRESS)
            fail(std::string("cannot connect: ") + std::strerror(errno));
        epoll_event event{};
        event.events = EPOLLIN | EPOLLOUT;
        // The client's index goes into the event data so serviceEvents can find the client without
        // a lookup table.
        event.data.u32 = static_cast<uint32_t>(index);
        ::epoll_ctl(epollHandle, EPOLL_CTL_ADD, client.socket, &event);
    }

    // Sorts one complete message by its prefix: BEN deliveries are counted and timed, NUP counts
    // an assembled client, KIL is reported, and the game-size message may trigger a start.
    void handleMessage(int index, const char* text, size_t length)
    {
        if (length > 3 && std::memcmp(text, "BEN", 3) == 0) {
            ++deliveredCount;
            if (measuring) {
                // The send time follows the first blank, as written by sendUntil: "BEN23
                // <nanoseconds>".
                const char* blank = static_cast<const char*>(std::memchr(text, ' ', length));
                if (blank) {
                    const long long sentAt = std::atoll(blank + 1);
                    const long long took = nowNs() - sentAt;
                    // Stored in 32 bits of nanoseconds, so latencies are capped at UINT32_MAX,
                    // about 4.29 seconds.
                    latenciesNs.push_back(static_cast<uint32_t>(std::min<long long>(took, UINT32_MAX)));
                }
            }
        } else if (length > 2 && std::memcmp(text, "TT", 2) == 0 && options.clients < 10
                   && std::atoi(std::string(text + 2, length - 2).c_str()) == options.clients) {
            // A game smaller than the relay's default of ten starts when its creator (the
            // first to join) says so. Everyone asks; the relay heeds only the creator, and an
            // extra "STA" passed on after the start is ignored like any other message.
            send(index, "STA");
        } else if (length > 3 && std::memcmp(text, "NUP", 3) == 0) {
            // gather waits until this count reaches the worker's number of clients.
            ++assembledCount;
        } else if (length > 3 && std::memcmp(text, "KIL", 3) == 0) {
            std::fprintf(stderr, "bench_relay: client %d saw %.*s\n", index, static_cast<int>(length), text);
        }
    }

    // Drains the socket and splits what arrives on zero bytes. For example, "BEN1 5\0NU" handles
    // "BEN1 5" and keeps "NU"; a later "P\0" completes "NUP".
    void readFrom(int index)
    {
        Client& client = clients[index];
        char area[16384];
        for (;;) {
            const ssize_t got = ::recv(client.socket, area, sizeof area, MSG_DONTWAIT);
            // Zero bytes means the relay closed the connection; any error other than EAGAIN means
            // the same for this client.
            if (got == 0 || (got < 0 && errno != EAGAIN && errno != EWOULDBLOCK)) {
                client.lost = true;
                return;
            }
            if (got < 0)
                return;
            size_t start = 0;
            const size_t count = static_cast<size_t>(got);
            while (start < count) {
                const char* zero = static_cast<const char*>(std::memchr(area + start, '\0', count - start));
                if (!zero) {
                    client.partial.append(area + start, count - start);
                    break;
                }
                const size_t length = static_cast<size_t>(zero - (area + start));
                // The common case handles the message straight from the buffer, without copying it
                // into partial.
                if (client.partial.empty()) {
                    handleMessage(index, area + start, length);
                } else {
                    client.partial.append(area + start, length);
                    handleMessage(index, client.partial.data(), client.partial.size());
                    client.partial.clear();
                }
                start += length + 1;
            }
            // A read that filled the whole buffer may have left more waiting, so reading
            // continues; a shorter read means the socket is drained.
            if (count < sizeof area)
                return;
        }
    }

    // Waits up to timeoutMs for at most 512 events and handles each one: finishing connects,
    // reading, flushing, and dropping lost clients.
    void serviceEvents(int timeoutMs)
    {
        epoll_event events[512];
        const int ready = ::epoll_wait(epollHandle, events, 512, timeoutMs);
        for (int i = 0; i < ready; ++i) {
            const int index = static_cast<int>(events[i].data.u32);
            Client& client = clients[index];
            if (client.lost)
                continue;
            // On an unconnected client, the first writable, error or hang-up event means the
            // connect has finished; SO_ERROR tells whether it worked.
            if (!client.connected && (events[i].events & (EPOLLOUT | EPOLLERR | EPOLLHUP))) {
                int error = 0;
                socklen_t length = sizeof error;
                ::getsockopt(client.socket, SOL_SOCKET, SO_ERROR, &error, &length);
                if (error)
                    fail(std::string("cannot connect: ") + std::strerror(error));
                client.connected = true;
                const int game = firstGame + index / options.clients;
                send(index, "PNA b" + std::to_string(index));
                // The game name includes this process's id and the game number, so two bench runs
                // on one relay do not join each other's games.
                send(index, "GNUbench" + std::to_string(::getpid()) + "x" + std::to_string(game));
                send(index, "PNU0");
                continue;
            }
            if (events[i].events & EPOLLIN)
                readFrom(index);
            if ((events[i].events & EPOLLOUT) && !client.lost)
                flush(index);
            // A lost client is counted and removed from the epoll set so it raises no more events.
            if (client.lost) {
                ++lostCount;
                ::epoll_ctl(epollHandle, EPOLL_CTL_DEL, client.socket, nullptr);
            }
        }
    }

    int firstGame;
    std::vector<Client> clients;
    int epollHandle = -1;
    int assembledCount = 0;
    bool measuring = false;
};

// Sets the open-file limit to its hard maximum so thousands of sockets fit in one process; a
// failure is ignored.
void raiseFileLimit()
{
    rlimit limit{};
    if (::getrlimit(RLIMIT_NOFILE, &limit) == 0) {
        limit.rlim_cur = limit.rlim_max;
        ::setrlimit(RLIMIT_NOFILE, &limit);
    }
}

// Returns the trimmed value of one /proc status line of the relay, such as "12345 kB" for
// "VmHWM:", or "-" when there is no spawned relay or the file cannot be read.
std::string statusField(const char* field)
{
    if (relayPid <= 0)
        return "-";
    FILE* status = std::fopen(("/proc/" + std::to_string(relayPid) + "/status").c_str(), "r");
    if (!status)
        return "-";
    char line[256];
    std::string value = "-";
    while (std::fgets(line, sizeof line, status))
        if (std::strncmp(line, field, std::strlen(field)) == 0) {
            value = line + std::strlen(field);
            value.erase(0, value.find_first_not_of(" \t"));
            value.erase(value.find_last_not_of(" \n") + 1);
        }
    std::fclose(status);
    return value;
}

double relayCpuSeconds()
{
    if (relayPid <= 0)
        return 0;
    FILE* stat = std::fopen(("/proc/" + std::to_string(relayPid) + "/stat").c_str(), "r");
    if (!stat)
        return 0;
    char text[1024] = {};
    const size_t got = std::fread(text, 1, sizeof text - 1, stat);
    std::fclose(stat);
    text[got] = '\0';
    // The fields after the program name (in parentheses): utime and stime are 14th and 15th.
    const char* after = std::strrchr(text, ')');
    unsigned long long userTicks = 0;
    unsigned long long systemTicks = 0;
    if (!after
        || std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %llu %llu", &userTicks, &systemTicks) != 2)
        return 0;
    // Clock ticks are turned into seconds with the system's ticks per second.
    return static_cast<double>(userTicks + systemTicks) / static_cast<double>(::sysconf(_SC_CLK_TCK));
}

// A thread that only sleeps a millisecond at a time shows how long the machine itself holds
// programs back: on a shared virtual machine whole-machine pauses of tens of milliseconds
// land in the latency tail of any program, the relay's included.
struct StallWatch {
    std::atomic<bool> running{true};
    long long longestMs = 0;
    int overFiveMs = 0;
    // Declared after running, so running is already true when the thread starts; longestMs and
    // overFiveMs are read only after stop has joined it.
    std::thread thread{[this] {
        auto last = Clock::now();
        while (running.load()) {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            const auto now = Clock::now();
            // Time beyond the 1 ms asked for: a wake-up after 7 ms counts as 6 ms and adds to
            // overFiveMs.
            const long long overslept = std::chrono::duration_cast<std::chrono::milliseconds>(now - last).count() - 1;
            longestMs = std::max(longestMs, overslept);
            overFiveMs += overslept > 5 ? 1 : 0;
            last = now;
        }
    }};
    void stop()
    {
        running.store(false);
        thread.join();
    }
};

// Uses nth_element, which reorders the vector in part; each call still finds the right element.
// For 1000 values, 0.99 picks index 990, and 1.0 gives 1000, which is clamped to 999, the maximum.
double percentileUs(std::vector<uint32_t>& latenciesNs, double fraction)
{
    if (latenciesNs.empty())
        return 0;
    const size_t at = std::min(latenciesNs.size() - 1, static_cast<size_t>(fraction * static_cast<double>(latenciesNs.size())));
    std::nth_element(latenciesNs.begin(), latenciesNs.begin() + static_cast<long>(at), latenciesNs.end());
    return latenciesNs[at] / 1000.0;
}

}

int main(int argc, char** argv)
{
    if (!parseOptions(argc, argv)) {
        std::fprintf(stderr, "bench_relay: bad options\n%s", usageText);
        return 2;
    }
    // A peer that closes while data is being sent would otherwise kill the process with SIGPIPE.
    std::signal(SIGPIPE, SIG_IGN);
    raiseFileLimit();
    if (options.spawn)
        spawnRelay();
    const sockaddr_in address = relayAddress();

    // Whole games to each thread, so every game's messages are counted by one thread.
    std::vector<std::unique_ptr<Worker>> workers;
    // No more threads than games, so every worker has at least one game.
    const int threadCount = std::min(options.threads, options.games);
    for (int t = 0, firstGame = 0; t < threadCount; ++t) {
        // Games are split as evenly as possible, with the earlier threads taking the remainder: 50
        // games on 3 threads gives 17, 17 and 16, starting at games 0, 17 and 34.
        const int games = options.games / threadCount + (t < options.games % threadCount ? 1 : 0);
        workers.push_back(std::make_unique<Worker>(firstGame, games));
        firstGame += games;
    }
    // Runs work on every worker, each on its own thread, and returns only when all of them are
    // done; work is captured by reference and outlives every thread.
    const auto runAll = [&](auto work) {
        std::vector<std::thread> threads;
        for (auto& worker : workers)
            threads.emplace_back([&worker, &work] { work(*worker); });
        for (std::thread& thread : threads)
            thread.join();
    };

    const auto joinStart = Clock::now();
    runAll([&](Worker& worker) { worker.gather(address); });
    const double joinSeconds = std::chrono::duration<double>(Clock::now() - joinStart).count();

    // Starts 10 ms ahead so all threads are running before the first send falls due, and every
    // worker shares the same window.
    const auto sendStart = Clock::now() + std::chrono::milliseconds(10);
    const auto sendEnd = sendStart + std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(options.seconds));
    StallWatch stalls;
    const double cpuBefore = relayCpuSeconds();
    runAll([&](Worker& worker) { worker.sendUntil(sendStart, sendEnd); });
    // The nominal sending window; the drain of up to two seconds after it is left out.
    const double sendSeconds = std::chrono::duration<double>(sendEnd - sendStart).count();
    const double cpuAfter = relayCpuSeconds();
    stalls.stop();

    long long sentCount = 0;
    long long deliveredCount = 0;
    long long deliveredWhileSending = 0;
    int lostCount = 0;
    std::vector<uint32_t> latenciesNs;
    for (auto& worker : workers) {
        sentCount += worker->sentCount;
        deliveredCount += worker->deliveredCount;
        deliveredWhileSending += worker->deliveredWhileSending;
        lostCount += worker->lostCount;
        latenciesNs.insert(latenciesNs.end(), worker->latenciesNs.begin(), worker->latenciesNs.end());
    }
    std::printf("relay %s:%d, %d games of %d clients, %.1f commands a second each, %.1f s, %d threads\n",
                options.host.c_str(), options.port, options.games, options.clients, options.rate, sendSeconds,
                threadCount);
    std::printf("  gathered and assembled in %.2f s\n", joinSeconds);
    // The rate per second uses only deliveries within the window; "of" is the number expected,
    // each command times the clients per game.
    std::printf("  sent %lld commands, delivered %lld of %lld (%.0f a second), %d connections lost\n", sentCount,
                deliveredCount, sentCount * options.clients, static_cast<double>(deliveredWhileSending) / sendSeconds,
                lostCount);
    std::printf("  latency: p50 %.0f us, p99 %.0f us, p99.9 %.0f us, max %.0f us\n", percentileUs(latenciesNs, 0.5),
                percentileUs(latenciesNs, 0.99), percentileUs(latenciesNs, 0.999), percentileUs(latenciesNs, 1.0));
    std::printf("  machine: a sleeping thread was held back %d times by more than 5 ms, at most %lld ms\n",
                stalls.overFiveMs, stalls.longestMs);
    if (relayPid > 0) {
        std::printf("  relay: peak memory %s, processor %.0f%% of one core while sending\n",
                    statusField("VmHWM:").c_str(), 100.0 * (cpuAfter - cpuBefore) / sendSeconds);
        ::kill(relayPid, SIGTERM);
        int status = 0;
        ::waitpid(relayPid, &status, 0);
    }
    // A run with any lost connection exits with status 1.
    return lostCount == 0 ? 0 : 1;
}
