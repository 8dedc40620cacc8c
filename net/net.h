// Network play, as the rest of the game sees it: the one connection to the relay, the command
// protocol that carries every player command through it, the Internet start-up with its status
// dialog, and the comparison of every instance's world after each shot.
#pragma once

#include <cstdint>

class NetConnection;
class QWidget;

enum : int32_t {
    // Received commands waiting to be applied. A match never comes near it (a turn is a dozen
    // commands); past it the connection is given up as lost rather than memory.
    commandQueueBound = 1024,
    keepAliveMs = 5000,
};

// The game's one connection to the relay, for the whole run.
NetConnection& gameConnection();

// The network half of issueCommand: a command made on this instance goes to the relay and is
// applied only when it comes back. NUL is never sent. A send that fails is tried once more;
// when that fails too the turn goes to the disconnected state.
void sendCommand(const char* text);
// Once a frame while networkActive: takes at most one message off the connection. A chat line
// is shown at once, a world hash compared, everything else queued for applyNextCommand. A lost
// connection sets the disconnected state.
void pollNetwork();
// Applies the oldest queued command through issueCommand (as one from the relay) and frees it.
// False when none was waiting. appliedTag, when given, receives the command's first three
// letters (empty when none was applied).
bool applyNextCommand(char appliedTag[4] = nullptr);
int32_t queuedCommandCount();
// "W" once more than keepAliveMs of elapsedMs have passed since the last one, while networkActive
// and connected.
void sendKeepAlive();
// The network match is over for this instance: the connection closes, networkActive clears and
// the queue empties.
void endNetworkMatch();
// After a remote player was taken out: with fewer than two players left in the game the
// network match ends here, in the disconnected state. True when it did.
bool endNetworkMatchWhenAlone();

// The Internet start-up's inputs, from the lobby's options, kept for the network status dialog.
struct NetworkGame {
    char gameName[64] = {};
    char lobbyPlayerNumber[64] = {};
    int32_t basePort = 8001;          // unless "-po" names another
    int32_t creatorFlag = 0;          // 0/1
    char userKey[33] = {};            // the lobby connection's secret, from "-uk"; may be empty
    // --start-when N: the creator's dialog presses Start once N players (itself included) have
    // joined; 0 leaves it to the person.
    int32_t startWhenJoined = 0;
    // --desync-test SHOT (tests only): this instance's world is changed by one pixel after that
    // shot.
    int32_t desyncTestShot = 0;
    // The lobby's "-wa1": instead of joining the game, this instance watches its running match.
    // It holds no seat (localPlayer is noSeatHere), catches up from the relay's log of the match
    // and follows it live, never commands a seat and never sends a world hash; its chat goes to
    // the match marked by the relay as a watcher's.
    int32_t watchingMatch = 0;  // 0/1
};
extern NetworkGame networkGame;

// What the program lends the Internet start: the window that owns its dialog, the relay's
// address, and the match itself, which the program plays once the relay has assembled it.
struct InternetStartHost {
    QWidget* window;            // owns the status dialog and its message boxes
    const char* serverAddress;  // the relay, for the whole run
    int32_t portSpread;         // a refused connect is tried again from basePort + gameRandom(it)
    void (*playMatch)();        // plays the assembled match to its end
    void (*closeProgram)();     // asks the main window to close, which ends the run
};
// The Internet start (-pn): once the main window's event loop runs, the status dialog opens and
// the connection thread joins the game on the relay; the dialog hands the match to the host
// once the relay has assembled it.
void startInternetGame(const InternetStartHost& host);

enum : int32_t { noSeatHere = -1 };
// Before the Internet start of a watcher: gives up the seat that start-up prepared.
void prepareToWatch();

// After shot shotNumber (1, 2, ...) of a network match: sends "SYN" with the shot and this
// instance's world hash (a watcher sends none), and compares it with the others'.
void networkShotEnd(int32_t shotNumber);

// Start-up values of the module's globals (the connection closed, the queue and every hash
// forgotten), for tests.
void resetNetwork();
