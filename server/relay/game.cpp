#include "server/relay/relaylocal.h"
#include "common/protocoltags.h"
#include "common/textnumbers.h"
#include "server/randomhex.h"

#include <algorithm>
#include <limits>
#include <list>
#include <map>
#include <random>
#include <vector>

// What proves a seat's player, and whether the seat waits for him to come back.
struct SeatHold {
    std::string secret;
    bool held = false;
    RelayTime heldSince;
};

// One game: players gather, the match is assembled, and from then on the game is a room
// where every message goes to every player in the order the relay read them.
struct Game {
    std::string name;
    GameSettings settings;
    bool announced = false;        // made by "/NG" and shown in the lobby
    int creatorNumber = 0;         // the lobby number of the "/NG" sender
    std::string announcement;      // its "/IN" line
    std::string linkTarget;        // what its links start the game with
    std::string watchLine;         // the "/IN" line of its running match, with a link to watch it
    Participant* creator = nullptr; // the instance that may start or abort it
    bool started = false;
    std::vector<Participant*> instances;  // in joining order, which gives the seats
    std::vector<Participant*> watchers;   // of the running match, holding no seat
    MatchLog log;                  // from the set-up on, until the match ends
    std::vector<SeatHold> seats;   // by seat, from the set-up on
    RelayTime createdAt;
};

