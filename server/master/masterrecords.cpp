/*
 * Turns server entries into the byte body the lobby reads: each item becomes a record of exactly
 * itemCapacity bytes, padded with NULs and followed by a newline. A server item is a green name,
 * optional user and game counts and a Connect link. The name is escaped and cut to whatever room
 * the rest leaves, so the link is never truncated. serverListBody picks an update notice for any
 * other version, a no-servers notice for an empty list, or one record per listed server.
 */
#include "server/master/master.h"

namespace {

constexpr std::string_view greenName = "<FONT face=\"FixedSys\" size=\"8\" color=\"#00FF00\"><SHAD>";
constexpr std::string_view yellowText = "<FONT face=\"FixedSys\" size=\"8\" color=\"#FFFF00\"><SHAD>";
constexpr std::string_view fontEnd = "</SHAD></FONT>";
constexpr char recordSeparator = '\n';

// One character of a name as markup: the four characters the list would take for markup are
// written as entities, and control characters (which no list can show) become blanks.
std::string_view escapedCharacter(const char& c)
{
    switch (c) {
    case '<': return "&lt;";
    case '>': return "&gt;";
    case '&': return "&amp;";
    case '"': return "&quot;";
    default: break;
    }
    // DEL and bytes below 32, such as tab and newline, each become one blank.
    if (static_cast<unsigned char>(c) < 32 || c == 127)
        return " ";
    // The view points at the caller's char and is valid only while that char lives.
    return {&c, 1};
}

bool continuationByte(char c)
{
    // Bytes of the form 10xxxxxx, such as 0xA9, continue a UTF-8 sequence.
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// The escaped text, whole characters only, in at most capacity bytes: an entity is never
// cut in two, nor a UTF-8 sequence.
std::string escapedWithin(std::string_view text, std::size_t capacity)
{
    std::string escaped;
    std::size_t next = 0;
    while (next < text.size()) {
        std::size_t end = next + 1;
        while (end < text.size() && continuationByte(text[end]))
            ++end;
        const std::string_view piece =
            end == next + 1 ? escapedCharacter(text[next]) : text.substr(next, end - next);
        // Stops at the first piece that does not fit and never skips ahead to a shorter one: with
        // capacity 5, "a&b" takes "a", then "&amp;" would make 6, so the result is "a".
        if (escaped.size() + piece.size() > capacity)
            break;
        escaped += piece;
        next = end;
    }
    return escaped;
}

}

std::string escapeMarkup(std::string_view text)
{
    return escapedWithin(text, std::string::npos);
}

std::string serverItem(const ServerEntry& entry)
{
    std::string tail(fontEnd);
    if (entry.counted)
        tail += "  " + std::to_string(entry.users) + " users, " + std::to_string(entry.games) +
                " games";
    // The host needs no escaping: fixed entries and announcements both pass validHost, which
    // allows only letters, digits, '.' and '-'.
    tail += "  <A href=\"" + entry.host + ":" + std::to_string(entry.port) + "\">Connect</A>";
    // The tail is built first so that only the name gives way when the item would exceed
    // itemCapacity.
    const std::size_t room = itemCapacity - greenName.size() - tail.size();
    return std::string(greenName) + escapedWithin(entry.name, room) + tail;
}

std::string noServersItem()
{
    return std::string(yellowText) + "No servers are running right now." + std::string(fontEnd) +
           "  Please try again later.";
}

std::string newerReleaseItem()
{
    return "A newer release of " + std::string(greenName) + "Skyburns SE" + std::string(fontEnd) +
           " exists.  Please update to find games on the Internet.";
}

std::string recordsFromItems(const std::vector<std::string>& items)
{
    std::string body;
    body.reserve(items.size() * recordSize);
    for (const std::string& item : items) {
        // Longer items are cut and shorter ones padded with NUL, so each record is itemCapacity
        // bytes plus the separator.
        std::string record = item.substr(0, itemCapacity);
        record.resize(itemCapacity, '\0');
        body += record;
        body += recordSeparator;
    }
    return body;
}

std::string serverListBody(std::string_view version, MasterClock::time_point now)
{
    // A caller of another version gets only the update notice; the list is not read, so no expiry
    // runs for that request.
    if (version != listedVersion)
        return recordsFromItems({newerReleaseItem()});
    const std::vector<ServerEntry> servers = listedServers(now);
    if (servers.empty())
        return recordsFromItems({noServersItem()});
    std::vector<std::string> items;
    items.reserve(servers.size());
    for (const ServerEntry& server : servers)
        items.push_back(serverItem(server));
    return recordsFromItems(items);
}
