// The game window on SDL: the 8-bit surface the game draws into, its lock, presentation through
// the palette into a streaming texture, window and full-screen modes, and frame pacing.
#include "game/gfx/display.h"

#include "game/gfx/displaylocal.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "platform/screen.h"

#include <SDL.h>
#include <cstring>
#include <utility>
#include <vector>

namespace {

// The window owns the renderer, and the renderer owns the texture; releaseWindow tears them down
// in the reverse order.
SDL_Window* window = nullptr;
SDL_Renderer* renderer = nullptr;
SDL_Texture* texture = nullptr;
// The SDL video and event subsystems are started once, on the first window, and quit only by
// closeDisplay.
bool videoStarted = false;
bool windowMade = false;  // createGameWindow succeeded (headless runs have no SDL window)
// The current mode. Headless runs record it as well, through setDisplayMode.
bool fullScreenOn = false;
// Set by makeRenderer from what the renderer reports. It picks the 10 ms or 16 ms floor in
// waitVerticalBlank.
bool rendererWaitsForBlank = false;
// Count of lockDisplay calls not yet matched by unlockDisplay. While it is above 0,
// createGameWindow, setDisplayMode and presentDisplay all refuse.
int32_t lockDepth = 0;
// width x height palette indices with no padding, so the pitch equals the width. When empty, no
// display is open and lockDisplay fails.
std::vector<uint8_t> surface;
int32_t surfaceWidth = 0;
int32_t surfaceHeight = 0;
// The elapsedMs reading taken at the end of the last frame wait.
uint32_t frameMark = 0;
// Set by the event filter, carried out at the next present where nothing holds the surface.
bool modeSwitchRequested = false;

// Returning 0 drops the event from SDL's queue. Every Alt+Return is swallowed, including
// auto-repeats, but only a fresh press requests a switch.
int SDLCALL watchForModeSwitch(void*, SDL_Event* event)
{
    if (event->type == SDL_KEYDOWN && event->key.keysym.sym == SDLK_RETURN &&
        (event->key.keysym.mod & KMOD_ALT) != 0) {
        if (event->key.repeat == 0)
            modeSwitchRequested = true;
        return 0;  // not a Return for the chat line
    }
    return 1;
}

void releaseTexture()
{
    if (texture != nullptr)
        SDL_DestroyTexture(texture);
    texture = nullptr;
}

// The event filter is removed and the screen saver re-enabled only when a real window existed. The
// flags are cleared in every case, the headless one included.
void releaseWindow()
{
    releaseTexture();
    if (renderer != nullptr)
        SDL_DestroyRenderer(renderer);
    renderer = nullptr;
    if (window != nullptr) {
        SDL_SetEventFilter(nullptr, nullptr);
        SDL_DestroyWindow(window);
        SDL_EnableScreenSaver();
    }
    window = nullptr;
    windowMade = false;
    fullScreenOn = false;
}

bool makeRenderer()
{
    // Accelerated with vsync first; the software renderer is the fallback.
    renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_ACCELERATED | SDL_RENDERER_PRESENTVSYNC);
    if (renderer == nullptr)
        renderer = SDL_CreateRenderer(window, -1, SDL_RENDERER_SOFTWARE);
    if (renderer == nullptr)
        return false;
    SDL_RendererInfo info;
    rendererWaitsForBlank =
        SDL_GetRendererInfo(renderer, &info) == 0 && (info.flags & SDL_RENDERER_PRESENTVSYNC) != 0;
    // Black is the colour SDL_RenderClear paints around the picture.
    SDL_SetRenderDrawColor(renderer, 0, 0, 0, 255);
    return true;
}

// Waits until ms have passed since the last mark, then sets a new mark.
void waitSinceMark(uint32_t ms)
{
    // Unsigned subtraction still gives the right gap when elapsedMs wraps. For example, a mark of
    // 1000, a reading of 1006 and ms = 16 give a 10 ms wait; no wait happens once ms have already
    // passed.
    uint32_t spent = elapsedMs() - frameMark;
    if (spent < ms)
        waitMs(ms - spent);
    // The mark is taken after the wait, so drawing time counts toward the next frame.
    frameMark = elapsedMs();
}

// The renderer's vsync waits inside the present; without it a frame's worth of time stands in.
// Some drivers claim vsync and do not wait, so a short floor keeps the pace either way.
void waitVerticalBlank()
{
    waitSinceMark(rendererWaitsForBlank ? 10 : 16);
}

