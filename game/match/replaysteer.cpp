// Watching a replay: pause, speeds, skips to the next turn or round, and leaving at once. The
// replay runs on frame time (platform/clock.h), so steering only chooses how many frames run
// for each one shown and whether a frame is drawn: every frame of the match runs, with the
// same commands in the same order, whatever the viewer does.
#include "game/gfx/display.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/headless.h"

#include <cstdio>

namespace {

enum : int32_t {
    frameMs = 20,
    fastest = 0,             // speed: frames as fast as the machine runs them
    lateLimitMs = 200,       // behind the schedule by more than this, it starts again
    barX = 4,
    barY = 2,
    bottomBarY = 96,         // above the panel and the status line
    barLineSpacing = 12,
};

enum class Skip { none, nextTurn, nextRound };

constexpr const char* keysLine = "SPACE PAUSE   1 2 4 8 F SPEED   N NEXT TURN   R NEXT ROUND   ESC LEAVE";

int32_t speed = 1;
bool paused = false;
Skip skip = Skip::none;
int32_t framesSinceShown = 0;
bool lastFrameShown = true;
uint32_t lastShownMs = 0;
bool scheduleRunning = false;
uint32_t dueMs = 0;

void leaveReplay()
{
    paused = false;
    skip = Skip::none;
    endMatchNow(panelDisconnected);
}

std::string stateLine()
{
    if (skip == Skip::nextTurn)
        return "REPLAY: ON TO THE NEXT TURN";
    if (skip == Skip::nextRound)
        return "REPLAY: ON TO THE NEXT ROUND";
    if (paused)
        return "REPLAY PAUSED";
    if (speed == fastest)
        return "REPLAY FASTEST";
    return "REPLAY " + std::to_string(speed) + "X";
}

void drawBarLine(const std::string& text, int32_t y)
{
    drawTextDirect(&textFonts[0], text.c_str(), barX + 1, y + 1, 1, shadowColour);
    drawTextDirect(&textFonts[0], text.c_str(), barX, y, 1, textColour);
}

} // namespace

bool steerReplay(int32_t key)
{
    switch (key) {
    case keySpace:
        paused = !paused;
        return true;
    case '1':
    case '2':
    case '4':
    case '8':
        speed = key - '0';
        return true;
    case 'F':
        speed = fastest;
        return true;
    case 'N':
        skip = Skip::nextTurn;
        return true;
    case 'R':
        skip = Skip::nextRound;
        return true;
    case keyEscape:
        leaveReplay();
        return true;
    default:
        return false;
    }
}

bool replayHeld()
{
    return paused && skip == Skip::none && matchState.roundState != roundMatchEnd;
}

bool replayFrameShown()
{
    if (skip != Skip::none) {
        lastFrameShown = false;
        return false;
    }
    if (speed == fastest) {
        const uint32_t now = steadyMs();
        lastFrameShown = now - lastShownMs >= frameMs;
        if (lastFrameShown)
            lastShownMs = now;
        return lastFrameShown;
    }
    lastFrameShown = ++framesSinceShown >= speed;
    if (lastFrameShown)
        framesSinceShown = 0;
    return lastFrameShown;
}

bool replayHidesFrames()
{
    return replaying() && (skip != Skip::none || speed == fastest);
}

void paceReplayFrame()
{
    // Frames that are not shown take no time of their own; a shown one takes a frame's time
    // less what the frames since the last one took.
    if (headlessMode() || !lastFrameShown || skip != Skip::none || speed == fastest) {
        scheduleRunning = false;
        return;
    }
    const uint32_t now = steadyMs();
    if (!scheduleRunning || static_cast<int32_t>(now - dueMs) > lateLimitMs)
        dueMs = now + frameMs;
    if (static_cast<int32_t>(dueMs - now) > 0)
        sleepMs(dueMs - now);
    dueMs += frameMs;
    scheduleRunning = true;
}

void replayTurnBegins()
{
    if (skip == Skip::nextTurn)
        skip = Skip::none;
}

void replayRoundBegins()
{
    if (skip == Skip::nextRound)
        skip = Skip::none;
}

void replayReachesItsEnd()
{
    skip = Skip::none;
    speed = 1;
}

void drawReplayBar(bool atBottom)
{
    const int32_t y = atBottom ? int32_t{displayHeight} - bottomBarY : int32_t{barY};
    drawBarLine(stateLine(), y);
    drawBarLine(keysLine, y + barLineSpacing);
}

void resetReplaySteering()
{
    speed = 1;
    paused = false;
    skip = Skip::none;
    framesSinceShown = 0;
    lastFrameShown = true;
    lastShownMs = 0;
    scheduleRunning = false;
    dueMs = 0;
}
