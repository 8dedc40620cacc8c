/*
 * Turns messages from the lobby server into effects for the lobby window, while keeping
 * lobbyUsers, the list of users present. handleLobbyMessage chooses a branch by the message's
 * three-character tag. Adds, removals and changes edit lobbyUsers and report each affected index
 * in userChanges, while readable events become chat lines. Lines are first written with ^1 to ^9
 * colour codes, and htmlFromCodes turns those into font markup. Text that users supply passes
 * through escapeMarkup first, so it cannot add markup; server info text is not escaped. Any
 * unknown tag is treated as chat from a listed user.
 */
#include "lobby/lobbylocal.h"
#include "common/protocoltags.h"
#include "common/textnumbers.h"

#include <QRegularExpression>
#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

std::vector<LobbyUser> lobbyUsers;

namespace {

// Each colour span is a font-and-shadow pair, and fontEnd closes both.
const QString fontStart = QStringLiteral("<FONT face=\"FixedSys\" size=\"8\" color=\"%1\"><SHAD>");
const QString fontEnd = QStringLiteral("</SHAD></FONT>");

// The colours of the codes ^1 to ^9.
constexpr std::array<const char*, 9> codeColours = {
    "#FF0000", "#00FF00", "#FFFF00", "#0000FF", "#FF00FF",
    "#00FFFF", "#888888", "#FFFFFF", "#FF8800",
};

// A decimal number as the lobby server writes it after a tag, leading blanks skipped; -1
// for one that does not fit, so it never names a user. end points past the digits.
int32_t readNumber(const char* text, const char** end)
{
    int64_t value = 0;  // what a text without digits reads as
    // Text without digits reads as 0 with end unmoved. A number outside int32 gives -1, which
    // addUser refuses, so it never matches an entry addUser made.
    if (readNumberPrefix(text, INT32_MIN, INT32_MAX, value, end) || *end == text)
        return static_cast<int32_t>(value);
    return -1;
}

int32_t numberAfterTag(const QByteArray& message)
{
    const char* end = nullptr;
    // Skips the three tag bytes.
    return readNumber(message.constData() + 3, &end);
}

// Where the user of that number is in the list (the last one, should several share it);
// -1 when none is.
int userIndex(int32_t number)
{
    // Searching from the end returns the newest entry when a number repeats, since addUser does
    // not refuse duplicates.
    for (int i = static_cast<int>(lobbyUsers.size()) - 1; i >= 0; --i)
        if (lobbyUsers[static_cast<size_t>(i)].number == number)
            return i;
    return -1;
}

// "/PL" and "/JO": the number right after the tag, one blank, the name.
bool addUser(const QByteArray& message, QString* name, LobbyMessageEffects* effects)
{
    const char* end = nullptr;
    const int32_t number = readNumber(message.constData() + 3, &end);
    // Only one blank is skipped; any further blanks become part of the name.
    if (*end == ' ')
        ++end;
    *name = QString::fromUtf8(end).left(maxUserNameLength);
    const bool full = static_cast<int>(lobbyUsers.size()) >= maxLobbyUsers;
    // Our own number gets in even when the list is full, so lobbyUsers can hold one more than
    // maxLobbyUsers.
    const bool ourFirstEntry = number == lobbyNumber && userIndex(number) < 0;
    // An overflowed number, an empty name or a full list refuses the user and reports nothing.
    if (number < 0 || name->isEmpty() || (full && !ourFirstEntry))
        return false;
    lobbyUsers.push_back(LobbyUser{number, *name, 0});
    // The reported index is the new last position.
    effects->userChanges.push_back({UserChange::Kind::added, static_cast<int>(lobbyUsers.size()) - 1});
    return true;
}

void chatMessage(const QByteArray& message, LobbyMessageEffects* effects)
{
    const char* end = nullptr;
    const int32_t number = readNumber(message.constData(), &end);
    const QString* name = getUserName(number);
    // Chat from a number that is not listed is dropped.
    if (!name)
        return;
    const char* blank = std::strchr(message.constData(), ' ');
    // The text starts at the first blank and keeps it; a message without a blank shows empty text.
    const QString text = blank ? QString::fromUtf8(blank) : QString();
    // The name appears in white between ^3 brackets and the text in the ^8 colour. Both are
    // escaped, but ^ codes inside them still switch colours.
    effects->chatLines.append(htmlFromCodes(
        "^3[" + fontEnd + fontStart.arg(QLatin1String("#FFFFFF")) + escapeMarkup(*name) + fontEnd + "^3]^8 "
        + escapeMarkup(text)));
}

}  // namespace

LobbyUser* getUser(int32_t number)
{
    const int index = userIndex(number);
    // The pointer points into lobbyUsers, so any later add or removal of a user can invalidate it.
    return index >= 0 ? &lobbyUsers[static_cast<size_t>(index)] : nullptr;
}

const QString* getUserName(int32_t number)
{
    const LobbyUser* user = getUser(number);
    return user ? &user->name : nullptr;
}

void emptyUserList()
{
    lobbyUsers.clear();
}

QString htmlFromCodes(const QString& text)
{
    QString markup = fontStart.arg(QLatin1String("#FFFFFF"));
    markup.reserve(markup.size() + text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A caret not followed by 1 to 9, or standing last, is copied as it is. "a^2b" gives a
        // white "a", then fontEnd, a span in "#00FF00" holding "b", and the final fontEnd.
        if (text[i] == '^' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
            markup += fontEnd + fontStart.arg(QLatin1String(codeColours[text[i + 1].unicode() - u'1']));
            ++i;
        } else {
            markup += text[i];
        }
    }
    return markup + fontEnd;
}