void switchMode()
{
    modeSwitchRequested = false;
    // The picture stays: what was drawn straight onto the surface is not drawn again at once.
    std::vector<uint8_t> picture = surface;
    // Toggles the mode. If the switch to full screen fails, setDisplayMode has already emptied the
    // surface, so the windowed mode is set up again.
    if (!setDisplayMode(surfaceWidth, surfaceHeight, 8, !fullScreenOn) && !fullScreenOn)
        setDisplayMode(surfaceWidth, surfaceHeight, 8, false);
    // The picture is put back only if the new surface has the same size; after a total failure the
    // surface is empty and stays so.
    if (surface.size() == picture.size())
        surface = std::move(picture);
}

// Turns the 8-bit surface into ARGB pixels with a 256-entry lookup built from shownEntries, 4
// bytes per entry of which the first three are red, green and blue.
void putOnScreen(bool stretch)
{
    void* pixels = nullptr;
    int pitch = 0;
    // If the texture cannot be locked, this frame is simply not shown.
    if (SDL_LockTexture(texture, nullptr, &pixels, &pitch) != 0)
        return;
    uint32_t colours[256];
    for (int i = 0; i < 256; i++) {
        // Fully opaque: an entry of 255, 128, 0 becomes 0xffff8000.
        colours[i] = 0xff000000u | static_cast<uint32_t>(shownEntries[i * 4]) << 16 |
                     static_cast<uint32_t>(shownEntries[i * 4 + 1]) << 8 | shownEntries[i * 4 + 2];
    }
    for (int32_t row = 0; row < surfaceHeight; row++) {
        const uint8_t* from = surface.data() + static_cast<size_t>(row) * surfaceWidth;
        // The texture's pitch is in bytes and may exceed 4 x width, so each row is addressed
        // through it.
        auto* to = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(pixels) +
                                               static_cast<size_t>(row) * pitch);
        for (int32_t column = 0; column < surfaceWidth; column++)
            to[column] = colours[from[column]];
    }
    SDL_UnlockTexture(texture);
    SDL_RenderClear(renderer);
    SDL_Rect unscaled{0, 0, surfaceWidth, surfaceHeight};
    // Full screen keeps the aspect through the logical size; the window is filled whole.
    SDL_RenderCopy(renderer, texture, nullptr, stretch ? nullptr : &unscaled);
    SDL_RenderPresent(renderer);
}

}

// Refuses while the surface is locked or when the size is not positive. Once a window has been
// made, later calls succeed without doing anything. No surface exists until setDisplayMode is
// called.
bool createGameWindow(int32_t width, int32_t height, const char* title)
{
    if (lockDepth > 0 || width <= 0 || height <= 0)
        return false;
    if (windowMade)
        return true;
    if (headlessMode()) {
        windowMade = true;
        return true;
    }
    if (!videoStarted) {
        // The subsystems stay started even if creating the window fails below.
        if (SDL_InitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0)
            return false;
        videoStarted = true;
    }
    // Pixels stay crisp when the picture is stretched.
    SDL_SetHint(SDL_HINT_RENDER_SCALE_QUALITY, "nearest");
    window = SDL_CreateWindow(title, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, width, height,
                              SDL_WINDOW_SHOWN | SDL_WINDOW_RESIZABLE);
    // A partly made window is undone, so a later call starts from scratch.
    if (window == nullptr || !makeRenderer()) {
        releaseWindow();
        return false;
    }
    windowMade = true;
    // The filter, the hidden cursor and the disabled screen saver last until releaseWindow.
    SDL_SetEventFilter(watchForModeSwitch, nullptr);
    SDL_ShowCursor(SDL_DISABLE);
    SDL_DisableScreenSaver();
    SDL_RaiseWindow(window);
    return true;
}

