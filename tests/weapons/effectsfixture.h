// The shot tests' small world, with what the long effects and the defenses need besides:
// Skyburns running a given script, planets whose rock is gone, and calls on drawing sub-steps.
#pragma once

#include "game/weapons/effectslocal.h"
#include "weapons/shotfixture.h"

#include <initializer_list>

class EffectsTest : public ShotTest {
protected:
    void TearDown() override
    {
        for (ShipNode* ship = ships.head; ship; ship = ship->next) {
            freeDefense(ship->defense);
            ship->defense = nullptr;
        }
        ShotTest::TearDown();
    }

    static uint8_t& pixel(int32_t x, int32_t y)
    {
        return world->pixels[static_cast<size_t>(y) * worldWidth + x];
    }

    // A generated planet that still pulls but whose rock is all dug away.
    static Planet& dugOutPlanet(float x, float y, float radius)
    {
        Planet& planet = addPlanet(x, y, radius);
        fillCircle(static_cast<int32_t>(x), static_cast<int32_t>(y), static_cast<int32_t>(radius), 0);
        return planet;
    }

    // A Skyburn of the plain 4 x 4 sprite at the tail of projectiles.
    static Skyburn* addBurn(std::initializer_list<int32_t> codes, float x, float y, float vx = 0,
                            float vy = 0)
    {
        Skyburn* burn = addSkyburn();
        int32_t i = 0;
        for (int32_t code : codes)
            burn->script[i++] = code;
        burn->shape = sprites.projectileSprites[0];
        burn->x = x;
        burn->y = y;
        burn->vx = vx;
        burn->vy = vy;
        return burn;
    }

    // One sub-step of the shot: the counter moves on and the sub-steps go 2, 1, 0 (drawing).
    static void nextSubStep()
    {
        shotState.steps++;
        shotState.subStepsLeft = shotState.subStepsLeft == 0 ? 2 : shotState.subStepsLeft - 1;
    }

    // Runs the Skyburn's script on drawing sub-steps, each in a frame of its own, until its step
    // moves on; how many calls that took, or limit + 1 when it never did.
    static int32_t drawingCallsUntilAdvance(Skyburn* burn, int32_t limit)
    {
        shotState.subStepsLeft = 0;
        const int32_t step = burn->step;
        for (int32_t call = 1; call <= limit; call++) {
            restoreShotDrawing();
            runScript(burn);
            if (burn->step != step)
                return call;
        }
        return limit + 1;
    }
};