namespace {

// A game announced in the lobby that nobody ever joins would keep its slot for ever.
constexpr auto emptyGameLifetime = std::chrono::minutes(10);

// Games in creation order, so new lobby users see the announcements in the order made.
std::list<Game> games;
std::map<std::string, std::list<Game>::iterator, std::less<>> gamesByName;

bool validGameName(std::string_view name)
{
    return !name.empty() && name.size() <= 40 && std::all_of(name.begin(), name.end(), [](char c) {
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
    });
}

Game& addGame(const std::string& name, const GameSettings& settings)
{
    Game& game = games.emplace_back();
    game.name = name;
    game.settings = settings;
    game.createdAt = relayNow();
    gamesByName.emplace(name, std::prev(games.end()));
    return game;
}

void removeGame(Game& game)
{
    // The lobby takes the link to watch it down.
    if (game.announced && game.started)
        tellLobby(std::string(tags::lobbyGameStarted) + " " + game.name);
    // They have been sent all there was; the match's end is theirs to play out.
    for (Participant* watcher : game.watchers) {
        watcher->game = nullptr;
        watcher->closeAfterWrites("the match it watched has ended");
    }
    const auto found = gamesByName.find(game.name);
    const auto where = found->second;
    gamesByName.erase(found);
    games.erase(where);
}

// An announced game that nobody joined and whose creator has left the lobby can never be
// started by him: it only takes a slot and fills newcomers' lobbies.
bool isForsaken(const Game& game)
{
    return game.announced && !game.started && game.instances.empty() && !lobbyUserPresent(game.creatorNumber);
}

void tellPlayers(const Game& game, std::string_view message)
{
    for (Participant* instance : game.instances)
        instance->deliver(message);
}

// What the match's players are told once it runs, its watchers are told too.
void tellMatch(const Game& game, std::string_view message)
{
    tellPlayers(game, message);
    for (Participant* watcher : game.watchers)
        watcher->deliver(message);
}

// Not part of the match: nothing of it goes into the log.
void tellWatcherCount(const Game& game)
{
    tellMatch(game, tags::watcherCount + std::to_string(game.watchers.size()));
}

// A player's message goes to every player; those that asked for it get it marked with "@" and
// the sender's seat, which the game takes off again, so that each instance can tell who may
// command what. The mark must not make a message longer than a game reads: one that would not
// fit goes to nobody, so that every instance still sees the same commands.
void passOn(Game& game, const Participant& sender, std::string_view message)
{
    const std::string marked = "@" + std::to_string(sender.seat) + std::string(message);
    if (marked.size() > maxMessageLength)
        return;
    game.log.add(marked);
    for (Participant* instance : game.instances)
        instance->deliver(instance->wantsSenderMarks ? std::string_view(marked) : message);
    for (Participant* watcher : game.watchers)
        watcher->deliver(marked);
}

void tellCount(const Game& game)
{
    tellPlayers(game, tags::gathered + std::to_string(game.instances.size()));
}

std::string seatList(const Game& game)
{
    std::string seats;
    for (const Participant* instance : game.instances)
        seats += (seats.empty() ? "" : ", ") + std::to_string(instance->seat) + " " + instance->name;
    return seats;
}

// Who plays, cut to fit the line, and the link that starts the game as a watcher.
std::string watchAnnouncement(const Game& game)
{
    const std::string start = std::string(tags::lobbyInfo) + "^8Now playing: ";
    const std::string end = "^8. <A href=\"" + game.linkTarget + " -wa1\">^2Click here to watch!</A>";
    std::string names;
    for (const Participant* instance : game.instances)
        names += (names.empty() ? "^7" : "^8, ^7") + instance->name;
    const size_t room = maxMessageLength - std::min(maxMessageLength, start.size() + end.size());
    if (names.size() > room)
        names = names.substr(0, room >= 3 ? room - 3 : 0) + "...";
    return start + names + end;
}

void assemble(Game& game)
{
    game.started = true;
    std::random_device device;
    const unsigned seed = device() & 0x7fffffffu;
    const GameSettings& settings = game.settings;
    const std::string common[] = {
        tags::seed + std::to_string(seed),
        tags::turnTime + std::to_string(settings.turnSeconds * 1000),
        tags::rounds + std::to_string(settings.rounds),
        tags::health + std::to_string(settings.health),
        tags::money + std::to_string(settings.money),
        tags::interest + std::to_string(settings.interest),
        tags::registeredWeapons + std::string("0"),
        tags::customWeapons + std::to_string(settings.customWeapons),
        tags::playersUp + std::to_string(game.instances.size()),
    };
    int seat = 0;
    for (Participant* instance : game.instances) {
        instance->seat = seat++;
        game.seats.push_back(SeatHold{randomHex128()});
        // Told before the set-up, so the game knows before the first passed-on message.
        if (instance->wantsSenderMarks)
            instance->deliver(tags::senderMarks);
        instance->deliver(tags::seat + std::to_string(instance->seat));
        instance->deliver(tags::seatSecret + game.seats.back().secret);
        for (const std::string& message : common)
            instance->deliver(message);
    }
    for (const std::string& message : common)
        game.log.add(message);
    logInfo("game %s assembled with %zu seats (%s), seed %u", game.name.c_str(), game.instances.size(),
            seatList(game).c_str(), seed);
    if (game.announced) {
        tellLobby(std::string(tags::lobbyGameStarted) + " " + game.name);
        game.watchLine = watchAnnouncement(game);
        tellLobby(game.watchLine);
    }
}

void abortGame(Game& game)
{
    logInfo("game %s aborted by its creator", game.name.c_str());
    if (game.announced)
        tellLobby(std::string(tags::lobbyGameStarted) + " " + game.name);
    for (Participant* instance : game.instances) {
        instance->game = nullptr;
        instance->close("its game was aborted");
    }
    removeGame(game);
}

// Every command waits in every other game until its frame comes, and none is applied during a
// shot: a player who sends more than the allowance is not playing, and would leave the others
// behind. A rate lifted for machines' matches lifts the burst with it.
void enterGame(Participant& instance, Game& game)
{
    instance.role = Role::gameInstance;
    instance.game = &game;
    instance.allowance.start(relayOptions.commandRate, std::max(relayOptions.commandBurst, relayOptions.commandRate));
}

// A word of the relay's own in the match's order, which every player applies where it falls.
void sayInMatchOrder(Game& game, const std::string& message)
{
    game.log.add(message);
    tellMatch(game, message);
}

void takeOut(Game& game, int seat)
{
    logInfo("seat %d of game %s is gone", seat, game.name.c_str());
    sayInMatchOrder(game, tags::playerLeft + std::to_string(seat));
}

// Nobody could catch up from a log with a hole in it, so then there is nothing to hold.
void holdOrTakeOut(Game& game, const Participant& instance)
{
    if (!instance.mayComeBack || relayOptions.graceSeconds <= 0 || game.log.overflowed) {
        takeOut(game, instance.seat);
        return;
    }
    SeatHold& seat = game.seats[static_cast<size_t>(instance.seat)];
    seat.held = true;
    seat.heldSince = relayNow();
    logInfo("seat %d of game %s is held %d seconds for %s", instance.seat, game.name.c_str(),
            relayOptions.graceSeconds, instance.who().c_str());
    sayInMatchOrder(game, tags::playerAway + std::to_string(instance.seat) + " " + std::to_string(relayOptions.graceSeconds));
}

bool isOver(const Game& game)
{
    return game.instances.empty()
        && std::none_of(game.seats.begin(), game.seats.end(), [](const SeatHold& seat) { return seat.held; });
}

void endMatch(Game& game)
{
    logInfo("game %s ended", game.name.c_str());
    removeGame(game);
}

// "<game> <seat> <secret>": the held seat claimed, or why it is not given.
const char* claimRefusal(Participant& instance, std::string_view claim, Game*& game, int& seat)
{
    if (!addressMayClaimSeat(instance.addressKey))
        return "claimed seats too often";
    const size_t firstBlank = claim.find(' ');
    const size_t secondBlank = claim.find(' ', firstBlank == std::string_view::npos ? claim.size() : firstBlank + 1);
    if (secondBlank == std::string_view::npos)
        return "claimed a seat in a malformed message";
    const std::string_view name = claim.substr(0, firstBlank);
    int64_t number = 0;
    if (!readNumberField(claim.substr(firstBlank + 1, secondBlank - firstBlank - 1), {0, 9}, number))
        return "claimed a seat that no match has";
    const auto found = validGameName(name) ? gamesByName.find(name) : gamesByName.end();
    if (found == gamesByName.end() || !found->second->started)
        return "claimed a seat in a match that is not running";
    game = &*found->second;
    seat = static_cast<int>(number);
    if (static_cast<size_t>(seat) >= game->seats.size() || !game->seats[static_cast<size_t>(seat)].held)
        return "claimed a seat that is not waiting for its player";
    if (!sameSecret(claim.substr(secondBlank + 1), game->seats[static_cast<size_t>(seat)].secret))
        return "claimed a seat without its secret";
    if (game->log.overflowed)
        return "claimed a seat in a match whose log is gone";
    return nullptr;
}

// The first "PNU" names the lobby user behind this player. Lobby numbers are public, so the
// claim counts (creator's rights, "/JG" and "/RE" about that user) only with the secret that
// user's lobby connection was given, shown in "PNK"; without it the instance is a plain player.
void takeLobbyNumber(Participant& instance, Game& game, std::string_view text)
{
    int64_t claimed = 0;
    if (!readNumberField(text, {1, std::numeric_limits<int>::max()}, claimed))
        return;
    const int number = static_cast<int>(claimed);
    if (!provesLobbyUser(number, instance.userKey))
        return;
    if (game.announced && !game.creator && number == game.creatorNumber)
        game.creator = &instance;
    instance.playingNumber = number;
    tellLobby(tags::lobbyInGame + std::to_string(number));
}

}

