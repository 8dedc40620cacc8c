// Player commands: the one entry point that every player action goes through, what each command
// text does to the match, and the on-screen chat and status lines. Command texts will come from
// other machines, so each is checked before it touches a record; a text that does not fit its
// command is refused whole and changes nothing.
#include "game/match/match.h"
#include "game/match/matchlocal.h"

#include <algorithm>
#include <atomic>
#include <cassert>
#include <cctype>
#include <initializer_list>
#include <iterator>
#include <thread>
#include <cstdio>
#include <cstring>

#include "game/base/matchdata.h"
#include "game/base/debugoutput.h"
#include "game/base/strings.h"
#include "game/sound/effects.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"
#include "platform/clock.h"
#include "common/protocoltags.h"
#include "common/textnumbers.h"

constinit ObjectList<ChatLine> chatLines;

NetworkLink networkLink{};

namespace {

// When the relay stops holding each away seat, by this machine's steady clock from the moment
// its word came: only shown, never part of the match.
uint32_t awayShownUntil[maxPlayers];


enum : int32_t {
    commandLength = 511,       // the longest message a connection carries
    tagLength = 3,
    chatLifetime = 8000,
    statusLifetime = 3000,
    shownChatLines = 6,
    // Lines added between two expiries: only a burst before the match (the start-up thread
    // applies what the relay sent) comes near it.
    chatLineBound = 64,
    lastAngle = 359,
};

bool isSeat(int64_t seat)
{
    return seat >= 0 && seat < maxPlayers;
}

// The decimal number at text: blanks skipped, an optional sign, digits up to the first other
// character. False when there is no digit or the number lies outside low..high.
bool readNumber(const char* text, int64_t low, int64_t high, int64_t* value,
                const char** end = nullptr)
{
    return readNumberPrefix(text, low, high, *value, end);
}

void applyAngle(const char* argument)
{
    int64_t angle;
    if (!matchState.currentShip || !readNumber(argument, 0, lastAngle, &angle))
        return;
    matchState.currentShip->angle = static_cast<int32_t>(angle);
    setPanelState(panelIdle);
}

void applyPower(const char* argument)
{
    int64_t power;
    if (!matchState.currentShip || !readNumber(argument, 0, maxShipPower, &power))
        return;
    matchState.currentShip->power = static_cast<int32_t>(power);
    setPanelState(panelIdle);
}

void applyDefense(const char* argument)
{
    int64_t kind;
    if (!readNumber(argument, defenseBounce, defenseKeep, &kind))
        return;
    if (kind != defenseKeep) {
        if (!matchState.currentShip)
            return;
        buyDefense(static_cast<int32_t>(kind));
    }
    setPanelState(panelIdle);
}

void applyJump(const char*)
{
    setPanelState(panelJump);
}

void applySkip(const char*)
{
    setPanelState(panelTooSlow);
}

void applyFire(const char*)
{
    bool takesPart = isSeat(matchState.currentPlayer) && players[matchState.currentPlayer].inGame == 1;
    setPanelState(takesPart ? panelFire : panelTooSlow);
    // The turn's time is over once it fires, wherever the command came from: the fire button
    // clears it itself, a replayed or relayed fire must too.
    matchState.turnDeadline = 0;
}

void applyQuote(const char* argument)
{
    setQuote(argument);
}

// Tokens of the weapon data are separated by blanks; several blanks in a row make no token.
const char* nextToken(const char* text, char* token, size_t size)
{
    while (*text == ' ')
        ++text;
    size_t length = 0;
    while (text[length] && text[length] != ' ')
        ++length;
    size_t kept = length < size - 1 ? length : size - 1;
    std::memcpy(token, text, kept);
    token[kept] = '\0';
    // A token longer than any valid one must not pass as its cut-short start.
    if (kept < length)
        token[0] = '?';
    return text + length;
}

// Fills the current player's spare slot and makes it the weapon of the shot. The text is read
// whole before anything is written: a code outside 0..255, a code before the first row, an
// unknown token or a missing "T" (a text cut short) refuses it; rows past the tenth and codes
// past the eighth of a row are dropped, as the slot has no room for them.
void applyWeaponData(const char* argument)
{
    if (!isSeat(matchState.currentPlayer))
        return;
    uint8_t rows[weaponRowCount][weaponRowLength];
    std::memset(rows, stepTerminate, sizeof rows);
    int64_t launchType = 0;
    bool hasLaunchType = false;
    int32_t row = -1;
    int32_t step = 0;
    char token[16];
    const char* text = argument;
    for (;;) {
        text = nextToken(text, token, sizeof token);
        if (token[0] == '\0')
            return;
        if (std::strcmp(token, "T") == 0)
            break;
        if (std::strcmp(token, "P") == 0) {
            text = nextToken(text, token, sizeof token);
            const char* end;
            if (!readNumber(token, INT32_MIN, INT32_MAX, &launchType, &end) || *end)
                return;
            hasLaunchType = true;
        } else if (std::strcmp(token, "W") == 0) {
            ++row;
            step = 0;
        } else {
            int64_t code;
            const char* end;
            if (row < 0 || !readNumber(token, 0, 255, &code, &end) || *end)
                return;
            if (row < weaponRowCount && step < weaponRowLength)
                rows[row][step] = static_cast<uint8_t>(code);
            ++step;
        }
    }
    if (!hasLaunchType)
        return;
    WeaponEntry* spare = weaponEntry(matchState.currentPlayer, remoteWeaponIndex);
    const int32_t refund = matchState.selectedWeapon == remoteWeaponIndex ? spare->price : 0;
    WeaponEntry bought = *spare;
    bought.launchType = static_cast<int32_t>(launchType);
    std::memcpy(bought.rows, rows, sizeof rows);
    // The price is never sent. Worked out here as a load works it out, it is what the buyer
    // paid, so a refund of this weapon later in the turn pays back the right amount.
    bought.price = weaponPrice(bought);
    // Where the charge is made here, every instance holds the same money and so refuses the
    // same weapon a player cannot pay for, whatever his own instance believed. A replay of such
    // a match refuses it as well: the recorded charge follows the command.
    const bool chargedHere = matchState.networkActive || replayingNetworkMatch();
    if (chargedHere && int64_t(players[matchState.currentPlayer].money) + refund - bought.price < 0)
        return;
    *spare = bought;
    matchState.selectedWeapon = remoteWeaponIndex;
    // Every instance of a network match charges the buyer here, in the same place of the
    // command stream; a local match has charged him when he chose the weapon.
    if (matchState.networkActive) {
        recordCharge(frameCounters.inputFrames, matchState.currentPlayer, refund - spare->price);
        players[matchState.currentPlayer].money += refund - spare->price;
    }
}

// PHR and DEA: the message starts after the blank that follows the tag.
const char* messageAfterBlank(const char* argument)
{
    return argument[0] ? argument + 1 : argument;
}

void applyPhrase(const char* argument)
{
    addPhrase(messageAfterBlank(argument));
}

void applyDeathLine(const char* argument)
{
    addDeathLine(messageAfterBlank(argument));
}

void applySeed(const char* argument)
{
    int64_t seed;
    if (readNumber(argument, 0, UINT32_MAX, &seed))
        seedRandom(static_cast<uint32_t>(seed));
}

void applyLocalPlayer(const char* argument)
{
    int64_t seat;
    if (!readNumber(argument, 0, maxPlayers - 1, &seat))
        return;
    matchState.localPlayer = static_cast<int32_t>(seat);
    if (seat != 0)
        players[seat] = players[0];
    players[seat].inGame = 1;
}

void applyPlayerLeft(const char* argument)
{
    int64_t seat;
    if (readNumber(argument, 0, maxPlayers - 1, &seat))
        players[seat].hasLeft = 1;
}

// "<seat> <seconds>" as the relay's away word carries them; false when it does not.
bool readAwayWord(const char* argument, int64_t* seat, int64_t* seconds)
{
    const char* rest;
    return readNumber(argument, 0, maxPlayers - 1, seat, &rest) && readNumber(rest, 0, 86400, seconds);
}

// "AWY" seat, blank, the seconds the relay holds the seat. Every instance applies it at the same
// point of the command order, so his turn passes alike everywhere: the one under way now, as
// his own SKI would, and each later one (see enterTurn) until he is back.
void applyPlayerAway(const char* argument)
{
    int64_t seat;
    int64_t seconds;
    if (!readAwayWord(argument, &seat, &seconds))
        return;
    players[seat].isAway = 1;
    if (seat == matchState.currentPlayer)
        applySkip(argument);
}

void applyPlayerBack(const char* argument)
{
    int64_t seat;
    if (!readNumber(argument, 0, maxPlayers - 1, &seat) || !players[seat].isAway)
        return;
    players[seat].isAway = 0;
    char line[chatLineSize];
    std::snprintf(line, sizeof line, "%s is back", players[seat].name);
    addChatLine(line, chatLifetime);
}

// "PNA" seat, blanks, name: the name is what follows the run of blanks after the seat.
void applyPlayerName(const char* argument)
{
    int64_t seat;
    const char* name;
    if (!readNumber(argument, 0, maxPlayers - 1, &seat, &name))
        return;
    while (*name == ' ')
        ++name;
    std::snprintf(players[seat].name, sizeof players[seat].name, "%s", name);
    // The names come in after the first round's ships were made: show them at once, not
    // only from the next turn on.
    redrawShipLabels();
}

void applyChat(const char* argument)
{
    if (!std::isdigit(static_cast<unsigned char>(argument[0])))
        return;
    const PlayerRecord& sender = players[argument[0] - '0'];
    const char* message = argument + 1;  // the blank after the seat belongs to the message
    debugOutput("\nfrom commands\n%s\n", printableText(message).c_str());
    const char* said = message[0] == ' ' ? message + 1 : message;
    bool announcement = std::strcmp(said, loadText(textNewReleaseNotice)) == 0 ||
                        std::strcmp(said, loadText(textUpdateNotice)) == 0;
    if (!announcement) {
        char line[sizeof ChatLine::text];
        std::snprintf(line, sizeof line, "%s^8: %s", sender.name, message);
        addChatLine(line, chatLifetime);
    }
    playEffect(sampleChatBeep);
}

// The relay's match settings; a value outside its range keeps the setting.
struct SettingTag {
    const char* tag;
    int32_t* setting;
    int32_t lowest;
    int32_t highest;
};

const SettingTag settingTags[] = {
    {tags::turnTime, &matchSettings.turnSeconds, 1000, 3600000},  // milliseconds
    {tags::rounds, &matchSettings.rounds, 1, 20},
    {tags::health, &matchSettings.startingHealth, 1, 100000},
    {tags::money, &matchSettings.startingMoney, 0, 10000000},
    {tags::interest, &matchSettings.interestPercent, 0, 100},
};

// What a panel action looks like on the other machines, as a status line.
struct StatusTag {
    const char* tag;
    int textId;
};

const StatusTag statusTags[] = {
    {"WSL", textSelectingWeapon}, {"DSL", textSelectingDefense}, {"PSL", textChangingPower},
    {"ASL", textChangingAngle},   {"ZSL", textZooming},          {"SSL", textExploring},
    {"QSL", textTypingQuote},
};

void showStatus(int textId)
{
    // This machine's own player sees his panel; a line would only repeat it.
    if (!isSeat(matchState.currentPlayer) || players[matchState.currentPlayer].type == playerHuman)
        return;
    char line[sizeof ChatLine::text];
    std::snprintf(line, sizeof line, "%s%s", players[matchState.currentPlayer].name, loadText(textId));
    addChatLine(line, statusLifetime);
}

// The relay's last word before the match: the seats it assembled.
void applyPlayersUp(const char* argument)
{
    int64_t count;
    if (!readNumber(argument, 1, maxPlayers, &count))
        return;
    for (int32_t seat = 0; seat < count; ++seat) {
        PlayerRecord& player = players[seat];
        player.hasLeft = 0;
        player.isAway = 0;
        player.totalScore = 0;
        player.inGame = 1;
        player.money = matchSettings.startingMoney;
        player.type = seat == matchState.localPlayer ? playerHuman : playerRemote;
        if (player.type == playerRemote)
            std::snprintf(player.name, sizeof player.name, "%s", loadText(textRemote));
        if (seat > 0) {
            std::memcpy(player.weaponImage, players[0].weaponImage, sizeof player.weaponImage);
            player.smokeWeapon = players[0].smokeWeapon;
        }
    }
    matchState.playerCount = static_cast<int32_t>(count);
    matchState.networkActive = 1;
    // An instance that only watches has no name in the match.
    if (!isSeat(matchState.localPlayer))
        return;
    char nameCommand[64];
    std::snprintf(nameCommand, sizeof nameCommand, "PNA%d  %s", matchState.localPlayer,
                  players[matchState.localPlayer].name);
    issueCommand(nameCommand, 1);
}

void ignore(const char*) {}

struct CommandTag {
    const char* tag;
    void (*apply)(const char* argument);
};

const CommandTag commandTags[] = {
    {tags::angle, applyAngle},
    {tags::power, applyPower},
    {tags::defense, applyDefense},
    {tags::jump, applyJump},
    {tags::skip, applySkip},
    {tags::fire, applyFire},
    {tags::quote, applyQuote},
    {tags::weaponData, applyWeaponData},
    {tags::phrase, applyPhrase},
    {tags::deathLine, applyDeathLine},
    {tags::seed, applySeed},
    {tags::seat, applyLocalPlayer},
    {tags::playerLeft, applyPlayerLeft},
    {tags::playerAway, applyPlayerAway},
    {tags::playerBack, applyPlayerBack},
    {tags::playerName, applyPlayerName},
    {tags::chat, applyChat},
    {tags::playersUp, applyPlayersUp},
    {tags::registeredWeapons, ignore},
    {tags::customWeapons, ignore},
    {tags::nothing, ignore},
};

bool hasTagIn(const char* command, std::initializer_list<const char*> tags)
{
    for (const char* tag : tags)
        if (std::strncmp(command, tag, tagLength) == 0)
            return true;
    return false;
}

// The relay's words that set a match up: the seat, the seed, the settings and the seats. Once
// the match runs they would re-seat, reseed or re-deal it under everybody's feet (a seat copied
// over another would share its ship), and the relay passes on whatever any instance sends, as a
// record does whatever its file says.
bool setsUpTheMatch(const char* command)
{
    return tags::setsUpTheMatch(command);
}

// The seat a name or chat line is given under, as applyPlayerName and applyChat read it.
int64_t seatNamed(const char* command)
{
    const char* argument = command + tagLength;
    int64_t seat = -1;
    if (std::strncmp(command, tags::chat, tagLength) == 0)
        return std::isdigit(static_cast<unsigned char>(argument[0])) ? argument[0] - '0' : -1;
    return readNumber(argument, 0, maxPlayers - 1, &seat) ? seat : -1;
}

// What only the player whose turn or defense choice it is may say: his panel's actions and
// what they look like on the other machines.
bool isTurnWord(const char* command)
{
    for (const StatusTag& tag : statusTags)
        if (std::strncmp(command, tag.tag, tagLength) == 0)
            return true;
    return hasTagIn(command, {tags::angle, tags::power, tags::defense, tags::jump, tags::skip, tags::fire,
                              tags::quote, tags::weaponData});
}

// Every instance decides alike: from the sender the relay names and the match's own state at
// this point of the one command order.
bool senderMayIssue(const char* command, int32_t sender)
{
    if (sender == senderUnknown)
        return true;
    if (isTurnWord(command))
        return sender == matchState.currentPlayer;
    if (hasTagIn(command, {tags::chat, tags::playerName}))
        return seatNamed(command) == sender;
    if (tags::isRelaysOwnWord(command))
        return sender == senderRelay;
    return true;
}

void applyCommand(const char* text)
{
    char command[commandLength + 1];
    size_t length = strnlen(text, commandLength);
    std::memcpy(command, text, length);
    command[length] = '\0';
    if (length < size_t(tagLength))
        return;
    if (matchState.gameState == gameMatch && setsUpTheMatch(command))
        return;
    const char* argument = command + tagLength;
    for (const CommandTag& tag : commandTags) {
        if (std::strncmp(command, tag.tag, tagLength) == 0) {
            tag.apply(argument);
            return;
        }
    }
    for (const SettingTag& tag : settingTags) {
        int64_t value;
        if (std::strncmp(command, tag.tag, tagLength) == 0) {
            if (readNumber(argument, tag.lowest, tag.highest, &value))
                *tag.setting = static_cast<int32_t>(value);
            return;
        }
    }
    for (const StatusTag& tag : statusTags) {
        if (std::strncmp(command, tag.tag, tagLength) == 0) {
            showStatus(tag.textId);
            return;
        }
    }
}

} // namespace

