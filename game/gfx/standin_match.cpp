// Stand-ins for the sprites until they land: ships get plain square frames.
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/match/records.h"

#include <cstring>

// File-scope pointer arrays sized by the same constants as the Sprites members. They are separate
// from the global sprites object.
Shape* largeExplosion[explosionFrames];
Shape* massiveExplosion[explosionFrames];
Shape* smallExplosion[explosionFrames];
Shape* mediumExplosion[explosionFrames];
Shape* tinyExplosion[explosionFrames];
Shape* smokeFrames[explosionFrames];
Shape* projectileSprites[projectileKinds * projectileFrames];
Shape* ballSprites[ballFrames];
Shape* squareSprites[squareFrames];
Shape* discSprites[discFrames];
Shape* puffSprites[puffFrames];
Shape* healthCoinSprites[coinFrames];
Shape* goldCoinSprites[coinFrames];
Shape* arrowSprites[arrowFrames];
Shape* secondArrowSprites[arrowFrames];
Shape* walkerSprite;
Shape* diggerSprite;
Shape* bulletSprite;

// Loading and freeing do nothing here, so nothing in this file fills the pointers above.
void loadSprites() {}
void freeSprites() {}

void createShips()
{
    // One ship per seat up to playerCount, with no network skipping and no style choice.
    for (int32_t seat = 0; seat < playerCount; ++seat) {
        ShipNode* ship = ships.addTail();
        // Every frame of each ship is its own 16 x 16 shape filled with colour index 200 and
        // centred, which gives hot spot (8, 8).
        for (Shape*& frame : ship->frames) {
            frame = newShape(16, 16);
            std::memset(frame->pixels, 200, 16 * 16);
            centreHotSpot(frame);
        }
        ship->owner = seat;
        ship->health = startingHealth;
        players[seat].ship = ship;
    }
}

void resetShipStyles() {}
void drawFlashSaved(int, int32_t, int32_t, int32_t, int32_t) {}
void drawFireballSaved(int, int32_t, int32_t, int32_t, int32_t, uint8_t) {}
