/*
 * Holds the match's shared records and its generator, a linear step on matchState.randomState;
 * resetMatchRecords returns all of it to start-up values.
 */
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

MatchSettings matchSettings;
MatchState matchState;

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
    // With randomState 1 and bound 6, the state becomes 212, and 212 % 6 gives 2.
    return static_cast<int32_t>(advanceRandomState() % static_cast<uint32_t>(bound));
}

uint32_t advanceRandomState()
{
    // Unsigned arithmetic wraps modulo 2^32, so every machine gets the same sequence.
    matchState.randomState = matchState.randomState * 201u + 11u;
    return matchState.randomState;
}

void seedRandom(uint32_t seed)
{
    matchState.randomState = seed;
    matchState.randomSeed = seed;
    std::srand(seed);
    debugOutput("%u\n", seed);
}

void resetMatchRecords()
{
    // The scan header is emptied before clear frees the nodes its copied pointers refer to.
    shipScan.forget();
    ships.clear();
    coins.clear();
    std::memset(players, 0, sizeof players);

    matchSettings = MatchSettings{};
    matchState = MatchState{};
    std::memset(sinTable, 0, sizeof sinTable);
    std::memset(cosTable, 0, sizeof cosTable);
}
