// A small playfield for the long effects and the defenses: an empty world as the draw target,
// planets and ships placed by hand, and a shot in progress.
#pragma once

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/match/records.h"
#include "game/weapons/effectslocal.h"
#include "game/weapons/weapons.h"

#include <gtest/gtest.h>

#include <cstring>
#include <initializer_list>
#include <vector>

class EffectsTest : public ::testing::Test {
public:
    static constexpr uint8_t rock = 100;

protected:
    void SetUp() override
    {
        resetMatchRecords();
        fillTrigTables();
        resetDrawing();
        clearPlanets();
        resetShotState();
        resetDefenseContact();
        world = newShape(worldWidth, worldHeight);
        std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
        setDrawTarget(world);
        roundState = roundResolve;
        currentPlayer = 0;
        burnShape = solidShape(4, 4);
    }

    void TearDown() override
    {
        for (ShipNode* ship = ships.head; ship; ship = ship->next)
            ship->defense = nullptr;
        resetShotState();
        resetDefenseContact();
        walkerSprite = nullptr;
        for (Shape*& frame : smokeFrames)
            frame = nullptr;
        clearTestPlanets();
        resetMatchRecords();
        for (Shape* shape : ownedShapes)
            freeShape(shape);
        freeShape(world);
        world = nullptr;
        resetDrawing();
    }

    // A width x height block of colour with its hot spot in the middle and an outline; freed
    // with the fixture unless handed to a ship.
    Shape* solidShape(int32_t width, int32_t height, uint8_t colour = 200, bool owned = true)
    {
        Shape* shape = newShape(width, height);
        std::memset(shape->pixels, colour, static_cast<size_t>(width) * height);
        centreHotSpot(shape);
        buildOutline(shape);
        if (owned)
            ownedShapes.push_back(shape);
        return shape;
    }

    // The tests' surface pictures belong to the fixture, not to the planets.
    static void clearTestPlanets()
    {
        for (Planet& planet : planets)
            planet.surface40 = planet.surface80 = nullptr;
        clearPlanets();
    }

    static uint8_t& pixel(int32_t x, int32_t y) { return world->pixels[static_cast<size_t>(y) * worldWidth + x]; }

    // A generated planet; painted as a disc of rock unless told otherwise.
    int32_t addPlanet(float x, float y, float radius, bool painted = true)
    {
        const int32_t index = planetCount++;
        generatedCount = planetCount;
        planets[index] = Planet();
        planets[index].x = x;
        planets[index].y = y;
        planets[index].radius = radius;
        planets[index].gravity = 1;
        planets[index].extent = 1;
        if (painted)
            fillCircle(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(radius), rock);
        return index;
    }

    ShipNode* addShip(float x, float y, int32_t owner, int32_t width = 10)
    {
        ShipNode* ship = ships.addTail();
        for (Shape*& frame : ship->frames)
            frame = solidShape(width, width, 200, false);
        ship->x = x;
        ship->y = y;
        ship->owner = owner;
        ship->health = 100;
        return ship;
    }

    Skyburn* addBurn(std::initializer_list<int32_t> codes, float x, float y, float vx = 0, float vy = 0)
    {
        Skyburn* burn = addSkyburn();
        int32_t i = 0;
        for (int32_t code : codes)
            burn->script[i++] = code;
        burn->shape = burnShape;
        burn->x = x;
        burn->y = y;
        burn->vx = vx;
        burn->vy = vy;
        return burn;
    }

    // One sub-step of the shot: the counter moves on and the sub-steps go 2, 1, 0 (drawing).
    static void nextSubStep()
    {
        shotSteps++;
        subStepsLeft = subStepsLeft == 0 ? 2 : subStepsLeft - 1;
    }

    // Runs the Skyburn's script on drawing sub-steps, each in a frame of its own, until its step
    // moves on; how many calls that took, or limit + 1 when it never did.
    static int32_t drawingCallsUntilAdvance(Skyburn* burn, int32_t limit)
    {
        subStepsLeft = 0;
        const int32_t step = burn->step;
        for (int32_t call = 1; call <= limit; call++) {
            restoreShotDrawing();
            runScript(burn);
            if (burn->step != step)
                return call;
        }
        return limit + 1;
    }

    Shape* burnShape = nullptr;
    std::vector<Shape*> ownedShapes;
};