NewGameResult createAnnouncedGame(const std::string& name, const GameSettings& settings,
                                  int creatorNumber, std::string announcement, std::string linkTarget)
{
    if (gamesByName.count(name))
        return NewGameResult::nameTaken;
    if (static_cast<int>(games.size()) >= relayOptions.maxGames)
        return NewGameResult::relayFull;
    Game& game = addGame(name, settings);
    game.announced = true;
    game.creatorNumber = creatorNumber;
    game.announcement = std::move(announcement);
    game.linkTarget = std::move(linkTarget);
    return NewGameResult::created;
}

void gameJoin(Participant& instance, std::string_view gameName)
{
    if (!validGameName(gameName)) {
        instance.close("asked for a game with a bad name");
        return;
    }
    auto found = gamesByName.find(gameName);
    Game* game = nullptr;
    if (found != gamesByName.end()) {
        game = &*found->second;
    } else {
        if (static_cast<int>(games.size()) >= relayOptions.maxGames) {
            instance.close("no room for another game");
            return;
        }
        game = &addGame(std::string(gameName), GameSettings{});
        logInfo("game %s created with default settings by %s", game->name.c_str(), instance.who().c_str());
    }
    if (game->started) {
        instance.close(("game " + game->name + " has already started").c_str());
        return;
    }
    enterGame(instance, *game);
    game->instances.push_back(&instance);
    if (!game->announced && !game->creator)
        game->creator = &instance;
    logInfo("%s joined game %s (%zu players)", instance.who().c_str(), game->name.c_str(),
            game->instances.size());
    tellCount(*game);
    if (static_cast<int>(game->instances.size()) >= game->settings.maxPlayers)
        assemble(*game);
}

