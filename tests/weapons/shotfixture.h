// A small world for shot tests: a cleared playfield, hand-made planets and ships with solid
// square pictures, and stand-in sprites of known sizes, so that flight, collisions and damage
// can be worked out by hand.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapontable.h"
#include "platform/clock.h"
#include "platform/headless.h"

constexpr uint8_t planetColour = 200;
constexpr uint8_t shipColour = 150;
constexpr uint8_t spriteColour = 40;  // sprites fly in the reserved colours, as the real ones do

// A width x height square of colour with its hot spot at the centre and its outline built.
inline Shape* solidShape(int32_t width, int32_t height, uint8_t colour)
{
    Shape* shape = newShape(width, height);
    std::memset(shape->pixels, colour, static_cast<size_t>(width) * height);
    centreHotSpot(shape);
    buildOutline(shape);
    return shape;
}

// The start-up state of everything a shot touches, and a world of empty space to fly in.
inline void startEmptyShotWorld()
{
    setHeadlessMode(true);
    resetWholeGame();
    fillTrigTables();
    world = newShape(worldWidth, worldHeight);
    std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
    setDrawTarget(world);
}

class ShotTest : public testing::Test {
protected:
    static constexpr int32_t explosionSizes[5] = {16, 32, 48, 64, 96};

    void SetUp() override
    {
        startEmptyShotWorld();
        Shape** explosionSets[5] = {sprites.tinyExplosion, sprites.smallExplosion, sprites.mediumExplosion, sprites.largeExplosion,
                                    sprites.massiveExplosion};
        for (int set = 0; set < 5; set++) {
            for (int32_t frame = 0; frame < explosionFrames; frame++)
                explosionSets[set][frame] = solidShape(explosionSizes[set], explosionSizes[set], spriteColour);
        }
        for (Shape*& sprite : sprites.projectileSprites)
            sprite = solidShape(4, 4, spriteColour);
        for (Shape*& sprite : sprites.discSprites)
            sprite = solidShape(4, 4, spriteColour);
        for (Shape*& sprite : sprites.ballSprites)
            sprite = solidShape(4, 4, spriteColour);
        for (Shape*& sprite : sprites.squareSprites)
            sprite = solidShape(4, 4, spriteColour);
        for (Shape*& sprite : sprites.puffSprites)
            sprite = solidShape(4, 4, spriteColour);
        sprites.healthCoinSprites[0] = solidShape(10, 10, spriteColour);
        for (int32_t i = 1; i < coinFrames; i++) {
            sprites.healthCoinSprites[i] = solidShape(10, 10, spriteColour);
            sprites.goldCoinSprites[i] = solidShape(10, 10, spriteColour);
        }
        sprites.goldCoinSprites[0] = solidShape(10, 10, spriteColour);
        matchState.roundState = roundResolve;
    }

    void TearDown() override
    {
        freeSprites();
        freeShape(world);
        world = nullptr;
        resetWholeGame();
        setHeadlessMode(false);
    }

    // A solid disc in the world that pulls like a generated planet.
    static Planet& addPlanet(float x, float y, float radius)
    {
        Planet& planet = planets[planetCounts.inUse];
        planet = Planet();
        planet.x = x;
        planet.y = y;
        planet.radius = radius;
        planet.gravity = 1;
        planet.extent = 1;
        fillCircle(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(radius),
                   planetColour);
        planetCounts.inUse++;
        planetCounts.generated = planetCounts.inUse;
        return planet;
    }

    // A ship of the given seat with a square picture of side size, standing in the world.
    static ShipNode* addShip(int32_t owner, float x, float y, int32_t size = 16)
    {
        ShipNode* ship = ships.addTail();
        for (Shape*& frame : ship->frames)
            frame = solidShape(size, size, shipColour);
        ship->owner = owner;
        ship->x = x;
        ship->y = y;
        ship->health = 100;
        ship->power = 360;
        players[owner].ship = ship;
        players[owner].shipAlive = 1;
        players[owner].inGame = 1;
        if (owner >= matchState.playerCount)
            matchState.playerCount = owner + 1;
        drawShipInWorld(ship);
        return ship;
    }

    static uint8_t pixelAt(int32_t x, int32_t y)
    {
        return world->pixels[static_cast<size_t>(y) * worldWidth + x];
    }

    // The current player's weapon 1 made of rows, fired with launch type type.
    static void setWeapon(int32_t type, std::initializer_list<std::initializer_list<uint8_t>> rows)
    {
        WeaponEntry* weapon = weaponEntry(matchState.currentPlayer, 1);
        std::memset(weapon->rows, stepTerminate, sizeof weapon->rows);
        int32_t r = 0;
        for (const auto& row : rows) {
            int32_t c = 0;
            for (uint8_t code : row)
                weapon->rows[r][c++] = code;
            r++;
        }
        weapon->launchType = type;
        matchState.selectedWeapon = 1;
    }

    // Runs frames of the shot resolution until it ends or limit frames have passed; returns
    // the frames run.
    static int32_t resolveShot(int32_t limit = 20000)
    {
        int32_t frames = 0;
        while (matchState.roundState == roundResolve && frames < limit) {
            resolveShotFrame();
            frames++;
        }
        return frames;
    }

    // One sub-step of the Skyburns only, as the resolution runs them.
    static void runSkyburns(int32_t subStepsLeftNow = 0)
    {
        shotState.steps++;
        shotState.subStepsLeft = subStepsLeftNow;
        Skyburn* burn = projectiles.head;
        while (burn) {
            projectiles.current = burn;
            const int32_t alive = runScript(burn);
            Skyburn* next = burn->next;
            if (!alive) {
                projectiles.current = burn;
                projectiles.deleteCurrent();
            }
            burn = next;
        }
    }
};
