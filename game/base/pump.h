// The message pump every game loop turns, and the relative mouse.
#pragma once

#include <cstdint>

// Message kinds the game loops look at.
constexpr int32_t messageNone = 0;
constexpr int32_t messageKeyDown = 256;
constexpr int32_t messageKeyUp = 257;
constexpr int32_t messageCharacter = 258;
constexpr int32_t messageButtonDown = 513;
constexpr int32_t messageButtonUp = 514;

struct GameMessage {
    int32_t kind = messageNone;
    int32_t key = 0;   // key code or character code
    int32_t x = 0;     // point in game pixels (640 x 480)
    int32_t y = 0;
};

// What the game loops read of a person's input.
struct GameInput {
    GameMessage message;  // the message pumpMessage took last
    // Input of the last frame tick: 0 nothing, 1 the left button went down, 2 it came up.
    int32_t clickState = 0;
    int32_t mouseX = 0;
    int32_t mouseY = 0;
};
extern GameInput gameInput;

// Takes one waiting message into gameMessage and returns 1; with none waiting sets its kind
// to 0 and returns 0. Also lets Qt's event loop run once without blocking.
int pumpMessage();
// Drops every waiting message without handling it.
void flushMessages();

// Relative mouse: adds the motion since the last read to mouseX, mouseY, clamped to
// 0..640 and 0..480. Returns 0 and leaves x, y alone while the application is inactive.
int readMouse(int32_t* x, int32_t* y);
void setMouse(int32_t x, int32_t y);

// The game window's own messages, also used when the window is closed or (de)activated.
void gameWindowClosed();
void gameWindowActivated(bool active);

// What those messages do to the floors above, handed in once by the program: the display's
// (closing the window, showing the palette again on regaining activation) and the sound's
// (pausing while another program is active). A hook not handed in does nothing.
void setGameWindowHooks(void (*closed)(), void (*regained)());
void setAudioHooks(void (*paused)(), void (*resumed)());

// Start-up values of the pump's globals and of the input queue, for tests. The activation flag
// is platform/screen.h's.
void resetPump();
