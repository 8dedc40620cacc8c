// What other modules may call of the match: the frame tick and the view it shows, the turn's
// input, quotes and death lines, and the one entry point for player commands.
#pragma once

#include <cstdint>
#include <cstdio>
#include <ctime>
#include <string>
#include <vector>

#include "game/base/matchdata.h"

struct ShipNode;


// One frame: input, coins, the view with its overlays and status text (may be null),
// presentation and frame pacing.
void frameTick(const char* statusText);
// The quit question of the frame tick: frame ticks with "DO YOU REALLY WANT TO QUIT?" until a
// character comes; "Y" or "y" ends the match. For loops that take the messages themselves
// and have seen Escape pressed.
void askQuitQuestion();

// The quote of the coming shot, else a random phrase; empty when there are none.
const char* shotQuote();
void clearQuote();
int hasQuote();

// Who sent a command that came from the relay: a seat 0..9, or one of these.
enum : int32_t {
    senderUnknown = -1,  // made here, replayed, or passed on by a relay that does not say
    senderRelay = -2,    // the relay's own word
};
// Applies a player command (at once in a local match). Always returns 1. A command whose
// sender is known is applied only when that seat may make it: the words of a turn (ANG, POW,
// DEF, BLA, SKI, FIR, QUO, WPD and the status tags) from the seat whose turn or defense choice
// it is, a name or chat line under the sender's own seat, the match's set-up and KIL from the
// relay alone. Anything else is dropped unrecorded, alike on every instance.
int issueCommand(const char* text, int fromLocal, int32_t sender = senderUnknown);

// What the match needs of the network above it, handed in once by the program (see net.h for
// what each does): a command made here goes to the relay, the connection is polled and kept
// alive once a frame, queued commands are applied by the panel, the match's end closes the
// network match, and every shot's end compares the worlds.
struct NetworkLink {
    void (*sendCommand)(const char* text);
    void (*poll)();
    bool (*applyNextCommand)(char appliedTag[4]);
    void (*keepAlive)();
    void (*endMatch)();
    bool (*endMatchWhenAlone)();
    void (*shotEnd)(int32_t shotNumber);
};
extern NetworkLink networkLink;
// The relay's away word ("AWY" seat, blank, seconds) as it arrives: the countdown shown while
// the seat is away runs from then, by this machine's clock, however long the word waits in the
// queue behind a shot.
void startAwayCountdown(const char* argument);

// A line of the chat list over the view, shown for lifetime ms of elapsedMs; longer texts are
// cut to chatLineSize - 1 characters.
inline constexpr int32_t chatLineSize = 256;
void addChatLine(const char* text, uint32_t lifetime);

// The first match of a run reads the quote and death-message files and builds the control
// panel (buttons, their pictures, the defense menu); the panel is freed when the program ends.
void prepareMatchForRun();
void freeControlPanel();

// --autoplay LEVEL: the computer that plays this instance's own human seat through the panel's
// commands. Its thinking is this instance's alone, so it draws from a generator of its own.
struct Autoplay {
    int32_t level = 0;  // playerDumb .. playerKiller; 0 while a person plays the seat
    uint32_t randomState = 0;
    bool seeded = false;  // the generator starts from the match's seed and the seat
};
extern Autoplay autoplay;

// A late instance catching up with a running match from its log: frames run as fast as the
// machine goes, on frame time (platform/clock.h), with nothing drawn or heard, until it is
// turned off again at the match's present.
void setCatchingUp(bool on);
bool catchingUp();
// A line about who watches the match (the network's, not the match's), shown at the view's top
// right while it is not empty.
void setWatchLine(const char* text);

struct FrameCounters {
    // Frame ticks since the program started; a run under --headless stops with status 3 once it
    // reaches frameLimit (0: no limit).
    uint32_t frameCount = 0;
    // Panel frames of local humans' turns: the clock that records and replays stamp commands
    // and charges with. Only frames in which a person may act count, so that waits a person may
    // cut short (the firing show, the results, the quit question) never shift a replay.
    uint32_t inputFrames = 0;
    uint32_t frameLimit = 0;
};
extern FrameCounters frameCounters;

// Input a person would give, from a script (the format is in `sb --help`): false with a message
// for a file that cannot be read or has a bad line. The frame tick feeds it into the input
// queue as the match comes to wait for it.
bool loadInputScript(const char* path, std::string* error);
// A random person at the humans' seats instead (--input-random), drawing from its own
// generator seeded with seed; the frame tick feeds its input the same way.
void startRandomInput(uint32_t seed);

// The WPD command text that carries a weapon's launch type and script rows to every instance.
struct WeaponEntry;
std::string weaponDataText(const WeaponEntry& entry);

