#include "weapons/shotfixture.h"

#include <cmath>

namespace {

using FlightTest = ShotTest;

// The velocity one gravity step gives a body at rest at distance from a planet's centre.
float pullAt(float distance, float radius)
{
    planets[0] = Planet();
    planets[0].x = 600;
    planets[0].y = 480;
    planets[0].radius = radius;
    planets[0].gravity = 1;
    planets[0].extent = 1;
    planetCounts.inUse = planetCounts.generated = 1;
    float x = 600 + distance;
    float y = 480;
    float vx = 0;
    float vy = 0;
    integrateFlight(&x, &y, &vx, &vy, nullptr, 1);
    EXPECT_EQ(vy, 0);
    return -vx;
}

TEST_F(FlightTest, GravityFallsWithTheCubeOutsideAndDropsToAQuarterInside)
{
    EXPECT_EQ(pullAt(3, 50), 0) << "a body 3 pixels from the centre feels nothing";
    EXPECT_GT(pullAt(3.01f, 50), 0);
    for (float distance : {60.0f, 100.0f, 400.0f})
        EXPECT_NEAR(pullAt(distance, 50), 1.5f * 50 * 50 / std::pow(distance, 3.0f), 1e-6f) << distance;
    const float outside = pullAt(50, 50);
    const float inside = pullAt(49.999f, 50);
    EXPECT_NEAR(inside / outside, 0.25f, 1e-3f);
}

TEST_F(FlightTest, WallsReflectAndKeepBodiesInsideThePlayfield)
{
    float x = 1278;
    float y = 5;
    float vx = 3;
    float vy = -10;
    EXPECT_TRUE(integrateFlight(&x, &y, &vx, &vy, nullptr, 1));
    EXPECT_EQ(x, 1279);
    EXPECT_EQ(vx, -3);
    EXPECT_EQ(y, 0);
    EXPECT_EQ(vy, 10);
    x = 600;
    vx = 1;
    EXPECT_FALSE(integrateFlight(&x, &y, &vx, &vy, nullptr, 1));
}

TEST_F(FlightTest, ASkyburnStopsOnlyOnSolidPixels)
{
    addPlanet(600, 480, 50);
    Skyburn* burn = addSkyburn();
    burn->shape = plainSkyburnShape();
    burn->script[0] = stepFly;
    // Inside the planet's circle, where the planet has been dug away.
    fillCircle(640, 480, 8, 0);
    burn->x = 640;
    burn->y = 480;
    EXPECT_EQ(runScript(burn), 1);
    EXPECT_EQ(burn->step, 0) << "a dug-out planet lets it fly on";
    burn->x = 560;
    burn->vx = 0;
    burn->vy = 0;
    EXPECT_EQ(runScript(burn), 1);
    EXPECT_EQ(burn->step, 1) << "on solid ground it has landed";
    EXPECT_EQ(burn->stepTicks, 0);
}

TEST_F(FlightTest, ThrownShipsLandBelowHalfAPixelAndReboundAbove)
{
    addPlanet(600, 480, 50);
    ShipNode* ship = addShip(0, 600, 422.9f);
    liftShip(ship);
    ship->vy = 0.3f;
    runShipFlight(ship);
    EXPECT_EQ(ship->airborne, 0);
    EXPECT_EQ(ship->y, 422.9f) << "it sticks where it was one sub-step earlier";
    EXPECT_EQ(ship->vy, 0);
    EXPECT_EQ(pixelAt(600, 422), shipColour) << "and is part of the terrain again";

    liftShip(ship);
    ship->vy = 1;
    runShipFlight(ship);
    EXPECT_EQ(ship->airborne, 1);
    EXPECT_LT(ship->vy, 0) << "it bounces off";
    EXPECT_LT(std::fabs(ship->vy), 1);
}

// Kicked off a planet far from any other, a ship that gave back its whole speed at the edges
// crossed the field for a minute; it loses speed there as it does on rock.
TEST_F(FlightTest, AThrownShipLosesSpeedAtTheFieldsEdgeAsOnRock)
{
    ShipNode* ship = addShip(0, 1275, 480);
    liftShip(ship);
    ship->vx = 3;
    runShipFlight(ship);
    EXPECT_EQ(ship->airborne, 1);
    EXPECT_LT(ship->vx, 0) << "the edge throws it back";
    EXPECT_LT(std::fabs(ship->vx), 2);
}

// Blown off far from any planet, a ship drifted from edge to edge and held the shot for a minute:
// once it has flown too long the nearest planet draws it down.
TEST_F(FlightTest, AShipDriftingFarFromEveryPlanetIsDrawnDownToOne)
{
    addPlanet(100, 100, 30);
    ShipNode* ship = addShip(0, 1200, 900);
    liftShip(ship);
    ship->vy = 0.4f;
    int32_t subSteps = 0;
    while (ship->airborne && subSteps < shotSubStepLimit) {
        runShipFlight(ship);
        ++subSteps;
    }
    EXPECT_EQ(ship->airborne, 0);
    EXPECT_LT(subSteps, shotSubStepLimit / 2);
    EXPECT_LT(std::hypot(ship->x - 100, ship->y - 100), 60) << "it came down on that planet";
}

// A Skyburn with nothing to land on (here an empty field) bursts in open space in the end
// rather than keep the shot going until the resolution's own bound cuts it off.
TEST_F(FlightTest, ASkyburnThatNeverLandsBurstsWhereItIs)
{
    Skyburn* burn = addSkyburn();
    burn->shape = plainSkyburnShape();
    burn->script[0] = stepFly;
    burn->script[1] = stepSmallExplosion;
    burn->x = 600;
    burn->y = 480;
    burn->vx = 2.5f;
    burn->vy = 1.5f;
    int32_t subSteps = 0;
    while (burn->step == 0 && subSteps < shotSubStepLimit) {
        EXPECT_EQ(runScript(burn), 1);
        ++subSteps;
    }
    EXPECT_EQ(burn->step, 1) << "it moved on to its explosion";
    EXPECT_LT(subSteps, shotSubStepLimit / 4);
    EXPECT_GT(subSteps, trialStepLimit) << "not before any flight a computer would aim has landed";
}

TEST_F(FlightTest, PlanetsDugOutAtTheCentreStopPullingAndAllRegrowTogether)
{
    Planet& first = addPlanet(300, 300, 60);
    Planet& second = addPlanet(900, 600, 60);
    // Standing on it by the circles, a hair above its pixels.
    ShipNode* ship = addShip(0, 300, 300 - 60 - 7.5f);
    ships.current = ship;
    fillCircle(300, 300, 20, 0);
    resolveShotFrame();
    EXPECT_EQ(first.gravity, 0);
    EXPECT_EQ(second.gravity, 1);
    EXPECT_EQ(ship->airborne, 1) << "its ships are let go";

    fillCircle(900, 600, 20, 0);
    resolveShotFrame();
    EXPECT_EQ(first.gravity, 1);
    EXPECT_EQ(second.gravity, 1);
}

TEST_F(FlightTest, PredictionLeavesTheProjectilesAsTheyWereAndIsBounded)
{
    Skyburn* first = addSkyburn();
    Skyburn* second = addSkyburn();
    projectiles.current = second;
    EXPECT_EQ(predictFlightSteps(640, 480, 1.5f, 0.7f), predictionStepLimit)
        << "with nothing to hit, the walls reflect for ever";
    EXPECT_EQ(projectiles.head, first);
    EXPECT_EQ(first->next, second);
    EXPECT_EQ(projectiles.tail, second);
    EXPECT_EQ(projectiles.current, second);
    EXPECT_EQ(projectiles.count, 2);

    addPlanet(800, 480, 50);
    const int32_t steps = predictFlightSteps(640, 480, 2, 0);
    EXPECT_GT(steps, 50);
    EXPECT_LT(steps, 100);
}

} // namespace