// Needs a window made by createGameWindow and a width that is a multiple of 4. bitsPerPixel is
// only checked to be positive, and the surface is 8-bit either way.
bool setDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, bool fullScreen)
{
    if (lockDepth > 0 || !windowMade || width <= 0 || width % 4 != 0 || height <= 0 ||
        bitsPerPixel <= 0)
        return false;
    releaseTexture();
    // The surface is replaced by a zeroed one before any step that can fail. Each failure below
    // clears it again, leaving displayOpen false.
    surface.assign(static_cast<size_t>(width) * height, 0);
    surfaceWidth = width;
    surfaceHeight = height;
    // Headless: only the mode is recorded.
    if (window == nullptr) {
        fullScreenOn = fullScreen;
        return true;
    }
    if (fullScreen) {
        if (SDL_SetWindowFullscreen(window, SDL_WINDOW_FULLSCREEN_DESKTOP) != 0) {
            surface.clear();
            return false;
        }
        // The logical size makes the renderer scale the picture to the desktop while keeping its
        // aspect.
        SDL_RenderSetLogicalSize(renderer, width, height);
    } else {
        // Full screen is left only if it was on. The logical size is dropped so the picture fills
        // the window.
        if (fullScreenOn)
            SDL_SetWindowFullscreen(window, 0);
        SDL_RenderSetLogicalSize(renderer, 0, 0);
        SDL_SetWindowResizable(window, SDL_TRUE);
        SDL_SetWindowSize(window, width, height);
        SDL_SetWindowPosition(window, SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED);
        SDL_ShowWindow(window);
        SDL_RaiseWindow(window);
    }
    fullScreenOn = fullScreen;
    // ARGB8888 matches the packing putOnScreen writes.
    texture = SDL_CreateTexture(renderer, SDL_PIXELFORMAT_ARGB8888, SDL_TEXTUREACCESS_STREAMING,
                                width, height);
    if (texture == nullptr) {
        surface.clear();
        return false;
    }
    return true;
}

// Fails when no surface exists. Each success must be paired with exactly one unlockDisplay.
bool lockDisplay(SurfaceLock* lock)
{
    if (surface.empty())
        return false;
    lockDepth++;
    lock->locked = 1;
    lock->width = surfaceWidth;
    lock->height = surfaceHeight;
    lock->pitch = surfaceWidth;
    lock->bits = surface.data();
    return true;
}

bool unlockDisplay()
{
    // An unlock with nothing locked keeps the count at 0 and reports false.
    if (lockDepth <= 0) {
        lockDepth = 0;
        return false;
    }
    lockDepth--;
    return true;
}

void clearDisplay()
{
    SurfaceLock lock;
    if (!lockDisplay(&lock))
        return;
    // Sets every pixel to index 0.
    for (int32_t row = 0; row < lock.height; row++)
        std::memset(lock.bits + static_cast<size_t>(row) * lock.pitch, 0, lock.width);
    unlockDisplay();
}

bool presentDisplay(bool stretch)
{
    // Refuses while anything holds the lock.
    if (lockDepth > 0 || surface.empty())
        return false;
    // A pending Alt+Return is carried out here, where no lock is held. Headless runs have no
    // window, so the request stays pending.
    if (modeSwitchRequested && window != nullptr)
        switchMode();
    if (texture == nullptr)
        return true;  // headless, or the window is gone: nothing to show
    putOnScreen(stretch);
    return true;
}

// The full teardown: the window, the surface's memory and the SDL subsystems. Afterwards
// createGameWindow starts from nothing.
void closeDisplay()
{
    releaseWindow();
    surface.clear();
    surface.shrink_to_fit();
    surfaceWidth = 0;
    surfaceHeight = 0;
    lockDepth = 0;
    modeSwitchRequested = false;
    if (videoStarted) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO | SDL_INIT_EVENTS);
        videoStarted = false;
    }
}

// Keeps the surface, so drawing and presentDisplay still succeed and simply show nothing.
void closeGameWindow()
{
    releaseWindow();
}

bool displayOpen()
{
    return !surface.empty();
}

bool displayFullScreen()
{
    return fullScreenOn;
}

// A window always shows the game; full screen shows it only while the application is active.
bool screenShowsGame()
{
    return appActive != 0 || !fullScreenOn;
}

// Headless runs advance the virtual clock by 20 ms and do not sleep. In full screen while
// inactive, the extra 16 ms wait comes before the blank wait, which is measured from a fresh mark,
// so a frame takes about 26 to 32 ms.
void waitFrame()
{
    if (headlessMode()) {
        advanceVirtualClock(20);
        return;
    }
    if (fullScreenOn) {
        if (appActive == 0)
            waitSinceMark(16);
        waitVerticalBlank();
    } else {
        waitSinceMark(16);
    }
}

// Paced like full screen whatever the mode: the wait for the vertical blank, plus 16 ms while the
// application is inactive.
void waitFrameIntro()
{
    if (headlessMode()) {
        advanceVirtualClock(20);
        return;
    }
    if (appActive == 0)
        waitSinceMark(16);
    waitVerticalBlank();
}

void resetDisplay()
{
    closeDisplay();
    // With the mark at 0, the next wait is measured from clock time 0.
    frameMark = 0;
    resetDisplayPalettes();
    resetDisplayView();
}
