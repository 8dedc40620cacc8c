/*
 * The lobby: each joining user gets a number never reused while the relay runs, a random key, the
 * list of users present and the current announcements, and then may chat or ask to announce a new
 * game. lobbyUsers holds raw Participant pointers in arrival order. lobbyJoin appends to it and
 * lobbyLeave removes from it, while tellLobby, lobbyUserPresent and provesLobbyUser read it. A
 * "/NG" request is parsed into a NewGame and must pass the talk allowance and the per-address
 * checks. createAnnouncedGame then registers it, and only a created game's announcement, with its
 * join link, goes to every lobby user. resetLobby empties the list and restarts numbering at 1.
 */
#include "server/relay/relaylocal.h"
#include "common/protocoltags.h"
#include "common/textnumbers.h"
#include "server/randomhex.h"

#include <algorithm>
#include <random>
#include <vector>

namespace {

// Lobby users in arrival order; numbers are never reused while the relay runs.
std::vector<Participant*> lobbyUsers;
// Incremented before use, so the first user gets 1; only resetLobby sets it back to 0.
int lastLobbyNumber = 0;

constexpr size_t maxHostLength = 63;
constexpr size_t maxGameNameLength = 40;

// A person says a couple of lines a second at most, and each goes to every lobby user: one
// client that said more would take the relay's time from every match. The rest is dropped.
constexpr double talkLinesPerSecond = 2;
// Passed with talkLinesPerSecond to allowance.start in lobbyJoin; chat lines and new-game requests
// both take from that one allowance.
constexpr double talkBurst = 10;

// Splits on single spaces and skips runs of them, so no field is empty: " a  b" gives {"a", "b"}.
// The fields are views into text, which must outlive them.
std::vector<std::string_view> blankSeparatedFields(std::string_view text)
{
    std::vector<std::string_view> fields;
    size_t start = 0;
    while (start < text.size()) {
        if (text[start] == ' ') {
            ++start;
            continue;
        }
        size_t end = text.find(' ', start);
        if (end == std::string_view::npos)
            end = text.size();
        fields.push_back(text.substr(start, end - start));
        start = end;
    }
    return fields;
}

// Nine characters at most, the sign among them.
bool numberIn(std::string_view field, int low, int high, int& value)
{
    int64_t number = 0;
    if (field.size() > 9 || !readNumberField(field, {low, high}, number))
        return false;
    value = static_cast<int>(number);
    return true;
}

// False for empty text or text longer than maxLength; otherwise every character must pass allowed.
bool allOf(std::string_view text, size_t maxLength, bool (*allowed)(char))
{
    return !text.empty() && text.size() <= maxLength && std::all_of(text.begin(), text.end(), allowed);
}

bool isAlphanumeric(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// The host lands inside the link's quotes and on a command line: a name or an address (a
// LAN's names may hold an underscore).
bool isHostCharacter(char c)
{
    return isAlphanumeric(c) || c == '.' || c == '-' || c == '_' || c == ':';
}

// The creator's game has started by the time the relay refuses to announce it: tell him why
// nobody sees it.
void refuseNewGame(Participant& user, const char* why)
{
    user.deliver(tags::lobbyInfo + std::string("^1The relay could not announce your game: ") + why);
}

struct NewGame {
    std::string host;
    GameSettings settings;
    std::string name;
};

// "/NG <host> <rounds> <health> <maxPlayers> <money> <interest> <turnSeconds> <0|1> <name>"
bool parseNewGame(std::string_view text, NewGame& game)
{
    // Exactly nine fields, so a game name with a blank in it makes ten and is refused. The host
    // and the name may hold no quote or angle bracket, so they cannot break the link markup built
    // from them.
    const std::vector<std::string_view> fields = blankSeparatedFields(text);
    if (fields.size() != 9 || !allOf(fields[0], maxHostLength, isHostCharacter)
        || !allOf(fields[8], maxGameNameLength, isAlphanumeric))
        return false;
    GameSettings& settings = game.settings;
    // Stops at the first value out of range: maxPlayers "1" fails (at least 2), while turnSeconds
    // "600" passes. On failure some settings may already be written, but the caller drops game.
    if (!numberIn(fields[1], 1, 10, settings.rounds) || !numberIn(fields[2], 1, 10000, settings.health)
        || !numberIn(fields[3], 2, 10, settings.maxPlayers) || !numberIn(fields[4], 0, 1000000, settings.money)
        || !numberIn(fields[5], 0, 100, settings.interest) || !numberIn(fields[6], 5, 600, settings.turnSeconds)
        || !numberIn(fields[7], 0, 1, settings.customWeapons))
        return false;
    game.host = fields[0];
    game.name = fields[8];
    return true;
}

// What a game's links start the game with: the relay, its port, custom weapons, the game.
std::string gameLinkTarget(const NewGame& game)
{
    // For host "myhost", port 8001, custom weapons 1 and name "Duel" this gives "sb.exe -ipmyhost
    // -po8001 -cwYes -gnDuel".
    return "sb.exe -ip" + game.host + " -po" + std::to_string(relayPort()) + " -cw" +
           (game.settings.customWeapons ? "Yes" : "No") + " -gn" + game.name;
}

std::string announcement(const Participant& creator, const NewGame& game)
{
    const GameSettings& settings = game.settings;
    // The same line is sent to the lobby and handed to createAnnouncedGame, which keeps it for
    // users who join later (see forEachAnnouncement in lobbyJoin).
    return tags::lobbyInfo + ("^7" + creator.name) + "^8 created a game: ^3" + std::to_string(settings.rounds)
        + "^8 rounds, health ^3" + std::to_string(settings.health) + "^8, up to ^3"
        + std::to_string(settings.maxPlayers) + "^8 players, money ^3" + std::to_string(settings.money)
        + "^8, interest ^3" + std::to_string(settings.interest) + "%^8, ^3"
        + std::to_string(settings.turnSeconds) + "^8 seconds a turn"
        + (settings.customWeapons ? ", custom weapons allowed" : "") + ". <A href=\"" + gameLinkTarget(game)
        + "\">^2Click here to join!</A>";
}

void chat(Participant& user, std::string_view text)
{
    // take() runs first, so a line refused for its address still spends the allowance; refused
    // lines are dropped without a reply.
    if (!user.allowance.take() || !addressMayTalk(user.addressKey))
        return;
    // The sender's number and a blank come first, and the text is cut to fit what is left of
    // maxMessageLength: for number 12 the prefix takes 3 characters.
    std::string line = std::to_string(user.lobbyNumber) + " ";
    line += sanitizedText(text, maxMessageLength - line.size());
    tellLobby(line);
}

void newGame(Participant& user, std::string_view text)
{
    NewGame game;
    // Parsed before the allowance is touched, so a malformed request costs nothing. At most 200
    // characters of it are logged.
    if (!parseNewGame(text, game)) {
        logInfo("%s sent a bad new game, ignored: /NG%.*s", user.who().c_str(),
                static_cast<int>(std::min<size_t>(text.size(), 200)), text.data());
        refuseNewGame(user, "its settings are not ones this relay knows.");
        return;
    }
    // Checked in order and short-circuited, so the allowance is spent even when an address check
    // then refuses.
    if (!user.allowance.take() || !addressMayTalk(user.addressKey) || !addressMayAnnounce(user.addressKey)) {
        refuseNewGame(user, "games were made too quickly.");
        return;
    }
    const std::string line = announcement(user, game);
    // Each of the three results is logged; only created goes to the whole lobby, and the others
    // reply to the creator alone.
    switch (createAnnouncedGame(game.name, game.settings, user.lobbyNumber, line, gameLinkTarget(game))) {
    case NewGameResult::created:
        logInfo("game %s created by %s: %d rounds, health %d, up to %d players, money %d, interest %d%%, "
                "%d s a turn, custom weapons %d",
                game.name.c_str(), user.who().c_str(), game.settings.rounds, game.settings.health,
                game.settings.maxPlayers, game.settings.money, game.settings.interest,
                game.settings.turnSeconds, game.settings.customWeapons);
        tellLobby(line);
        return;
    case NewGameResult::relayFull:
        logInfo("%s cannot create game %s: already %d games", user.who().c_str(), game.name.c_str(),
                relayOptions.maxGames);
        user.deliver(tags::lobbyGamesFull);
        return;
    case NewGameResult::nameTaken:
        logInfo("%s cannot create game %s: the name is taken", user.who().c_str(), game.name.c_str());
        refuseNewGame(user, "its name is taken.");
        return;
    }
}

// Matches the callback forEachAnnouncement takes, replaying one stored announcement line to a
// newly joined user.
void tellAnnouncement(Participant& user, const std::string& line)
{
    user.deliver(line);
}

}

// Cuts to maxLength bytes, then replaces control bytes, DEL and the characters < > & " with a
// blank, so the length stays the same. Empty text stays empty.
std::string sanitizedText(std::string_view text, size_t maxLength)
{
    std::string clean(text.substr(0, maxLength));
    for (char& c : clean) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte < 32 || byte == 127 || c == '<' || c == '>' || c == '&' || c == '"')
            c = ' ';
    }
    return clean;
}

