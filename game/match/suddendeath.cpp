// The bound on a round's length. Two ships that cannot reach each other, or two players who
// never aim at each other, would otherwise hold a round for ever: from a fixed turn of the round
// every ship loses health at every turn, a little more each time, and a round still undecided
// at its last turn ends with its survivors as they stand. The turns are counted from the turns
// themselves, so every instance and every replay of a match counts alike.
#include "game/match/match.h"
#include "game/match/matchlocal.h"

#include "game/base/strings.h"

#include <algorithm>
#include <cstdio>

namespace {

constexpr int32_t warningTurns = 10;     // the warning comes this many turns before it
constexpr int32_t drainRampTurns = 20;   // a fresh ship's health is lost on the turn this far in
constexpr uint32_t announcementMs = 10000;

void announce(const char* text)
{
    addChatLine(text, announcementMs);
    setPanelStatus(text);
}

// Every turn takes the same from every ship, and more than the turn before: the ship that
// fought best lives longest, and no amount of health outlasts the ramp for long.
void drainShips(int32_t turnsIn)
{
    const int32_t drain = std::max(1, matchSettings.startingHealth * turnsIn / drainRampTurns);
    for (ShipNode* ship = ships.head; ship != nullptr; ship = ship->next)
        ship->pendingDamage += drain;
}

}

void beginRoundTurn()
{
    const int32_t turn = ++turnEntry.roundTurns;
    if (turn == suddenDeathTurn - warningTurns) {
        char warning[sizeof suddenDeathWarningText + 8];
        std::snprintf(warning, sizeof warning, suddenDeathWarningText, int(warningTurns));
        announce(warning);
    }
    if (turn == suddenDeathTurn)
        announce(suddenDeathText);
    if (turn >= suddenDeathTurn)
        drainShips(turn - suddenDeathTurn + 1);
}

bool roundOutOfTurns()
{
    return turnEntry.roundTurns >= lastRoundTurn;
}
