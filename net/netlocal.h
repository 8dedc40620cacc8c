// What the files of the network module share: the received world hashes, the Internet start's
// status texts and dialog, and the start-up values of each file's globals.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

class QDialog;

// ---- protocol.cpp ----

// Takes one message off the connection and handles it as pollNetwork does; true when one came.
bool receiveOneMessage();

// A game asks the relay for sender marks (tags::senderMarks) before it joins; a relay that
// marks answers with the same word before the match's set-up, and from then on passes on every
// player's message as senderMarkSign, the sender's seat digit and the message.
inline constexpr char senderMarkSign = '@';
// True (and the marks expected from now on) when message is the relay's answer.
bool acceptSenderMarks(const char* message);
// A returning player's instance replays the match from the relay's log: what its own seat
// did then is in the log already, so it sends no command until the relay's word that the
// seat is back has been applied.
void awaitOwnReturn();

// ---- seatsecret.cpp ----

// True when message is the relay's secret for this instance's seat (just given by "PLR"), which
// is then kept for relay, basePort and gameName, in memory and in the settings folder.
bool keepSeatSecret(const char* message, const char* relay);
// The claim ("CLM...") of the seat kept for relay, basePort and gameName; "" when none is.
std::string seatClaim(const char* relay);
// The match is over for this seat, or the relay would not give it back.
void forgetSeatSecret();
void resetSeatSecret();  // in memory only, and the file read again when next needed

// True once the connection has been given up.
bool connectionLost();

// ---- watch.cpp ----

// The relay's count of the log messages it sends ahead of live play (tags::matchLog): true when
// message is one, and the instance then catches up with the match (setCatchingUp) until it has
// received and applied them all.
bool acceptMatchLog(const char* message);
// Every message received from the relay, wherever it is read, counts off the log.
void countReceived();
// pollNetwork while catching up: reads ahead of the match as far as the queue allows, and ends
// the catch-up once the log has been applied or the connection is lost. False when not
// catching up, and pollNetwork reads as usual.
bool readAheadWhileCatchingUp();
// The relay's refusal to let this instance watch (tags::watchRefused): true when message is one,
// kept for refusalText and told on standard error.
bool acceptRefusal(const char* message);
const char* refusalText();  // empty when none came
// The relay's words about watchers (their count, their chat), shown beside the match; false for
// any other message, which goes on as usual.
bool handleWatchWord(const char* text, int32_t sender);
void resetWatching();

// ---- desync.cpp ----

// A "SYN" message from the relay (argument: what follows the tag) and who sent it; a known
// sender must be the seat the hash is given for.
void receiveWorldHash(const char* argument, int32_t sender);
// A network match keeps a record for the desync reports: the --record file when one was asked
// for, else the one it makes in the records folder, else (when the settings keep no records)
// one in the settings folder.
void prepareNetworkRecord();
void resetDesync();

// ---- inetstart.cpp ----

// The connection thread's status codes, posted to the dialog.
enum InternetStatus : int32_t {
    statusSocketFailed = 0,
    statusConnected = 1,
    statusRefused = 2,
    statusAssembled = 3,
    statusDisconnected = 4,
    statusPlayersJoined = 5,
    statusSeatRefused = 6,
};
// The text the status field shows for a code; count is the players joined (code 5).
std::string internetStatusText(int32_t code, int32_t count);
// What the game sends the relay (at relay) right after connecting, in order: it joins the game,
// or claims the seat kept for it there.
std::vector<std::string> logInMessages(const char* relay);
// The number a "TT" message carries, this instance included; -1 when it carries none.
int32_t joinedCount(const char* message);
// The dialog, "INETSTATUS2" (Abort and Start) for the creator, else "INETSTATUS" (Cancel),
// without its connection thread: for tests of its controls.
QDialog* makeInternetStatusDialog(bool creator);
void resetInternetStart();
