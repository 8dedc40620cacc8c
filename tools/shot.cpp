// sbtool shot: one shot of one weapon on a generated playfield, run headless to its end and
// printed step by step, to look at what a weapon does and to check that a seed always gives
// the same shot.
#include "tools/commands.h"
#include "tools/playfieldround.h"

#include "game/gfx/playfield.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"
#include "platform/headless.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

// Printed to stdout when help is asked for, and to stderr after any argument error.
const char* shotUsage =
    "usage: sbtool shot --seed N [--ships K] [--wep FILE] --weapon W [--angle A] [--power P]\n"
    "                   [--shooter S] [--trace] [--png FILE]\n"
    "  Generates the playfield of seed N as 'sbtool playfield' does, sets down K ships (2 to\n"
    "  10, default 2) as a round does, fires weapon W (1 to 50) of FILE (default the data\n"
    "  folder's \"default.wep\") from seat S (default 0) at angle A (0 to 359) and power P\n"
    "  (0 to 360), both by default the ship's, and runs the shot to its end. Prints the\n"
    "  planets and ships, every hit as 'damage SEAT AMOUNT', 'result SUBSTEPS FRAMES' and the\n"
    "  ships after the shot.\n"
    "  --trace     also prints the first Skyburn at launch and after each step of its flight\n"
    "  --png FILE  writes the world after the shot as a PNG through \"combined.pal\"\n";

constexpr int32_t maximumAngle = 359;
constexpr int32_t maximumPower = 360;
// Far beyond the longest shot the resolution lets run, which it cuts short itself.
constexpr int32_t frameLimit = 1000000;

// An angle or power of -1 means the ship keeps its own; a weapon of 0 means --weapon was not
// given, as real weapons are numbered from 1.
struct Options {
    uint32_t seed = 0;
    bool haveSeed = false;
    int32_t shipCount = 2;
    std::string wepPath;
    int32_t weapon = 0;
    int32_t angle = -1;
    int32_t power = -1;
    int32_t shooter = 0;
    bool trace = false;
    std::string pngPath;
};

// Takes an optional leading '-' but no whitespace or '+'. strtol range errors and trailing text
// are rejected, and so is anything outside low to high; "-5" for the angle, for example, passes
// the first check but fails the low bound of 0.
bool parseNumber(const char* text, int32_t low, int32_t high, int32_t* value)
{
    if ((text[0] < '0' || text[0] > '9') && text[0] != '-')
        return false;
    errno = 0;
    char* end = nullptr;
    const long number = std::strtol(text, &end, 10);
    if (errno != 0 || *end != '\0' || number < low || number > high)
        return false;
    *value = static_cast<int32_t>(number);
    return true;
}

// Always returns false, so a caller can return its result directly.
bool badValue(const std::string& option, const char* value, const char* range)
{
    std::fprintf(stderr, "sbtool shot: %s '%s' is not %s\n", option.c_str(), value, range);
    return false;
}

// Returns false after printing what was wrong.
bool parseOptions(int argc, char** argv, Options* options)
{
    for (int i = 0; i < argc; i++) {
        const std::string option = argv[i];
        // --trace is the only option that takes no value.
        if (option == "--trace") {
            options->trace = true;
            continue;
        }
        if (option != "--seed" && option != "--ships" && option != "--wep" && option != "--weapon" &&
            option != "--angle" && option != "--power" && option != "--shooter" && option != "--png") {
            std::fprintf(stderr, "sbtool shot: unknown option '%s'\n", argv[i]);
            return false;
        }
        // An empty value counts as missing, and a text starting with "--" is still taken as a
        // value.
        if (i + 1 >= argc || argv[i + 1][0] == '\0') {
            std::fprintf(stderr, "sbtool shot: %s needs a value\n", option.c_str());
            return false;
        }
        const char* value = argv[++i];
        if (option == "--seed") {
            if (!parseSeed(value, &options->seed))
                return badValue(option, value, "a number from 0 to 4294967295");
            options->haveSeed = true;
        } else if (option == "--ships") {
            if (!parseNumber(value, 2, maxPlayers, &options->shipCount))
                return badValue(option, value, "a number from 2 to 10");
        } else if (option == "--weapon") {
            if (!parseNumber(value, 1, weaponCount, &options->weapon))
                return badValue(option, value, "a number from 1 to 50");
        } else if (option == "--angle") {
            if (!parseNumber(value, 0, maximumAngle, &options->angle))
                return badValue(option, value, "a number from 0 to 359");
        } else if (option == "--power") {
            if (!parseNumber(value, 0, maximumPower, &options->power))
                return badValue(option, value, "a number from 0 to 360");
        } else if (option == "--shooter") {
            if (!parseNumber(value, 0, maxPlayers - 1, &options->shooter))
                return badValue(option, value, "a seat from 0 to 9");
        } else if (option == "--wep") {
            options->wepPath = value;
        } else {
            options->pngPath = value;
        }
    }
    // These checks come after the loop, so options can appear in any order; "--shooter 3 --ships
    // 4" is accepted either way round.
    if (!options->haveSeed || options->weapon == 0) {
        std::fprintf(stderr, "sbtool shot: --seed and --weapon are required\n");
        return false;
    }
    // Seats are numbered from 0, so with the default 2 ships only seats 0 and 1 have a ship.
    if (options->shooter >= options->shipCount) {
        std::fprintf(stderr, "sbtool shot: seat %d has no ship among %d\n", options->shooter,
                     options->shipCount);
        return false;
    }
    return true;
}

