#include "platform/clock.h"

#include "platform/headless.h"

#include <chrono>
#include <thread>

namespace {
bool started = false;
std::chrono::steady_clock::time_point origin;
uint32_t virtualMs = 0;
}

uint32_t elapsedMs()
{
    if (headlessMode())
        return virtualMs;
    auto now = std::chrono::steady_clock::now();
    if (!started) {
        origin = now;
        started = true;
    }
    auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(now - origin).count();
    return static_cast<uint32_t>(static_cast<uint64_t>(ms));
}

void advanceVirtualClock(uint32_t ms)
{
    if (headlessMode())
        virtualMs += ms;
}

void waitMs(uint32_t ms)
{
    if (headlessMode())
        virtualMs += ms;
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void resetClock()
{
    started = false;
    virtualMs = 0;
}