void lobbyJoin(Participant& user)
{
    // The role is not set on refusal, so lobbyLeave never runs for this user, and it is closed
    // only after the lobbyFull tag has been written.
    if (static_cast<int>(lobbyUsers.size()) >= relayOptions.maxUsers) {
        user.deliver(tags::lobbyFull);
        user.closeAfterWrites("the lobby is full");
        return;
    }
    user.role = Role::lobbyUser;
    user.lobbyNumber = ++lastLobbyNumber;
    user.allowance.start(talkLinesPerSecond, talkBurst);
    lobbyUsers.push_back(&user);
    logInfo("%s joined the lobby", user.who().c_str());
    const std::string number = std::to_string(user.lobbyNumber);
    user.deliver(tags::lobbyYourNumber + number);
    // Lobby numbers are public, so only a secret nobody could guess proves which lobby
    // connection started a game instance.
    user.userKey = randomHex128();
    user.deliver(tags::lobbyYourKey + user.userKey);
    // The user was appended just above, so the list he gets includes himself.
    for (const Participant* present : lobbyUsers)
        user.deliver(tags::lobbyPresent + std::to_string(present->lobbyNumber) + " " + present->name);
    forEachAnnouncement(user, tellAnnouncement);
    const std::string joined = tags::lobbyJoined + number + " " + user.name;
    // Everyone but the newcomer hears of the join; he already got his own number and key.
    for (Participant* other : lobbyUsers)
        if (other != &user)
            other->deliver(joined);
}

