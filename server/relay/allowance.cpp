/*
 * A token bucket: left refills at perSecond up to burst, worked out from the time since checkedAt
 * whenever it is read, and each take spends one whole token.
 */
#include "server/relay/relaylocal.h"

#include <algorithm>

void Allowance::start(double rate, double most)
{
    perSecond = rate;
    burst = most;
    left = most;
    checkedAt = relayNow();
}

bool Allowance::take()
{
    const RelayTime now = relayNow();
    left = std::min(burst, left + std::chrono::duration<double>(now - checkedAt).count() * perSecond);
    checkedAt = now;
    if (left < 1)
        return false;
    left -= 1;
    return true;
}

bool Allowance::isFull() const
{
    return left + std::chrono::duration<double>(relayNow() - checkedAt).count() * perSecond >= burst;
}