#ifndef NDEBUG
namespace {

// Commands change the whole match, so one thread at a time may apply them: the Internet start's
// connection thread while the relay assembles the match, the game's own thread afterwards. A
// command may issue another on the same thread.
class OneCommandThread {
public:
    OneCommandThread()
    {
        std::thread::id free;
        if (!owner.compare_exchange_strong(free, std::this_thread::get_id()))
            assert(free == std::this_thread::get_id() && "two threads apply commands at once");
        ++depth;
    }
    ~OneCommandThread()
    {
        if (--depth == 0)
            owner.store(std::thread::id());
    }
    OneCommandThread(const OneCommandThread&) = delete;
    OneCommandThread& operator=(const OneCommandThread&) = delete;

private:
    static inline std::atomic<std::thread::id> owner{};
    static inline thread_local int depth = 0;
};

}
#endif

int issueCommand(const char* text, int fromLocal, int32_t sender)
{
#ifndef NDEBUG
    const OneCommandThread oneThread;
#endif
    if (!text)
        return 1;
    // In a network match a command made here is applied only when the relay sends it back,
    // where every instance applies it.
    if (fromLocal && matchState.networkActive) {
        networkLink.sendCommand(text);
        return 1;
    }
    // During a replay the record is the one source of the people's commands: what the panels
    // would add is dropped, so nothing is applied twice. Computer players think again from the
    // same match and make their commands again, which must be the record's.
    if (replaying()) {
        const bool computer = isSeat(matchState.currentPlayer) && players[matchState.currentPlayer].type >= playerDumb &&
                              players[matchState.currentPlayer].type <= playerKiller;
        if (!computer)
            return 1;
        text = takeReplayCommand(text);
    }
    if (!senderMayIssue(text, sender))
        return 1;
    // Recorded before it is applied: a command that issues another one comes first.
    recordCommand(frameCounters.inputFrames, text);
    applyCommand(text);
    return 1;
}

