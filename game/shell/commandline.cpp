/*
 * Turns the program's command line into its choices. Words that do not start with "--" are the
 * lobby's options, each a three-letter name with its value glued on; readLobbyOption collects them
 * into LobbyOptions, and applyLobbyOptions later copies them into seat 0, the saved settings and
 * the network game. Long options are looked up in one table whose entries are a switch, a file
 * name, or a value that a reader function checks. parseLongOptions walks the words once, in order.
 * When the first word is --lobby, every later word must be a lobby option. The same table also
 * builds the usage text.
 */
#include "game/shell/commandline.h"
#include "net/net.h"

#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/shell/settingsfiles.h"
#include "game/shell/setupdialog.h"
#include "common/optiontable.h"
#include "common/textnumbers.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>

// applyLobbyOptions sets internetStart here when the lobby's -pn was given.
CommandLineChoices commandLineChoices;

namespace {

// The rest of the word after the option, cut to fit the field.
template <size_t size>
void copyValue(const std::string& word, size_t optionLength, char (&field)[size])
{
    // optionLength skips the option's letters, so "-gnMyGame" with 3 gives "MyGame". snprintf cuts
    // a longer value to size - 1 characters and always ends it with a terminator. Callers only get
    // here after a three-character name has matched, so the offset stays inside the word.
    std::snprintf(field, size, "%s", word.c_str() + optionLength);
}

// "%d" with its leading blanks and sign; a number that does not fit a port is not taken.
bool readPort(const char* text, int32_t* port)
{
    int64_t value = 0;
    // On failure port is left as it was, and the caller records that no port was given.
    if (!readNumberPrefix(text, 1, 65535, value))
        return false;
    *port = static_cast<int32_t>(value);
    return true;
}

// A whole number of up to ten digits that fits 32 bits, written plainly (no sign, no blanks).
bool readUnsigned(const std::string& text, uint32_t* number)
{
    int64_t value = 0;
    // number is written only on success, so a caller that checks the result never sees half a
    // value.
    if (!readNumberField(text, {0, UINT32_MAX, false, 10}, value))
        return false;
    *number = static_cast<uint32_t>(value);
    return true;
}

// The top of --rounds, which the usage text also states as "1 to 10".
constexpr uint32_t maxRounds = 10;

// The secret a lobby connection gets from the relay: exactly 32 lowercase hex digits.
bool isUserKey(const std::string& text)
{
    // Uppercase digits or any other length fail, and readLobbyOption then ignores the -uk word
    // without an error.
    return text.size() == 32
        && text.find_first_not_of("0123456789abcdef") == std::string::npos;
}

// An option's index in this array is also its bit (1u << index) in LobbyOptions::given, which is
// how a repeated option is caught.
constexpr const char* lobbyOptionNames[] = {"-pp", "-ip", "-po", "-cw", "-gn", "-pn",
                                            "-wf", "-fs", "-mu", "-so", "-pi", "-uk", "-wa"};


// Which of the lobby's options word is; -1 for none.
int lobbyOptionIndex(const std::string& word)
{
    // Only the first three characters are compared, so "-ppanything" counts as -pp. A word shorter
    // than three characters never matches, and no "--" word can match because every name has a
    // letter second.
    for (int i = 0; i < static_cast<int>(std::size(lobbyOptionNames)); ++i)
        if (word.compare(0, 3, lobbyOptionNames[i]) == 0)
            return i;
    return -1;
}

bool isLobbyOption(const std::string& word)
{
    // parseLongOptions uses this to refuse every other word once it has been started with --lobby.
    return lobbyOptionIndex(word) >= 0;
}

}

