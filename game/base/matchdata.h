// The shared data model of a match: the player table, ships, coins, the match settings, the
// global match state, the game's random generator and the trigonometry tables.
#pragma once

#include <cstdint>

#include "game/base/objectlist.h"

struct Shape;

enum : int32_t {
    maxPlayers = 10,
    playerNameLength = 30,    // characters a player may give; the field holds one more and a zero
    weaponImageSize = 12272,  // 32-byte head, 50 weapons, one spare entry for a remote shot
    shipFrameCount = 30,
    shipHistoryLength = 12,
};

// Player types.
enum : int32_t {
    playerHuman = 0,
    playerDumb = 1,
    playerAverage = 2,
    playerSmart = 3,
    playerKiller = 4,
    playerRemote = 5,
};

struct ShipNode;
struct Sample;

// A ship's defense; owned by the ship through its `defense` field.
struct Defense {
    char name[16];
    char description[256];
    ShipNode* ship;
    Sample* sound;
    int32_t strength;     // 100 when bought
    int32_t defenseKind;  // DefenseKind 0..4
    int32_t price;
    int32_t radius;       // reach around the ship's centre
    int32_t activity;     // 24 after an action, counting down while its ring fades
    int32_t toggle;
    int32_t ringStep;
    int32_t ringSize;
};
void freeDefense(Defense* defense);

// One seat. Allocated once for the whole run; addressed by its index 0..9.
struct PlayerRecord {
    uint8_t weaponImage[weaponImageSize];  // the seat's own weapon table (weapontable.h)
    int32_t smokeWeapon;   // first weapon whose first row smokes; 0 when none does
    int32_t money;
    int32_t roundScore;
    int32_t totalScore;
    int32_t type;          // playerHuman ... playerRemote
    int32_t shipAlive;     // 0/1
    int32_t inGame;        // 0/1
    int32_t hasLeft;       // 0/1, a network player who left
    int32_t isAway;        // 0/1, a network player whose connection dropped, while the relay
                           // holds his seat: his turns pass
    ShipNode* ship;        // valid only while shipAlive is 1
    char name[32];         // zero-terminated
};

// The strongest shot a ship may fire; the power dial and the POW command stop here.
constexpr int32_t maxShipPower = 359;

// A ship for one round; a node of `ships`. Owns its 30 frame shapes; everything starts at zero.
struct ShipNode {
    ShipNode* next = nullptr;
    ShipNode* prev = nullptr;
    Defense* defense = nullptr;             // null when the ship carries none
    Shape* frames[shipFrameCount] = {};
    float x = 0, y = 0;
    float pastX[shipHistoryLength] = {};    // the last drawn positions and frames, for ghost images
    float pastY[shipHistoryLength] = {};
    int32_t pastFrame[shipHistoryLength] = {};
    int32_t frameTicks = 0;                 // calls since `frame` last advanced
    float vx = 0, vy = 0;
    int32_t angle = 0;                      // degrees 0..359, index into the trig tables
    int32_t power = 0;                      // 0..maxShipPower
    int32_t pendingDamage = 0;
    int32_t health = 0;
    int32_t owner = 0;                      // player index
    int32_t airborne = 0;                   // 0/1, thrown off its planet
    int32_t frame = 0;                      // 0..29 into frames
    int32_t bounceSteps = 0;                // sub-steps since the last bounce sound
    int32_t flightSteps = 0;                // sub-steps flown since it was last thrown
    int32_t deadSteps = 0;                  // drawing sub-steps spent dead

    ShipNode() = default;
    ~ShipNode();
    ShipNode(const ShipNode&) = delete;
    ShipNode& operator=(const ShipNode&) = delete;
};

// A coin floating on the playfield: 500 pays money, 100 heals.
struct CoinNode {
    CoinNode* next;
    CoinNode* prev;
    int32_t value;
    float x, y;
    int32_t frameTicks;
    int32_t frame;
    Shape** shapes;  // the sprite set of its kind (not owned)
};

extern PlayerRecord players[maxPlayers];

extern constinit ObjectList<ShipNode> ships;
extern constinit ObjectScan<ShipNode> shipScan;  // second header over `ships` for nested walks
extern constinit ObjectList<CoinNode> coins;

// The match settings' start-up values, before the settings file, the menus or the network
// change them.
enum : int32_t {
    defaultRounds = 3,
    defaultStartingMoney = 5000,
    defaultInterestPercent = 20,
    defaultStartingHealth = 100,
    defaultTurnSeconds = 60,
    defaultSoundOn = 1,
    defaultMusicOn = 1,
    defaultFullScreen = 0,
    defaultDetailLevel = 3,
    fullVolumePercent = 100,
    defaultDialSensitivity = 100,
    minimumDialSensitivity = 25,
    maximumDialSensitivity = 400,
    defaultKeptRecords = 50,
    mostKeptRecords = 100000,
};

