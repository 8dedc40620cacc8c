// The relay's rooms in this process, with participants as several clients at once: lobby users
// who log in, chat and announce games, and game instances that join, start, play and leave.
// Each input line is one of:
//   a client digit 0 to 7, then the bytes that client sends (messages end with their zero byte,
//   so one line may hold several messages or part of one);
//   "h" and a client digit: that client hangs up (its next line connects it again);
//   "t" and a number: that many tenths of a second pass, with the relay's sweep every second,
//   so silence, allowances and expiry all come into play.
#include "server/relay/relay.h"

#include <algorithm>
#include <array>
#include <memory>
#include <string>

namespace {

constexpr int clientCount = 8;
// Several clients behind one address, so the per-address allowances are shared, and the
// rest on addresses of their own, IPv6 among them.
constexpr std::array<const char*, clientCount> addresses = {
    "127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.1", "127.0.0.2", "127.0.0.2", "::1", "2001:db8::7",
};
// An hour passes at most in one line: enough for every rule, few enough sweeps to stay quick.
constexpr long maxTenthsAtOnce = 36000;

ManualClock fuzzClock;

long tenthsIn(std::string_view digits)
{
    long tenths = 0;
    for (const char digit : digits.substr(0, 5)) {
        if (digit < '0' || digit > '9')
            break;
        tenths = tenths * 10 + (digit - '0');
    }
    return std::min(tenths, maxTenthsAtOnce);
}

int clientOf(std::string_view text)
{
    return !text.empty() && text[0] >= '0' && text[0] < '0' + clientCount ? text[0] - '0' : -1;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    relayOptions.quiet = true;
    setRelayClock(&fuzzClock);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzzClock = ManualClock();
    std::array<std::unique_ptr<LocalParticipant>, clientCount> clients;
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string_view line = rest.substr(0, end);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
        if (line.empty())
            continue;
        if (line[0] == 't') {
            passRelayTime(fuzzClock, std::chrono::milliseconds(100 * tenthsIn(line.substr(1))));
            continue;
        }
        if (line[0] == 'h') {
            if (const int client = clientOf(line.substr(1)); client >= 0)
                clients[static_cast<size_t>(client)].reset();
            continue;
        }
        const int client = clientOf(line);
        if (client < 0)
            continue;
        std::unique_ptr<LocalParticipant>& participant = clients[static_cast<size_t>(client)];
        if (!participant || participant->isClosed())
            participant = std::make_unique<LocalParticipant>(addresses[static_cast<size_t>(client)]);
        participant->send(line.substr(1));
        for (auto& each : clients)
            if (each)
                each->take();
    }
    // Everybody gone, and the relay as it started, before the next input.
    for (auto& participant : clients)
        participant.reset();
    resetRelay();
    return 0;
}