void gameRejoin(Participant& instance, std::string_view claim)
{
    Game* game = nullptr;
    int seat = -1;
    if (const char* refusal = claimRefusal(instance, claim, game, seat)) {
        instance.deliver(tags::claimRefused);
        instance.closeAfterWrites(refusal);
        return;
    }
    enterGame(instance, *game);
    instance.seat = seat;
    game->seats[static_cast<size_t>(seat)].held = false;
    logInfo("%s came back to seat %d of game %s", instance.who().c_str(), seat, game->name.c_str());
    // The set-up as at the start, then everything since, then live play: the game catches up.
    if (instance.wantsSenderMarks)
        instance.deliver(tags::senderMarks);
    instance.deliver(tags::seat + std::to_string(seat));
    instance.deliver(tags::seatSecret + game->seats[static_cast<size_t>(seat)].secret);
    const std::vector<std::string> log = game->log.messages();
    instance.deliver(tags::matchLog + std::to_string(log.size()));
    for (const std::string& message : log)
        instance.deliver(instance.wantsSenderMarks || message[0] != '@' ? std::string_view(message)
                                                                        : std::string_view(message).substr(2));
    game->instances.push_back(&instance);
    sayInMatchOrder(*game, tags::playerBack + std::to_string(seat));
}

void gameMessage(Participant& instance, std::string_view message)
{
    Game* game = instance.game;
    if (!game || message == tags::keepAlive || message == tags::version)
        return;
    // The secret is for the relay alone, whenever it comes.
    if (tags::begins(message, tags::lobbyKey)) {
        if (!instance.sentLobbyNumber && instance.userKey.empty())
            instance.userKey = tags::after(message, tags::lobbyKey);
        return;
    }
    // The lobby number comes right after joining, which may already have filled the game.
    if (tags::begins(message, tags::lobbyNumber) && !instance.sentLobbyNumber) {
        instance.sentLobbyNumber = true;
        takeLobbyNumber(instance, *game, tags::after(message, tags::lobbyNumber));
        return;
    }
    if (message == tags::leaving) {
        instance.mayComeBack = false;
        return;
    }
    if (game->started) {
        if (!instance.allowance.take()) {
            instance.mayComeBack = false;
            instance.close("sent commands faster than any player could");
            return;
        }
        if (!tags::isRelaysOwnWord(message))
            passOn(*game, instance, message);
        return;
    }
    if (&instance != game->creator)
        return;
    if (message == tags::start)
        assemble(*game);
    else if (message == tags::abortGame)
        abortGame(*game);
}

void gameLeave(Participant& instance)
{
    if (instance.playingNumber)
        tellLobby(tags::lobbyBackFromGame + std::to_string(instance.playingNumber));
    Game* game = instance.game;
    if (!game)
        return;
    instance.game = nullptr;
    game->instances.erase(std::remove(game->instances.begin(), game->instances.end(), &instance),
                          game->instances.end());
    if (game->started) {
        holdOrTakeOut(*game, instance);
        if (isOver(*game))
            endMatch(*game);
        return;
    }
    if (game->instances.empty()) {
        logInfo("game %s ended before it started: its last player left", game->name.c_str());
        if (game->announced)
            tellLobby(std::string(tags::lobbyGameStarted) + " " + game->name);
        removeGame(*game);
        return;
    }
    // A game nobody announced is started by whoever came first among those still here.
    if (game->creator == &instance)
        game->creator = game->announced ? nullptr : game->instances.front();
    tellCount(*game);
}

