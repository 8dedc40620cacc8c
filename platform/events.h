// The input queue behind the game's message pump: SDL's events, window activation and
// closing, and events that tests and demos inject so they drive the game as a person does.
#pragma once

#include "platform/screen.h"

#include <cstdint>

enum class InputKind {
    none,
    keyDown,       // code: key code (below)
    keyUp,
    character,     // code: character code (Latin-1; 8, 9, 13 and 27 for the control keys)
    buttonDown,    // left mouse button at x, y on a surface of width x height pixels
    buttonUp,
    windowClose,
    activation     // code: 1 gained, 0 lost
};

struct InputEvent {
    InputKind kind = InputKind::none;
    int32_t code = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t width = displayWidth;
    int32_t height = displayHeight;
};

// Key codes: letters are their upper-case letter, digits their digit, the rest below.
constexpr int32_t keyBackspace = 8;
constexpr int32_t keyTab = 9;
constexpr int32_t keyReturn = 13;
constexpr int32_t keyShift = 16;
constexpr int32_t keyControl = 17;
constexpr int32_t keyAlt = 18;
constexpr int32_t keyPause = 19;
constexpr int32_t keyEscape = 27;
constexpr int32_t keySpace = 32;
constexpr int32_t keyPageUp = 33;
constexpr int32_t keyPageDown = 34;
constexpr int32_t keyEnd = 35;
constexpr int32_t keyHome = 36;
constexpr int32_t keyLeft = 37;
constexpr int32_t keyUp = 38;
constexpr int32_t keyRight = 39;
constexpr int32_t keyDown = 40;
constexpr int32_t keyInsert = 45;
constexpr int32_t keyDelete = 46;
constexpr int32_t keyF1 = 112;   // F1 to F12 follow in order

// Takes the next event; false when none is waiting. Injected events come first, then SDL's.
// Mouse motion never comes out here: it is gathered for takeMouseMotion.
bool nextInputEvent(InputEvent* event);

// Relative mouse motion gathered since the last call, in window pixels.
void takeMouseMotion(int32_t* dx, int32_t* dy);

void injectMessage(const InputEvent& event);
void injectKeyDown(int32_t keyCode);
void injectKeyUp(int32_t keyCode);
void injectCharacter(int32_t characterCode);
// x, y in game pixels.
void injectMouseButton(bool down, int32_t x, int32_t y);
void injectMouseMove(int32_t dx, int32_t dy);

// Empties the queues and forgets the gathered motion.
void resetInputEvents();
