/*
 * Turns a server-list reply into text items and a lobby link into a host and port. The reply is
 * read as back-to-back records of serverRecordSize bytes, capped at maxServerListBytes. Each item
 * ends at its first NUL or its record's last usable byte. A link is kept only with a valid port
 * and an acceptable host.
 */
#include "lobby/lobbylocal.h"

#include <cstring>

namespace {
// A tail shorter than this is padding, not a record.
constexpr int ignoredTail = 10;
constexpr int itemBytes = serverRecordSize - 1;
}

QStringList serverItemsFromReply(const QByteArray& body)
{
    QStringList items;
    const int length = static_cast<int>(std::min<qsizetype>(body.size(), maxServerListBytes));
    // A record starts only while more than ten bytes remain: with 30 bytes read, offsets up to 19
    // qualify.
    for (int offset = 0; offset < length - ignoredTail; offset += serverRecordSize) {
        // A record's last byte never joins the item; a short final record takes what is left.
        const int available = std::min(itemBytes, length - offset);
        const char* start = body.constData() + offset;
        const void* terminator = std::memchr(start, 0, static_cast<size_t>(available));
        const int itemLength = terminator
            ? static_cast<int>(static_cast<const char*>(terminator) - start) : available;
        items.append(QString::fromUtf8(start, itemLength));
    }
    return items;
}

std::optional<ServerTarget> serverFromLink(const QString& target)
{
    const qsizetype colon = target.indexOf(':');
    // No colon (-1) and a leading colon (empty host) both fail.
    if (colon <= 0)
        return std::nullopt;
    bool isNumber = false;
    const int port = target.mid(colon + 1).trimmed().toInt(&isNumber);
    if (!isNumber || port < 1 || port > 65535)
        return std::nullopt;
    ServerTarget server;
    server.host = target.left(colon).trimmed();
    server.port = port;
    // The host goes on to the games we start.
    if (!hostProblem(server.host).isEmpty())
        return std::nullopt;
    return server;
}