// Fails only for an unknown or repeated option. A bad value (a port out of range, a malformed key)
// is accepted and just leaves its field unset.
bool readLobbyOption(const std::string& word, LobbyOptions* options, std::string* error)
{
    const int found = lobbyOptionIndex(word);
    if (found < 0) {
        *error = "unknown option \"" + word + "\"";
        return false;
    }
    const std::string option = lobbyOptionNames[found];
    // "-pnAnn -pnBob" fails on the second word with "-pn is given twice".
    if (options->given & (1u << found)) {
        *error = option + " is given twice";
        return false;
    }
    options->given |= 1u << found;
    const std::string value = word.substr(3);
    // -pn is the one option that makes applyLobbyOptions act; without it the other lobby options
    // are read but not applied.
    if (option == "-pn") {
        options->internetStart = true;
        copyValue(word, 3, options->playerName);
    } else if (option == "-ip") {
        // A cut address would lead to another machine.
        if (value.size() >= sizeof options->serverAddress) {
            *error = "-ip: the server address is longer than "
                     + std::to_string(sizeof options->serverAddress - 1) + " characters";
            return false;
        }
        options->hasServerAddress = true;
        copyValue(word, 3, options->serverAddress);
    } else if (option == "-gn") {
        options->hasGameName = true;
        copyValue(word, 3, options->gameName);
    } else if (option == "-pi") {
        options->hasLobbyPlayerNumber = true;
        copyValue(word, 3, options->lobbyPlayerNumber);
    } else if (option == "-fs") {
        // Only the first character counts: "-fs1" and "-fs1x" turn it on, while "-fs0" and a bare
        // "-fs" turn it off.
        options->fullScreenOn = value.rfind('1', 0) == 0;
    } else if (option == "-mu") {
        options->musicOn = value.rfind('1', 0) == 0 ? 1 : 0;
    } else if (option == "-so") {
        options->soundOn = value.rfind('1', 0) == 0 ? 1 : 0;
    } else if (option == "-po") {
        // A bad or out-of-range number leaves hasBasePort false, so the network game keeps its
        // port.
        options->hasBasePort = readPort(value.c_str(), &options->basePort);
    } else if (option == "-pp") {
        options->creator = true;
    } else if (option == "-wa") {
        // Unlike -fs, -mu and -so, the value must be exactly "1"; "-wa10" does not watch.
        options->watching = value == "1";
    } else if (option == "-uk" && isUserKey(value)) {
        copyValue(word, 3, options->userKey);
    }
    return true;
}

void applyLobbyOptions(const LobbyOptions& options)
{
    // Without -pn this returns at once and none of the other lobby options takes effect.
    if (!options.internetStart)
        return;
    commandLineChoices.internetStart = 1;
    // The run starts from a single local human at seat 0, with the count of players reset to 0.
    matchState.currentPlayer = 0;
    matchState.playerCount = 0;
    prepareSeat(0);
    players[0].type = playerHuman;
    players[0].totalScore = 0;
    // The assert guarantees the memcpy copies the whole name field, terminator included, without
    // overrunning either array.
    static_assert(sizeof(players[0].name) == sizeof(options.playerName));
    std::memcpy(players[0].name, options.playerName, sizeof(options.playerName));
    std::memcpy(savedSettings.playerName, options.playerName, sizeof(options.playerName));
    // Fields whose option was absent keep their current values, but creatorFlag and watchingMatch
    // below are written every time, as 0 when absent.
    if (options.hasServerAddress)
        std::memcpy(savedSettings.serverAddress, options.serverAddress,
                    sizeof(options.serverAddress));
    if (options.hasGameName)
        std::memcpy(networkGame.gameName, options.gameName, sizeof(options.gameName));
    if (options.fullScreenOn)
        matchSettings.fullScreen = 1;
    if (options.musicOn >= 0)
        matchSettings.musicOn = options.musicOn;
    if (options.soundOn >= 0)
        matchSettings.soundOn = options.soundOn;
    if (options.hasBasePort)
        networkGame.basePort = options.basePort;
    networkGame.creatorFlag = options.creator ? 1 : 0;
    networkGame.watchingMatch = options.watching ? 1 : 0;
    if (options.hasLobbyPlayerNumber)
        std::memcpy(networkGame.lobbyPlayerNumber, options.lobbyPlayerNumber,
                    sizeof(options.lobbyPlayerNumber));
    static_assert(sizeof(networkGame.userKey) == sizeof(options.userKey));
    // Copied even when -uk was missing or rejected, so networkGame.userKey always takes whatever
    // LobbyOptions held by default.
    std::memcpy(networkGame.userKey, options.userKey, sizeof(options.userKey));
    savedSettings.portSpread = 1;
}

