// Buying, setting up and wearing out the defense a ship carries.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"

#include "game/gfx/shape.h"
#include "game/base/fatal.h"
#include "game/base/matchdata.h"
#include "game/base/strings.h"
#include "game/sound/effects.h"

#include <cstring>
#include <new>

namespace {

// fullStrength is what a newly bought defense starts with, and buyDefense refunds the price only
// while strength still equals it. The two ring values are where Repel's pulsing ring starts: it
// grows by ringStep from size 10 and turns back at 4 and 12.
enum : int32_t {
    fullStrength = 100,
    firstRingStep = 1,
    firstRingSize = 10,
};

struct DefenseTraits {
    int32_t nameText;
    int32_t descriptionText;
    int32_t price;
    EffectSample sound;
};

// Rows are read as traits[kind] once knownKind passes, so they stand in the order of the kinds,
// beginning at defenseBounce.
const DefenseTraits traits[] = {
    {textBounceName, textBounceDescription, 80, sampleInvert},
    {textRepelName, textRepelDescription, 100, sampleRepel},
    {textEvadeName, textEvadeDescription, 80, sampleBoing},
    {textAbsorbName, textAbsorbDescription, 120, sampleAbsorb},
    {textShieldName, textShieldDescription, 40, sampleRicochet},
};

bool knownKind(int32_t kind)
{
    return kind >= defenseBounce && kind <= defenseShield;
}

// The reach around the ship's centre, from the width w of its first frame.
int32_t reachOf(int32_t kind, int32_t w)
{
    // For a first frame 32 wide: Bounce 20 (the same as its drawn ring), Repel 112, Evade 48,
    // Absorb and Shield 16.
    switch (kind) {
    case defenseBounce: return w / 2 + 4;
    case defenseRepel: return (w / 2) * 7;
    case defenseEvade: return (w / 2) * 3;
    default: return w / 2;
    }
}

void copyText(char* to, size_t size, int32_t id)
{
    // At most size - 1 characters are copied and the last byte is always set, so a long text is
    // cut rather than left unterminated.
    std::strncpy(to, loadText(id), size - 1);
    to[size - 1] = '\0';
}

} // namespace

// A kind of -1 sets up the current kind again and keeps its strength. An unknown kind resets only
// the ring and activity and keeps the name, reach, sound and price as they were.
void initDefense(Defense* defense, int32_t kind)
{
    defense->ship = matchState.currentShip;
    defense->ringStep = firstRingStep;
    defense->ringSize = firstRingSize;
    if (kind != -1) {
        defense->defenseKind = kind;
        defense->strength = fullStrength;
    }
    defense->activity = 0;
    defense->toggle = 0;
    if (!knownKind(defense->defenseKind))
        return;
    const DefenseTraits& kindTraits = traits[defense->defenseKind];
    copyText(defense->name, sizeof defense->name, kindTraits.nameText);
    copyText(defense->description, sizeof defense->description, kindTraits.descriptionText);
    // Without a current ship or a first frame, w is 0 and the reach falls to the fixed part alone
    // (Bounce 4, the others 0).
    const int32_t w = matchState.currentShip && matchState.currentShip->frames[0] ? matchState.currentShip->frames[0]->width : 0;
    defense->radius = reachOf(defense->defenseKind, w);
    defense->sound = effectSamples[kindTraits.sound];
    defense->price = kindTraits.price;
}

void buyDefense(int32_t kind)
{
    ShipNode* ship = matchState.currentShip;
    if (!knownKind(kind) || !ship || ship->owner < 0 || ship->owner >= maxPlayers)
        return;
    PlayerRecord& owner = players[ship->owner];
    // The old defense is freed before the new one is made, so a ship never holds two.
    if (Defense* old = ship->defense) {
        // A defense that never acted goes back for its full price.
        if (old->strength == fullStrength)
            owner.money += old->price;
        freeDefense(old);
        ship->defense = nullptr;
    }
    Defense* defense = new (std::nothrow) Defense();
    if (!defense)
        fatalExit(fatalStatus);
    initDefense(defense, kind);
    // The price comes from initDefense, so it is the table price of the new kind.
    owner.money -= defense->price;
    ship->defense = defense;
}

int32_t defensePrice(int32_t kind)
{
    return knownKind(kind) ? traits[kind].price : 0;
}

void settleDefenses()
{
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        Defense* defense = ship->defense;
        if (!defense)
            continue;
        // Strength is only freed below zero; a defense worn to exactly 0 stays.
        defense->activity = 0;
        if (defense->strength < 0) {
            freeDefense(defense);
            ship->defense = nullptr;
        }
    }
}
