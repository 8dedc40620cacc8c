// The sprite sets loaded once at start-up, the ships' styles, and the two drawn lights
// (the coloured fireball and the terrain flash).
#pragma once

#include <cstdint>

struct Shape;

enum : int32_t {
    explosionFrames = 30,
    projectileKinds = 6,
    projectileFrames = 12,
    ballFrames = 12,
    squareFrames = 24,
    discFrames = 15,
    puffFrames = 6,
    coinFrames = 12,
    arrowFrames = 12,
    shipStyleCount = 10,
};

struct Sprites {
    Shape* largeExplosion[explosionFrames] = {};
    Shape* massiveExplosion[explosionFrames] = {};
    Shape* smallExplosion[explosionFrames] = {};
    Shape* mediumExplosion[explosionFrames] = {};
    Shape* tinyExplosion[explosionFrames] = {};
    Shape* smokeFrames[explosionFrames] = {};
    Shape* projectileSprites[projectileKinds * projectileFrames] = {};
    Shape* ballSprites[ballFrames] = {};
    Shape* squareSprites[squareFrames] = {};
    Shape* discSprites[discFrames] = {};
    Shape* puffSprites[puffFrames] = {};
    Shape* healthCoinSprites[coinFrames] = {};
    Shape* goldCoinSprites[coinFrames] = {};
    Shape* arrowSprites[arrowFrames] = {};
    Shape* secondArrowSprites[arrowFrames] = {};
    Shape* walkerSprite = nullptr;
    Shape* diggerSprite = nullptr;
    Shape* bulletSprite = nullptr;
};
extern Sprites sprites;

// Every set above, in its fixed order; a missing file is fatal. Loads once per run.
void loadSprites();
void freeSprites();

// The ships of a round: one per seat that takes part (every seat in a local game), each with
// the 30 frames of its style; styles follow the match's start style seat by seat.
void createShips();
// The start style is drawn again at the next match's first round.
void resetShipStyles();

// A light of radius below 128 drawn into the world with its square saved in layer.
void drawFlashSaved(int layer, int32_t x, int32_t y, int32_t radius, int32_t intensity);
void drawFireballSaved(int layer, int32_t x, int32_t y, int32_t radius, int32_t intensity,
                       uint8_t rampColour);

struct ShipNode;

// The ship's current frame, or null when it has none.
Shape* shipShape(const ShipNode* ship);
// A standing ship becomes part of the world (solid pixels), darkened by the shadow grid.
void drawShipInWorld(const ShipNode* ship);
// A ship as the shot shows it each frame, in the given save-under layer: shaded by the shadow
// grid, with fading ghosts of where it was 4, 8 and 12 drawings ago while they differ.
void drawShipSaved(int layer, const ShipNode* ship);
