// Input a person would give, read from a script and fed into the input queue frame by frame,
// so a run without a person can still play the humans' turns. Lines wait for what the match is
// waiting for rather than for frame numbers, since shots take as long as they take.
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/pump.h"
#include "platform/events.h"
#include "common/textnumbers.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

enum : int32_t {
    scriptLineLimit = 100000,
    lineLengthLimit = 1000,
    // Steps that take no frame, run in one frame at most; a loop without a frame in it would
    // otherwise never give the match a turn.
    stepsPerFrameLimit = 10000,
    buttonCount = 9,
};

enum class StepKind {
    waitFor,      // value: an InputWait; waitNothing stands for "any"
    waitFrames,   // value: frames
    move,         // x, y, or button (1..9)
    click,        // the same, then press, and release on the next frame
    press,
    release,
    key,          // value: key code
    typeText,     // text
    print,
    // loopStart remembers the index of the step after it, and loopAgain jumps back there; the
    // loader allows only one loop in a script.
    loopStart,
    loopAgain,
};

// Filled by parseLine from one line. At most one of condition and chained is set, because
// parseLine refuses a prefix followed by another prefix.
struct Step {
    StepKind kind;
    int32_t value = 0;
    int32_t x = 0;
    int32_t y = 0;
    int32_t button = 0;       // 0: the step has a position (or none)
    bool hasPosition = false;
    int32_t condition = -1;   // an InputWait the step runs under ("if"), -1: always
    bool chained = false;     // "and": runs only when the step before it ran
    std::string text;
};

struct WaitName {
    const char* name;
    InputWait wait;
};

// "any" maps to waitNothing: "wait any" means waiting until the match waits for anything, while
// "if any" is refused by parseLine. "end" here and "end" in keyNames never meet, since each table
// is searched only by its own verb.
constexpr WaitName waitNames[] = {
    {"any", waitNothing},       {"idle", waitIdle},   {"weapons", waitWeapons},
    {"defenses", waitDefenses}, {"angle", waitAngle}, {"power", waitPower},
    {"explore", waitExplore},   {"quit", waitQuestion}, {"end", waitEnd},
};

struct KeyName {
    const char* name;
    int32_t code;
};

constexpr KeyName keyNames[] = {
    {"escape", keyEscape}, {"return", keyReturn},      {"backspace", keyBackspace},
    {"tab", keyTab},       {"space", keySpace},        {"left", keyLeft},
    {"right", keyRight},   {"up", keyUp},              {"down", keyDown},
    {"pageup", keyPageUp}, {"pagedown", keyPageDown},  {"home", keyHome},
    {"end", keyEnd},       {"f1", keyF1},
};

// The script and how far it has run.
struct ScriptRun {
    std::vector<Step> script = {};
    size_t nextStep = 0;
    size_t loopStep = 0;
    // framesLeft at -1, releaseDue false and typedCharacters 0 together mean no step is half done;
    // runStep reads all three to tell a fresh step from a resumed one.
    int32_t framesLeft = -1;      // of a "wait frames" in progress
    bool releaseDue = false;      // a click's release comes on the frame after its press
    size_t typedCharacters = 0;   // of a "type" in progress
    bool lastStepRan = true;      // for "and"
};
// The one script and its progress, shared by every function below; resetInputScript puts it back
// to its empty state.
ScriptRun run;

bool readWait(const std::string& word, int32_t* wait)
{
    for (const WaitName& entry : waitNames) {
        if (word == entry.name) {
            *wait = entry.wait;
            return true;
        }
    }
    return false;
}

// The result is narrowed to int32_t, so callers pass bounds that fit in it.
bool readNumber(const std::string& word, int32_t low, int32_t high, int32_t* value)
{
    int64_t number = 0;
    if (!readNumberField(word, {low, high, false, 9}, number))
        return false;
    *value = static_cast<int32_t>(number);
    return true;
}

bool readKey(const std::string& word, int32_t* code)
{
    for (const KeyName& entry : keyNames) {
        if (word == entry.name) {
            *code = entry.code;
            return true;
        }
    }
    // Any single letter or digit falls back to its upper-case character code, so "a" and "A" both
    // give 65.
    if (word.size() == 1 && std::isalnum(static_cast<unsigned char>(word[0]))) {
        *code = std::toupper(static_cast<unsigned char>(word[0]));
        return true;
    }
    return false;
}

// "X Y" in the view, or "button N"; nothing at all is allowed when optional.
bool readPosition(std::istringstream& in, Step* step, bool optional, std::string* error)
{
    std::string first;
    if (!(in >> first)) {
        if (optional)
            return true;
        *error = "needs a position: X Y or button N";
        return false;
    }
    std::string second;
    in >> second;
    // Set before the numbers are checked; a failure discards the whole script anyway.
    step->hasPosition = true;
    if (first == "button") {
        if (!readNumber(second, 1, buttonCount, &step->button)) {
            *error = "a button is 1 to 9";
            return false;
        }
        return true;
    }
    if (!readNumber(first, 0, 640, &step->x) || !readNumber(second, 0, 480, &step->y)) {
        *error = "a position is X 0..640 and Y 0..480";
        return false;
    }
    return true;
}

