#include "lobby/lobbylocal.h"

#include <array>
#include <climits>
#include <cstdlib>
#include <cstring>

std::list<LobbyUser> lobbyUsers;

namespace {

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
    char* after = nullptr;
    const long long value = std::strtoll(text, &after, 10);
    *end = after;
    if (value < INT32_MIN || value > INT32_MAX)
        return -1;
    return static_cast<int32_t>(value);
}

int32_t numberAfterTag(const QByteArray& message)
{
    const char* end = nullptr;
    return readNumber(message.constData() + 3, &end);
}

// "/PL" and "/JO": the number right after the tag, one blank, the name.
bool addUser(const QByteArray& message, QString* name)
{
    const char* end = nullptr;
    const int32_t number = readNumber(message.constData() + 3, &end);
    if (*end == ' ')
        ++end;
    *name = QString::fromUtf8(end).left(maxUserNameLength);
    if (number < 0 || name->isEmpty() || static_cast<int>(lobbyUsers.size()) >= maxLobbyUsers)
        return false;
    lobbyUsers.push_back(LobbyUser{number, *name, 0});
    return true;
}

void chatMessage(const QByteArray& message, LobbyMessageEffects* effects)
{
    const char* end = nullptr;
    const int32_t number = readNumber(message.constData(), &end);
    const QString* name = getUserName(number);
    if (!name)
        return;
    const char* blank = std::strchr(message.constData(), ' ');
    const QString text = blank ? QString::fromUtf8(blank) : QString();
    effects->chatLines.append(htmlFromCodes(
        "^3[" + fontEnd + fontStart.arg(QLatin1String("#FFFFFF")) + escapeMarkup(*name) + fontEnd + "^3]^8 "
        + escapeMarkup(text)));
}

}  // namespace

LobbyUser* getUser(int32_t number)
{
    for (auto user = lobbyUsers.rbegin(); user != lobbyUsers.rend(); ++user)
        if (user->number == number)
            return &*user;
    return nullptr;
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
    if (tag == "/PL") {
        effects.usersChanged = addUser(message, &name);
    } else if (tag == "/JO") {
        effects.usersChanged = addUser(message, &name);
        if (effects.usersChanged)
            effects.chatLines.append(htmlFromCodes(escapeMarkup(name) + " ^3has joined the server."));
    } else if (tag == "/KI") {
        const int32_t number = numberAfterTag(message);
        for (auto user = lobbyUsers.begin(); user != lobbyUsers.end();) {
            if (user->number == number) {
                effects.chatLines.append(
                    htmlFromCodes(escapeMarkup(user->name) + " ^7has left the server."));
                user = lobbyUsers.erase(user);
            } else {
                ++user;
            }
        }
        effects.usersChanged = true;
    } else if (tag == "/PN") {
        lobbyNumber = numberAfterTag(message);
    } else if (tag == "/JG" || tag == "/RE") {
        if (LobbyUser* user = getUser(numberAfterTag(message))) {
            const bool joined = tag == "/JG";
            user->inGame = joined ? 1 : 0;
            effects.chatLines.append(htmlFromCodes(
                escapeMarkup(user->name)
                + (joined ? " ^3has joined a game." : " ^2has returned from playing.")));
            effects.usersChanged = true;
        }
    } else if (tag == "/PV") {
        // "/PV<number> <value>": only whether the user plays shows, and the view waits for
        // the next change that redraws it.
        const char* end = nullptr;
        if (LobbyUser* user = getUser(readNumber(message.constData() + 3, &end)))
            user->inGame = readNumber(end, &end);
    } else if (tag == "/ST") {
        effects.startedGame = QString::fromUtf8(message.mid(4));
    } else if (tag == "/IN") {
        effects.chatLines.append(htmlFromCodes(QString::fromUtf8(message.mid(3))));
        effects.usersChanged = true;
    } else if (tag == "/BA") {
        effects.verdict = ServerVerdict::banned;
    } else if (tag == "/FU") {
        effects.verdict = ServerVerdict::full;
    } else if (tag == "/SF") {
        effects.verdict = ServerVerdict::serverFull;
    } else {
        chatMessage(message, &effects);
    }
    return effects;
}

QString startedGameLine()
{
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

QStringList userWindowItems(const QString& folder)
{
    QStringList items;
    for (const LobbyUser& user : lobbyUsers) {
        const QString picture = user.inGame
            ? "<IMG src=\"file://" + escapeMarkup(folder) + "\\ingame.bmp\"> " : QString();
        items.append(htmlFromCodes(picture + escapeMarkup(user.name)));
    }
    return items;
}
