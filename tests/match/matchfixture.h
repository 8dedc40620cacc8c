// A match without a window: the virtual clock, an empty playfield, palettes, and seats and ships
// made by hand.
#pragma once

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/base/pump.h"
#include "game/shell/wholegame.h"
#include "platform/clock.h"
#include "platform/headless.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>

class MatchFixture : public testing::Test {
protected:
    void SetUp() override
    {
        setHeadlessMode(true);  // the virtual clock: waits of the match cost nothing
        resetWholeGame();
        fillTrigTables();
        world = newShape(worldWidth, worldHeight);
        std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
        setDrawTarget(world);
        gamePalette = static_cast<uint8_t*>(std::calloc(768, 1));
        menuPalette = static_cast<uint8_t*>(std::calloc(768, 1));
        matchState.roundState = roundTurn;
        matchState.gameState = gameMatch;
    }

    void TearDown() override
    {
        freeShape(world);
        world = nullptr;
        resetWholeGame();  // the palettes go with the display's
        setHeadlessMode(false);
    }

    // Seats of local humans; a seat not in the game gets no ship.
    void fillSeats(int32_t count, uint32_t outOfGame = 0, uint32_t withoutShip = 0)
    {
        matchState.playerCount = count;
        for (int32_t seat = 0; seat < count; ++seat) {
            PlayerRecord& player = players[seat];
            std::snprintf(player.name, sizeof player.name, "P%d", seat);
            player.type = playerHuman;
            player.inGame = (outOfGame >> seat & 1) ? 0 : 1;
            if (!player.inGame || (withoutShip >> seat & 1))
                continue;
            addShip(seat, 100, 0);
        }
    }

    ShipNode* addShip(int32_t seat, int32_t health, int32_t pending)
    {
        ShipNode* ship = ships.addTail();
        ship->frames[0] = newShape(16, 16);
        std::memset(ship->frames[0]->pixels, 200, 16 * 16);
        centreHotSpot(ship->frames[0]);
        ship->x = 100.0f + 100.0f * static_cast<float>(seat);
        ship->y = 400.0f;
        ship->owner = seat;
        ship->health = health;
        ship->pendingDamage = pending;
        players[seat].ship = ship;
        players[seat].shipAlive = 1;
        ++matchState.shipsAlive;
        return ship;
    }
};

