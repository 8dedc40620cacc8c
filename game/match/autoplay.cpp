// --autoplay: the computer plays this instance's own human seat, but as a person would, through
// the panel's commands, so that in a network match everything it does travels through the
// relay and every instance applies it. Its thinking happens on this instance alone, so it draws
// from a generator of its own and leaves the match untouched.
#include "game/match/match.h"
#include "game/match/matchlocal.h"

#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

#include <cstdio>
#include <cstring>

Autoplay autoplay;

namespace {

// The game's own recipe (state x 201 + 11), on a state of its own.
int32_t autoplayRandom(int32_t bound)
{
    if (bound <= 0)
        return 0;
    autoplay.randomState = autoplay.randomState * 201u + 11u;
    return static_cast<int32_t>(autoplay.randomState % static_cast<uint32_t>(bound));
}

void seedAutoplay()
{
    if (autoplay.seeded)
        return;
    // The match's seed and the seat: repeatable runs, and no two seats thinking alike.
    autoplay.randomState =
        matchState.randomSeed ^ (static_cast<uint32_t>(matchState.localPlayer + 1) * 2654435761u);
    autoplay.seeded = true;
}

void issue(const char* format, int32_t value)
{
    char command[32];
    std::snprintf(command, sizeof command, format, value);
    issueCommand(command, 1);
}

bool waitingForMove()
{
    return matchState.roundState == roundTurn && matchState.panelState != panelFire && matchState.panelState != panelJump &&
           matchState.panelState != panelTooSlow && matchState.panelState != panelDisconnected &&
           matchState.panelState != panelMatchEnding;
}

const DefenseRow* menuRow(int32_t kind)
{
    for (const DefenseRow* row = defenseMenu.head; row; row = row->next) {
        if (row->type == kind)
            return row;
    }
    return nullptr;
}

}

bool autoplaying()
{
    return autoplay.level != 0;
}

// The defense round: the list opens (DSL0) and a row is clicked (DEF) as a person's panel does,
// with the money the panel asks for; then the panel frames wait, as the list does, until the
// choice has come back.
void chooseAutoplayDefense()
{
    seedAutoplay();
    const int32_t kind = planComputerDefense(autoplay.level, autoplayRandom);
    const DefenseRow* row = menuRow(kind >= 0 ? kind : defenseKeep);
    const DefenseRow* keep = menuRow(defenseKeep);
    panelInput.listMode = listDefenses;
    setPanelState(panelList);
    issueCommand("DSL0", 1);
    if (!row || !chooseDefense(row, panelInput.defenseScroll[matchState.currentPlayer]))
        chooseDefense(keep, panelInput.defenseScroll[matchState.currentPlayer]);
    while (matchState.roundState == roundTurn && matchState.panelState == panelList)
        panelFrame(1, nullptr);
}

// A turn: think, then the commands of the weapon list, the angle and power dials and the fire
// button in a person's order, and the panel frames until the fire has come back.
void playAutoplayTurn()
{
    seedAutoplay();
    const ComputerAim aim = planComputerAim(autoplay.level, autoplayRandom);
    if (matchState.roundState != roundTurn)
        return;
    // It pays through the list, which charges the price when a weapon is chosen.
    const int32_t weapon =
        affordableWeapon(matchState.currentPlayer, autoplay.level,
                         planComputerWeapon(autoplay.level, autoplayRandom, aim));
    issueCommand("WSL0", 1);
    buyWeapon(weapon, matchState.selectedWeapon);
    issueCommand("ASL0", 1);
    issue("ANG%d", aim.angle);
    issueCommand("PSL0", 1);
    issue("POW%d", aim.power);
    char quote[80];
    std::snprintf(quote, sizeof quote, "QUO%s", shotQuote());
    issueCommand(quote, 1);
    issueCommand("FIR0", 1);
    matchState.turnDeadline = 0;
    setPanelState(panelIdle);
    while (waitingForMove())
        panelFrame(1, nullptr);
}
