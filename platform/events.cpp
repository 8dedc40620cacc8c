#include "platform/events.h"

#include <SDL.h>
#include <deque>

namespace {

std::deque<InputEvent> injected;
// Events translated from SDL that are waiting behind the one just handed out (a key that
// also types a control character gives two).
std::deque<InputEvent> translated;
int32_t motionX = 0;
int32_t motionY = 0;

enum class SdlState { untried, ready, unavailable };
SdlState sdlState = SdlState::untried;

bool sdlReady()
{
    if (sdlState == SdlState::untried) {
        // Events work without a window; the display module makes the window later on the
        // same video subsystem. Without any video driver the game still runs on injected input.
        sdlState = SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_VIDEO) == 0
                       ? SdlState::ready
                       : SdlState::unavailable;
    }
    return sdlState == SdlState::ready;
}

int32_t translateKey(SDL_Keycode key)
{
    if (key >= SDLK_a && key <= SDLK_z)
        return 'A' + (key - SDLK_a);
    if (key >= SDLK_0 && key <= SDLK_9)
        return '0' + (key - SDLK_0);
    if (key >= SDLK_F1 && key <= SDLK_F12)
        return keyF1 + (key - SDLK_F1);
    switch (key) {
    case SDLK_BACKSPACE: return keyBackspace;
    case SDLK_TAB: return keyTab;
    case SDLK_RETURN:
    case SDLK_KP_ENTER: return keyReturn;
    case SDLK_LSHIFT:
    case SDLK_RSHIFT: return keyShift;
    case SDLK_LCTRL:
    case SDLK_RCTRL: return keyControl;
    case SDLK_LALT:
    case SDLK_RALT: return keyAlt;
    case SDLK_PAUSE: return keyPause;
    case SDLK_ESCAPE: return keyEscape;
    case SDLK_SPACE: return keySpace;
    case SDLK_PAGEUP: return keyPageUp;
    case SDLK_PAGEDOWN: return keyPageDown;
    case SDLK_END: return keyEnd;
    case SDLK_HOME: return keyHome;
    case SDLK_LEFT: return keyLeft;
    case SDLK_UP: return keyUp;
    case SDLK_RIGHT: return keyRight;
    case SDLK_DOWN: return keyDown;
    case SDLK_INSERT: return keyInsert;
    case SDLK_DELETE: return keyDelete;
    default: return 0;
    }
}

// SDL's text events leave out the control keys that the game's chat line and quit question
// read as characters.
int32_t controlCharacter(int32_t keyCode)
{
    switch (keyCode) {
    case keyBackspace:
    case keyTab:
    case keyReturn:
    case keyEscape:
        return keyCode;
    default:
        return 0;
    }
}

// Characters the game can show are Latin-1; anything beyond is dropped.
void queueText(const char* utf8)
{
    const auto* bytes = reinterpret_cast<const unsigned char*>(utf8);
    for (size_t i = 0; bytes[i] != 0;) {
        uint32_t code = bytes[i];
        size_t length = 1;
        if (code >= 0xC0 && code < 0xE0 && bytes[i + 1] >= 0x80 && bytes[i + 1] < 0xC0) {
            code = ((code & 0x1F) << 6) | (bytes[i + 1] & 0x3F);
            length = 2;
        } else if (code >= 0x80) {
            code = 0;
            while (bytes[i + length] >= 0x80 && bytes[i + length] < 0xC0)
                ++length;
        }
        if (code >= 32 && code < 256 && code != 127)
            translated.push_back({InputKind::character, static_cast<int32_t>(code)});
        i += length;
    }
}

InputEvent pointEvent(InputKind kind, const SDL_MouseButtonEvent& button)
{
    InputEvent event{kind, 0, button.x, button.y};
    if (SDL_Window* window = SDL_GetWindowFromID(button.windowID)) {
        SDL_GetWindowSize(window, &event.width, &event.height);
    }
    return event;
}

void translate(const SDL_Event& sdl)
{
    switch (sdl.type) {
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
        int32_t code = translateKey(sdl.key.keysym.sym);
        if (code == 0)
            return;
        bool down = sdl.type == SDL_KEYDOWN;
        translated.push_back({down ? InputKind::keyDown : InputKind::keyUp, code});
        if (down && controlCharacter(code) != 0)
            translated.push_back({InputKind::character, code});
        return;
    }
    case SDL_TEXTINPUT:
        queueText(sdl.text.text);
        return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        if (sdl.button.button == SDL_BUTTON_LEFT)
            translated.push_back(pointEvent(
                sdl.type == SDL_MOUSEBUTTONDOWN ? InputKind::buttonDown : InputKind::buttonUp,
                sdl.button));
        return;
    case SDL_MOUSEMOTION:
        motionX += sdl.motion.xrel;
        motionY += sdl.motion.yrel;
        return;
    case SDL_QUIT:
        translated.push_back({InputKind::windowClose});
        return;
    case SDL_WINDOWEVENT:
        switch (sdl.window.event) {
        case SDL_WINDOWEVENT_CLOSE:
            translated.push_back({InputKind::windowClose});
            return;
        case SDL_WINDOWEVENT_FOCUS_GAINED:
            translated.push_back({InputKind::activation, 1});
            return;
        case SDL_WINDOWEVENT_FOCUS_LOST:
            translated.push_back({InputKind::activation, 0});
            return;
        default:
            return;
        }
    default:
        return;
    }
}

bool takeFront(std::deque<InputEvent>* queue, InputEvent* event)
{
    if (queue->empty())
        return false;
    *event = queue->front();
    queue->pop_front();
    return true;
}

}

bool nextInputEvent(InputEvent* event)
{
    if (takeFront(&injected, event) || takeFront(&translated, event))
        return true;
    if (!sdlReady())
        return false;
    SDL_Event sdl;
    while (SDL_PollEvent(&sdl)) {
        translate(sdl);
        if (takeFront(&translated, event))
            return true;
    }
    return false;
}

void takeMouseMotion(int32_t* dx, int32_t* dy)
{
    if (sdlReady()) {
        // The game's mouse is relative and its cursor hidden, as long as its window has the
        // keyboard; the main window and dialogs keep the ordinary cursor.
        if (SDL_GetKeyboardFocus() != nullptr && !SDL_GetRelativeMouseMode())
            SDL_SetRelativeMouseMode(SDL_TRUE);
        // Only the motion is taken out of SDL's queue; keys and buttons keep their order.
        SDL_PumpEvents();
        SDL_Event sdl;
        while (SDL_PeepEvents(&sdl, 1, SDL_GETEVENT, SDL_MOUSEMOTION, SDL_MOUSEMOTION) == 1)
            translate(sdl);
    }
    *dx = motionX;
    *dy = motionY;
    motionX = 0;
    motionY = 0;
}

void injectMessage(const InputEvent& event)
{
    injected.push_back(event);
}

void injectKeyDown(int32_t keyCode)
{
    injectMessage({InputKind::keyDown, keyCode});
}

void injectKeyUp(int32_t keyCode)
{
    injectMessage({InputKind::keyUp, keyCode});
}

void injectCharacter(int32_t characterCode)
{
    injectMessage({InputKind::character, characterCode});
}

void injectMouseButton(bool down, int32_t x, int32_t y)
{
    injectMessage({down ? InputKind::buttonDown : InputKind::buttonUp, 0, x, y});
}

void injectMouseMove(int32_t dx, int32_t dy)
{
    motionX += dx;
    motionY += dy;
}

void resetInputEvents()
{
    injected.clear();
    translated.clear();
    motionX = 0;
    motionY = 0;
}