// ---- Match records, replays and per-shot statistics (record.cpp, replay.cpp, stats.cpp,
// summary.cpp). Every hook does nothing while its file is not open, so callers need no test.
// Seats and weapons are numbered in these files as the players see them: seat 1 is the first
// seat, weapon 1 the first line of the weapon list.

// The player type as records, statistics and --players spell it: "human", "dumb", "average",
// "smart", "killer", "remote"; "?" for any other value.
const char* playerTypeName(int32_t type);

// FNV-1a 64 over a seat's weapon table as the weapon file fills it (head and 50 entries).
uint64_t weaponDigest(int32_t seat);
// The version of the match record the writer makes; the reader takes this one and version 1.
enum : int32_t { recordFormatVersion = 3 };
// FNV-1a 64 over what a shot can change and every instance must agree on: the playfield, every
// ship (owner, position, velocity, health, pending damage, defense kind and strength), the
// money and the round and total points of every seat, and the state of gameRandom. The hash of
// version 1 records leaves money out.
uint64_t worldHash(int32_t recordVersion = recordFormatVersion);

// --record FILE. openRecord creates the file; beginMatchRecords (when the match starts, the
// seats filled) writes its head, and only what happens after it is recorded: a network match's
// set-up is in the head. Each line is flushed as it is written. Without --record,
// beginMatchRecords opens a record in the records folder (below).
bool openRecord(const std::string& path, std::string* error);
void beginMatchRecords();
// Every command applied, whoever made it, with the match's frame number.
void recordCommand(uint32_t frame, const char* text);
// Money a panel takes (negative amount: a weapon's price) or gives back (positive: the refund
// of an earlier choice) before its command, so a replay shows the same money.
void recordCharge(uint32_t frame, int32_t seat, int32_t amount);
// After shot shotNumber (1, 2, ...) has ended: writes the world hash.
void recordShotEnd(int32_t shotNumber);
// At the end of the match: the rounds played and every seat's money and points.
void recordStandings();
// Writes the end line and closes the file.
void closeRecord();
// The path of the open record; empty when none is open.
const std::string& recordFilePath();

// The records folder (the settings folder's "records"). When no --record file is open, a match
// that is not a replay records itself there under recordFileName, and the oldest records past
// matchSettings.keptRecords are removed; with keptRecords 0 nothing is recorded or removed.
std::string recordsFolderPath();
// "YYYY-MM-DD_HHMMSS_Ann_Bob.rec": the local time the match started and the players' names
// with only letters and digits kept, other characters made hyphens, each name and the whole
// bounded in length.
std::string recordFileName(const std::tm& start, const std::vector<std::string>& players);
// Whether name is one that recordFileName (or a second record of the same second) makes: only
// such files are listed and removed.
bool isRecordFileName(const std::string& name);
// Creates a new file named fileName in folder (made when missing), never replacing one: a
// second record of the same name gets "_2", "_3" ... before its extension. Null with error
// set when none can be made.
FILE* createRecordInFolder(const std::string& folder, const std::string& fileName,
                           std::string* path, std::string* error);
// The record files of folder, newest first.
std::vector<std::string> listRecordFiles(const std::string& folder);
// Removes the record files of folder past the newest keep; keep 0 or less removes nothing.
void pruneRecords(const std::string& folder, int32_t keep);
// What a list of records shows of one: read from its head and its last lines only.
struct RecordSummary {
    bool readable = false;             // a record's head with at least two seats
    std::vector<std::string> players;
    int32_t rounds = 0;                // of the settings
    int32_t roundsPlayed = 0;          // from its results; 0 when it has none
    bool finished = false;             // it has its end line
    int32_t winner = -1;               // the seat with the most points; -1 for none or a tie
};
RecordSummary summariseRecord(const std::string& path);

// --replay FILE.
enum : int32_t {
    replayTextLimit = 511,           // a command's characters, as the protocol's messages
    replayDifferenceStatus = 4,      // the exit status when a replay leaves its record
};
struct ReplaySeat {
    int32_t type;
    char name[32];
    uint64_t weaponDigest;
};
struct ReplayHeader {
    int32_t version;                 // of the record format
    uint32_t seed;
    uint32_t startRandom;            // gameRandom's state when the match started
    int32_t rounds;
    int32_t startingMoney;
    int32_t interestPercent;
    int32_t startingHealth;
    int32_t turnMilliseconds;
    int32_t seatCount;
    ReplaySeat seats[maxPlayers];
};
enum ReplayEntryKind : int32_t { replayCommand = 0, replayCharge = 1 };
struct ReplayEntry {
    ReplayEntryKind kind;
    uint32_t frame;
    int32_t seat;                    // charges: seat index 0..9
    int32_t amount;                  // charges
    char text[replayTextLimit + 1];  // commands, zero-terminated
};

