/*
 * Checks how each defense kind answers a Skyburn: Bounce reflects it, Absorb rewrites its script
 * into skips, Shield halves damage, Evade springs its ship off the ground and Repel pushes
 * Skyburns away. The Defenses fixture equips a seat 1 ship at (400, 400). Before each
 * defenseContact call it advances one sub-step with nextSubStep and puts the Skyburn back at a
 * fixed x, so reach is the same every time; x 100 keeps the Skyburn out of reach. Strength,
 * activity and ring stamps are checked after the calls, and stamps appear only on drawing
 * sub-steps. runDefense and predictionMeetsDefense cover the paths outside a shot.
 */
#include "weapons/effectsfixture.h"

#include <algorithm>

#include <new>

namespace {

// A ship of seat 1 carrying one defense, made as the defense round makes it, and a Skyburn of
// seat 0's shot that comes within its reach.
class Defenses : public EffectsTest {
protected:
    void SetUp() override
    {
        EffectsTest::SetUp();
        ship = addShip(1, 400, 400, 10);
    }

    Defense* equip(ShipNode* carrier, int32_t kind)
    {
        matchState.currentShip = carrier;
        Defense* defense = new Defense();
        initDefense(defense, kind);
        // Freeing the old defense first lets a test equip the same ship again inside a loop;
        // TearDown frees whatever is left.
        freeDefense(carrier->defense);
        carrier->defense = defense;
        return defense;
    }

    // A Skyburn heading right, just left of the ship and inside every defense's reach.
    Skyburn* incoming() { return addBurn({stepFly, stepSmallExplosion, stepTerminate}, 397, 400, 1, 0); }

    // The next sub-step's contact test, with the Skyburn put back where it was when given.
    bool contact(Skyburn* burn = nullptr, float x = 397)
    {
        nextSubStep();
        // With no Skyburn given, every Skyburn stays where it is.
        if (burn) {
            burn->x = x;
            burn->y = 400;
        }
        return defenseContact(ship);
    }

