/*
 * Tests the input pump, which turns queued window events into the single game message held in
 * gameInput.message, one per pumpMessage call. Events go in through the inject helpers or SDL's
 * own queue and come out in order; pumpMessage returns 1 when it delivered a message and 0 when
 * none was left. Some events never become messages: a window close ends the match through
 * matchState, activation sets appActive, and mouse motion only moves the position that readMouse
 * reports. Points are rescaled to a 640 by 480 space, and the mouse is clamped to it.
 */
#include "game/base/matchdata.h"
#include "game/base/pump.h"
#include "game/shell/wholegame.h"
#include "platform/events.h"
#include "platform/screen.h"

#include <SDL.h>
#include <cstring>
#include <gtest/gtest.h>

namespace {

class Pump : public testing::Test {
protected:
    // Resets the whole game before and after each test, so queued events and match state never
    // carry from one test into the next.
    void SetUp() override
    {
        resetWholeGame();
    }
    void TearDown() override
    {
        resetWholeGame();
    }
};

TEST_F(Pump, EmptyQueueClearsTheMessage)
{
    injectKeyDown('A');
    // The first pump delivers the key; the second finds the queue empty, returns 0 and sets the
    // message kind to none.
    ASSERT_EQ(pumpMessage(), 1);
    EXPECT_EQ(pumpMessage(), 0);
    EXPECT_EQ(gameInput.message.kind, messageNone);
}

TEST_F(Pump, MessagesComeOutInOrderWithTheirKinds)
{
    injectKeyDown(keyEscape);
    injectCharacter('y');
    injectKeyUp('S');
    injectMouseButton(true, 10, 20);
    injectMouseButton(false, 11, 21);
    struct Expected {
        int32_t kind;
        int32_t key;
        int32_t x;
        int32_t y;
    };
    // Key messages carry no position, so x and y read 0; button messages carry no key.
    const Expected expected[] = {{messageKeyDown, keyEscape, 0, 0},
                                 {messageCharacter, 'y', 0, 0},
                                 {messageKeyUp, 'S', 0, 0},
                                 {messageButtonDown, 0, 10, 20},
                                 {messageButtonUp, 0, 11, 21}};
    for (const Expected& e : expected) {
        ASSERT_EQ(pumpMessage(), 1);
        EXPECT_EQ(gameInput.message.kind, e.kind);
        EXPECT_EQ(gameInput.message.key, e.key);
        EXPECT_EQ(gameInput.message.x, e.x);
        EXPECT_EQ(gameInput.message.y, e.y);
    }
    EXPECT_EQ(pumpMessage(), 0);
}

TEST_F(Pump, PointsAreRescaledToTheGamesSize)
{
    struct Case {
        InputEvent event;
        int32_t x;
        int32_t y;
    };
    // Points scale by 640 over width and 480 over height, rounding down: 1919 of 1920 gives 639,
    // and 300 of 320 gives 600. A zero width or height leaves the point unscaled.
    const Case cases[] = {
        {{InputKind::buttonDown, 0, 1280, 960, 1280, 960}, 640, 480},
        {{InputKind::buttonDown, 0, 1919, 1079, 1920, 1080}, 639, 479},
        {{InputKind::buttonUp, 0, 1, 1, 1920, 1080}, 0, 0},
        {{InputKind::buttonDown, 0, 300, 200, 320, 240}, 600, 400},
        {{InputKind::buttonDown, 0, 50, 60, 0, 0}, 50, 60},  // a minimised window
    };
    for (const Case& c : cases) {
        injectMessage(c.event);
        ASSERT_EQ(pumpMessage(), 1);
        EXPECT_EQ(gameInput.message.x, c.x) << c.event.x << " of " << c.event.width;
        EXPECT_EQ(gameInput.message.y, c.y) << c.event.y << " of " << c.event.height;
    }
}

TEST_F(Pump, ClosingTheGameWindowEndsTheMatch)
{
    matchState.roundState = 1;
    matchState.panelState = 3;
    injectMessage({InputKind::windowClose});
    injectKeyDown('Q');
    // The close is handled inside the pump and never delivered, so the key is the first message;
    // the close sets roundState to 4 and panelState to 7.
    ASSERT_EQ(pumpMessage(), 1);
    EXPECT_EQ(gameInput.message.kind, messageKeyDown);
    EXPECT_EQ(matchState.roundState, 4);
    EXPECT_EQ(matchState.panelState, 7);
}

TEST_F(Pump, FlushDropsInputButNotTheWindowsOwnEvents)
{
    injectKeyDown('A');
    injectMouseButton(true, 1, 1);
    injectMessage({InputKind::windowClose});
    injectCharacter('y');
    injectMouseMove(30, 20);
    // Flushing drops the key, the button and the character, yet the close still ends the match and
    // the motion still moves the mouse.
    flushMessages();
    EXPECT_EQ(pumpMessage(), 0);
    EXPECT_EQ(matchState.roundState, 4);
    int32_t x = -1;
    int32_t y = -1;
    ASSERT_EQ(readMouse(&x, &y), 1);
    EXPECT_EQ(x, 30);
    EXPECT_EQ(y, 20);
}

TEST_F(Pump, RelativeMouseAddsMotionAndClamps)
{
    // The motions below are relative: each adds to the position, and the sum is clamped to 0
    // through 640 and 0 through 480, both ends included.
    setMouse(320, 240);
    struct Step {
        int32_t dx;
        int32_t dy;
        int32_t x;
        int32_t y;
    };
    const Step steps[] = {
        {0, 0, 320, 240},         // a cursor that stays on the centre moves nothing
        {15, -10, 335, 230},
        {-5000, 3, 0, 233},       // far to the left pins x at 0
        {10000, 10000, 640, 480}, // the clamps include 640 and 480
        {-1, -1, 639, 479},
        {0, -9999, 639, 0},
    };
    for (const Step& s : steps) {
        injectMouseMove(s.dx, s.dy);
        int32_t x = -1;
        int32_t y = -1;
        ASSERT_EQ(readMouse(&x, &y), 1);
        EXPECT_EQ(x, s.x);
        EXPECT_EQ(y, s.y);
        EXPECT_EQ(gameInput.mouseX, s.x);
        EXPECT_EQ(gameInput.mouseY, s.y);
    }
}

TEST_F(Pump, SetMouseForgetsEarlierMotion)
{
    // setMouse drops the pending motion, so the read shows exactly the position that was set.
    injectMouseMove(100, 100);
    setMouse(320, 240);
    int32_t x = 0;
    int32_t y = 0;
    readMouse(&x, &y);
    EXPECT_EQ(x, 320);
    EXPECT_EQ(y, 240);
}

TEST_F(Pump, InactiveApplicationLeavesTheMouseAloneAndDropsItsMotion)
{
    setMouse(100, 100);
    // Activation is handled inside the pump and produces no message, so pumpMessage returns 0.
    injectMessage({InputKind::activation, 0});
    EXPECT_EQ(pumpMessage(), 0);
    EXPECT_EQ(appActive, 0);

    // While the application is inactive, both setMouse and motion are ignored: the read returns 0
    // and leaves x and y as they were, and the stored position stays at 100.
    setMouse(5, 5);
    injectMouseMove(40, 0);
    int32_t x = -7;
    int32_t y = -7;
    EXPECT_EQ(readMouse(&x, &y), 0);
    EXPECT_EQ(x, -7);
    EXPECT_EQ(y, -7);
    EXPECT_EQ(gameInput.mouseX, 100);

    injectMessage({InputKind::activation, 1});
    pumpMessage();
    EXPECT_EQ(appActive, 1);
    // After reactivation the position is still the 100, 100 from before; neither the ignored
    // setMouse nor the dropped motion moved it.
    ASSERT_EQ(readMouse(&x, &y), 1);
    EXPECT_EQ(x, 100);
    EXPECT_EQ(y, 100);
}

}

