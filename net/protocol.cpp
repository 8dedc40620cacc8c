// The game command protocol over the relay: commands made here are sent and applied only when
// they come back, in the relay's one order, like everybody else's; what arrives waits in a
// bounded queue that the turn loop empties one command per panel frame.
#include "net/net.h"
#include "net/netlocal.h"

#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "net/netconnection.h"
#include "platform/clock.h"
#include "platform/headless.h"
#include "common/protocoltags.h"

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

namespace {

enum : int32_t {
    tagLength = 3,
    frameMs = 20,
};

struct QueuedCommand {
    QueuedCommand* next;
    QueuedCommand* prev;
    int32_t sender;
    char text[NetConnection::maxMessageLength + 1];
};

constinit ObjectList<QueuedCommand> commandQueue;
uint32_t lastKeepAlive = 0;
// Why the connection was given up; null while it holds. Kept so that the reason is told once
// and the disconnected state is set again by every later poll (a turn entry resets the panel).
const char* lostReason = nullptr;
// The relay answered "MRK" before the match: everything it passes on then begins with "@" and
// the sender's seat, and whatever comes without is its own word.
bool senderMarks = false;
// Replaying the relay's log after coming back to the seat: see awaitOwnReturn.
bool awaitingOwnReturn = false;

NetConnection& connection()
{
    static NetConnection theConnection;
    return theConnection;
}

bool hasTag(const char* text, const char* tag)
{
    return std::strncmp(text, tag, tagLength) == 0;
}

void loseConnection(const char* why)
{
    if (!lostReason) {
        lostReason = why;
        std::fprintf(stderr, "sb: connection to the relay lost: %s\n", why);
    }
    // A watcher plays on with what it was sent before the relay hung up: the match's end.
    if (!networkGame.watchingMatch)
        setPanelState(panelDisconnected);
}

void queueCommand(const char* text, int32_t sender)
{
    if (commandQueue.count >= commandQueueBound) {
        loseConnection("more than 1024 commands arrived that could not be applied yet");
        return;
    }
    QueuedCommand* entry = commandQueue.addTail();
    entry->sender = sender;
    std::snprintf(entry->text, sizeof entry->text, "%.*s", NetConnection::maxMessageLength, text);
}

// The sender's mark taken off a message the relay passed on; the text is the one its sender
// made.
int32_t takeSenderMark(const char** text)
{
    if (!senderMarks)
        return senderUnknown;
    const char* marked = *text;
    if (marked[0] != senderMarkSign || marked[1] < '0' || marked[1] > '9')
        return senderRelay;
    *text = marked + 2;
    return marked[1] - '0';
}

bool namesThisSeat(const char* kill)
{
    return std::strcmp(kill + tagLength, std::to_string(matchState.localPlayer).c_str()) == 0;
}

void handleMessage(const char* text)
{
    const int32_t sender = takeSenderMark(&text);
    // Its countdown runs from now; the word itself is applied where it falls in the order.
    if (hasTag(text, tags::playerAway) && sender == senderRelay)
        startAwayCountdown(text + tagLength);
    // The relay has taken this seat out of the match: the others play on without it, so this
    // instance can only stop.
    if (hasTag(text, tags::playerLeft) && sender < 0 && namesThisSeat(text)) {
        loseConnection("the relay took this player out of the match");
        forgetSeatSecret();
    }
    // Chat is for the people, not the simulation: it is shown at once wherever the match is.
    else if (hasTag(text, tags::chat))
        issueCommand(text, 0, sender);
    else if (hasTag(text, tags::worldHash))
        receiveWorldHash(text + tagLength, sender);
    else if (handleWatchWord(text, sender))
        return;
    else
        queueCommand(text, sender);
}

// Under --headless the clock is virtual: 20 ms a frame at whatever speed the processor runs.
// A frame that waits for a command still on its way would then run the turn timer on at that
// speed, so that a player could lose his own turn (SKI) merely because his commands take a
// while to come back from the relay, and an instance waiting for another would take the
// processor the other one needs. So a waiting frame is paced in real time: it waits up to one
// frame's 20 ms for the next message and goes on as soon as one comes. Waiting for the relay
// then costs the turn timer no more than it does in a windowed match (a frame per message at
// most). Nothing of the simulation depends on it: commands are applied at the same points of
// the match whenever they arrive.
void waitForMessage()
{
    for (int32_t waited = 0; waited < frameMs && !lostReason; ++waited) {
        if (receiveOneMessage())
            return;
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
}

}

NetConnection& gameConnection()
{
    return connection();
}

void sendCommand(const char* text)
{
    if (!text || hasTag(text, tags::nothing) || awaitingOwnReturn)
        return;
    if (connection().send(text) >= 0 || connection().send(text) >= 0)
        return;
    loseConnection("a command could not be sent, twice");
}

bool receiveOneMessage()
{
    const int result = connection().receive();
    if (result < 0) {
        loseConnection("the relay closed the connection");
        return false;
    }
    if (result < 2)
        return false;
    countReceived();
    handleMessage(connection().lastMessage());
    return true;
}

void pollNetwork()
{
    if (lostReason) {
        if (!networkGame.watchingMatch)
            setPanelState(panelDisconnected);
        return;
    }
    if (!readAheadWhileCatchingUp())
        receiveOneMessage();
}

bool connectionLost()
{
    return lostReason != nullptr;
}

bool applyNextCommand(char appliedTag[4])
{
    if (appliedTag)
        appliedTag[0] = '\0';
    if (!commandQueue.moveFirst()) {
        // Whatever the relay sent before it hung up has been applied: nothing more can come.
        if (matchState.networkActive && lostReason)
            setPanelState(panelDisconnected);
        else if (matchState.networkActive && headlessMode())
            waitForMessage();
        return false;
    }
    // Taken off the queue before it is applied: applying may issue further commands.
    char text[sizeof QueuedCommand::text];
    std::memcpy(text, commandQueue.head->text, sizeof text);
    const int32_t sender = commandQueue.head->sender;
    commandQueue.current = commandQueue.head;
    commandQueue.removeCurrent();
    if (appliedTag)
        std::snprintf(appliedTag, 4, "%.3s", text);
    issueCommand(text, 0, sender);
    if (awaitingOwnReturn && sender == senderRelay && hasTag(text, tags::playerBack) && namesThisSeat(text)) {
        awaitingOwnReturn = false;
        std::fprintf(stderr, "sb: back in the match; this seat plays again\n");
    }
    return true;
}

int32_t queuedCommandCount()
{
    return commandQueue.count;
}

void sendKeepAlive()
{
    if (!matchState.networkActive || !connection().isConnected())
        return;
    const uint32_t now = elapsedMs();
    if (now - lastKeepAlive <= keepAliveMs)
        return;
    lastKeepAlive = now;
    if (connection().send("W") < 0)
        loseConnection("the keep-alive could not be sent");
}

void endNetworkMatch()
{
    // Leaving on purpose: the relay takes the seat out at once instead of holding it.
    if (connection().isConnected())
        connection().send(tags::leaving);
    connection().close();
    matchState.networkActive = 0;
    if (commandQueue.moveFirst())
        commandQueue.clear();
}

bool endNetworkMatchWhenAlone()
{
    int32_t inGame = 0;
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat)
        inGame += players[seat].inGame ? 1 : 0;
    if (inGame >= 2)
        return false;
    std::fprintf(stderr, "sb: fewer than two players are left; the network match ends\n");
    endNetworkMatch();
    setPanelState(panelDisconnected);
    return true;
}

void awaitOwnReturn()
{
    awaitingOwnReturn = true;
}

bool acceptSenderMarks(const char* message)
{
    if (std::strcmp(message, tags::senderMarks) != 0)
        return false;
    senderMarks = true;
    return true;
}

void resetNetwork()
{
    endNetworkMatch();
    lastKeepAlive = 0;
    lostReason = nullptr;
    senderMarks = false;
    networkGame = NetworkGame{};
    awaitingOwnReturn = false;
    resetSeatSecret();
    resetWatching();
    resetDesync();
    resetInternetStart();
}
