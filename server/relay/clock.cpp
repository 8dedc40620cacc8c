/*
 * Gives relay time from a replaceable clock: setRelayClock installs one, and null restores the
 * steady clock, so relayNow never reads through null.
 */
#include "server/relay/relay.h"

namespace {

class SteadyClock final : public RelayClock {
public:
    RelayTime now() const override { return std::chrono::steady_clock::now(); }
};

const SteadyClock steadyClock;
const RelayClock* chosenClock = &steadyClock;

}

void setRelayClock(const RelayClock* clock)
{
    chosenClock = clock ? clock : &steadyClock;
}

RelayTime relayNow()
{
    return chosenClock->now();
}
