// What is written beside the ships: each ship's label (name, health, defense strength) and a
// passing text such as a death line.
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/weapons/weapons.h"

#include <cstdio>

namespace {

enum : int32_t {
    labelGap = 3,      // pixels between a ship and the text beside it
    labelLength = 80,  // a 31-character name and two numbers fit
};

char shipLabels[maxPlayers][labelLength];

const ShipNode* textShip = nullptr;
const char* shipText = nullptr;

const Font* labelFont()
{
    return &textFonts[0];
}

int32_t shipHeight(const ShipNode* ship)
{
    if (ship->frame < 0 || ship->frame >= shipFrameCount || ship->frames[ship->frame] == nullptr)
        return 0;
    return ship->frames[ship->frame]->height;
}

void drawSavedShadowed(const char* text, int32_t centreX, int32_t y)
{
    drawTextSavedCentred(overlayLayer, labelFont(), text, centreX + 1, y + 1, 1, shadowColour);
    drawTextSavedCentred(overlayLayer, labelFont(), text, centreX, y, 1, textColour);
}

bool validOwner(const ShipNode* ship)
{
    return ship->owner >= 0 && ship->owner < maxPlayers;
}

}

void redrawShipLabels()
{
    for (ShipNode* ship = ships.head; ship != nullptr; ship = ship->next) {
        if (!validOwner(ship))
            continue;
        std::snprintf(shipLabels[ship->owner], labelLength, "%s ^3H:%d D:%d",
                      players[ship->owner].name, ship->health,
                      ship->defense != nullptr ? ship->defense->strength : 0);
        if (ship->owner == currentPlayer)
            ships.current = ship;
    }
}

const char* shipLabel(int32_t owner)
{
    return owner >= 0 && owner < maxPlayers ? shipLabels[owner] : "";
}

void drawShipLabels()
{
    for (const ShipNode* ship = ships.head; ship != nullptr; ship = ship->next) {
        if (!validOwner(ship) || shipLabels[ship->owner][0] == '\0')
            continue;
        // Under the ship, unless that runs off the bottom of the playfield.
        int32_t y = static_cast<int32_t>(ship->y) + shipHeight(ship) / 2 + labelGap;
        if (y + glyphHeight(labelFont()) >= worldHeight)
            y = static_cast<int32_t>(ship->y) - shipHeight(ship) / 2 - labelGap -
                glyphHeight(labelFont());
        drawSavedShadowed(shipLabels[ship->owner], static_cast<int32_t>(ship->x), y);
    }
}

void setShipText(const ShipNode* ship, const char* text)
{
    textShip = ship;
    shipText = text;
}

void drawShipText()
{
    if (textShip == nullptr || shipText == nullptr || shipText[0] == '\0')
        return;
    // Above the ship when there is room for it, else below.
    const int32_t height = shipHeight(textShip);
    const int32_t y = 2 * height < textShip->y
                          ? static_cast<int32_t>(textShip->y) - height - glyphHeight(labelFont())
                          : static_cast<int32_t>(textShip->y) + height;
    drawSavedShadowed(shipText, static_cast<int32_t>(textShip->x), y);
}

void resetShipLabels()
{
    for (char* label : shipLabels)
        label[0] = '\0';
    textShip = nullptr;
    shipText = nullptr;
}
