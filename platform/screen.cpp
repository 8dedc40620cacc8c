#include "platform/screen.h"

#include <cstdlib>

int32_t appActive = 1;

void resetScreen()
{
    appActive = 1;
}

void nameGameWindows()
{
    // SDL takes these from the environment only, never from its hints.
    setenv("SDL_VIDEO_X11_WMCLASS", gameWindowClass, 1);
    setenv("SDL_VIDEO_WAYLAND_WMCLASS", gameDesktopId, 1);
}