// The match's settings, and the person's own ones (loudness of the music and of the effects in
// per cent, how far the dials turn for a pixel of mouse movement in per cent, how many match
// records the records folder keeps), which decide nothing in the match.
struct MatchSettings {
    int32_t rounds = defaultRounds;
    int32_t startingMoney = defaultStartingMoney;
    int32_t interestPercent = defaultInterestPercent;
    int32_t startingHealth = defaultStartingHealth;
    int32_t turnSeconds = defaultTurnSeconds;  // held in milliseconds once start-up has scaled it
    int32_t soundOn = defaultSoundOn;          // 0/1
    int32_t musicOn = defaultMusicOn;          // 0/1
    int32_t fullScreen = defaultFullScreen;    // 0/1
    int32_t detailLevel = defaultDetailLevel;  // 0..3
    int32_t musicVolume = fullVolumePercent;
    int32_t effectsVolume = fullVolumePercent;
    int32_t dialSensitivity = defaultDialSensitivity;
    int32_t keptRecords = defaultKeptRecords;
};
extern MatchSettings matchSettings;

// The top-level state machine.
enum GameState : int32_t {
    gameLeaving = 0,
    gameTitle = 1,
    gameMatch = 3,
};

// The match loop's states.
enum RoundState : int32_t {
    roundSetUp = 0,
    roundTurn = 1,
    roundResolve = 2,
    roundEnd = 3,
    roundMatchEnd = 4,
};

// The control panel's states during a turn.
enum PanelState : int32_t {
    panelIdle = 0,
    panelAngle = 1,
    panelPower = 2,
    panelExplore = 3,
    panelFire = 5,
    panelCentre = 6,
    panelDisconnected = 7,
    panelJump = 8,
    panelList = 9,
    panelSelectDefenseList = 12,
    panelSelectWeaponList = 13,
    panelTooSlow = 14,
    panelFireRequested = 15,
    panelJumpRequested = 16,
    panelPlayerTakenOut = 17,
    panelMatchEnding = 18,
};

// Every change of the turn's state goes through these, so that one place sees them all: a
// headless run with --verbose traces each change on standard error.
void setRoundState(int32_t state);
void setPanelState(int32_t state);
// The match ends now: roundMatchEnd, with the panel in the state that says why
// (panelDisconnected, panelMatchEnding).
void endMatchNow(int32_t panel);

// Where the game and its match stand, and the one generator every instance of a network match
// keeps in step.
struct MatchState {
    int32_t playerCount = 0;
    int32_t currentPlayer = 0;        // -1 while the setup dialog hands over to the game
    ShipNode* currentShip = nullptr;
    int32_t roundsPlayed = 0;
    int32_t shipsAlive = 0;
    int32_t networkActive = 0;
    int32_t localPlayer = 0;          // this machine's own seat in a network game
    int32_t selectedWeapon = 0;
    int32_t gameState = gameLeaving;  // GameState
    int32_t roundState = roundSetUp;  // RoundState
    int32_t panelState = panelIdle;   // PanelState
    // Non-zero while a local human may act (milliseconds of elapsedMs).
    uint32_t turnDeadline = 0;
    uint32_t randomState = 0;
    // The seed seedRandom was last given: the match's seed, which its record keeps.
    uint32_t randomSeed = 0;
};
extern MatchState matchState;

// The match's generator, matchState.randomState:
// 0 for a bound of 0 or less (the state is left alone); otherwise advances the state and
// returns a number in 0..bound-1.
int32_t gameRandom(int32_t bound);
// Advances the state once (state x 201 + 11) and returns it: the playfield's picture and ring
// steps draw this way, and it counts as a draw like any other.
uint32_t advanceRandomState();
// Sets the state and the C runtime's generator, and logs the seed to standard error.
void seedRandom(uint32_t seed);

// sin and cos of every whole degree x 256, truncated toward zero, with 0.0174533 radians to the
// degree. Angle 0 points right, 90 down.
extern int32_t sinTable[360];
extern int32_t cosTable[360];
void fillTrigTables();
// The direction of (dx, dy) in radians, -pi to pi, as atan2(dy, dx) gives it, but computed the
// same to the last bit on every machine.
double radiansOf(double dx, double dy);

// Returns everything of this file to its start-up value, freeing listed ships and coins.
void resetMatchRecords();
