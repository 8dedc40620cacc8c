// Watching a running match, and catching up with one: the relay sends a late instance the
// match's log from its set-up on, which the instance applies as it would have applied it live,
// only as fast as the machine goes and without showing it, and then follows the match live.
// What the relay says about who watches is shown beside the match, never put into it.
#include "net/net.h"
#include "net/netlocal.h"
#include "net/netconnection.h"

#include "game/base/matchdata.h"
#include "game/base/strings.h"
#include "game/match/match.h"
#include "platform/clock.h"
#include "common/protocoltags.h"
#include "common/textnumbers.h"

#include <cstdio>
#include <ctime>
#include <cstring>
#include <string>

namespace {

enum : int32_t {
    // A match of this many messages would pass the relay's bound on a log many times over.
    mostLogMessages = 1 << 20,
    // Commands read ahead of the match while it catches up: enough that the match never waits
    // for the connection, few enough that the queue and the kept world hashes never overflow.
    readAhead = 32,
    // A relay that announced more of the log than it sends must not hold the instance in a
    // catch-up that shows nothing: after this long without a message it follows what it has.
    stallMs = 2000,
    chatLifetime = 8000,
};

int64_t logMessagesLeft = 0;
uint32_t catchUpStartMs = 0;
uint32_t lastReceivedMs = 0;
uint32_t catchUpStartFrame = 0;
std::clock_t catchUpStartClock = 0;
int32_t watchers = 0;
char refusal[NetConnection::maxMessageLength + 1];

void showWatchers()
{
    char line[64] = "";
    if (networkGame.watchingMatch)
        std::snprintf(line, sizeof line, "WATCHING (%d WATCH)", watchers);
    else if (watchers > 0)
        std::snprintf(line, sizeof line, "%d WATCHING", watchers);
    setWatchLine(line);
}

void finishCatchUp()
{
    setCatchingUp(false);
    const auto processorMs = static_cast<long>((std::clock() - catchUpStartClock) * 1000 / CLOCKS_PER_SEC);
    std::fprintf(stderr, "sb: caught up with the match: %u frames in %u ms (%ld ms of processor time)\n",
                 frameCounters.frameCount - catchUpStartFrame, steadyMs() - catchUpStartMs, processorMs);
}

void showWatcherChat(const char* text)
{
    const char* tab = std::strchr(text, '\t');
    if (!tab)
        return;
    char line[chatLineSize];
    std::snprintf(line, sizeof line, "%.*s ^8(watching): %s", static_cast<int>(tab - text), text, tab + 1);
    addChatLine(line, chatLifetime);
}

}

void prepareToWatch()
{
    if (networkGame.watchingMatch)
        matchState.localPlayer = noSeatHere;
}

bool acceptMatchLog(const char* message)
{
    if (!tags::begins(message, tags::matchLog))
        return false;
    int64_t count = 0;
    if (!readNumberField(tags::after(message, tags::matchLog), {0, mostLogMessages, false}, count))
        return true;
    logMessagesLeft = count;
    catchUpStartMs = steadyMs();
    lastReceivedMs = catchUpStartMs;
    catchUpStartFrame = frameCounters.frameCount;
    catchUpStartClock = std::clock();
    setCatchingUp(true);
    return true;
}

void countReceived()
{
    lastReceivedMs = steadyMs();
    if (logMessagesLeft > 0)
        --logMessagesLeft;
}

bool readAheadWhileCatchingUp()
{
    if (!catchingUp())
        return false;
    while (logMessagesLeft > 0 && queuedCommandCount() < readAhead && receiveOneMessage()) {
    }
    const bool stalled = queuedCommandCount() == 0 && steadyMs() - lastReceivedMs > stallMs;
    if ((logMessagesLeft == 0 && queuedCommandCount() == 0) || stalled || connectionLost())
        finishCatchUp();
    return true;
}

bool acceptRefusal(const char* message)
{
    if (!tags::begins(message, tags::watchRefused))
        return false;
    std::snprintf(refusal, sizeof refusal, "%s", printableText(message + std::strlen(tags::watchRefused)).c_str());
    std::fprintf(stderr, "sb: the relay refused: %s\n", refusal);
    return true;
}

const char* refusalText()
{
    return refusal;
}

bool handleWatchWord(const char* text, int32_t sender)
{
    if (sender != senderRelay)
        return false;
    if (tags::begins(text, tags::watcherChat)) {
        showWatcherChat(text + std::strlen(tags::watcherChat));
        return true;
    }
    if (tags::begins(text, tags::watcherCount)) {
        int64_t count = 0;
        if (readNumberField(tags::after(text, tags::watcherCount), {0, 1000000, false}, count)) {
            watchers = static_cast<int32_t>(count);
            showWatchers();
        }
        return true;
    }
    return false;
}

void resetWatching()
{
    if (catchingUp())
        setCatchingUp(false);
    logMessagesLeft = 0;
    watchers = 0;
    refusal[0] = '\0';
}
