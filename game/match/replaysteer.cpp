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

// How the person steers the replay, and where its pacing stands.
struct ReplaySteering {
    int32_t speed = 1;
    bool paused = false;
    Skip skip = Skip::none;
    int32_t framesSinceShown = 0;
    bool lastFrameShown = true;
    uint32_t lastShownMs = 0;
    bool scheduleRunning = false;
    uint32_t dueMs = 0;
};
ReplaySteering steering;

void leaveReplay()
{
    steering.paused = false;
    steering.skip = Skip::none;
    endMatchNow(panelDisconnected);
}

std::string stateLine()
{
    if (steering.skip == Skip::nextTurn)
        return "REPLAY: ON TO THE NEXT TURN";
    if (steering.skip == Skip::nextRound)
        return "REPLAY: ON TO THE NEXT ROUND";
    if (steering.paused)
        return "REPLAY PAUSED";
    if (steering.speed == fastest)
        return "REPLAY FASTEST";
    return "REPLAY " + std::to_string(steering.speed) + "X";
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
        steering.paused = !steering.paused;
        return true;
    case '1':
    case '2':
    case '4':
    case '8':
        steering.speed = key - '0';
        return true;
    case 'F':
        steering.speed = fastest;
        return true;
    case 'N':
        steering.skip = Skip::nextTurn;
        return true;
    case 'R':
        steering.skip = Skip::nextRound;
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
    return steering.paused && steering.skip == Skip::none && matchState.roundState != roundMatchEnd;
}

bool replayFrameShown()
{
    if (steering.skip != Skip::none) {
        steering.lastFrameShown = false;
        return false;
    }
    if (steering.speed == fastest) {
        const uint32_t now = steadyMs();
        steering.lastFrameShown = now - steering.lastShownMs >= frameMs;
        if (steering.lastFrameShown)
            steering.lastShownMs = now;
        return steering.lastFrameShown;
    }
    steering.lastFrameShown = ++steering.framesSinceShown >= steering.speed;
    if (steering.lastFrameShown)
        steering.framesSinceShown = 0;
    return steering.lastFrameShown;
}

bool replayHidesFrames()
{
    return replaying() && (steering.skip != Skip::none || steering.speed == fastest);
}

void paceReplayFrame()
{
    // Frames that are not shown take no time of their own; a shown one takes a frame's time
    // less what the frames since the last one took.
    if (headlessMode() || !steering.lastFrameShown || steering.skip != Skip::none
        || steering.speed == fastest) {
        steering.scheduleRunning = false;
        return;
    }
    const uint32_t now = steadyMs();
    if (!steering.scheduleRunning || static_cast<int32_t>(now - steering.dueMs) > lateLimitMs)
        steering.dueMs = now + frameMs;
    if (static_cast<int32_t>(steering.dueMs - now) > 0)
        sleepMs(steering.dueMs - now);
    steering.dueMs += frameMs;
    steering.scheduleRunning = true;
}

void replayTurnBegins()
{
    if (steering.skip == Skip::nextTurn)
        steering.skip = Skip::none;
}

void replayRoundBegins()
{
    if (steering.skip == Skip::nextRound)
        steering.skip = Skip::none;
}

void replayReachesItsEnd()
{
    steering.skip = Skip::none;
    steering.speed = 1;
}

void drawReplayBar(bool atBottom)
{
    const int32_t y = atBottom ? int32_t{displayHeight} - bottomBarY : int32_t{barY};
    drawBarLine(stateLine(), y);
    drawBarLine(keysLine, y + barLineSpacing);
}

void resetReplaySteering()
{
    steering = ReplaySteering{};
}