    ShipNode* ship = nullptr;
};

TEST_F(Defenses, NoDefenseReactsToItsOwnersShotOrToWaitingSkyburns)
{
    // The loop covers each kind from defenseBounce to defenseShield by value.
    for (int32_t kind = defenseBounce; kind <= defenseShield; kind++) {
        SCOPED_TRACE(kind);
        projectiles.clear();
        Defense* defense = equip(ship, kind);
        Skyburn* waiting = addBurn({stepWait, stepFly, stepTerminate}, 397, 400, 1, 0);
        // A Skyburn still waiting for the release at releaseSteps is ignored, even inside reach.
        waiting->waitUntil = releaseSteps;
        EXPECT_FALSE(contact());
        EXPECT_EQ(waiting->vx, 1);

        Skyburn* own = incoming();
        // Seat 1 owns the ship, so during this call the Skyburn is its owner's own shot.
        matchState.currentPlayer = 1;
        EXPECT_FALSE(contact());
        matchState.currentPlayer = 0;
        EXPECT_EQ(own->vx, 1);
        EXPECT_EQ(own->script[1], stepSmallExplosion);
        EXPECT_EQ(defense->strength, 100);
        EXPECT_EQ(ship->airborne, 0);
        EXPECT_EQ(stamps.count, 0);
    }
}

// Every sub-step in reach reflects, but the sound and the 20 strength come only after more than
// 7 sub-steps without any Bounce at work: a ring that still fades keeps it quiet.
TEST_F(Defenses, BounceReflectsAtEveryContactButWearsOnlyAfterAQuietSpell)
{
    ShipNode* other = addShip(2, 800, 400, 10);
    Defense* bounce = equip(ship, defenseBounce);
    Defense* otherBounce = equip(other, defenseBounce);
    Skyburn* burn = incoming();

    EXPECT_TRUE(contact(burn));
    EXPECT_LT(burn->vx, 0);
    EXPECT_EQ(bounce->strength, 80);
    EXPECT_EQ(bounce->activity, 24);
    // Turned back toward the ship for a second contact on the next sub-step.
    burn->vx = 1;
    EXPECT_TRUE(contact(burn));
    EXPECT_LT(burn->vx, 0) << "reflected again";
    EXPECT_EQ(bounce->strength, 80);

    // Another ship's Bounce shares the quiet spell.
    nextSubStep();
    // 797 is just left of the other ship at 800. contact() only tests the fixture's ship, so the
    // sub-step is done by hand here. This Bounce does not wear because the first Bounce is still
    // at work.
    burn->x = 797;
    EXPECT_TRUE(defenseContact(other));
    EXPECT_EQ(otherBounce->strength, 100);

    for (int32_t i = 0; i < 20; i++)
        EXPECT_TRUE(contact(burn, 100)) << "the ring fades";
    EXPECT_TRUE(contact(burn));
    EXPECT_EQ(bounce->strength, 80) << "a contact while the ring fades is free";

    // Counts the sub-steps until the ring has faded and contact out of reach turns false.
    int32_t fading = 0;
    while (contact(burn, 100))
        fading++;
    EXPECT_EQ(bounce->activity, 0);
    EXPECT_GT(fading, 100);
    EXPECT_LT(fading, 200);
    // The false call that ended the loop and these seven make eight quiet sub-steps, more than
    // seven, so the next contact wears 20 again.
    for (int32_t i = 0; i < 7; i++)
        contact(burn, 100);
    EXPECT_TRUE(contact(burn));
    EXPECT_EQ(bounce->strength, 60);
}

TEST_F(Defenses, FadingRingsAreStampedOnDrawingSubStepsAndDimOverTime)
{
    Defense* bounce = equip(ship, defenseBounce);
    Skyburn* burn = incoming();
    shotState.subStepsLeft = 1;  // the next sub-step draws
    contact(burn);
    // The ring has the Bounce colour 130 and starts at the activity of 24.
    ASSERT_EQ(stamps.count, 1);
    EXPECT_EQ(stamps.head->colour, 130);
    EXPECT_EQ(stamps.head->radius, 5 + 4);
    EXPECT_EQ(stamps.head->intensity, 24);
    stamps.clear();
    // Sub-steps run 2, 1, 0, so these twelve hold four drawing sub-steps, one stamp each.
    for (int32_t i = 0; i < 12; i++)
        contact(burn, 100);
    EXPECT_EQ(stamps.count, 4) << "one ring per drawn frame";
    EXPECT_EQ(stamps.tail->intensity, 23);
    EXPECT_EQ(bounce->activity, 22);
}

TEST_F(Defenses, AbsorbTurnsEffectsIntoSkipsButKeepsEndsAndReleases)
{
    Defense* absorb = equip(ship, defenseAbsorb);
    Skyburn* burn = addBurn({stepFly, stepLargeExplosion, stepEnd, stepHandOnReflected, stepSkip, stepReleaseAll,
                             stepWalk, stepTerminate},
                            397, 400, 1, 0);
    burn->step = 1;
    burn->script[15] = stepSmallFire;
    burn->script[16] = stepSmallFire;
    EXPECT_TRUE(contact(burn));
    // Effect codes become stepSkip, while stepFly, stepEnd, stepHandOnReflected, stepSkip,
    // stepReleaseAll and stepTerminate stay.
    const int32_t expected[] = {stepFly, stepSkip, stepEnd, stepHandOnReflected, stepSkip, stepReleaseAll, stepSkip,
                                stepTerminate};
    for (int32_t i = 0; i < 8; i++)
        EXPECT_EQ(burn->script[i], expected[i]) << i;
    EXPECT_EQ(burn->script[15], stepSkip);
    EXPECT_EQ(burn->script[16], stepSmallFire) << "no further than slot 15";
    // Each sub-step in reach takes 40: 100 falls to 60, then to 20.
    EXPECT_EQ(absorb->strength, 60);
    EXPECT_EQ(burn->vx, 1) << "the Skyburn flies on";
    EXPECT_TRUE(contact(burn));
    EXPECT_EQ(absorb->strength, 20) << "every sub-step in reach costs";
}

TEST_F(Defenses, AbsorbedCarrierStillReleasesAndAnAbsorbedEndEndsAtOnce)
{
    equip(ship, defenseAbsorb);
    Skyburn* carrier = addBurn({stepFlyAndRecord, stepReleaseAll, stepTerminate}, 397, 400, 1, 0);
    Skyburn* ending = addBurn({stepMediumExplosion, stepTerminate}, 397, 400);
    contact();
    shotState.subStepsLeft = 2;
    // The absorbed explosion now runs as a skip; the call after it reaches stepTerminate and
    // returns 0.
    EXPECT_EQ(runScript(ending), 1);
    EXPECT_EQ(runScript(ending), 0) << "its next code ends it";
    // contact() without a Skyburn left both at x 397, so the carrier's flight code was absorbed
    // too.
    EXPECT_EQ(carrier->script[0], stepSkip);
    // Two calls take the carrier past the skip to stepReleaseAll.
    runScript(carrier);
    runScript(carrier);
    EXPECT_EQ(shotState.steps, releaseSteps) << "the release still comes";
}

TEST_F(Defenses, AbsorbingABurningSkyburnPutsItsFireOut)
{
    equip(ship, defenseAbsorb);
    // Rock in rows 395 to 405, x 390 to 400, gives the napalm something to burn, so it makes
    // sparks.
    for (int32_t row = 395; row <= 405; row++)
        fillSpan(row, 390, 400, planetColour);
    Skyburn* burn = addBurn({stepLargeNapalm, stepTerminate}, 397, 400);
    shotState.subStepsLeft = 0;
    runScript(burn);
    ASSERT_NE(burn->flameSparks, nullptr);
    contact(burn);
    EXPECT_EQ(burn->flameSparks, nullptr);
    EXPECT_EQ(burn->script[0], stepSkip);
}

TEST_F(Defenses, ShieldAtTenHalvingThirtyFallsToMinusFiveAndIsGoneAfterTheShot)
{
    Defense* shield = new (std::nothrow) Defense();
    matchState.currentShip = ship;
    initDefense(shield, defenseShield);
    shield->strength = 10;
    ship->defense = shield;
    applyDamage(ship, 30, 0);
    EXPECT_EQ(ship->pendingDamage, 15);
    EXPECT_EQ(shield->strength, -5);
    settleDefenses();
    EXPECT_EQ(ship->defense, nullptr);
}

TEST_F(Defenses, ShieldShowsItsRingWhileHit)
{
    Defense* shield = equip(ship, defenseShield);
    Skyburn* burn = incoming();
    // The next sub-step draws, so the ring is stamped.
    shotState.subStepsLeft = 1;
    contact(burn);
    EXPECT_EQ(shield->activity, 24);
    ASSERT_EQ(stamps.count, 1);
    EXPECT_EQ(stamps.head->colour, 194);
    EXPECT_EQ(shield->strength, 100) << "only damage wears a shield";
    EXPECT_EQ(burn->vx, 1);
}

TEST_F(Defenses, EvadeSpringsOffTheGroundOnlyAndOnlyInAShot)
{
    struct Case {
        const char* what;
        bool airborne;
        int32_t state;
        bool springs;
    };
    // The planet's top is at y 404, close under the ship at y 400.
    addPlanet(400, 456, 52);
    for (const Case& c : {Case{"standing", false, roundResolve, true}, Case{"already flying", true, roundResolve, false},
                          Case{"not in a shot", false, roundTurn, false}}) {
        SCOPED_TRACE(c.what);
        projectiles.clear();
        ship->airborne = c.airborne;
        ship->vx = ship->vy = 0;
        matchState.roundState = c.state;
        Defense* evade = equip(ship, defenseEvade);
        Skyburn* burn = incoming();
        // runDefense is handed the Skyburn through projectiles.current.
        projectiles.current = burn;
        runDefense(evade);
        EXPECT_EQ(ship->airborne, c.springs || c.airborne);
        // The spring speed is twice the sine table entry at 270, scaled down by 256; sideways the
        // ship barely moves.
        EXPECT_NEAR(ship->vy, c.springs ? 2.0f * sinTable[270] / 256.0f : 0.0f, 1e-6f);
        EXPECT_NEAR(ship->vx, 0, 0.05f);
        EXPECT_EQ(evade->strength, c.springs ? 80 : 100);
    }
}

TEST_F(Defenses, RepelPushesAwayAndWearsOnlyInAShot)
{
    Defense* repel = equip(ship, defenseRepel);
    Skyburn* burn = addBurn({stepFly, stepTerminate}, 380, 400, 1, 0);

    matchState.roundState = roundTurn;
    projectiles.current = burn;
    runDefense(repel);
    // At 20 pixels left of the ship, the push is 20 / (4 * 400) = 0.0125, leaving vx at 0.9875.
    EXPECT_FLOAT_EQ(burn->vx, 1 - 20.0f / (4 * 400.0f));
    EXPECT_EQ(repel->strength, 100);
    EXPECT_EQ(repel->ringSize, 10);
    EXPECT_EQ(stamps.count, 0);

    matchState.roundState = roundResolve;
    shotState.subStepsLeft = 1;  // the next sub-step draws
    EXPECT_TRUE(contact(burn, 380));
    EXPECT_EQ(repel->strength, 80);
    ASSERT_EQ(stamps.count, 1);
    EXPECT_EQ(stamps.head->colour, 66);
    EXPECT_EQ(stamps.head->intensity, 11);
    for (int32_t i = 0; i < 14; i++)
        contact(burn, 380);
    EXPECT_EQ(repel->strength, 80) << "contact every drawn frame keeps it quiet";
    // Fifteen sub-steps out of reach make more than 14 without contact, so one of the next three
    // contacts wears it to 60.
    for (int32_t i = 0; i < 15; i++)
        contact(burn, 100);
    for (int32_t i = 0; i < 3; i++)
        contact(burn, 380);
    EXPECT_EQ(repel->strength, 60) << "after more than 14 sub-steps without contact";
}

TEST_F(Defenses, RepelActsOncePerSubStepHoweverManySkyburnsItPushes)
{
    Defense* repel = equip(ship, defenseRepel);
    Skyburn* first = addBurn({stepFly, stepTerminate}, 380, 400, 1, 0);
    Skyburn* second = addBurn({stepFly, stepTerminate}, 420, 400, -1, 0);
    shotState.subStepsLeft = 1;
    // One contact call pushes both Skyburns, one from each side, yet it wears 20 only once, grows
    // the ring once and stamps once.
    EXPECT_TRUE(contact());
    EXPECT_LT(first->vx, 1);
    EXPECT_GT(second->vx, -1);
    EXPECT_EQ(repel->strength, 80);
    EXPECT_EQ(repel->ringSize, 11);
    EXPECT_EQ(stamps.count, 1);
}

TEST_F(Defenses, RepelRingPulsesBetweenFourAndTwelve)
{
    Defense* repel = equip(ship, defenseRepel);
    Skyburn* burn = incoming();
    int32_t smallest = 100;
    int32_t largest = 0;
    // Over 120 sub-steps in reach, the ring size is sampled after every call.
    for (int32_t i = 0; i < 3 * 40; i++) {
        contact(burn);
        smallest = std::min(smallest, repel->ringSize);
        largest = std::max(largest, repel->ringSize);
    }
    EXPECT_EQ(smallest, 4);
    EXPECT_EQ(largest, 12);
}

// Outside a shot (the prediction, a computer player's trials) only the Skyburn changes.
TEST_F(Defenses, OutsideAShotBounceOnlyMovesTheSkyburn)
{
    Defense* bounce = equip(ship, defenseBounce);
    Skyburn* burn = incoming();
    // roundTurn is outside a shot, where runDefense moves the Skyburn but changes no strength,
    // activity or stamps.
    matchState.roundState = roundTurn;
    projectiles.current = burn;
    runDefense(bounce);
    EXPECT_LT(burn->vx, 0);
    EXPECT_LT(burn->x, 397);
    EXPECT_EQ(bounce->strength, 100);
    EXPECT_EQ(bounce->activity, 0);
    EXPECT_EQ(stamps.count, 0);

    matchState.roundState = roundResolve;
    // Back in a shot, the first contact wears the full 20.
    EXPECT_TRUE(contact(burn));
    EXPECT_EQ(bounce->strength, 80) << "the trial left no Bounce time behind";
}

TEST_F(Defenses, PredictionStopsAtBounceAndAbsorbAndIsPushedByRepel)
{
    struct Case {
        int32_t kind;
        bool stops;
        bool pushed;
    };
    // All cases run outside a shot; activity starts at 5 to show which kinds reset it.
    matchState.roundState = roundTurn;
    for (const Case& c : {Case{defenseBounce, true, false}, Case{defenseRepel, false, true},
                          Case{defenseEvade, false, false}, Case{defenseAbsorb, true, false},
                          Case{defenseShield, false, false}}) {
        SCOPED_TRACE(c.kind);
        projectiles.clear();
        Defense* defense = equip(ship, c.kind);
        defense->activity = 5;
        Skyburn* probe = incoming();
        EXPECT_EQ(predictionMeetsDefense(probe), c.stops);
        // Only Repel changes vx and sets activity to 0; Bounce and Absorb stop the prediction; no
        // kind wears.
        EXPECT_EQ(probe->vx != 1, c.pushed);
        EXPECT_EQ(defense->activity, c.pushed ? 0 : 5);
        EXPECT_EQ(defense->strength, 100);
        matchState.currentPlayer = 1;
        EXPECT_FALSE(predictionMeetsDefense(probe)) << "the shooter's own defense";
        matchState.currentPlayer = 0;
    }
}

} // namespace
