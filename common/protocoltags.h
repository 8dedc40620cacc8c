// The words that begin the protocol's messages, shared by the game, the lobby and the relay.
// The game's commands are three letters; the relay reads the rest whole or as a prefix.
#pragma once

#include <algorithm>
#include <string_view>

namespace tags {

// A player's commands, passed on by the relay to every instance of the match in one order.
inline constexpr char angle[] = "ANG";
inline constexpr char power[] = "POW";
inline constexpr char defense[] = "DEF";
inline constexpr char jump[] = "BLA";
inline constexpr char skip[] = "SKI";
inline constexpr char fire[] = "FIR";
inline constexpr char quote[] = "QUO";
inline constexpr char weaponData[] = "WPD";
inline constexpr char phrase[] = "PHR";
inline constexpr char deathLine[] = "DEA";
inline constexpr char playerName[] = "PNA";  // also a client's name before it joins
inline constexpr char chat[] = "CHA";
inline constexpr char worldHash[] = "SYN";
inline constexpr char nothing[] = "NUL";     // never sent

// What a game instance says to the relay alone.
inline constexpr char senderMarks[] = "MRK";  // before joining: mark what is passed on; the
                                              // relay's answer before the seat
inline constexpr char joinGame[] = "GNU";
inline constexpr char lobbyKey[] = "PNK";
inline constexpr char lobbyNumber[] = "PNU";
inline constexpr char keepAlive[] = "W";
inline constexpr char version[] = "VER200";
inline constexpr char start[] = "STA";
inline constexpr char abortGame[] = "ABORT";
inline constexpr char leaving[] = "BYE";      // it leaves on purpose: its seat is not held
// Instead of joining: "CLM<game> <seat> <secret>", the seat a dropped player comes back to.
inline constexpr char claimSeat[] = "CLM";
// Instead of joining: watch the running match named after it, holding no seat. A watcher's
// chat (CHA) goes to the match marked as a watcher's; nothing else of its is passed on.
inline constexpr char watchGame[] = "WAT";

// The relay's words to a match: the seat, the seed, the settings, the seats assembled, who
// has left and how many have gathered. Only the relay may say them: from a player they would
// re-seat or reseed the others' match, or take somebody else out of it.
inline constexpr char seat[] = "PLR";
inline constexpr char seed[] = "RND";
inline constexpr char turnTime[] = "TPT";
inline constexpr char rounds[] = "ROU";
inline constexpr char health[] = "HEL";
inline constexpr char money[] = "MON";
inline constexpr char interest[] = "INT";
inline constexpr char registeredWeapons[] = "URW";
inline constexpr char customWeapons[] = "CUW";
inline constexpr char playersUp[] = "NUP";
inline constexpr char playerLeft[] = "KIL";
inline constexpr char gathered[] = "TT";
// A seat's secret, sent to that seat alone right after "PLR": what proves its player on return.
inline constexpr char seatSecret[] = "SEC";
// In the match's order: "AWY<seat> <seconds>", its connection dropped and the relay holds the
// seat that long; "BAK<seat>", its player proved the seat and plays again.
inline constexpr char playerAway[] = "AWY";
inline constexpr char playerBack[] = "BAK";
// The answer to a claim the relay cannot grant; the connection closes after it.
inline constexpr char claimRefused[] = "NOC";
// To a watcher: the count of the match's log messages that follow, from its set-up on, as a
// game that asked for sender marks reads them; then live play.
inline constexpr char matchLog[] = "WLG";
// To a watcher: why it may not watch, before the relay hangs up.
inline constexpr char watchRefused[] = "WNO";
// To the players and watchers, whenever it changes: how many watch.
inline constexpr char watcherCount[] = "WCN";
// A watcher's chat line: its name, a tab and the text. The mark is the relay's, so no watcher
// can pose as a player and no player as a watcher.
inline constexpr char watcherChat[] = "SPC";

// The words that set a match up.
inline constexpr std::string_view matchSetUp[] = {seat,     seed,     turnTime,          rounds,        health,
                                                  money,    interest, registeredWeapons, customWeapons, playersUp};

// The lobby's words ("/CH", ...), and the master server's challenge to a relay and its answer.
inline constexpr char lobbyJoin[] = "MODCHAT";
inline constexpr char lobbyChat[] = "/CH";
inline constexpr char lobbyNewGame[] = "/NG";
inline constexpr char lobbyYourNumber[] = "/PN";
inline constexpr char lobbyYourKey[] = "/UK";
inline constexpr char lobbyPresent[] = "/PL";
inline constexpr char lobbyJoined[] = "/JO";
inline constexpr char lobbyLeft[] = "/KI";
inline constexpr char lobbyInfo[] = "/IN";
inline constexpr char lobbyGameStarted[] = "/ST";
inline constexpr char lobbyGamesFull[] = "/SF";
inline constexpr char lobbyFull[] = "/FU";
inline constexpr char lobbyBanned[] = "/BA";
inline constexpr char lobbyInGame[] = "/JG";
inline constexpr char lobbyBackFromGame[] = "/RE";
inline constexpr char lobbyPlaying[] = "/PV";
inline constexpr char masterChallenge[] = "MCH";
inline constexpr char masterAnswer[] = "MCR";

inline bool begins(std::string_view message, std::string_view word)
{
    return message.substr(0, word.size()) == word;
}

// What follows word at the start of message.
inline std::string_view after(std::string_view message, std::string_view word)
{
    return message.substr(word.size());
}

inline bool setsUpTheMatch(std::string_view message)
{
    return std::any_of(std::begin(matchSetUp), std::end(matchSetUp),
                       [message](std::string_view word) { return begins(message, word); });
}

// What the relay refuses to pass on from a player, and what the game takes only from the relay.
inline bool isRelaysOwnWord(std::string_view message)
{
    return setsUpTheMatch(message) || begins(message, playerLeft) || begins(message, gathered)
        || begins(message, seatSecret) || begins(message, playerAway) || begins(message, playerBack)
        || begins(message, claimRefused) || begins(message, matchLog) || begins(message, watchRefused)
        || begins(message, watcherCount) || begins(message, watcherChat);
}

}
