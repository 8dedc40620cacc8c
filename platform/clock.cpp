#include "platform/clock.h"

#include "platform/headless.h"

#include <chrono>
#include <thread>

namespace {
bool started = false;
std::chrono::steady_clock::time_point origin;
uint32_t virtualMs = 0;
bool frameClock = false;
// Added to the steady clock once the frame clock has run, so that elapsedMs goes on from where
// the frame clock left it: a deadline set on one clock must hold on the other.
uint32_t steadyOffsetMs = 0;

bool virtualClockRuns()
{
    return headlessMode() || frameClock;
}
}

uint32_t elapsedMs()
{
    return virtualClockRuns() ? virtualMs : steadyMs() + steadyOffsetMs;
}

void useFrameClock(bool on)
{
    if (on == frameClock)
        return;
    if (!headlessMode()) {
        if (on)
            virtualMs = steadyMs() + steadyOffsetMs;
        else
            steadyOffsetMs = virtualMs - steadyMs();
    }
    frameClock = on;
}

uint32_t steadyMs()
{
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
    if (virtualClockRuns())
        virtualMs += ms;
}

void waitMs(uint32_t ms)
{
    if (virtualClockRuns())
        virtualMs += ms;
    if (!headlessMode())
        sleepMs(ms);
}

void sleepMs(uint32_t ms)
{
    std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

void resetClock()
{
    started = false;
    virtualMs = 0;
    frameClock = false;
    steadyOffsetMs = 0;
}
