// The relay's byte stream as the game receives it in a network match: zero-terminated messages
// cut into pieces and run together as TCP may deliver them, through the game's connection,
// its receive path and its queue, into the running match. Each piece is one length byte and
// that many bytes of the stream.
#include "fuzz/fuzzloopback.h"
#include "fuzz/fuzzmatch.h"
#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "net/net.h"
#include "net/netlocal.h"
#include "net/netconnection.h"

#include <algorithm>
#include <sys/socket.h>

namespace {

int listener = -1;
int listenPort = 0;

// Everything that has arrived, as the turn loop takes it: one message a frame, then the queue.
void takeWhatArrived()
{
    while (receiveOneMessage()) {
    }
    while (queuedCommandCount() > 0)
        applyNextCommand();
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setUpFuzzMatch();
    listener = listenOnLoopback(&listenPort);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const int relayEnd = connectThroughLoopback(gameConnection(), listener, listenPort);
    matchState.networkActive = 1;
    size_t at = 0;
    while (at < size) {
        const size_t length = std::min<size_t>(data[at], size - at - 1);
        ++at;
        if (length > 0 && send(relayEnd, data + at, length, MSG_NOSIGNAL) != static_cast<ssize_t>(length))
            break;
        at += length;
        takeWhatArrived();
    }
    // A stream that ends in the middle of a message, and then the relay going away.
    shutdown(relayEnd, SHUT_WR);
    takeWhatArrived();
    closeWithReset(relayEnd);
    restoreFuzzMatch();
    return 0;
}
