#include "game/base/pump.h"

#include "game/base/matchdata.h"
#include "platform/events.h"
#include "platform/screen.h"

#include <QCoreApplication>
#include <algorithm>

GameInput gameInput;

namespace {

struct WindowHooks {
    void (*closed)() = nullptr;
    void (*regained)() = nullptr;
    void (*audioPaused)() = nullptr;
    void (*audioResumed)() = nullptr;
};
WindowHooks hooks;

void runHook(void (*hook)())
{
    if (hook)
        hook();
}

// Surfaces of zero size (a minimised window) leave the point as it came.
int32_t rescale(int32_t value, int32_t gameSize, int32_t surfaceSize)
{
    if (surfaceSize <= 0)
        return value;
    return static_cast<int32_t>(static_cast<int64_t>(value) * gameSize / surfaceSize);
}

// Fills gameMessage from event; false for events that only the game window sees.
bool dispatch(const InputEvent& event)
{
    gameInput.message = GameMessage();
    switch (event.kind) {
    case InputKind::keyDown: gameInput.message.kind = messageKeyDown; break;
    case InputKind::keyUp: gameInput.message.kind = messageKeyUp; break;
    case InputKind::character: gameInput.message.kind = messageCharacter; break;
    case InputKind::buttonDown: gameInput.message.kind = messageButtonDown; break;
    case InputKind::buttonUp: gameInput.message.kind = messageButtonUp; break;
    case InputKind::windowClose:
        gameWindowClosed();
        return false;
    case InputKind::activation:
        gameWindowActivated(event.code != 0);
        return false;
    case InputKind::none:
        return false;
    }
    gameInput.message.key = event.code;
    gameInput.message.x = rescale(event.x, displayWidth, event.width);
    gameInput.message.y = rescale(event.y, displayHeight, event.height);
    return true;
}

}

int pumpMessage()
{
    // The main window and any dialog stay alive while a game loop runs.
    if (QCoreApplication::instance())
        QCoreApplication::processEvents(QEventLoop::AllEvents);
    InputEvent event;
    while (nextInputEvent(&event)) {
        if (dispatch(event))
            return 1;
    }
    gameInput.message = GameMessage();
    return 0;
}

void flushMessages()
{
    // Closing and activation still reach the game window: they are the window's business, not
    // waiting input. The mouse's motion is its position, not a message, and stays too.
    InputEvent event;
    while (nextInputEvent(&event)) {
        if (event.kind == InputKind::windowClose || event.kind == InputKind::activation)
            dispatch(event);
    }
}

int readMouse(int32_t* x, int32_t* y)
{
    if (appActive != 1)
        return 0;
    int32_t dx = 0;
    int32_t dy = 0;
    takeMouseMotion(&dx, &dy);
    gameInput.mouseX = std::clamp<int32_t>(gameInput.mouseX + dx, 0, displayWidth);
    gameInput.mouseY = std::clamp<int32_t>(gameInput.mouseY + dy, 0, displayHeight);
    *x = gameInput.mouseX;
    *y = gameInput.mouseY;
    return 1;
}

void setMouse(int32_t x, int32_t y)
{
    if (appActive != 1)
        return;
    gameInput.mouseX = x;
    gameInput.mouseY = y;
    // Motion made before the jump belongs to the old position.
    int32_t dx = 0;
    int32_t dy = 0;
    takeMouseMotion(&dx, &dy);
}

void gameWindowClosed()
{
    endMatchNow(panelDisconnected);
    runHook(hooks.closed);
}

void gameWindowActivated(bool active)
{
    if (!active && appActive == 1)
        runHook(hooks.audioPaused);
    if (active && appActive == 0) {
        runHook(hooks.regained);
        runHook(hooks.audioResumed);
        // Whatever the mouse did while another program had it is not a move in the game.
        int32_t dx = 0;
        int32_t dy = 0;
        takeMouseMotion(&dx, &dy);
    }
    appActive = active ? 1 : 0;
}

void setGameWindowHooks(void (*closed)(), void (*regained)())
{
    hooks.closed = closed;
    hooks.regained = regained;
}

void setAudioHooks(void (*paused)(), void (*resumed)())
{
    hooks.audioPaused = paused;
    hooks.audioResumed = resumed;
}

void resetPump()
{
    gameInput = GameInput{};
    resetInputEvents();
}
