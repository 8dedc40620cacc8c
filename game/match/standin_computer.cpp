// Stand-ins for the frame tick and the command path until the match's own land.
#include "game/match/match.h"

#include "game/match/records.h"
#include "platform/clock.h"

#include <cstring>

int32_t scrollX = 0;
int32_t scrollY = 0;
int32_t viewWidth = 640;
int32_t scrollTargetX = 0;
int32_t scrollTargetY = 0;
int32_t clickState = 0;
uint32_t turnDeadline = 0;

void frameTick(const char*)
{
    waitMs(20);
}

int issueCommand(const char* text, int)
{
    if (std::strncmp(text, "FIR", 3) == 0)
        panelState = players[currentPlayer].inGame ? panelFire : panelTooSlow;
    return 1;
}