// Splits LIST at commas. Each item is TYPE or TYPE:NAME, and a name is split off only at the first
// colon. "human:Ann,killer" gives two seats, the second without a name. An empty list or a
// trailing comma yields an empty item, which fails as an unknown type. On failure seats keeps the
// items read so far.
bool parseSeatList(const std::string& list, std::vector<SeatRequest>* seats, std::string* error)
{
    seats->clear();
    size_t start = 0;
    while (true) {
        size_t comma = list.find(',', start);
        std::string item = list.substr(start, comma == std::string::npos ? std::string::npos
                                                                          : comma - start);
        size_t colon = item.find(':');
        std::string typeName = item.substr(0, colon);
        SeatRequest seat;
        seat.type = -1;
        // Remote seats come only from the network.
        for (int32_t type = playerHuman; type < playerRemote; ++type) {
            if (typeName == playerTypeName(type))
                seat.type = type;
        }
        if (seat.type < 0) {
            *error = "unknown player type \"" + typeName
                     + "\" (use human, dumb, average, smart or killer)";
            return false;
        }
        if (colon != std::string::npos) {
            seat.name = item.substr(colon + 1);
            if (seat.name.empty()) {
                *error = "empty player name after \"" + typeName + ":\"";
                return false;
            }
            // Length is counted in bytes, so a name in a multi-byte encoding reaches the limit
            // with fewer letters.
            if (seat.name.size() > size_t(playerNameLength)) {
                *error = "player name \"" + seat.name + "\" is longer than " +
                         std::to_string(playerNameLength) + " characters";
                return false;
            }
        }
        seats->push_back(seat);
        // Checked after the push, so the eleventh seat is the one that fails.
        if (seats->size() > maxPlayers) {
            *error = "more than 10 players";
            return false;
        }
        if (comma == std::string::npos)
            break;
        start = comma + 1;
    }
    // A single item, such as "--players human", fails here.
    if (seats->size() < 2) {
        *error = "a match needs at least 2 players";
        return false;
    }
    return true;
}

