// A random person at the humans' seats (--input-random SEED): whenever the match waits for a
// person it clicks about the panel and the field, drags the dials, opens lists and buys or
// cancels in them, explores, jumps, fires, types chat, opens the quit question and answers no,
// or sits still until the timer runs out. Its choices come from a generator of its own: the
// match's random numbers must not know a person is scripted, or a network match would play
// differently on the instance that runs it.
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/pump.h"
#include "platform/events.h"

#include <random>
#include <string>

namespace {

// The random person's generator and what it is in the middle of doing.
struct RandomPerson {
    bool active = false;
    std::mt19937 generator = {};
    int32_t pauseFrames = 0;    // frames left of sitting still
    int32_t dragFrames = 0;     // frames left of moving with the button held
    bool releaseDue = false;    // a click's release comes on the frame after its press
    std::string typing = {};   // characters still to type, one a frame
};
RandomPerson person;

int32_t draw(int32_t low, int32_t high)
{
    return std::uniform_int_distribution<int32_t>(low, high)(person.generator);
}

bool chance(int32_t percent)
{
    return draw(1, 100) <= percent;
}

void moveTo(int32_t x, int32_t y)
{
    // The game's mouse is relative: move it by the way to the point.
    injectMouseMove(x - gameInput.mouseX, y - gameInput.mouseY);
}

void pressHere()
{
    injectMouseButton(true, gameInput.mouseX, gameInput.mouseY);
    person.releaseDue = true;
}

void clickPanelButton()
{
    int32_t count = 0;
    for (const PanelButton* button = panelButtons.head; button != nullptr; button = button->next)
        ++count;
    if (count == 0)
        return;
    const PanelButton* button = panelButtons.head;
    for (int32_t skip = draw(0, count - 1); skip > 0; --skip)
        button = button->next;
    int32_t x = 0;
    int32_t y = 0;
    buttonCentre(button, &x, &y);
    moveTo(x, y);
    pressHere();
}

// A few characters of chat, carets (colour codes) and blanks among them, mostly sent.
void startTyping()
{
    static const char characters[] = "abcdefghijklmnopqrstuvwxyz ABCXYZ0123456789^!?.,";
    person.typing.clear();
    for (int32_t count = draw(1, 12); count > 0; --count)
        person.typing += characters[draw(0, static_cast<int32_t>(sizeof characters) - 2)];
    if (chance(20))
        person.typing += static_cast<char>(keyBackspace);
    if (chance(80))
        person.typing += static_cast<char>(keyReturn);
}

// One gesture while the panel, a dial, a list or the explorer waits for this person.
void startGesture(InputWait waiting)
{
    const int32_t roll = draw(1, 100);
    if (roll <= 35) {
        clickPanelButton();
    } else if (roll <= 55) {
        moveTo(draw(0, 639), draw(0, 479));
        pressHere();
    } else if (roll <= 68) {
        injectMouseButton(true, gameInput.mouseX, gameInput.mouseY);
        person.dragFrames = draw(2, 40);
    } else if (roll <= 78) {
        injectMouseMove(draw(-120, 120), draw(-90, 90));
    } else if (roll <= 92) {
        person.pauseFrames = draw(5, 100);
    } else if (roll <= 97) {
        startTyping();
    } else if (roll <= 98) {
        // Long enough for the turn's timer, most of the time.
        person.pauseFrames = draw(500, 4000);
    } else {
        person.typing = static_cast<char>(keyEscape);
    }
    // A dial moves with the mouse alone; a person aiming usually nudges it before confirming.
    if ((waiting == waitAngle || waiting == waitPower) && !person.releaseDue && person.dragFrames == 0 &&
        chance(50))
        injectMouseMove(draw(-60, 60), draw(-60, 60));
}

}

void startRandomInput(uint32_t seed)
{
    resetRandomInput();
    person.active = true;
    person.generator.seed(seed);
}

bool randomInputRunning()
{
    return person.active;
}

void feedRandomInput()
{
    if (!person.active)
        return;
    if (person.releaseDue) {
        injectMouseButton(false, gameInput.mouseX, gameInput.mouseY);
        person.releaseDue = false;
        return;
    }
    if (person.dragFrames > 0) {
        injectMouseMove(draw(-25, 25), draw(-25, 25));
        if (--person.dragFrames == 0)
            injectMouseButton(false, gameInput.mouseX, gameInput.mouseY);
        return;
    }
    const InputWait waiting = currentInputWait();
    if (waiting == waitQuestion) {
        // Leaving is a choice a soak cannot check; the question is always answered no.
        person.typing.clear();
        if (chance(10))
            injectCharacter('n');
        return;
    }
    if (!person.typing.empty()) {
        injectCharacter(static_cast<unsigned char>(person.typing.front()));
        person.typing.erase(0, 1);
        return;
    }
    if (person.pauseFrames > 0) {
        --person.pauseFrames;
        return;
    }
    if (waiting != waitNothing)
        startGesture(waiting);
    else if (matchState.networkActive && draw(1, 500) == 1)
        // Others' turns and the shots in flight: chat is all a person can do then.
        startTyping();
}

void resetRandomInput()
{
    person = RandomPerson{};
}
