// Stand-ins for the long effects and the defenses' part in the shot: each effect ends at
// once and no defense ever acts.
#include "game/weapons/weaponslocal.h"

static int32_t endAtOnce(Skyburn* burn)
{
    advanceStep(burn);
    return 1;
}

int32_t runStraightBurrow(Skyburn* burn) { return endAtOnce(burn); }
int32_t runAntiGravityBurrow(Skyburn* burn) { return endAtOnce(burn); }
int32_t runSplittingBurrow(Skyburn* burn, int32_t) { return endAtOnce(burn); }
int32_t runWalk(Skyburn* burn) { return endAtOnce(burn); }
int32_t runNapalm(Skyburn* burn) { return endAtOnce(burn); }
int32_t runFire(Skyburn* burn, int32_t) { return endAtOnce(burn); }
int32_t runHeatSeek(Skyburn* burn) { return endAtOnce(burn); }
int32_t runTerraform(Skyburn* burn, int32_t) { return endAtOnce(burn); }
int32_t runKick(Skyburn* burn) { return endAtOnce(burn); }
int32_t runOrbit(Skyburn* burn) { return endAtOnce(burn); }
int32_t runSmokeBomb(Skyburn* burn) { return endAtOnce(burn); }

bool defenseContact(ShipNode*) { return false; }
int32_t runDefense(Defense*) { return 1; }
bool predictionMeetsDefense(Skyburn*) { return false; }