void lobbyMessage(Participant& user, std::string_view message)
{
    // Messages with neither tag are ignored.
    if (tags::begins(message, tags::lobbyChat))
        chat(user, tags::after(message, tags::lobbyChat));
    else if (tags::begins(message, tags::lobbyNewGame))
        newGame(user, tags::after(message, tags::lobbyNewGame));
}

void lobbyLeave(Participant& user)
{
    // The leaver is removed first, so the notice below reaches only those who remain.
    lobbyUsers.erase(std::remove(lobbyUsers.begin(), lobbyUsers.end(), &user), lobbyUsers.end());
    tellLobby(tags::lobbyLeft + std::to_string(user.lobbyNumber));
}

void tellLobby(std::string_view message)
{
    for (Participant* user : lobbyUsers)
        user->deliver(message);
}

bool lobbyUserPresent(int number)
{
    return std::any_of(lobbyUsers.begin(), lobbyUsers.end(),
                       [number](const Participant* user) { return user->lobbyNumber == number; });
}

bool provesLobbyUser(int number, std::string_view key)
{
    const auto user = std::find_if(lobbyUsers.begin(), lobbyUsers.end(),
                                   [number](const Participant* present) { return present->lobbyNumber == number; });
    // An unknown number gives false, the same as a wrong key.
    return user != lobbyUsers.end() && sameSecret(key, (*user)->userKey);
}

bool sameSecret(std::string_view shown, std::string_view secret)
{
    // Lengths that differ return at once; only same-length keys are compared byte by byte.
    if (shown.size() != secret.size())
        return false;
    // Every byte compared, so the time taken tells nothing about how much of a guess was right.
    unsigned char differences = 0;
    for (size_t i = 0; i < shown.size(); ++i)
        differences |= static_cast<unsigned char>(shown[i] ^ secret[i]);
    return differences == 0;
}

size_t lobbyUserCount()
{
    return lobbyUsers.size();
}

// After this the next user is number 1 again.
void resetLobby()
{
    lobbyUsers.clear();
    lastLobbyNumber = 0;
}