QString escapeMarkup(const QString& text)
{
    QString plain;
    plain.reserve(text.size());
    for (QChar c : text) {
        // Only these four characters change; ^ codes pass through unchanged to htmlFromCodes.
        if (c == '<')
            plain += "&lt;";
        else if (c == '>')
            plain += "&gt;";
        else if (c == '&')
            plain += "&amp;";
        else if (c == '"')
            plain += "&quot;";
        else
            plain += c;
    }
    return plain;
}

LobbyMessageEffects handleLobbyMessage(const QByteArray& message)
{
    LobbyMessageEffects effects;
    const QByteArray tag = message.left(3);
    QString name;
    if (tag == tags::lobbyPresent) {
        addUser(message, &name, &effects);
    } else if (tag == tags::lobbyJoined) {
        // The joined line is written only when the add succeeded.
        if (addUser(message, &name, &effects))
            effects.chatLines.append(htmlFromCodes(escapeMarkup(name) + " ^3has joined the server."));
    } else if (tag == tags::lobbyLeft) {
        const int32_t number = numberAfterTag(message);
        // Removes every entry with the number, without advancing i after an erase. Each removal is
        // reported at its index at that moment, so userChanges must be applied in order: entries
        // at 1 and 3 are reported as 1, then 2.
        for (size_t i = 0; i < lobbyUsers.size();) {
            if (lobbyUsers[i].number == number) {
                effects.chatLines.append(
                    htmlFromCodes(escapeMarkup(lobbyUsers[i].name) + " ^7has left the server."));
                lobbyUsers.erase(lobbyUsers.begin() + static_cast<std::ptrdiff_t>(i));
                effects.userChanges.push_back({UserChange::Kind::removed, static_cast<int>(i)});
            } else {
                ++i;
            }
        }
    } else if (tag == tags::lobbyYourNumber) {
        lobbyNumber = numberAfterTag(message);
    } else if (tag == tags::lobbyYourKey) {
        static const QRegularExpression keyDigits(QStringLiteral("^[0-9a-f]{32}$"));
        const QString key = QString::fromLatin1(message.mid(3));
        // Only exactly 32 lowercase hexadecimal digits are kept; anything else leaves
        // connectionSecret as it was.
        if (keyDigits.match(key).hasMatch())
            connectionSecret = key;
    } else if (tag == tags::lobbyInGame || tag == tags::lobbyBackFromGame) {
        if (const int index = userIndex(numberAfterTag(message)); index >= 0) {
            LobbyUser& user = lobbyUsers[static_cast<size_t>(index)];
            const bool joined = tag == tags::lobbyInGame;
            user.inGame = joined ? 1 : 0;
            effects.chatLines.append(htmlFromCodes(
                escapeMarkup(user.name)
                + (joined ? " ^3has joined a game." : " ^2has returned from playing.")));
            effects.userChanges.push_back({UserChange::Kind::changed, index});
        }
    } else if (tag == tags::lobbyPlaying) {
        // "/PV<number> <value>": only whether the user plays shows.
        const char* end = nullptr;
        if (const int index = userIndex(readNumber(message.constData() + 3, &end)); index >= 0) {
            // The value is read from where the user number ended. It is stored raw, and
            // userWindowItem treats any nonzero value as playing.
            lobbyUsers[static_cast<size_t>(index)].inGame = readNumber(end, &end);
            effects.userChanges.push_back({UserChange::Kind::changed, index});
        }
    } else if (tag == tags::lobbyGameStarted) {
        // Skips the tag and one more byte.
        effects.startedGame = QString::fromUtf8(message.mid(4));
    } else if (tag == tags::lobbyInfo) {
        // Not escaped, so the server's own markup reaches the chat, including the links that
        // announcesGame looks for.
        effects.chatLines.append(htmlFromCodes(QString::fromUtf8(message.mid(3))));
    } else if (tag == tags::lobbyBanned) {
        effects.verdict = ServerVerdict::banned;
    } else if (tag == tags::lobbyFull) {
        effects.verdict = ServerVerdict::full;
    } else if (tag == tags::lobbyGamesFull) {
        effects.verdict = ServerVerdict::serverFull;
    } else {
        // Every message with an unknown tag is taken as chat.
        chatMessage(message, &effects);
    }
    return effects;
}

QString startedGameLine()
{
    // ^7 is the grey at codeColours[6].
    return htmlFromCodes("^7<br>Game started or aborted.<br>");
}

bool announcesGame(const QString& item, const QString& gameText)
{
    // An empty text is in every line and would wipe the whole chat. Only announcements hold
    // links (everything people type is escaped), so a game whose text happens to be typed
    // in chat leaves that line alone.
    return !gameText.isEmpty() && item.contains(gameText)
        && item.contains("<A ", Qt::CaseInsensitive);
}

QString userWindowItem(const LobbyUser& user, const QString& folder)
{
    // A user in a game gets the picture found under folder, joined with a backslash.
    const QString picture = user.inGame
        ? "<IMG src=\"file://" + escapeMarkup(folder) + "\\ingame.bmp\"> " : QString();
    return htmlFromCodes(picture + escapeMarkup(user.name));
}
