/*
 * Keeps one process-wide headless flag; turning it on also overwrites the SDL and Qt back-end
 * environment variables.
 */
#include "platform/headless.h"

#include <cstdlib>

namespace {
bool headless = false;
}

bool headlessMode()
{
    return headless;
}

void setHeadlessMode(bool on)
{
    headless = on;
    if (on) {
        setenv("SDL_VIDEODRIVER", "dummy", 1);
        setenv("SDL_AUDIODRIVER", "dummy", 1);
        setenv("QT_QPA_PLATFORM", "offscreen", 1);
    }
}