namespace {

// Readers of the options' values into the run's options: false with the reason in error.
using ValueReader = bool (*)(const std::string& value, LongOptions* options, std::string* error);

// A whole number from lowest to highest for the option named, written plainly.
bool readBounded(const char* name, const std::string& value, uint32_t lowest, uint32_t highest,
                 uint32_t* number, std::string* error)
{
    // For example "--rounds 0" gives: --rounds needs a whole number from 1 to 10, not "0".
    if (readUnsigned(value, number) && *number >= lowest && *number <= highest)
        return true;
    *error = std::string(name) + " needs a whole number from " + std::to_string(lowest) + " to "
             + std::to_string(highest) + ", not \"" + value + "\"";
    return false;
}

bool readSeed(const std::string& value, LongOptions* options, std::string* error)
{
    // hasSeed records whether the seed was read. On failure the whole parse stops anyway.
    options->hasSeed = readBounded("--seed", value, 0, UINT32_MAX, &options->seed, error);
    return options->hasSeed;
}

// A count from 1 to highest for the option named.
bool readCount(const char* name, const std::string& value, uint32_t highest, int32_t* count,
               std::string* error)
{
    // The narrowing cast below is exact because the highest values used here (maxRounds,
    // maxPlayers) fit in int32_t.
    uint32_t number = 0;
    if (!readBounded(name, value, 1, highest, &number, error))
        return false;
    *count = static_cast<int32_t>(number);
    return true;
}

bool readRounds(const std::string& value, LongOptions* options, std::string* error)
{
    return readCount("--rounds", value, maxRounds, &options->rounds, error);
}

bool readMaxFrames(const std::string& value, LongOptions* options, std::string* error)
{
    return readBounded("--max-frames", value, 1, UINT32_MAX, &options->maxFrames, error);
}

bool readInputRandom(const std::string& value, LongOptions* options, std::string* error)
{
    options->hasInputRandomSeed =
        readBounded("--input-random", value, 0, UINT32_MAX, &options->inputRandomSeed, error);
    return options->hasInputRandomSeed;
}

bool readAutoplay(const std::string& value, LongOptions* options, std::string* error)
{
    // -1 marks "no level found". Only the computer levels dumb to killer are accepted, so "human"
    // fails.
    options->autoplay = -1;
    for (int32_t type = playerDumb; type <= playerKiller; ++type) {
        if (value == playerTypeName(type))
            options->autoplay = type;
    }
    if (options->autoplay < 0) {
        *error = "--autoplay needs dumb, average, smart or killer, not \"" + value + "\"";
        return false;
    }
    return true;
}

bool readStartWhen(const std::string& value, LongOptions* options, std::string* error)
{
    return readCount("--start-when", value, maxPlayers, &options->startWhen, error);
}

bool readDesyncTest(const std::string& value, LongOptions* options, std::string* error)
{
    uint32_t shot = 0;
    // Capped at INT32_MAX so that the cast below keeps the value; 0 is refused.
    if (!readUnsigned(value, &shot) || shot < 1 || shot > INT32_MAX) {
        *error = "--desync-test needs a shot number from 1, not \"" + value + "\"";
        return false;
    }
    options->desyncTestShot = static_cast<int32_t>(shot);
    return true;
}

bool readPlayers(const std::string& value, LongOptions* options, std::string* error)
{
    // The seat list's own reason gets the option's name in front, e.g. "--players: a match needs
    // at least 2 players".
    if (!parseSeatList(value, &options->seats, error)) {
        *error = "--players: " + *error;
        return false;
    }
    return true;
}

// One of our long options: how the usage shows it, and what it sets: a switch, a file name, or
// a value its reader checks.
struct GameOption {
    CommandOption shown;
    // Members are held as pointers-to-member, so one table can write any LongOptions field through
    // options->*member.
    bool LongOptions::*flag = nullptr;
    std::string LongOptions::*file = nullptr;
    ValueReader read = nullptr;
    bool forTests = false;  // listed apart, after the rest of the usage
};

// The order of this table is the order of the usage lines.
const GameOption gameOptions[] = {
    {{"--help", nullptr, "show this text and exit"}, &LongOptions::help},
    {{"--headless", nullptr, "run without window, sound or waiting (for tests and demos);\n"
                             "needs --players or an Internet start"},
     &LongOptions::headless},
    {{"--seed", "N", "seed the game's random numbers with N instead of the clock"}, nullptr, nullptr,
     readSeed},
    {{"--players", "LIST", "fill the seats and start a local match at once; LIST is\n"
                           "comma-separated seats TYPE or TYPE:NAME, TYPE one of human,\n"
                           "dumb, average, smart, killer (2 to 10 seats, names up to 30\n"
                           "characters; a computer seat without a name draws one)\n"
                           "e.g. --players human:Ann,killer,dumb"},
     nullptr, nullptr, readPlayers},
    {{"--rounds", "N", "play N rounds (1 to 10) in this run's match, whatever the\n"
                       "settings say; the settings file keeps its own number"},
     nullptr, nullptr, readRounds},
    {{"--max-frames", "N", "end the program with status 3 after N frames; under --headless\n"
                           "the limit is 540000 frames (three hours of play) unless given"},
     nullptr, nullptr, readMaxFrames},
    {{"--input", "FILE", "play the humans' turns from a script of a person's input,\n"
                         "one step a line (# starts a comment):\n"
                         "  wait idle|weapons|defenses|angle|power|explore|quit|end|any\n"
                         "      until the match waits for that from a local human\n"
                         "      (idle: the panel's buttons; quit: the quit question;\n"
                         "      end: play again or leave, at the end of the match,\n"
                         "      which a script offers only when it waits for it)\n"
                         "  wait frames N     let N frames pass\n"
                         "  move X Y          put the mouse at X 0..640, Y 0..480 of\n"
                         "                    the view (the game's mouse is relative:\n"
                         "                    the dials and lists read the movement)\n"
                         "  move button N     ... on panel button N (1 defense, 2 weapon,\n"
                         "                    3 angle, 4 power, 5 jump, 6 fire, 7 list,\n"
                         "                    8 angle handle, 9 outside the panel)\n"
                         "  click [X Y | button N]   press, and release a frame later\n"
                         "  press, release    the left button alone\n"
                         "  key NAME          escape, return, backspace, tab, space,\n"
                         "                    left, right, up, down, pageup, pagedown,\n"
                         "                    home, end, f1, or a letter or digit\n"
                         "  type TEXT         the characters of TEXT, one a frame\n"
                         "  print             each seat's money and points on stdout\n"
                         "  loop ... again    repeat the lines between (one pass a frame\n"
                         "                    at most), until the match ends\n"
                         "  if WAIT STEP      the step only when the match waits for WAIT\n"
                         "  and STEP          the step only when the one before it ran\n"
                         "A script that runs out leaves the match waiting for a person."},
     nullptr, &LongOptions::inputScript},
    {{"--input-random", "SEED", "play the humans' turns as a random person would: clicks\n"
                               "on the panel and the field, dials, lists, buying, chat, fire,\n"
                               "jump, sitting out the timer; SEED seeds its own generator,\n"
                               "so the match's random numbers are untouched"},
     nullptr, nullptr, readInputRandom},
    {{"--autoplay", "LEVEL", "in an Internet game, the computer plays this player's seat at\n"
                             "LEVEL (dumb, average, smart or killer) through the same\n"
                             "commands a person's panel sends"},
     nullptr, nullptr, readAutoplay},
    {{"--start-when", "N", "in an Internet game this player created, press Start as soon\n"
                           "as N players (this one included) have joined"},
     nullptr, nullptr, readStartWhen},
    {{"--wep", "FILE", "every seat plays with the weapons of FILE (a weapon file as\n"
                       "'sbtool wep compile' writes it) instead of default.wep"},
     nullptr, &LongOptions::weaponFile},
    {{"--record", "FILE", "write a record of the match to FILE: seed, settings, seats,\n"
                          "every command and a hash of the world after every shot;\n"
                          "without it the match records itself into the settings\n"
                          "folder's records, which keeps the newest 50"},
     nullptr, &LongOptions::recordPath},
    {{"--replay", "FILE", "play the match recorded in FILE back and check it shot by\n"
                          "shot; exit status 4 at the first difference. Space pauses,\n"
                          "1 2 4 8 and F set the speed, N and R skip to the next turn\n"
                          "and round, Escape leaves"},
     nullptr, &LongOptions::replayPath},
    {{"--stats", "FILE", "write one line per shot to FILE: round, shooter, weapon,\n"
                         "damage to others and to itself, ships destroyed, frames"},
     nullptr, &LongOptions::statsPath},
    {{"--verbose", nullptr, "print the progress texts (the seed, the start of a match,\n"
                            "chat) on standard error; SKYBURNS_VERBOSE=1 does the same"},
     &LongOptions::verbose},
    {{"--desync-test", "SHOT", "in an Internet game, change one pixel of this instance's\n"
                               "world after shot SHOT, so that the others report a desync"},
     nullptr, nullptr, readDesyncTest, true},
};

constexpr size_t helpColumn = 19;

const GameOption* gameOptionNamed(const std::string& name)
{
    // Unlike the lobby's options, a long option must match its whole name. "--seed=5" arrives here
    // already cut to "--seed".
    for (const GameOption& option : gameOptions)
        if (name == option.shown.name)
            return &option;
    return nullptr;
}

// Only --desync-test has forTests set, so it alone goes under "Test option".
std::string usageLines(bool forTests)
{
    std::string lines;
    for (const GameOption& option : gameOptions)
        if (option.forTests == forTests)
            lines += optionUsageLine(option.shown, helpColumn);
    return lines;
}

}