void playRecordedEntries(uint32_t lastFrame)
{
    while (const ReplayEntry* entry = nextReplayEntry(lastFrame)) {
        if (entry->kind == replayCharge) {
            recordCharge(entry->frame, entry->seat, entry->amount);
            applyReplayCharge(*entry);
            continue;
        }
        recordCommand(entry->frame, entry->text);
        applyCommand(entry->text);
        // No person's frame passes in a computer player's turn, so the commands of one that
        // plays next carry the frame of the person's last command. They are that player's to
        // make again in its own turn, not the person's to apply now.
        if (matchState.panelState == panelFire || matchState.panelState == panelJump || matchState.panelState == panelTooSlow)
            return;
    }
}

std::string weaponDataText(const WeaponEntry& entry)
{
    std::string text = "WPD P " + std::to_string(entry.launchType);
    for (int32_t row = 0; row < weaponRowCount && entry.rows[row][0] != stepTerminate; ++row) {
        text += " W ";
        for (int32_t step = 0; step < weaponRowLength && entry.rows[row][step] != stepTerminate;
             ++step)
            text += std::to_string(entry.rows[row][step]) + " ";
    }
    return text + " T";
}

void sendWeaponData(int32_t weapon)
{
    if (!isSeat(matchState.currentPlayer) || weapon < 0 || weapon >= weaponCount)
        return;
    issueCommand(weaponDataText(*weaponEntry(matchState.currentPlayer, weapon)).c_str(), 1);
}

