#include "server/relay/relaylocal.h"

namespace {

// A reader that lets this much pile up is not reading: nothing it gets later could be
// trusted to arrive in time, and keeping it would let one client eat the relay's memory. A
// watcher is sent a match's whole log at once, and then live play.
constexpr size_t maxQueuedBytes = 2 * maxMatchLogBytes;
// The shortest message a log holds is a mark and one letter.
constexpr size_t maxQueuedMessages = maxQueuedBytes / 4;
// When the queues of all connections together pass --max-queued-mb, a reader this far
// behind is taken for one that does not read: thousands of them could otherwise hold
// gigabytes between them.
constexpr size_t slowReaderBytes = 64 * 1024;
size_t queuedBytesOfAll = 0;
// After a burst, a connection gives its large write buffer back.
constexpr size_t keptBufferBytes = 64 * 1024;

}

Connection::Connection(asio::ip::tcp::socket connected) : socket(std::move(connected))
{
}

Connection::~Connection()
{
    queuedBytesOfAll -= countedQueuedBytes;
}

void Connection::recountQueuedBytes()
{
    const size_t queued = outgoing.size() + writing.size();
    queuedBytesOfAll = queuedBytesOfAll - countedQueuedBytes + queued;
    countedQueuedBytes = queued;
}

void Connection::start()
{
    readMore();
}

void Connection::readMore()
{
    socket.async_read_some(asio::buffer(readArea),
                           [self = shared_from_this()](const std::error_code& error, size_t count) {
        if (!self->open)
            return;
        Participant& participant = self->participant;
        if (error) {
            if (participant.isLeaving())
                participant.close(participant.closeReason().c_str());
            else
                participant.close(error == asio::error::eof ? "closed the connection"
                                                            : ("read failed: " + error.message()).c_str());
            return;
        }
        participant.heard();
        const bool framed = self->framer.feed(self->readArea, count, [&participant](std::string_view message) {
            participantMessage(participant, message);
        });
        if (!framed)
            participant.close("sent a message longer than 511 characters");
        if (self->open)
            self->readMore();
    });
}

void Connection::send(std::string_view text)
{
    if (outgoing.size() + writing.size() + text.size() + 1 > maxQueuedBytes
        || outgoingCount + writingCount >= maxQueuedMessages) {
        participant.close("does not read what it is sent (write queue full)");
        return;
    }
    outgoing.append(text);
    outgoing.push_back('\0');
    ++outgoingCount;
    recountQueuedBytes();
    if (queuedBytesOfAll > static_cast<size_t>(relayOptions.maxQueuedMegabytes) * 1024 * 1024
        && countedQueuedBytes > slowReaderBytes) {
        participant.close("is far behind while the relay's room for slow readers is full");
        return;
    }
    if (!writeUnderWay)
        writeMore();
}

void Connection::writeMore()
{
    writing.swap(outgoing);
    writingCount = outgoingCount;
    outgoing.clear();
    outgoingCount = 0;
    writeUnderWay = true;
    asio::async_write(socket, asio::buffer(writing),
                      [self = shared_from_this()](const std::error_code& error, size_t) {
        self->writeUnderWay = false;
        if (!self->open) {
            std::string().swap(self->writing);
            self->recountQueuedBytes();
            return;
        }
        if (error) {
            self->participant.close(("write failed: " + error.message()).c_str());
            return;
        }
        self->writing.clear();
        self->writingCount = 0;
        if (self->writing.capacity() > keptBufferBytes)
            std::string().swap(self->writing);
        self->recountQueuedBytes();
        if (!self->outgoing.empty())
            self->writeMore();
        else if (self->closeWhenWritten)
            self->endSending();
    });
}

void Connection::finishSending()
{
    closeWhenWritten = true;
    if (!writeUnderWay)
        endSending();
}

void Connection::endSending()
{
    // Closing while the other end's input is still unread here would reset the
    // connection and could take the refusal with it: end our side, and close when the
    // other end does (or the sweep gives up on it).
    std::error_code ignored;
    socket.shutdown(asio::ip::tcp::socket::shutdown_send, ignored);
}

void Connection::hangUp()
{
    open = false;
    std::error_code ignored;
    socket.close(ignored);
    // A write under way keeps its bytes until its handler runs; nothing else goes out now.
    std::string().swap(outgoing);
    outgoingCount = 0;
    recountQueuedBytes();
    asio::post(relayContext(), [self = shared_from_this()] { participantLeft(self->participant); });
}