// Reads an optional "if WAIT" or "and" prefix, then a verb and its arguments, and refuses leftover
// words. For example, "if angle key up" gives condition waitAngle, kind key and value keyUp.
bool parseLine(const std::string& line, Step* step, std::string* error)
{
    std::istringstream in(line);
    std::string verb;
    in >> verb;
    const bool prefixed = verb == "if" || verb == "and";
    if (verb == "if") {
        std::string wait;
        in >> wait;
        if (!readWait(wait, &step->condition) || step->condition == waitNothing) {
            *error = "\"if\" needs what the match waits for (idle, weapons, defenses, angle, "
                     "power, explore, quit, end)";
            return false;
        }
        in >> verb;
    } else if (verb == "and") {
        step->chained = true;
        in >> verb;
    }
    // Loop markers and prefixes cannot run under a prefix, so condition and chained only ever
    // belong to ordinary steps.
    if (prefixed && (verb == "if" || verb == "and" || verb == "loop" || verb == "again")) {
        *error = "\"if\" and \"and\" take a step of their own";
        return false;
    }
    if (verb == "wait") {
        std::string what;
        in >> what;
        if (what == "frames") {
            std::string count;
            in >> count;
            step->kind = StepKind::waitFrames;
            if (!readNumber(count, 1, 1000000, &step->value)) {
                *error = "\"wait frames\" needs 1 to 1000000";
                return false;
            }
        } else {
            step->kind = StepKind::waitFor;
            if (!readWait(what, &step->value)) {
                *error = "unknown wait \"" + what + "\"";
                return false;
            }
        }
    } else if (verb == "move" || verb == "click") {
        step->kind = verb == "move" ? StepKind::move : StepKind::click;
        if (!readPosition(in, step, verb == "click", error))
            return false;
    } else if (verb == "press" || verb == "release") {
        step->kind = verb == "press" ? StepKind::press : StepKind::release;
    } else if (verb == "key") {
        std::string name;
        in >> name;
        step->kind = StepKind::key;
        if (!readKey(name, &step->value)) {
            *error = "unknown key \"" + name + "\"";
            return false;
        }
    } else if (verb == "type") {
        step->kind = StepKind::typeText;
        // The text is the rest of the line after the gap following "type", inner spaces kept. It
        // returns before the leftover-word check because it has taken every word.
        std::getline(in >> std::ws, step->text);
        if (step->text.empty()) {
            *error = "\"type\" needs text";
            return false;
        }
        return true;
    } else if (verb == "print") {
        step->kind = StepKind::print;
    } else if (verb == "loop") {
        step->kind = StepKind::loopStart;
    } else if (verb == "again") {
        step->kind = StepKind::loopAgain;
    } else {
        *error = "unknown step \"" + verb + "\"";
        return false;
    }
    std::string extra;
    if (in >> extra) {
        *error = "unexpected \"" + extra + "\"";
        return false;
    }
    return true;
}

// "button N" counts along panelButtons from its head, 1 being the head; if the list is shorter
// than N, the mouse is not moved.
void moveMouseTo(const Step& step)
{
    int32_t x = step.x;
    int32_t y = step.y;
    if (step.button != 0) {
        const PanelButton* button = panelButtons.head;
        for (int32_t i = 1; i < step.button && button != nullptr; ++i)
            button = button->next;
        if (button == nullptr)
            return;
        buttonCentre(button, &x, &y);
    }
    // The game's mouse is relative: move it by the way to the point.
    injectMouseMove(x - gameInput.mouseX, y - gameInput.mouseY);
}

void printState()
{
    // One line per seat up to playerCount, capped at maxPlayers; ship figures appear only for a
    // live ship.
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat) {
        const PlayerRecord& player = players[seat];
        std::printf("input: %s money %d round %d total %d", player.name, player.money,
                    player.roundScore, player.totalScore);
        if (player.shipAlive && player.ship != nullptr)
            std::printf(" angle %d power %d health %d", player.ship->angle, player.ship->power,
                        player.ship->health);
        std::printf("\n");
    }
    std::fflush(stdout);
}

