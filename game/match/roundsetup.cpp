// Setting up a round: the banner, the panel pictures, music and sounds, ships, planets, coins,
// placement, the player before the first mover, and the fade-in.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/strings.h"
#include "game/sound/effects.h"
#include "game/sound/sound.h"
#include "game/weapons/weapons.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

// Levels run 1, 5, ... 253 as the banner fades in and 256, 252, ... 0 as it fades out, 64 and 65
// steps; with bannerDrawLevel 16 the banner is drawn at levels 1, 5, 9 and 13 only.
enum : int32_t {
    fadeStep = 4,
    fullLevel = 256,
    bannerDrawLevel = 16,   // the banner is drawn during the first steps of its fade
    bannerTextX = 488,
    bannerTextY = 264,
    fadeInSteps = 128,
    fadeInMusicTop = 12,
    firstCoins = 2,
    extraCoins = 4,         // 2 to 5 coins a round
};

// When framesHidden() is true a step neither presents nor waits, so a fade passes through all its
// levels at once.
void presentStep()
{
    if (framesHidden())
        return;
    presentFrame();
    waitFrame();
}

void showBanner(const uint8_t* palette)
{
    Shape* picture = loadShape("tizing.SHP");
    char text[32];
    // roundsPlayed counts finished rounds, so the banner names the round about to start: after two
    // rounds it shows 3.
    std::snprintf(text, sizeof text, "%s%d", loadText(textRoundBanner), matchState.roundsPlayed + 1);
    for (int32_t level = 1; level <= fullLevel; level += fadeStep) {
        showPaletteLevel(palette, level);
        if (level < bannerDrawLevel) {
            drawShapeDoubledToDisplay(picture, 0, 0);
            drawTextDirect(&textFonts[0], text, bannerTextX + 1, bannerTextY + 1, 1, shadowColour);
            drawTextDirect(&textFonts[0], text, bannerTextX, bannerTextY, 1, textColour);
        }
        presentStep();
    }
    freeShape(picture);
}

void hideBanner(uint8_t* palette)
{
    for (int32_t level = fullLevel; level >= 0; level -= fadeStep) {
        showPaletteLevel(palette, level);
        presentStep();
    }
    // The palette is freed here, once its fade has reached 0, so the caller must not use it after
    // this returns.
    std::free(palette);
}

void loadRoundMusic()
{
    const int32_t pick = gameRandom(4);
    // A pick of 1 or 2 takes its own song; any other pick takes SKYBURNA.MOD.
    const char* song = pick == 1 ? "SKYBURNE.MOD" : pick == 2 ? "SKYBURND.MOD" : "SKYBURNA.MOD";
    loadMusic(0, song);
    loadMusic(1, "SKYBURNB.MOD");
    openVoices();
}

void placeCoins()
{
    const int32_t count = gameRandom(extraCoins) + firstCoins;
    for (int32_t i = 0; i < count; ++i)
        placeCoin(coins.addTail());
}

void countShips()
{
    // Only seats still in the game get a live ship and a zeroed round score; the loop stops at
    // maxPlayers even when playerCount is larger.
    matchState.shipsAlive = 0;
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat) {
        if (!players[seat].inGame)
            continue;
        ++matchState.shipsAlive;
        players[seat].shipAlive = 1;
        players[seat].roundScore = 0;
    }
}

// The turn entry passes the turn on first, so this is the player before the first mover.
void pickPlayerBeforeFirst()
{
    // With no ships, the current ship and player stay as they were.
    if (!ships.moveFirst())
        return;
    const int32_t steps = gameRandom(matchState.playerCount);
    for (int32_t i = 0; i < steps; ++i)
        ships.moveNext();
    matchState.currentShip = ships.current;
    matchState.currentPlayer = matchState.currentShip->owner;
}

void drawShipsIntoPlayfield()
{
    for (ShipNode* ship = ships.head; ship != nullptr; ship = ship->next) {
        // A frame index outside 0 to shipFrameCount - 1 draws nothing; positions are truncated to
        // whole pixels and drawn into the world target that setUpRound set.
        if (ship->frame >= 0 && ship->frame < shipFrameCount)
            drawShape(ship->frames[ship->frame], static_cast<int32_t>(ship->x),
                      static_cast<int32_t>(ship->y));
    }
}

void fadeIn()
{
    for (int32_t step = 0; step < fadeInSteps && matchState.roundState == roundSetUp; ++step) {
        // Music rises from (12 + 0) / 256 = 0 to (12 + 24 * 127) / 256 = 11 in integer steps, and
        // the palette from level 1 to 255; any change of round state, such as a quit, stops the
        // loop early.
        setMusicVolume((fadeInMusicTop + 24 * step) / fullLevel);
        showPaletteLevel(gamePalette, 2 * step + 1);
        setViewTarget(worldWidth / 2, worldHeight / 2);
        stepView();
        frameTick(nullptr);
    }
}

}

void setUpRound()
{
    openSound();
    clearDisplay();
    setDrawTarget(world);
    // The size is multiplied in size_t, so a large world cannot overflow int.
    std::memset(world->pixels, 0, static_cast<size_t>(world->width) * world->height);
    showPaletteLevel(gamePalette, 0);
    // The loading below happens while the banner is up; hideBanner then fades this palette out and
    // frees it.
    uint8_t* bannerPalette = loadPalette6("tizing.pal");
    showBanner(bannerPalette);

    panelStrip = loadShape("spanel.shp");
    infoPanel = loadShape("infopan.shp");
    loadRoundMusic();
    loadEffectSamples();
    createShips();
    generatePlanets();
    placeCoins();
    placeShips();
    shipScan.copyFrom(ships);
    countShips();
    pickPlayerBeforeFirst();
    resetView();
    turnEntry.firstTurnOfRound = 1;
    turnEntry.roundTurns = 0;
    networkLink.keepAlive();

    hideBanner(bannerPalette);
    playMusic(0);
    setMusicVolume(0);
    createVoices();
    drawShipsIntoPlayfield();
    // Run after pickPlayerBeforeFirst, this also points ships.current at the chosen player's ship.
    redrawShipLabels();
    fadeIn();
    // A quit during the fade-in ends the match rather than starting the round.
    if (matchState.roundState == roundSetUp)
        setRoundState(roundResolve);
}
