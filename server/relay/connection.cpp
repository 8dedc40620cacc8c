#include "server/relay/relaylocal.h"

#include <algorithm>
#include <cstring>

namespace {

// A reader that lets this much pile up is not reading: nothing it gets later could be
// trusted to arrive in time, and keeping it would let one client eat the relay's memory.
constexpr size_t maxQueuedBytes = 1024 * 1024;
constexpr size_t maxQueuedMessages = 4096;
// When the queues of all connections together pass --max-queued-mb, a reader this far
// behind is taken for one that does not read: thousands of them could otherwise hold
// gigabytes between them.
constexpr size_t slowReaderBytes = 64 * 1024;
size_t queuedBytesOfAll = 0;
// After a burst, a connection gives its large write buffer back.
constexpr size_t keptBufferBytes = 64 * 1024;

bool startsWith(std::string_view text, std::string_view prefix)
{
    return text.substr(0, prefix.size()) == prefix;
}

}

void Allowance::start(double rate, double most)
{
    perSecond = rate;
    burst = most;
    left = most;
    checkedAt = RelayClock::now();
}

bool Allowance::take()
{
    const RelayClock::time_point now = RelayClock::now();
    left = std::min(burst, left + std::chrono::duration<double>(now - checkedAt).count() * perSecond);
    checkedAt = now;
    if (left < 1)
        return false;
    left -= 1;
    return true;
}

Connection::Connection(asio::ip::tcp::socket connected, std::string remoteAddress)
    : address(std::move(remoteAddress)), lastHeard(RelayClock::now()), socket(std::move(connected))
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

std::string Connection::who() const
{
    switch (role) {
    case Role::lobbyUser:
        return "lobby user " + std::to_string(lobbyNumber) + " \"" + name + "\" (" + address + ")";
    case Role::gameInstance:
        return "player \"" + name + "\" (" + address + ")";
    case Role::unknown:
        break;
    }
    return address;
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
        if (error) {
            if (self->closeWhenWritten)
                self->close(self->closeReason.c_str());
            else
                self->close(error == asio::error::eof ? "closed the connection"
                                                      : ("read failed: " + error.message()).c_str());
            return;
        }
        self->lastHeard = RelayClock::now();
        self->takeBytes(self->readArea, count);
        if (self->open)
            self->readMore();
    });
}

void Connection::takeBytes(const char* bytes, size_t count)
{
    size_t start = 0;
    while (open && start < count) {
        const void* terminator = std::memchr(bytes + start, '\0', count - start);
        const size_t length = terminator ? static_cast<size_t>(static_cast<const char*>(terminator) - (bytes + start))
                                         : count - start;
        if (partial.size() + length > maxMessageLength) {
            close("sent a message longer than 511 characters");
            return;
        }
        if (!terminator) {
            partial.append(bytes + start, length);
            return;
        }
        if (partial.empty()) {
            handleMessage(std::string_view(bytes + start, length));
        } else {
            std::string message = std::move(partial);
            partial.clear();
            message.append(bytes + start, length);
            handleMessage(message);
        }
        start += length + 1;
    }
}

void Connection::handleMessage(std::string_view message)
{
    if (closeWhenWritten)
        return;
    switch (role) {
    case Role::lobbyUser:
        lobbyMessage(*this, message);
        return;
    case Role::gameInstance:
        gameMessage(*this, message);
        return;
    case Role::unknown:
        break;
    }
    if (startsWith(message, "PNA")) {
        std::string_view given = message.substr(3);
        while (!given.empty() && given.front() == ' ')
            given.remove_prefix(1);
        name = sanitizedText(given, maxNameLength);
        if (name.empty())
            name = "Unnamed";
    } else if (message == "MRK") {
        wantsSenderMarks = true;
    } else if (message == "MODCHAT") {
        lobbyJoin(*this);
    } else if (startsWith(message, "GNU")) {
        gameJoin(*this, message.substr(3));
    }
}

void Connection::deliver(std::string_view text)
{
    if (!open || closeWhenWritten)
        return;
    if (outgoing.size() + writing.size() + text.size() + 1 > maxQueuedBytes
        || outgoingCount + writingCount >= maxQueuedMessages) {
        close("does not read what it is sent (write queue full)");
        return;
    }
    outgoing.append(text);
    outgoing.push_back('\0');
    ++outgoingCount;
    recountQueuedBytes();
    if (queuedBytesOfAll > static_cast<size_t>(relayOptions.maxQueuedMegabytes) * 1024 * 1024
        && countedQueuedBytes > slowReaderBytes) {
        close("is far behind while the relay's room for slow readers is full");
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
            self->close(("write failed: " + error.message()).c_str());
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

void Connection::closeAfterWrites(const char* reason)
{
    if (!open || closeWhenWritten)
        return;
    closeWhenWritten = true;
    closeReason = reason;
    leavingSince = RelayClock::now();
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

void Connection::close(const char* reason)
{
    if (!open)
        return;
    open = false;
    logInfo("%s disconnected: %s", who().c_str(), reason);
    std::error_code ignored;
    socket.close(ignored);
    // A write under way keeps its bytes until its handler runs; nothing else goes out now.
    std::string().swap(outgoing);
    outgoingCount = 0;
    recountQueuedBytes();
    asio::post(relayContext(), [self = shared_from_this()] { self->finishClose(); });
}

void Connection::finishClose()
{
    if (role == Role::lobbyUser)
        lobbyLeave(*this);
    else if (role == Role::gameInstance)
        gameLeave(*this);
    forgetConnection(*this);
}
