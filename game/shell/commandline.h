// The command line: our own long options, and the two-letter options with which the lobby
// starts an Internet game.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// What the lobby's options ask for. Each option is a word of its own, its value the rest of
// that word; the read never writes past these fields.
struct LobbyOptions {
    bool internetStart = false;      // "-pn" present; nothing else is read without it
    char playerName[32] = {};        // "-pn": at most 31 characters
    bool hasServerAddress = false;
    char serverAddress[64] = {};     // "-ip"
    bool hasGameName = false;
    char gameName[64] = {};          // "-gn"
    bool hasLobbyPlayerNumber = false;
    char lobbyPlayerNumber[64] = {}; // "-pi"
    char userKey[33] = {};           // "-uk": 32 lowercase hex digits, else empty
    uint32_t given = 0;              // which options were met, so none counts twice
    bool fullScreenOn = false;       // "-fs1"; any other character leaves the setting alone
    int32_t musicOn = -1;            // "-mu": 1 or 0; -1 when absent
    int32_t soundOn = -1;            // "-so": 1 or 0; -1 when absent
    bool hasBasePort = false;
    int32_t basePort = 0;            // "-po": decimal
    bool creator = false;            // "-pp" present
    bool watching = false;           // "-wa1": watch the running match of "-gn" instead of joining
};

// Reads one of the lobby's option words ("-cw" and "-wf" are taken and ignored). False with a
// message in error for a word that is none of them, an option given twice, or a server address
// too long to keep whole.
bool readLobbyOption(const std::string& word, LobbyOptions* options, std::string* error);

// Fills seat 0 with the local human and applies the rest of options to the settings; the
// connection then uses the base port itself (port spread 1). Does nothing without "-pn".
void applyLobbyOptions(const LobbyOptions& options);

// One seat asked for with --players.
struct SeatRequest {
    int32_t type = 0;   // 0 human .. 4 killer
    std::string name;   // empty: the dialog's default (a computer draws one from "Names.CFG")
};

struct LongOptions {
    bool help = false;
    bool headless = false;
    bool verbose = false;            // --verbose: the progress texts on standard error
    bool hasSeed = false;
    uint32_t seed = 0;
    int32_t rounds = 0;              // --rounds 1..10; 0 when not given
    uint32_t maxFrames = 0;          // --max-frames; 0 when not given
    std::string inputScript;         // --input FILE; empty when not given
    bool hasInputRandomSeed = false;
    uint32_t inputRandomSeed = 0;    // --input-random SEED
    std::vector<SeatRequest> seats;  // empty unless --players was given
    std::string recordPath;          // --record: write the match record there
    std::string replayPath;          // --replay: play the match of that record back
    std::string statsPath;           // --stats: write the per-shot statistics there
    std::string weaponFile;          // --wep: every seat's weapon file instead of default.wep
    int32_t autoplay = 0;            // --autoplay: the level playing the Internet seat; 0: a person
    int32_t startWhen = 0;           // --start-when: players for the creator's Start; 0: a person
    int32_t desyncTestShot = 0;      // --desync-test (tests only): 0 when not given
    bool startedByLobby = false;     // --lobby first: nothing but the lobby's options follows
    LobbyOptions lobby;
};

// Takes our long options out of argv (argv[0] is the program). False with a message in error
// for a bad option or value, a word that is no option, or anything but the lobby's options
// after --lobby.
bool parseLongOptions(const std::vector<std::string>& args, LongOptions* options,
                      std::string* error);
// Parses a --players list such as "human:Ann,killer,dumb".
bool parseSeatList(const std::string& list, std::vector<SeatRequest>* seats, std::string* error);

// What `sb --help` prints.
std::string usageText();

// Fills the seats as the setup dialog would, one after another.
void fillRequestedSeats(const std::vector<SeatRequest>& seats);

// What the command line decided for the whole run.
struct CommandLineChoices {
    int32_t internetStart = 0;  // 0/1: "-pn" was given, the run is an Internet game
    // The rounds of --rounds for this run's matches, over the settings file (which keeps its
    // own value); 0 when not given.
    int32_t rounds = 0;
};
extern CommandLineChoices commandLineChoices;
