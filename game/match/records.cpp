/*
 * Holds the match's shared state: the seats, the ship and coin lists, the settings with their
 * defaults, the turn and round counters, the match's random generator and the sine and cosine
 * tables. resetMatchRecords puts every one of these back to its starting value.
 */
#include "game/match/records.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/gfx/shape.h"

PlayerRecord players[maxPlayers];

constinit ObjectList<ShipNode> ships;
constinit ObjectScan<ShipNode> shipScan;
constinit ObjectList<CoinNode> coins;

int32_t rounds = 3;
int32_t startingMoney = 5000;
int32_t interestPercent = 20;
int32_t startingHealth = 100;
int32_t turnSeconds = 60;
int32_t soundOn = 1;
int32_t musicOn = 1;
int32_t fullScreen = 0;
int32_t detailLevel = 3;

int32_t playerCount = 0;
int32_t currentPlayer = 0;
ShipNode* currentShip = nullptr;
int32_t roundsPlayed = 0;
int32_t shipsAlive = 0;
int32_t networkActive = 0;
int32_t selectedWeapon = 0;
int32_t gameState = 0;
int32_t roundState = 0;
int32_t panelState = 0;

uint32_t randomState = 0;
uint32_t randomSeed = 0;

int32_t sinTable[360];
int32_t cosTable[360];

// Each frame shape is freed and its slot nulled, so the slot no longer points at the freed shape.
ShipNode::~ShipNode()
{
    for (Shape*& frameShape : frames) {
        freeShape(frameShape);
        frameShape = nullptr;
    }
}

// A bound of zero or less gives 0 without advancing the state; otherwise the next state modulo
// bound, so state 5 with bound 6 becomes 5*201+11 = 1016, and 1016 % 6 = 2.
int32_t gameRandom(int32_t bound)
{
    if (bound <= 0)
        return 0;
    return static_cast<int32_t>(advanceRandomState() % static_cast<uint32_t>(bound));
}

// Unsigned arithmetic wraps modulo 2^32, so machines with the same seed draw the same sequence.
uint32_t advanceRandomState()
{
    randomState = randomState * 201u + 11u;
    return randomState;
}

// The C runtime's rand is seeded with the same value, and the seed is printed to stderr.
void seedRandom(uint32_t seed)
{
    randomState = seed;
    randomSeed = seed;
    std::srand(seed);
    std::fprintf(stderr, "%u\n", seed);
}

// Values are scaled by 256 and truncated toward zero: degree 90 gives sin 256 and cos 0.
void fillTrigTables()
{
    const double radiansPerDegree = 3.14159265358979323846 / 180.0;
    for (int degree = 0; degree < 360; ++degree) {
        sinTable[degree] = static_cast<int32_t>(std::sin(degree * radiansPerDegree) * 256.0);
        cosTable[degree] = static_cast<int32_t>(std::cos(degree * radiansPerDegree) * 256.0);
    }
}

void resetMatchRecords()
{
    shipScan.forget();
    ships.clear();
    coins.clear();
    std::memset(players, 0, sizeof players);

    rounds = 3;
    startingMoney = 5000;
    interestPercent = 20;
    startingHealth = 100;
    turnSeconds = 60;
    soundOn = 1;
    musicOn = 1;
    fullScreen = 0;
    detailLevel = 3;

    playerCount = 0;
    currentPlayer = 0;
    currentShip = nullptr;
    roundsPlayed = 0;
    shipsAlive = 0;
    networkActive = 0;
    selectedWeapon = 0;
    gameState = 0;
    roundState = 0;
    panelState = 0;

    randomState = 0;
    randomSeed = 0;
    // The tables are left zeroed, so fillTrigTables must run again before they are read.
    std::memset(sinTable, 0, sizeof sinTable);
    std::memset(cosTable, 0, sizeof cosTable);
}