void addChatLine(const char* text, uint32_t lifetime)
{
    if (chatLines.count >= chatLineBound) {
        chatLines.current = chatLines.head;
        chatLines.removeCurrent();
    }
    ChatLine* line = chatLines.addTail();
    std::snprintf(line->text, sizeof line->text, "%s", text);
    line->created = elapsedMs();
    line->lifetime = lifetime;
}

void expireChatLines()
{
    uint32_t now = elapsedMs();
    for (ChatLine* line = chatLines.head; line;) {
        ChatLine* next = line->next;
        if (now - line->created > line->lifetime) {
            chatLines.current = line;
            chatLines.removeCurrent();
        }
        line = next;
    }
    while (chatLines.count > shownChatLines) {
        chatLines.current = chatLines.head;
        chatLines.removeCurrent();
    }
}

void startAwayCountdown(const char* argument)
{
    int64_t seat;
    int64_t seconds;
    if (readAwayWord(argument, &seat, &seconds))
        awayShownUntil[seat] = steadyMs() + static_cast<uint32_t>(seconds) * 1000;
}

bool awayNotice(int32_t seat, char* text, size_t size)
{
    // A returning player replays his own absence: that is no news to him.
    if (!isSeat(seat) || seat >= matchState.playerCount || seat == matchState.localPlayer || !players[seat].isAway || players[seat].hasLeft)
        return false;
    const int32_t left = static_cast<int32_t>(awayShownUntil[seat] - steadyMs());
    const int32_t seconds = left > 0 ? (left + 999) / 1000 : 0;
    std::snprintf(text, size, "%s lost her connection; waiting for her to come back (%d:%02d)", players[seat].name,
                  seconds / 60, seconds % 60);
    return true;
}

void resetCommands()
{
    chatLines.clear();
    std::fill(std::begin(awayShownUntil), std::end(awayShownUntil), 0u);
}
