// What is written beside the ships: each ship's label (name, health, defense strength) and a
// passing text such as a death line.
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/weapons/weapons.h"

#include <algorithm>
#include <cstdio>

namespace {

enum : int32_t {
    labelGap = 3,      // pixels between a ship and the text beside it
    labelLength = 80,  // a 31-character name and two numbers fit
};



const Font* labelFont()
{
    return &textFonts[0];
}

// An out-of-range frame index or an empty frame counts as height 0, so labels and texts then sit
// right at the ship's y.
int32_t shipHeight(const ShipNode* ship)
{
    if (ship->frame < 0 || ship->frame >= shipFrameCount || ship->frames[ship->frame] == nullptr)
        return 0;
    return ship->frames[ship->frame]->height;
}

// The shadow goes first, one pixel down and right, so the text is drawn over it.
void drawSavedShadowed(const char* text, int32_t centreX, int32_t y)
{
    drawTextSavedCentred(overlayLayer, labelFont(), text, centreX + 1, y + 1, 1, shadowColour);
    drawTextSavedCentred(overlayLayer, labelFont(), text, centreX, y, 1, textColour);
}

// The owner indexes every per-owner array here; a ship with any other owner gets no label.
bool validOwner(const ShipNode* ship)
{
    return ship->owner >= 0 && ship->owner < maxPlayers;
}

// The labels of the ships and where they were placed.
struct ShipLabels {
    // Indexed by owner; snprintf cuts a longer label to 79 characters.
    char shipLabels[maxPlayers][labelLength] = {};
    // setShipText stores these pointers, not copies, so the text must stay valid while it is set.
    const ShipNode* textShip = nullptr;
    const char* shipText = nullptr;
    LabelBox labelBoxes[maxPlayers] = {};
    // Owners in the order their labels were placed; only the first placedCount entries are
    // current.
    int32_t placedOwners[maxPlayers] = {};
    int32_t placedCount = 0;
};
ShipLabels labels;

// Edges that only touch do not count: a box at left 10, width 20 ends before x 30, so it does not
// cover one starting at 30. The candidate top is passed separately, so tries need not move the
// box.
bool coversPlacedLabel(int32_t top, const LabelBox& box, int32_t placed)
{
    for (int32_t i = 0; i < placed; ++i) {
        const LabelBox& other = labels.labelBoxes[labels.placedOwners[i]];
        if (box.left < other.left + other.width && other.left < box.left + box.width &&
            top < other.top + other.height && other.top < top + box.height)
            return true;
    }
    return false;
}

}

void redrawShipLabels()
{
    for (ShipNode* ship = ships.head; ship != nullptr; ship = ship->next) {
        if (!validOwner(ship))
            continue;
        // A ship without a defense shows D:0; the text changes only when this runs, not when
        // health changes.
        std::snprintf(labels.shipLabels[ship->owner], labelLength, "%s ^3H:%d D:%d",
                      players[ship->owner].name, ship->health,
                      ship->defense != nullptr ? ship->defense->strength : 0);
        // If no ship belongs to the current player, ships.current keeps its old value.
        if (ship->owner == matchState.currentPlayer)
            ships.current = ship;
    }
}

const char* shipLabel(int32_t owner)
{
    return owner >= 0 && owner < maxPlayers ? labels.shipLabels[owner] : "";
}

void placeShipLabels()
{
    const int32_t height = glyphHeight(labelFont()) + 1;  // the shadow's row too
    const int32_t advance = glyphAdvance(labelFont(), 1);
    int32_t placed = 0;
    for (const ShipNode* ship = ships.head; ship != nullptr; ship = ship->next) {
        if (!validOwner(ship))
            continue;
        LabelBox& box = labels.labelBoxes[ship->owner];
        box = LabelBox{};
        // An empty label leaves the box cleared and unplaced, so shipLabelBox returns null for
        // that owner.
        if (labels.shipLabels[ship->owner][0] == '\0')
            continue;
        // The text drawing keeps a label two characters inside the playfield's sides.
        const int32_t width = advance * visibleLength(labels.shipLabels[ship->owner]) + 1;
        const int32_t centreX = static_cast<int32_t>(ship->x);
        // With advance 8 and a 10-character label, width is 81; a ship at x 20 would put left at
        // -20, which becomes 16. The max keeps the upper bound at or above the lower one when the
        // label is wider than the room.
        box.left = std::clamp(centreX - width / 2, 2 * advance,
                              std::max(2 * advance, worldWidth - 2 * advance - width));
        box.width = width;
        box.height = height;
        // Under the ship, else over it; a label that would cover an earlier one moves a line
        // further away, first below and then above.
        const int32_t below = static_cast<int32_t>(ship->y) + shipHeight(ship) / 2 + labelGap;
        const int32_t above = static_cast<int32_t>(ship->y) - shipHeight(ship) / 2 - labelGap -
                              height;
        // This clamped spot under the ship is kept when no try fits, so the label is still shown,
        // possibly over another.
        box.top = std::clamp(below, 0, worldHeight - height);
        // With two labels already placed, offsets of 0, 1 and 2 lines are tried, below before
        // above at each.
        for (int32_t step = 0; step <= placed; ++step) {
            const int32_t tries[2] = {below + step * height, above - step * height};
            bool found = false;
            for (int32_t top : tries) {
                if (top < 0 || top + height > worldHeight || coversPlacedLabel(top, box, placed))
                    continue;
                box.top = top;
                found = true;
                break;
            }
            if (found)
                break;
        }
        box.shown = true;
        labels.placedOwners[placed++] = ship->owner;
    }
    labels.placedCount = placed;
}

const LabelBox* shipLabelBox(int32_t owner)
{
    return owner >= 0 && owner < maxPlayers && labels.labelBoxes[owner].shown ? &labels.labelBoxes[owner]
                                                                        : nullptr;
}

void drawShipLabels()
{
    // Placement is redone on every draw, so labels follow the ships as they move.
    placeShipLabels();
    for (int32_t i = 0; i < labels.placedCount; ++i) {
        const int32_t owner = labels.placedOwners[i];
        const LabelBox& box = labels.labelBoxes[owner];
        const char* label = labels.shipLabels[owner];
        drawTextSaved(overlayLayer, labelFont(), label, box.left + 1, box.top + 1, 1,
                      shadowColour);
        drawTextSaved(overlayLayer, labelFont(), label, box.left, box.top, 1, textColour);
    }
}

void setShipText(const ShipNode* ship, const char* text)
{
    labels.textShip = ship;
    labels.shipText = text;
}

void drawShipText()
{
    if (labels.textShip == nullptr || labels.shipText == nullptr || labels.shipText[0] == '\0')
        return;
    // Above the ship when there is room for it, else below.
    const int32_t height = shipHeight(labels.textShip);
    // For a ship 20 high, at y 50 the text goes above (40 < 50); at y 30 it goes below, at y 50.
    const int32_t y = 2 * height < labels.textShip->y
                          ? static_cast<int32_t>(labels.textShip->y) - height - glyphHeight(labelFont())
                          : static_cast<int32_t>(labels.textShip->y) + height;
    drawSavedShadowed(labels.shipText, static_cast<int32_t>(labels.textShip->x), y);
}

void resetShipLabels()
{
    // This also clears the passing text, so no old pointer is drawn afterwards.
    labels = ShipLabels{};
}