// Reads and checks the whole record; false with error naming the file and the line when it is
// damaged, cut short or holds what no match can have. Nothing else is changed on failure.
bool openReplay(const std::string& path, std::string* error);
bool replaying();
const ReplayHeader& replayHeader();
// A replay of a network match's record (one with remote seats) of a version that checks, as the
// match did, that the buyer of a weapon could pay for it.
bool replayingNetworkMatch();
// Sets the match settings from the record; call before the seats are filled.
void applyReplaySettings();
// With the seats filled from the record and their weapon files loaded: false with error (naming
// the file and line) when a seat or its weapons differ from the record; otherwise sets gameRandom to the
// state the recorded match started from.
bool finishReplaySetUp(std::string* error);
// The next command or charge recorded at or before frame, taken off the queue; null when the
// next one belongs to a later frame or none is left.
const ReplayEntry* nextReplayEntry(uint32_t frame);
// A computer player's own command during a replay stands for the record's next entry, which is
// taken off the queue and returned to be applied in its place: the record is played back even
// where it was altered, and the world hash of the next shot tells. A charge or the record's
// end in that place ends the program as a difference.
const char* takeReplayCommand(const char* text);
// Applies a charge entry to its seat's money (kept within int32).
void applyReplayCharge(const ReplayEntry& entry);
// After shot shotNumber has ended: compares the world hash with the record's. On the first
// difference it names the shot and both hashes on standard error and ends the program with
// replayDifferenceStatus.
void checkReplayShot(int32_t shotNumber);
// A record of a match somebody quit (or whose connection was lost) holds nothing of what came
// after its last entry and shot: true once a replay of one has played all of them, when the
// match is to end as the recorded one did.
bool replayRanOutOfCutRecord();

// --stats FILE: one line per shot (format in stats.cpp). A shot's line is written when the
// next shot starts, at statsShotEnd, or when the file is closed, so call statsShotEnd once the
// shot's pending damage has been applied and its deaths resolved.
bool openStats(const std::string& path, std::string* error);
void statsShotStart(int32_t seat, int32_t weaponIndex);
// A bought weapon reaches the shot as a copy in the spare entry (remoteWeaponIndex); the entry
// of the seat's own list that it copies is the weapon the person chose. Other indexes, and a
// copy of no entry, come back as they are.
int32_t listedWeapon(int32_t seat, int32_t weaponIndex);
void statsDamage(int32_t targetSeat, int32_t amount);  // from applyDamage
void statsShipDestroyed();
// The shot has come to rest: its frames since launch are what its line reports.
void statsShotResolved();
void statsShotEnd();
void closeStats();

// One line of a statistics file, as sbtool reads it back.
struct StatsLine {
    int32_t round;
    int32_t seat;                    // seat index 0..9
    int32_t type;
    int32_t weapon;                  // weapon index 0..50
    std::string weaponName;
    int64_t damageToOthers;
    int64_t damageToSelf;
    int32_t shipsDestroyed;
    int64_t frames;                  // from launch to rest; 0 in files without the field
};
// False for a comment line (starting with '#') or, with error set, a malformed one.
bool readStatsLine(const std::string& line, StatsLine* parsed, std::string* error);
// The weapon's name as its list line shows it (at most 15 characters); for the spare entry of
// a remote shot, "remote shot".
std::string weaponListName(int32_t seat, int32_t weaponIndex);

// The end of a match: closes the record and the statistics, checks that a replay used its
// whole record (a difference ends the program with replayDifferenceStatus), and prints one line
// per seat, "seat K NAME: money M, points P", and the summary line
// "match: R rounds, T turns, S shots, F frames, W ms" (W the wall-clock time of the run).
struct MatchTally {
    int32_t turns;
    int32_t shots;
    uint32_t frames;
};
void reportMatchEnd(const MatchTally& tally);

// One seat line of reportMatchEnd, as sbtool reads it back; false when line is not one.
struct SeatResult {
    int32_t seat;                    // seat index 0..9
    std::string name;
    int64_t money;
    int64_t points;
};
bool readSeatResultLine(const std::string& line, SeatResult* parsed);

// Closes every file above without writing more and forgets the replay, as at start-up.
void resetMatchRecording();
// Everything of the match folder back to its start-up values: the loop, the frame tick, the
// panel, the lists, the quotes, the commands, the records.
void resetWholeMatch();