void watchGame(Participant& watcher, std::string_view gameName)
{
    watcher.role = Role::watcher;
    const auto refuse = [&watcher](const std::string& why) {
        logInfo("%s may not watch: %s", watcher.who().c_str(), why.c_str());
        watcher.deliver(tags::watchRefused + why);
        watcher.closeAfterWrites("could not watch");
    };
    const auto found = validGameName(gameName) ? gamesByName.find(gameName) : gamesByName.end();
    if (found == gamesByName.end()) {
        refuse("There is no such game on this relay.");
        return;
    }
    Game& game = *found->second;
    if (!game.started) {
        refuse("That game has not started yet.");
        return;
    }
    if (game.log.overflowed) {
        refuse("That match has run too long to be watched from its start.");
        return;
    }
    if (static_cast<int>(game.watchers.size()) >= relayOptions.maxWatchers) {
        refuse("That match already has " + std::to_string(game.watchers.size()) +
               " watchers, as many as this relay allows.");
        return;
    }
    // Chat is all a watcher passes on, at a person's pace.
    watcher.allowance.start(relayOptions.commandRate, std::max(relayOptions.commandBurst, relayOptions.commandRate));
    watcher.game = &game;
    // The log reads as a game that asked for sender marks reads the match.
    const std::vector<std::string> log = game.log.messages();
    watcher.deliver(tags::senderMarks);
    watcher.deliver(tags::matchLog + std::to_string(log.size()));
    for (const std::string& message : log)
        watcher.deliver(message);
    game.watchers.push_back(&watcher);
    logInfo("%s watches game %s (%zu watchers), sent %zu messages of its log", watcher.who().c_str(),
            game.name.c_str(), game.watchers.size(), log.size());
    tellWatcherCount(game);
}

void watcherMessage(Participant& watcher, std::string_view message)
{
    Game* game = watcher.game;
    if (!game || message == tags::keepAlive || message == tags::version)
        return;
    if (!watcher.allowance.take()) {
        watcher.close("sent more than any person could");
        return;
    }
    if (!tags::begins(message, tags::chat) || !addressMayTalk(watcher.addressKey))
        return;
    // "CHA", the seat the game writes (a watcher has none), a blank, the text.
    std::string_view text = tags::after(message, tags::chat);
    const size_t blank = text.find(' ');
    text = blank == std::string_view::npos ? std::string_view() : text.substr(blank + 1);
    std::string line = tags::watcherChat + watcher.name + "\t";
    line += sanitizedText(text, maxMessageLength - line.size());
    tellMatch(*game, line);
}

void watcherLeave(Participant& watcher)
{
    Game* game = watcher.game;
    if (!game)
        return;
    watcher.game = nullptr;
    game->watchers.erase(std::remove(game->watchers.begin(), game->watchers.end(), &watcher), game->watchers.end());
    logInfo("%s stopped watching game %s", watcher.who().c_str(), game->name.c_str());
    tellWatcherCount(*game);
}

std::optional<std::vector<std::string>> matchLogOf(std::string_view name)
{
    const auto found = gamesByName.find(name);
    if (found == gamesByName.end() || !found->second->started || found->second->log.overflowed)
        return std::nullopt;
    return found->second->log.messages();
}

size_t gameCount()
{
    return games.size();
}

void forEachAnnouncement(Participant& user, void (*visit)(Participant&, const std::string&))
{
    for (const Game& game : games) {
        if (game.announced && !game.started && !isForsaken(game))
            visit(user, game.announcement);
        else if (game.announced && game.started)
            visit(user, game.watchLine);
    }
}

void expireEmptyGames(RelayTime now)
{
    for (auto game = games.begin(); game != games.end();) {
        auto next = std::next(game);
        const bool forsaken = isForsaken(*game);
        if (forsaken || (!game->started && game->instances.empty() && now - game->createdAt > emptyGameLifetime)) {
            logInfo("game %s removed: nobody joined it%s", game->name.c_str(),
                    forsaken ? " and its creator has left" : "");
            if (game->announced)
                tellLobby(std::string(tags::lobbyGameStarted) + " " + game->name);
            removeGame(*game);
        }
        game = next;
    }
}

void expireHeldSeats(RelayTime now)
{
    for (auto game = games.begin(); game != games.end();) {
        auto next = std::next(game);
        for (size_t seat = 0; seat < game->seats.size(); ++seat) {
            SeatHold& hold = game->seats[seat];
            if (hold.held && now - hold.heldSince >= std::chrono::seconds(relayOptions.graceSeconds)) {
                hold.held = false;
                takeOut(*game, static_cast<int>(seat));
            }
        }
        if (game->started && isOver(*game))
            endMatch(*game);
        game = next;
    }
}

void resetGames()
{
    gamesByName.clear();
    games.clear();
}