// Gives every seated player the same weapon list: from the archive opened by playfieldDataComplete
// when no --wep file is given, otherwise from that file on disk. The first seat whose load fails
// stops the command.
bool loadWeapons(const Options& options)
{
    for (int32_t seat = 0; seat < options.shipCount; seat++) {
        std::string error;
        if (options.wepPath.empty())
            loadWeaponFile(seat);
        else if (!loadWeaponFileFromDisk(seat, options.wepPath, &error)) {
            std::fprintf(stderr, "sbtool shot: cannot use %s: %s\n", options.wepPath.c_str(),
                         error.c_str());
            return false;
        }
    }
    return true;
}

// Marks the first count seats as in the game with a living ship and the starting money from
// matchSettings; seats above count are left as they are.
void seatPlayers(int32_t count)
{
    matchState.playerCount = count;
    matchState.shipsAlive = count;
    for (int32_t seat = 0; seat < count; seat++) {
        players[seat].inGame = 1;
        players[seat].shipAlive = 1;
        players[seat].money = matchSettings.startingMoney;
    }
}

// %.9g prints enough digits for every float to be read back exactly, so the output of two runs can
// be compared digit for digit.
void printPlanets()
{
    for (int32_t i = 0; i < planetCounts.inUse; i++) {
        const Planet& planet = planets[i];
        std::printf("planet %d %.9g %.9g %.9g %.9g %d %d\n", i, static_cast<double>(planet.x),
                    static_cast<double>(planet.y), static_cast<double>(planet.radius),
                    static_cast<double>(planet.extent), planetPictures[i][0], planetPictures[i][1]);
    }
}

// Before the shot only position is printed; after it, health, pending damage and the airborne flag
// follow.
void printShips(bool after)
{
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        std::printf("ship %d %.9g %.9g", ship->owner, static_cast<double>(ship->x),
                    static_cast<double>(ship->y));
        if (after)
            std::printf(" %d %d %d", ship->health, ship->pendingDamage, ship->airborne);
        std::printf("\n");
    }
}

// Numbers the step lines from 1; it is never reset, as one run fires one shot.
int32_t flightSteps = 0;

void printLaunch(float x, float y, float vx, float vy)
{
    std::printf("launch %.9g %.9g %.9g %.9g\n", static_cast<double>(x), static_cast<double>(y),
                static_cast<double>(vx), static_cast<double>(vy));
}

void printFlightStep(float x, float y, float vx, float vy)
{
    std::printf("step %d %.9g %.9g %.9g %.9g\n", ++flightSteps, static_cast<double>(x),
                static_cast<double>(y), static_cast<double>(vx), static_cast<double>(vy));
}

void printDamage(const ShipNode* ship, int32_t amount)
{
    std::printf("damage %d %d\n", ship->owner, amount);
}

// selectedWeapon counts from zero, so weapon 1 becomes 0. The ship comes from
// players[shooter].ship, so this must run after createShips and placeShips.
void aim(const Options& options)
{
    matchState.currentPlayer = options.shooter;
    matchState.currentShip = players[options.shooter].ship;
    matchState.selectedWeapon = options.weapon - 1;
    if (options.angle >= 0)
        matchState.currentShip->angle = options.angle;
    if (options.power >= 0)
        matchState.currentShip->power = options.power;
}

// Releases the shot lists and match records, then the sprites, then the planets and world, and
// closes the archive last.
void cleanUp()
{
    clearShotLists();
    resetMatchRecords();
    freeSprites();
    freeRoundPlayfield();
    closeArchive();
}

} // namespace

int runShotCommand(int argc, char** argv)
{
    if (argc == 1 && (std::strcmp(argv[0], "--help") == 0 || std::strcmp(argv[0], "-h") == 0)) {
        std::fputs(shotUsage, stdout);
        return 0;
    }
    Options options;
    if (!parseOptions(argc, argv, &options)) {
        std::fputs(shotUsage, stderr);
        return 2;
    }
    setHeadlessMode(true);
    if (!playfieldDataComplete("shot"))
        return 1;
    fillTrigTables();
    seatPlayers(options.shipCount);
    // A bad --wep file gives status 2, like any other argument error, and the archive opened by
    // the data check is closed first.
    if (!loadWeapons(options)) {
        closeArchive();
        return 2;
    }
    loadSprites();
    loadTextFonts();

    // The ships are created, placed and drawn into the world after the planets, so the shot meets
    // both planets and ships.
    generateRoundPlayfield(options.seed);
    createShips();
    placeShips();
    for (const ShipNode* ship = ships.head; ship; ship = ship->next)
        drawShipInWorld(ship);
    aim(options);
    printPlanets();
    printShips(false);

    // Hits are always printed; the launch and each flight step are printed only with --trace.
    shotWatch.damage = printDamage;
    if (options.trace) {
        shotWatch.launched = printLaunch;
        shotWatch.flightStep = printFlightStep;
    }
    // Frames run only while the state is roundResolve; if launchWeapon leaves any other state, no
    // frame runs, frames stays 0 and the shot counts as ended.
    matchState.roundState = roundTurn;
    launchWeapon(0);
    int32_t frames = 0;
    while (matchState.roundState == roundResolve && frames < frameLimit) {
        resolveShotFrame();
        frames++;
    }
    // Cleared so that none of the print callbacks is called after the shot.
    shotWatch = {};
    // The shot can only fail to end by reaching frameLimit while still resolving.
    const bool ended = matchState.roundState != roundResolve;
    std::printf("result %d %d\n", shotSubStepsRun(), frames);
    printShips(true);
    std::fflush(stdout);

    // A shot that did not end still prints its result and still writes its PNG, but the status is
    // 1.
    bool ok = ended;
    if (!ended)
        std::fprintf(stderr, "sbtool shot: the shot did not end\n");
    if (!options.pngPath.empty())
        ok = writeWorldPng("shot", options.pngPath) && ok;
    cleanUp();
    return ok ? 0 : 1;
}