// Words are taken in order, and the first bad word ends the parse with its reason in error. A
// value may follow after "=" or as the next word.
bool parseLongOptions(const std::vector<std::string>& args, LongOptions* options,
                      std::string* error)
{
    *options = LongOptions();
    // args[0] is the program's name. --lobby counts only as the first real word, and the loop then
    // starts after it.
    options->startedByLobby = args.size() > 1 && args[1] == "--lobby";
    for (size_t i = options->startedByLobby ? 2 : 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // The lobby reads its links from servers: should a word of theirs ever get through, it
        // must not choose what the game writes or plays.
        if (options->startedByLobby && !isLobbyOption(arg)) {
            *error = "started with --lobby, sb takes only the lobby's options, not \"" + arg
                     + "\"";
            return false;
        }
        // Without --lobby, a short word still goes to the lobby parser. So "-pnAnn" is taken on a
        // plain start, while "foo" fails as an unknown option.
        if (arg.rfind("--", 0) != 0) {
            if (!readLobbyOption(arg, &options->lobby, error))
                return false;
            continue;
        }
        if (arg == "--lobby") {
            *error = "--lobby must be the first option";
            return false;
        }
        std::string name = arg;
        std::string value;
        bool hasValue = false;
        // Only the first "=" splits the word, so "--record=a=b" names the file "a=b".
        size_t equals = arg.find('=');
        if (equals != std::string::npos) {
            name = arg.substr(0, equals);
            value = arg.substr(equals + 1);
            hasValue = true;
        }
        const GameOption* option = gameOptionNamed(name);
        if (!option) {
            *error = "unknown option " + name;
            return false;
        }
        // Switches never take a value: "--help=1" is refused rather than read.
        if (option->flag) {
            if (hasValue) {
                *error = name + " takes no value";
                return false;
            }
            options->*option->flag = true;
            continue;
        }
        if (!hasValue) {
            // The next word is taken whatever it is. "--seed --help" hands "--help" to readSeed,
            // which then fails.
            if (i + 1 >= args.size()) {
                *error = name + " needs a value";
                return false;
            }
            value = args[++i];
        }
        if (option->file) {
            // An empty name can only come from "--record=" or an empty argument word.
            if (value.empty()) {
                *error = name + " needs a file name";
                return false;
            }
            options->*option->file = value;
        } else if (!option->read(value, options, error)) {
            return false;
        }
    }
    return true;
}

