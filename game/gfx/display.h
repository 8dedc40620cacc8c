// The game window and its 8-bit display surface: palette, presentation, frame pacing, the
// view composed from the world with its starfield, shapes drawn straight onto the surface,
// and the playfield snapshot.
#pragma once

#include "platform/screen.h"

#include <cstdint>

struct Shape;

enum : int32_t { starCount = 120 };

// What a lock hands out; copied to every locker. bits is row 0, pitch the bytes between rows.
struct SurfaceLock {
    int32_t locked = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t pitch = 0;
    uint8_t* bits = nullptr;
};

// Makes the game window (none in headless runs: the surface then lives in memory only). The
// window is centred, resizable, with the cursor hidden and the screen saver held off.
// Refused while the display is locked.
bool createGameWindow(int32_t width, int32_t height, const char* title);
// Remakes the surface at width x height (width a multiple of 4). In the window the picture is
// stretched to the client area; full screen takes the desktop's full screen and scales the
// picture with its aspect kept. Refused while locked, before createGameWindow, or for a bad
// size. The caller shows its palette again afterwards.
bool setDisplayMode(int32_t width, int32_t height, int32_t bitsPerPixel, bool fullScreen);
// Nested: only the outermost lock and unlock touch the surface. Unlocking at depth 0 fails.
bool lockDisplay(SurfaceLock* lock);
bool unlockDisplay();
void clearDisplay();
// 256 entries of red, green, blue and an ignored byte, 8-bit components (1024 bytes).
void setDisplayPalette(const uint8_t* entries);
// Shows the surface through the palette, stretched to the window when stretch is set. Refused
// (false) while locked. Also carries out a pending Alt+Enter switch of the mode.
bool presentDisplay(bool stretch);
// Releases the surface, the window and everything shown; safe when nothing is open.
void closeDisplay();
// The game window's close box: the window goes at once, the surface stays until closeDisplay.
void closeGameWindow();
bool displayOpen();
bool displayFullScreen();
// Whether drawing reaches the screen now. A window keeps showing the game while another program
// is active; full screen gives the screen up to it, so drawing waits for the game's return.
bool screenShowsGame();

// Palettes of 768 bytes with 6-bit components (0..63), as loadPalette6 gives them.
void showPalette(const uint8_t* palette6);
// Every component becomes min(level x value / 256, 63) x 4: 0 is black, 256 the palette.
void showPaletteLevel(const uint8_t* palette6, int32_t level);
// One entry (6-bit components) of the palette last shown; all 256 are shown again.
void setPaletteEntry(int32_t index, int32_t red, int32_t green, int32_t blue);

// The palettes loaded once at start-up by the title sequence (owned here, std::malloc'd).
extern uint8_t* gamePalette;     // "combined.pal", 6-bit
extern uint8_t* menuPalette;     // "menu.pal", 6-bit
extern uint8_t* planetPalette8;  // "planet.pal", 8-bit, for matching the planet pictures
extern uint8_t* menuPalette8;    // "menu.pal", 8-bit
// What regaining activation shows: the menu palette while a turn's panel is up, else the game
// palette, with entry 0 black either way.
void showActivePalette();

// Copies (viewWidth 640) or scales the world region at (viewX, viewY), viewWidth wide and three
// quarters of that high, onto the surface and lays the starfield into its empty space. Does
// nothing while the screen does not show the game (screenShowsGame).
void composeView(const Shape* world, int32_t viewX, int32_t viewY, int32_t viewWidth);
// Transparent copy with the top-left at (x - hotX, y - hotY), only while the screen shows the
// game and only when the whole shape lies inside the screen clip; otherwise nothing.
void drawShapeToDisplay(const Shape* shape, int32_t x, int32_t y);
// Every pixel a 2 x 2 block, opaque, with the top-left at (x / 2, y / 2).
void drawShapeDoubledToDisplay(const Shape* shape, int32_t x, int32_t y);

// What presenting frames carries from one frame to the next.
struct Presentation {
    // Blinking marks are drawn in it. One step per presented frame, starting at 234 going up;
    // the step turns at 254 and at 232, each shown for one frame, so it swings over 232..254.
    int32_t pulseColour = 234;
    int32_t pulseStep = 1;
    // Set by the frame tick's caller to ask for the world in "snapshot.raw".
    int32_t snapshotRequested = 0;
};
extern Presentation presentation;
// Advances presentation.pulseColour and presents stretched.
bool presentFrame();
// At most one frame per 16 ms (the renderer's vsync stands for the vertical blank). Headless
// runs never wait: the virtual clock moves on 20 ms per frame instead.
void waitFrame();
// The title's pacing: the vertical blank in the window too.
void waitFrameIntro();

// Made once at start-up with the C library's generator (rand): the stars are each player's own
// and need not agree between machines.
void createStarfield();

// Writes drawState.target whole (one byte per pixel, rows in order, no header) to "snapshot.raw"
// in the working directory and clears the request; a file that cannot be written keeps it set.
bool saveSnapshot();

// Closes everything and returns the module's globals (lock, pulse, stars, palettes shown,
// snapshot request) to their start-up values; the loaded palettes are freed.
void resetDisplay();
