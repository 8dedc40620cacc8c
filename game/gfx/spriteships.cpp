// The ships' looks: the ten styles and which player flies which, and how a ship is drawn
// standing in the world or flying with its ghosts.
#include "game/gfx/sprites.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"

#include <cstdio>
#include <iterator>

namespace {

// Indexed by style. loadStyle appends the 1-based two-digit frame number, so style 0, frame 0 is
// saucer01.SHP.
const char* const styleNames[shipStyleCount] = {"saucer", "cube", "spider", "blob", "bat",
                                                "wheel",  "gear", "top",    "8sh",  "9sh"};

// The match's start style; -1 until the first round draws it.
int32_t startStyle = -1;

// Ghosts at these history entries, each darker than the one before.
constexpr int32_t ghostEntries[] = {3, 7, 11};
// Paired by index with ghostEntries: the ghost at history entry 3 gets 2 and entry 11 gets 6. Both
// values go to drawShapeBlendSaved.
constexpr int32_t ghostShades[] = {2, 4, 6};

// Loads shipFrameCount files for one style into ship->frames, each centred and outlined. Any
// missing file ends the program inside loadShape.
void loadStyle(ShipNode* ship, int32_t style)
{
    for (int32_t frame = 0; frame < shipFrameCount; frame++) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%02d.SHP", styleNames[style], frame + 1);
        Shape* shape = loadShape(name);
        centreHotSpot(shape);
        buildOutline(shape);
        ship->frames[frame] = shape;
    }
}

// Like shipShape, but for a frame taken from the ship's history. It returns null for any index
// outside 0..shipFrameCount-1.
const Shape* frameShape(const ShipNode* ship, int32_t frame)
{
    return frame >= 0 && frame < shipFrameCount ? ship->frames[frame] : nullptr;
}

// Truncates the float world coordinates toward zero before looking up the shadow grid.
int32_t shadesAt(float x, float y)
{
    return shadowAt(static_cast<int32_t>(x), static_cast<int32_t>(y));
}

} // namespace

void createShips()
{
    // Draws a new start style at a match's first round or after a reset. Later rounds reuse it, so
    // seats keep their looks.
    if (matchState.roundsPlayed == 0 || startStyle < 0)
        startStyle = gameRandom(shipStyleCount);
    int32_t style = startStyle;
    for (int32_t player = 0; player < matchState.playerCount && player < maxPlayers; player++) {
        // The style advances before the network check, so seat n always flies (startStyle + n + 1)
        // % 10 whether or not earlier seats are skipped. For example, with start style 9, seat 2
        // flies style 2 even when seat 1 sits out.
        style = (style + 1) % shipStyleCount;
        if (matchState.networkActive && !players[player].inGame)
            continue;
        ShipNode* ship = ships.addTail();
        loadStyle(ship, style);
        ship->owner = player;
        ship->health = matchSettings.startingHealth;
        players[player].ship = ship;
    }
}

void resetShipStyles()
{
    startStyle = -1;
}

Shape* shipShape(const ShipNode* ship)
{
    return ship->frame >= 0 && ship->frame < shipFrameCount ? ship->frames[ship->frame] : nullptr;
}

void drawShipInWorld(const ShipNode* ship)
{
    const Shape* shape = shipShape(ship);
    const int32_t shades = shadesAt(ship->x, ship->y);
    const int32_t x = static_cast<int32_t>(ship->x);
    const int32_t y = static_cast<int32_t>(ship->y);
    // Zero shades draws the plain shape, and any other count goes through the shaded draw.
    if (shades != 0)
        drawShapeShaded(shape, x, y, shades);
    else
        drawShape(shape, x, y);
}

void drawShipSaved(int layer, const ShipNode* ship)
{
    // Ghosts are drawn before the ship so the ship lands on top. A ghost whose recorded x and y
    // both equal the current position is skipped.
    for (size_t i = 0; i < std::size(ghostEntries); i++) {
        const int32_t entry = ghostEntries[i];
        if (ship->pastX[entry] == ship->x && ship->pastY[entry] == ship->y)
            continue;
        drawShapeBlendSaved(layer, frameShape(ship, ship->pastFrame[entry]),
                            static_cast<int32_t>(ship->pastX[entry]),
                            static_cast<int32_t>(ship->pastY[entry]), ghostShades[i]);
    }
    // The ship itself always goes through the shaded draw, even when shadesAt returns 0.
    drawShapeShadedSaved(layer, shipShape(ship), static_cast<int32_t>(ship->x),
                         static_cast<int32_t>(ship->y), shadesAt(ship->x, ship->y));
}
