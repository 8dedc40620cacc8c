#include "game/base/matchdata.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/base/debugoutput.h"
#include "game/base/shaperecord.h"

PlayerRecord players[maxPlayers];

constinit ObjectList<ShipNode> ships;
constinit ObjectScan<ShipNode> shipScan;
constinit ObjectList<CoinNode> coins;

int32_t rounds = defaultRounds;
int32_t startingMoney = defaultStartingMoney;
int32_t interestPercent = defaultInterestPercent;
int32_t startingHealth = defaultStartingHealth;
int32_t turnSeconds = defaultTurnSeconds;
int32_t soundOn = defaultSoundOn;
int32_t musicOn = defaultMusicOn;
int32_t fullScreen = defaultFullScreen;
int32_t detailLevel = defaultDetailLevel;
int32_t musicVolume = fullVolumePercent;
int32_t effectsVolume = fullVolumePercent;
int32_t dialSensitivity = defaultDialSensitivity;

int32_t playerCount = 0;
int32_t currentPlayer = 0;
ShipNode* currentShip = nullptr;
int32_t roundsPlayed = 0;
int32_t shipsAlive = 0;
int32_t networkActive = 0;
int32_t localPlayer = 0;
int32_t selectedWeapon = 0;
int32_t gameState = gameLeaving;
int32_t roundState = roundSetUp;
int32_t panelState = panelIdle;
uint32_t turnDeadline = 0;

uint32_t randomState = 0;
uint32_t randomSeed = 0;

void freeDefense(Defense* defense)
{
    delete defense;
}

ShipNode::~ShipNode()
{
    freeDefense(defense);
    defense = nullptr;
    for (Shape*& frameShape : frames) {
        freeShape(frameShape);
        frameShape = nullptr;
    }
}

int32_t gameRandom(int32_t bound)
{
    if (bound <= 0)
        return 0;
    return static_cast<int32_t>(advanceRandomState() % static_cast<uint32_t>(bound));
}

uint32_t advanceRandomState()
{
    randomState = randomState * 201u + 11u;
    return randomState;
}

void seedRandom(uint32_t seed)
{
    randomState = seed;
    randomSeed = seed;
    std::srand(seed);
    debugOutput("%u\n", seed);
}

void resetMatchRecords()
{
    shipScan.forget();
    ships.clear();
    coins.clear();
    std::memset(players, 0, sizeof players);

    rounds = defaultRounds;
    startingMoney = defaultStartingMoney;
    interestPercent = defaultInterestPercent;
    startingHealth = defaultStartingHealth;
    turnSeconds = defaultTurnSeconds;
    soundOn = defaultSoundOn;
    musicOn = defaultMusicOn;
    fullScreen = defaultFullScreen;
    detailLevel = defaultDetailLevel;
    musicVolume = fullVolumePercent;
    effectsVolume = fullVolumePercent;
    dialSensitivity = defaultDialSensitivity;

    playerCount = 0;
    currentPlayer = 0;
    currentShip = nullptr;
    roundsPlayed = 0;
    shipsAlive = 0;
    networkActive = 0;
    localPlayer = 0;
    selectedWeapon = 0;
    gameState = gameLeaving;
    roundState = roundSetUp;
    panelState = panelIdle;
    turnDeadline = 0;

    randomState = 0;
    randomSeed = 0;
    std::memset(sinTable, 0, sizeof sinTable);
    std::memset(cosTable, 0, sizeof cosTable);
}
