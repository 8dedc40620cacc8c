// The one owner of the turn's state: the round loop's and the panel's.
#include "game/base/debugoutput.h"
#include "game/base/matchdata.h"
#include "platform/headless.h"

namespace {

void trace(const char* which, int32_t from, int32_t to)
{
    if (from != to && headlessMode())
        debugOutput("%s state %d -> %d\n", which, from, to);
}

}

void setRoundState(int32_t state)
{
    trace("round", matchState.roundState, state);
    matchState.roundState = state;
}

void setPanelState(int32_t state)
{
    trace("panel", matchState.panelState, state);
    matchState.panelState = state;
}

void endMatchNow(int32_t panel)
{
    setRoundState(roundMatchEnd);
    setPanelState(panel);
}
