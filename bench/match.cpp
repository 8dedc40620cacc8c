// One frame of a local human's turn with the control panel up: the list box redrawn, the status
// line stepped, the panel frame with its turn pointer and angle marker, and the frame tick with
// the labels, the strip, the pointer, composition and presentation. The goal is well under a
// millisecond, so the game idles through its 20 ms frame.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/sound/archive.h"
#include "game/weapons/weapontable.h"
#include "platform/headless.h"
#include "platform/paths.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

namespace {

bool setUpTurn()
{
    setHeadlessMode(true);  // the surface in memory and the virtual clock: CPU time only
    setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
    resetPaths();
    std::string missing;
    if (!openArchive(&missing)) {
        std::fprintf(stderr, "bench: no data folder (%s)\n", missing.c_str());
        return false;
    }
    createGameWindow(displayWidth, displayHeight, "bench");
    setDisplayMode(displayWidth, displayHeight, 8, false);
    std::srand(1);
    createStarfield();
    fillTrigTables();
    loadTextFonts();
    loadSprites();
    world = newShape(worldWidth, worldHeight);
    // Terrain in blocks over empty space, so the starfield and the labels have work to do.
    for (int32_t y = 0; y < worldHeight; y++)
        for (int32_t x = 0; x < worldWidth; x++)
            world->pixels[y * worldWidth + x] =
                ((x / 160 + y / 160) % 3 == 0) ? static_cast<uint8_t>(64 + (x ^ y) % 190) : 0;
    setDrawTarget(world);
    setClip(0, 0, worldWidth - 1, worldHeight - 1);
    prepareMatchForRun();
    panelStrip = loadShape("spanel.shp");
    infoPanel = loadShape("infopan.shp");

    matchState.playerCount = 2;
    for (int32_t seat = 0; seat < 2; ++seat) {
        loadWeaponFile(seat);
        std::snprintf(players[seat].name, sizeof players[seat].name, "Player %d", seat + 1);
        players[seat].money = 5000;
        players[seat].inGame = 1;
        players[seat].shipAlive = 1;
        ShipNode* ship = ships.addTail();
        ship->frames[0] = loadShape("saucer01.SHP");
        centreHotSpot(ship->frames[0]);
        ship->x = 300.0f + 300.0f * static_cast<float>(seat);
        ship->y = 300.0f;
        ship->owner = seat;
        ship->health = 100;
        ship->power = 360;
        ship->angle = 45;
        players[seat].ship = ship;
    }
    matchState.currentPlayer = 0;
    matchState.currentShip = players[0].ship;
    redrawShipLabels();
    matchState.roundState = roundTurn;
    matchState.panelState = panelList;
    panelInput.listMode = listWeapons;
    matchState.turnDeadline = 1;
    panelInput.shown = 1;
    setPanelStatus("^2Money: ^8 5000      ^1Health: ^8100      ^3Ship Angle: ^8315");
    panelInput.overlay.cursorShown = 1;
    panelInput.overlay.hotButton = listBoxButton;
    return true;
}

void humanTurnFrame(benchmark::State& state)
{
    static const bool ready = setUpTurn();
    if (!ready) {
        state.SkipWithError("no data folder");
        return;
    }
    for (auto _ : state) {
        // The pointer stays up for the whole run, as at the start of every turn.
        panelInput.turnPointerFrames = 0;
        drawListBox(1);
        stepPanelScroller();
        panelFrame(1, nullptr);
    }
}

}

BENCHMARK(humanTurnFrame)->Unit(benchmark::kMicrosecond);

BENCHMARK_MAIN();
