// A ship's death: its death line, one of the five ways it goes, the blast it leaves, and the
// bonus for every ship that outlives it.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/sound/effects.h"
#include "game/sound/sound.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"
#include "platform/clock.h"

#include <cstring>
#include <vector>

namespace {

enum : int32_t {
    deathLineMs = 2000,
    deathEffectCount = 5,
    fadeFrames = 40,
    // Passed to fadeShape on the odd frames only, so a plain fade applies this ratio 20 times over
    // its 40 frames.
    fadeNumerator = 79,
    fadeDenominator = 80,
    survivorBonus = 50,
    flashEntry = 27,          // the palette entry death lights up white
    firstShade = 64,          // pixels below this are not ship colours
};

enum DeathEffect : int32_t {
    deathExplode = 0,
    deathShrink = 1,
    deathFade = 2,
    deathSpecialBlast = 3,
    deathBlur = 4,
};

// Null for a frame outside 0 to shipFrameCount-1; the shrink and fade loops then run no frames at
// all.
Shape* currentImage(ShipNode* ship)
{
    if (ship->frame < 0 || ship->frame >= shipFrameCount)
        return nullptr;
    return ship->frames[ship->frame];
}

// Every ship pixel keeps its ramp and takes the shade (twice its own plus its neighbours') /
// (2 + the neighbours that are not empty), from an unchanged copy.
void blurShape(Shape* shape)
{
    const int32_t width = shape->width;
    const int32_t height = shape->height;
    // Shades are read from this copy, so a pixel already blurred never feeds its later neighbours
    // in the same pass.
    const std::vector<uint8_t> before(shape->pixels, shape->pixels + width * height);
    for (int32_t y = 0; y < height; ++y) {
        for (int32_t x = 0; x < width; ++x) {
            const uint8_t pixel = before[y * width + x];
            if (pixel < firstShade)
                continue;
            // Example: pixel 74 (ramp 64, shade 10) with three neighbours of shade 6 and five of 0
            // gives sum 20+18=38 and count 2+3=5, so shade 7 and pixel 71.
            int32_t sum = 2 * (pixel & 31);
            int32_t count = 2;
            for (int32_t dy = -1; dy <= 1; ++dy) {
                for (int32_t dx = -1; dx <= 1; ++dx) {
                    const int32_t nx = x + dx;
                    const int32_t ny = y + dy;
                    if ((dx == 0 && dy == 0) || nx < 0 || ny < 0 || nx >= width || ny >= height)
                        continue;
                    const uint8_t neighbour = before[ny * width + nx];
                    sum += neighbour & 31;
                    if (neighbour != 0)
                        ++count;
                }
            }
            // Zero neighbours add nothing and are not counted, so the average stays within 0 to 31
            // and fits the low five bits under the kept top three.
            shape->pixels[y * width + x] = static_cast<uint8_t>((pixel & 224) | (sum / count));
        }
    }
}

void redrawImage(Shape* image, int32_t x, int32_t y)
{
    carveShape(image, x, y);
    drawShape(image, x, y);
}

void shrinkAway(ShipNode* ship, int32_t x, int32_t y)
{
    Shape* image = currentImage(ship);
    // Steps once a frame from frame 0's width down to 1, e.g. 24 frames for a 24-pixel ship; the
    // black circle clears the last scaled copy first.
    const int32_t startWidth = ship->frames[0] != nullptr ? ship->frames[0]->width : 0;
    for (int32_t size = startWidth; size >= 1 && image != nullptr; --size) {
        fillCircle(x, y, image->width / 2, 0);
        carveShape(image, x, y);
        drawShapeScaledSaved(0, image, x, y, size, size);
        frameTick(nullptr);
    }
}

void fadeAway(ShipNode* ship, int32_t x, int32_t y, bool blur)
{
    Shape* image = currentImage(ship);
    playEffect(sampleFadeOut);
    // A blur reworks the image every frame; a plain fade changes it only on frames 1, 3 and so on
    // up to 39.
    for (int32_t frame = 0; frame < fadeFrames && image != nullptr; ++frame) {
        if (blur)
            blurShape(image);
        else if (frame % 2 == 1)
            fadeShape(image, fadeNumerator, fadeDenominator);
        redrawImage(image, x, y);
        frameTick(nullptr);
    }
}

void payOutlivers()
{
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat) {
        PlayerRecord& player = players[seat];
        // A ship still alive but with pending damage that reaches its health gets no bonus; the
        // dying ship's owner was already marked dead by playDeathEffect.
        if (player.shipAlive == 1 && player.inGame == 1 && player.ship != nullptr &&
            player.ship->health > player.ship->pendingDamage) {
            player.roundScore += survivorBonus;
            player.totalScore += survivorBonus;
        }
    }
}

// One of the five ways a ship goes, ending with the blast it leaves.
void playDeathEffect(ShipNode* ship, int32_t effect)
{
    const int32_t x = static_cast<int32_t>(ship->x);
    const int32_t y = static_cast<int32_t>(ship->y);
    switch (effect) {
    case deathShrink:
        shrinkAway(ship, x, y);
        break;
    case deathFade:
        fadeAway(ship, x, y, false);
        break;
    case deathBlur:
        fadeAway(ship, x, y, true);
        break;
    default:
        break;
    }
    // An explosion leaves the image in place; the other four effects carve it away before the
    // blast starts.
    if (effect != deathExplode)
        carveShape(currentImage(ship), x, y);
    // Only the plain explosion uses the explosion step; the special blast alone passes the first
    // disc sprite.
    startDeathBlast(ship->x, ship->y, effect == deathExplode ? stepLargeExplosion : stepLargeBlast,
                    effect == deathSpecialBlast ? sprites.discSprites[0] : nullptr);
    // Cleared here, before payOutlivers runs, so the dead ship's owner is never paid the survivor
    // bonus.
    if (ship->owner >= 0 && ship->owner < maxPlayers)
        players[ship->owner].shipAlive = 0;
    if (effect == deathShrink)
        playEffect(sampleShrink);
}

}

void destroyShip(ShipNode* ship)
{
    stopAllVoices();
    setPaletteEntry(flashEntry, 63, 63, 63);
    setShipText(ship, deathMessage(ship->owner));
    const uint32_t start = elapsedMs();
    // Unsigned subtraction keeps the 2000 ms wait correct across a clock wrap; the wait ends early
    // once the match ends.
    while (elapsedMs() - start < deathLineMs && matchState.roundState != roundMatchEnd)
        frameTick(nullptr);
    setShipText(nullptr, nullptr);
    playDeathEffect(ship, gameRandom(deathEffectCount));
    resetDeathLine();
    statsShipDestroyed();
    --matchState.shipsAlive;
    if (ship->owner >= 0 && ship->owner < maxPlayers)
        players[ship->owner].ship = nullptr;
    // deleteCurrent removes whichever node is current, so the ship is made current first; shipScan
    // is then refreshed from the shortened list.
    ships.current = ship;
    ships.deleteCurrent();
    shipScan.copyFrom(ships);
    // The turn stays with the player who fired; the dead ship must not stay current.
    if (matchState.currentShip == ship) {
        // If the firing player still has a ship, the turn goes to that ship; otherwise it goes to
        // the first ship left in the list.
        const bool ownShip = matchState.currentPlayer >= 0 && matchState.currentPlayer < maxPlayers &&
                             players[matchState.currentPlayer].shipAlive;
        matchState.currentShip = ownShip ? players[matchState.currentPlayer].ship : ships.head;
    }
    payOutlivers();
    turnEntry.autoResolve = 1;
}