// Runs the step; false when it has taken this frame (and stays current if not finished).
bool runStep(const Step& step)
{
    // The prefix is judged only when a step starts. A waitFor leaves none of these markers set, so
    // its condition is judged again on each frame it waits.
    const bool starting = !run.releaseDue && run.framesLeft < 0 && run.typedCharacters == 0;
    if (starting) {
        // A skipped step also sets lastStepRan to false, so every "and" step after a skipped one
        // is skipped too. A skip takes no frame.
        const bool skipped = step.chained ? !run.lastStepRan
                                          : step.condition >= 0 &&
                                                currentInputWait() != step.condition;
        run.lastStepRan = !skipped;
        if (skipped) {
            ++run.nextStep;
            return true;
        }
    }
    switch (step.kind) {
    case StepKind::waitFor: {
        const InputWait waiting = currentInputWait();
        // With "any" (waitNothing), the wait ends as soon as currentInputWait returns anything
        // other than waitNothing.
        const bool met = step.value == waitNothing ? waiting != waitNothing
                                                   : waiting == step.value;
        if (!met)
            return false;
        ++run.nextStep;
        return true;
    }
    // The frame that finishes the wait counts too: a value of 3 returns false on three frames,
    // with framesLeft going 2, 1, 0. It returns false even when done, so the next step starts on
    // the following frame.
    case StepKind::waitFrames:
        if (run.framesLeft < 0)
            run.framesLeft = step.value;
        if (--run.framesLeft > 0)
            return false;
        run.framesLeft = -1;
        ++run.nextStep;
        return false;
    case StepKind::move:
        moveMouseTo(step);
        ++run.nextStep;
        return true;
    // A click takes two frames: the first moves the mouse if a position was given and presses; the
    // second releases at the current mouse position and moves on.
    case StepKind::click:
        if (run.releaseDue) {
            injectMouseButton(false, gameInput.mouseX, gameInput.mouseY);
            run.releaseDue = false;
            ++run.nextStep;
            return false;
        }
        if (step.hasPosition)
            moveMouseTo(step);
        injectMouseButton(true, gameInput.mouseX, gameInput.mouseY);
        run.releaseDue = true;
        return false;
    case StepKind::press:
    case StepKind::release:
        injectMouseButton(step.kind == StepKind::press, gameInput.mouseX, gameInput.mouseY);
        ++run.nextStep;
        return false;
    // Down and up are sent in the same frame. Only escape, return, backspace and tab also send a
    // character in between.
    case StepKind::key:
        injectKeyDown(step.value);
        if (step.value == keyEscape || step.value == keyReturn || step.value == keyBackspace ||
            step.value == keyTab)
            injectCharacter(step.value);
        injectKeyUp(step.value);
        ++run.nextStep;
        return false;
    // One character per frame, so "abc" takes three frames; parseLine ensures the text is never
    // empty.
    case StepKind::typeText:
        injectCharacter(static_cast<unsigned char>(step.text[run.typedCharacters]));
        if (++run.typedCharacters >= step.text.size()) {
            run.typedCharacters = 0;
            ++run.nextStep;
        }
        return false;
    case StepKind::print:
        printState();
        ++run.nextStep;
        return true;
    // The loop start takes no frame. "again" returns false, so each pass through the loop ends a
    // frame there.
    case StepKind::loopStart:
        run.loopStep = ++run.nextStep;
        return true;
    case StepKind::loopAgain:
        run.nextStep = run.loopStep;
        return false;
    }
    return false;
}

}

// The script is reset first, and again on every error, so a failed load leaves no script loaded.
bool loadInputScript(const char* path, std::string* error)
{
    resetInputScript();
    std::ifstream file(path, std::ios::binary);
    if (!file) {
        *error = std::string("cannot read the input script ") + path;
        return false;
    }
    std::string line;
    int32_t number = 0;
    bool inLoop = false;
    while (std::getline(file, line)) {
        // Blank and '#' lines are still counted, so error messages give the file's own line
        // numbers.
        ++number;
        const std::string where = std::string(path) + ":" + std::to_string(number) + ": ";
        if (number > scriptLineLimit || line.size() > lineLengthLimit) {
            *error = where + "the script is limited to 100000 lines of 1000 characters";
            resetInputScript();
            return false;
        }
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        const size_t start = line.find_first_not_of(" \t");
        if (start == std::string::npos || line[start] == '#')
            continue;
        Step step{};
        std::string problem;
        if (!parseLine(line.substr(start), &step, &problem)) {
            *error = where + problem;
            resetInputScript();
            return false;
        }
        // inLoop is never cleared, so a script holds at most one "loop", and it may have any
        // number of "again" lines after it.
        if (step.kind == StepKind::loopStart && inLoop) {
            *error = where + "loops do not nest";
            resetInputScript();
            return false;
        }
        if (step.kind == StepKind::loopStart)
            inLoop = true;
        if (step.kind == StepKind::loopAgain && !inLoop) {
            *error = where + "\"again\" needs a \"loop\" before it";
            resetInputScript();
            return false;
        }
        run.script.push_back(step);
    }
    return true;
}

bool inputScriptLoaded()
{
    return !run.script.empty();
}

// Scans every step, reachable or not, for an "if end" prefix or a "wait end".
bool inputScriptAnswersEnd()
{
    for (const Step& step : run.script) {
        if (step.condition == waitEnd || (step.kind == StepKind::waitFor && step.value == waitEnd))
            return true;
    }
    return false;
}

void feedInputScript()
{
    // Runs steps until one takes the frame, the script ends, or 10000 steps have run without
    // taking one. A finished script stays loaded but feeds nothing more.
    for (int32_t steps = 0; steps < stepsPerFrameLimit && run.nextStep < run.script.size(); ++steps) {
        if (!runStep(run.script[run.nextStep]))
            return;
    }
}

void resetInputScript()
{
    run = ScriptRun{};
}
