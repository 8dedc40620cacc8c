// Stand-ins for the shot, coins, defenses and computer players until they land.
#include "game/match/match.h"
#include "game/match/records.h"
#include "game/weapons/weapons.h"

// Each of these three ignores its arguments and does nothing.
void initDefense(Defense*, int32_t) {}
void buyDefense(int32_t) {}
void freeDefense(Defense*) {}

// Ignores its argument: the panel goes idle and the round goes straight to resolution, so shipJump
// and loseTurn also end the turn with nothing fired.
void launchWeapon(int32_t)
{
    panelState = panelIdle;
    roundState = roundResolve;
}

void shipJump()
{
    launchWeapon(1);
}

void loseTurn()
{
    launchWeapon(1);
}

void resolveShotFrame()
{
    if (shipsAlive <= 1)
        roundState = roundEnd;
    else if (roundState != roundMatchEnd)
        roundState = roundTurn;
}

void startDeathBlast(float, float, int32_t, const Shape*) {}

// The value is 500 or 100 at even odds, and the position is gameRandom draws shifted 40 pixels in
// from the left and top edges.
void placeCoin(CoinNode* coin)
{
    coin->value = gameRandom(2) == 0 ? 500 : 100;
    coin->x = static_cast<float>(gameRandom(1200) + 40);
    coin->y = static_cast<float>(gameRandom(880) + 40);
}

bool updateCoin(CoinNode*)
{
    return true;
}

void clearShotLists() {}

bool trackAction(bool)
{
    return false;
}

// Fires weapon 0 at once through the command entry.
void computerTurn()
{
    selectedWeapon = 0;
    issueCommand("FIR0", 1);
}

void computerDefense() {}