namespace {

// SDL_PushEvent takes a non-const pointer, so a copy is pushed and the caller can keep reusing one
// event.
void pushSdl(const SDL_Event& event)
{
    SDL_Event copy = event;
    ASSERT_EQ(SDL_PushEvent(&copy), 1) << SDL_GetError();
}

// The real event queue, as a window would fill it.
TEST_F(Pump, SdlEventsBecomeGameMessages)
{
    // Starts the event and video subsystems, then flushes any input already queued, so only the
    // events pushed below get pumped.
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS | SDL_INIT_VIDEO), 0) << SDL_GetError();
    flushMessages();

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    pushSdl(key);
    key.type = SDL_KEYUP;
    key.key.keysym.sym = SDLK_s;
    pushSdl(key);
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_CAPSLOCK;  // no game key: dropped
    pushSdl(key);
    SDL_Event text{};
    text.type = SDL_TEXTINPUT;
    std::strcpy(text.text.text, "a\xC3\xA9\xE2\x82\xAC");  // "a", e acute, and a euro sign
    pushSdl(text);
    SDL_Event motion{};
    motion.type = SDL_MOUSEMOTION;
    motion.motion.xrel = 7;
    motion.motion.yrel = -3;
    pushSdl(motion);
    SDL_Event button{};
    button.type = SDL_MOUSEBUTTONDOWN;
    button.button.button = SDL_BUTTON_RIGHT;  // only the left button counts
    pushSdl(button);
    button.button.button = SDL_BUTTON_LEFT;
    button.button.x = 100;
    button.button.y = 50;
    pushSdl(button);
    SDL_Event focus{};
    focus.type = SDL_WINDOWEVENT;
    focus.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
    pushSdl(focus);

    struct Expected {
        int32_t kind;
        int32_t key;
    };
    // Escape yields a key-down followed by character 27. Caps Lock, the euro sign, the motion, the
    // right button and the focus change yield nothing. The accented e arrives as character 0xE9,
    // and only the left button becomes a message.
    const Expected expected[] = {{messageKeyDown, keyEscape}, {messageCharacter, 27},
                                 {messageKeyUp, 'S'},         {messageCharacter, 'a'},
                                 {messageCharacter, 0xE9},    {messageButtonDown, 0}};
    for (const Expected& e : expected) {
        ASSERT_EQ(pumpMessage(), 1);
        EXPECT_EQ(gameInput.message.kind, e.kind);
        EXPECT_EQ(gameInput.message.key, e.key);
    }
    EXPECT_EQ(gameInput.message.x, 100);
    EXPECT_EQ(gameInput.message.y, 50);
    EXPECT_EQ(pumpMessage(), 0);
    // The focus-lost event produced no message but left the application inactive.
    EXPECT_EQ(appActive, 0);

    focus.window.event = SDL_WINDOWEVENT_FOCUS_GAINED;
    pushSdl(focus);
    pumpMessage();
    EXPECT_EQ(appActive, 1);
    int32_t x = 0;
    int32_t y = 0;
    // Motion from SDL is relative: 10 plus 7 and 10 minus 3 give 17 and 7.
    setMouse(10, 10);
    pushSdl(motion);
    ASSERT_EQ(readMouse(&x, &y), 1);
    EXPECT_EQ(x, 17);
    EXPECT_EQ(y, 7);

    SDL_Event quit{};
    quit.type = SDL_QUIT;
    pushSdl(quit);
    // Quit produces no message but ends the match as a window close does, setting roundState to 4.
    EXPECT_EQ(pumpMessage(), 0);
    EXPECT_EQ(matchState.roundState, 4);
    SDL_QuitSubSystem(SDL_INIT_EVENTS | SDL_INIT_VIDEO);
}

}
