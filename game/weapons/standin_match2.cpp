// Stand-in for the defense purchase until it lands.
#include "game/weapons/weapons.h"

void buyDefense(int32_t) {}