std::string usageText()
{
    // The assert keeps the text's "30 characters" and the real limit in step.
    static_assert(playerNameLength == 30, "the usage text names the limit");
    return "Usage: sb [options]\n"
           "Skyburns SE, turn-based artillery in space.\n"
           "\n"
           "Options:\n"
           + usageLines(false)
           + "\n"
             "In the game: F1 shows the controls, Esc asks whether to quit, Alt+Enter switches\n"
             "between window and full screen. At the end of a local match the winner is named\n"
             "and P or Return plays again with the same players, Esc goes back to the main\n"
             "window; a network match goes back to the lobby, and a run under --headless,\n"
             "--input, --input-random, --autoplay or --replay ends as soon as its match does.\n"
             "\n"
             "The lobby starts Internet games with its own options (-pn, -ip, -po, -cw, -gn, -pi,\n"
             "-pp, -wf, -fs, -mu, -so, -uk, and -wa1 to watch the game's running match instead of\n"
             "joining it), each a word of its own. Given --lobby as its first word, as the lobby\n"
             "starts it, sb takes those options and nothing else.\n"
             "\n"
             "Test option:\n"
           + usageLines(true);
}

// currentPlayer serves as the seat being filled, so on return it equals the number of seats. An
// unnamed seat gets defaultSeatName for its type and seat number.
void fillRequestedSeats(const std::vector<SeatRequest>& seats)
{
    matchState.currentPlayer = 0;
    matchState.playerCount = 0;
    for (const SeatRequest& seat : seats) {
        prepareSeat(matchState.currentPlayer);
        storeSeat(seat.type,
                  seat.name.empty() ? defaultSeatName(seat.type, matchState.currentPlayer) : seat.name);
        ++matchState.currentPlayer;
    }
}
