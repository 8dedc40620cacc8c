#include "weapons/shotfixture.h"

#include <algorithm>
#include <cstring>
#include <set>
#include <vector>

namespace {

uint8_t& worldPixel(int32_t x, int32_t y)
{
    return world->pixels[static_cast<size_t>(y) * worldWidth + x];
}

// Three trials run between two frames.
constexpr int32_t trialsPerFrame = 3;

// The four computer levels: trial shots per turn, the odds of a defense (a draw of defenseOdds
// giving defenseHit; 0: always) and the most weapon draws.
struct Level {
    int32_t type;
    int32_t trials;
    int32_t defenseOdds, defenseHit;
    int32_t weaponDraws;
};
const Level levels[] = {
    {playerDumb, 16, 5, 2, 4},
    {playerAverage, 64, 2, 1, 3},
    {playerSmart, 150, 0, 0, 2},
    {playerKiller, 210, 0, 0, 1},
};

// The game's generator, drawn by hand to predict what a computer turn draws.
struct Draws {
    uint32_t state;
    int32_t operator()(int32_t bound)
    {
        if (bound <= 0)
            return 0;
        state = state * 201u + 11u;
        return static_cast<int32_t>(state % static_cast<uint32_t>(bound));
    }
};

// The shot tests' small world, seen from a turn: the computer players think before anything
// flies.
class ComputerTest : public ShotTest {
protected:
    void SetUp() override
    {
        ShotTest::SetUp();
        matchState.roundState = roundTurn;
    }

    static ShipNode* addPlayer(int32_t owner, int32_t type, float x, float y)
    {
        ShipNode* ship = addShip(owner, x, y);
        players[owner].type = type;
        players[owner].money = 5000;
        return ship;
    }

    static void makeCurrent(ShipNode* ship)
    {
        matchState.currentShip = ship;
        matchState.currentPlayer = ship->owner;
    }

    static Defense* giveDefense(ShipNode* ship, int32_t kind, int32_t radius)
    {
        ShipNode* was = matchState.currentShip;
        matchState.currentShip = ship;
        Defense* defense = new Defense();
        initDefense(defense, kind);
        defense->radius = radius;
        ship->defense = defense;
        matchState.currentShip = was;
        return defense;
    }

    static void ringedComputer(int32_t outer, int32_t inner);

    // Three planets with a ship on each and a fourth in open space: the computer on the left,
    // the others carrying a Bounce, a Repel and an Absorb.
    static ShipNode* roundPlayfield(int32_t type)
    {
        addPlanet(300, 640, 120);
        addPlanet(920, 560, 150);
        addPlanet(640, 220, 70);
        ShipNode* computer = addPlayer(0, type, 300, 511);
        giveDefense(addPlayer(1, playerHuman, 920, 401), defenseBounce, 40);
        giveDefense(addPlayer(2, playerHuman, 640, 141), defenseRepel, 120);
        giveDefense(addPlayer(3, playerHuman, 1150, 850), defenseAbsorb, 30);
        makeCurrent(computer);
        return computer;
    }
};

// Everything of the match that a computer's thinking must leave as it was: the world, every
// ship but the aim of the one that thinks, the defenses, the money, the projectiles with their
// order and cursor, the other lists of the shot and the shot state.
uint64_t matchHash()
{
    uint64_t hash = 1469598103934665603ull;
    auto add = [&hash](const void* bytes, size_t size) {
        for (size_t i = 0; i < size; i++)
            hash = (hash ^ static_cast<const uint8_t*>(bytes)[i]) * 1099511628211ull;
    };
    add(world->pixels, static_cast<size_t>(worldWidth) * worldHeight);
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        const float place[] = {ship->x, ship->y, ship->vx, ship->vy};
        const int32_t state[] = {ship->health, ship->pendingDamage, ship->airborne, ship->frame};
        add(place, sizeof place);
        add(state, sizeof state);
        if (const Defense* defense = ship->defense) {
            const int32_t fields[] = {defense->strength, defense->defenseKind, defense->radius,
                                      defense->activity, defense->toggle, defense->ringStep,
                                      defense->ringSize};
            add(fields, sizeof fields);
        }
    }
    for (int32_t i = 0; i < matchState.playerCount; i++)
        add(&players[i].money, sizeof players[i].money);
    int32_t index = 0;
    for (const Skyburn* burn = projectiles.head; burn; burn = burn->next, index++) {
        const float motion[] = {burn->x, burn->y, burn->vx, burn->vy, burn->param};
        add(motion, sizeof motion);
        add(burn->script, sizeof burn->script);
        add(&burn->step, sizeof burn->step);
        add(&burn->waitUntil, sizeof burn->waitUntil);
        if (burn == projectiles.current)
            add(&index, sizeof index);
    }
    add(&projectiles.count, sizeof projectiles.count);
    const int32_t states[] = {matchState.roundState, matchState.panelState, shotState.steps, shotState.subStepsLeft, shotState.actionMinX,
                              shotState.actionMaxX, shotState.actionMinY, shotState.actionMaxY, shotState.anythingAlive, sparks.count,
                              debris.count, animations.count, stamps.count};
    add(states, sizeof states);
    add(&releaseRecord, sizeof releaseRecord);
    return hash;
}

// A circle that lands Skyburns on its solid pixels but pulls nothing, so that flights through it
// stay straight.
void addStillPlanet(float x, float y, float radius)
{
    Planet& planet = planets[planetCounts.inUse++];
    planet = Planet();
    planet.x = x;
    planet.y = y;
    planet.radius = radius;
    planet.extent = 1;
}

// A trial counts when it flies more than 10 steps and lands before 1800. In empty space a shot
// at power 256 moves exactly one pixel a step and one at power 80 five sixteenths, so a wall of
// rock at column wall, inside a planet's circle, is met after a number of steps the test can
// count itself.
TEST_F(ComputerTest, TrialCountsOnlyWhenItFliesLongerThanTenStepsAndLandsWithin1800)
{
    ShipNode* ship = addPlayer(0, playerSmart, 200, 480);
    makeCurrent(ship);
    addStillPlanet(1000, 480, 800);
    const Shape* probe = carrierShape();
    ASSERT_NE(probe, nullptr);
    struct Sweep {
        int32_t power;
        int32_t firstWall, lastWall;
    };
    for (const Sweep& sweep : {Sweep{256, 224, 240}, Sweep{80, 770, 790}}) {
        bool sawValid = false, sawInvalid = false;
        for (int32_t wall = sweep.firstWall; wall <= sweep.lastWall; wall++) {
            SCOPED_TRACE(testing::Message() << "power " << sweep.power << ", wall at " << wall);
            std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
            drawShipInWorld(ship);
            for (int32_t y = 0; y < worldHeight; y++)
                for (int32_t x = wall; x < wall + 4; x++)
                    worldPixel(x, y) = planetColour;
            const float speed = static_cast<float>(sweep.power) / 256.0f;
            float x = 220;
            int32_t steps = 0;
            do {
                x = x + speed;
                steps++;
            } while (!touchesTerrain(probe, static_cast<int32_t>(x), 480) && steps < 5000);
            const TrialShot shot = simulateShot(0, sweep.power);
            const bool expected = steps > 10 && steps < 1800;
            EXPECT_EQ(shot.valid, expected) << steps << " steps";
            if (steps <= 1800) {
                EXPECT_FLOAT_EQ(shot.x, x);
                EXPECT_FLOAT_EQ(shot.y, 480);
            }
            (expected ? sawValid : sawInvalid) = true;
        }
        EXPECT_TRUE(sawValid && sawInvalid) << "the sweep must straddle the limit";
    }
}

TEST_F(ComputerTest, TrialThatNeverLandsGivesUpAfter1800Steps)
{
    makeCurrent(addPlayer(0, playerSmart, 200, 480));
    const TrialShot shot = simulateShot(0, 80);
    EXPECT_FALSE(shot.valid);
    EXPECT_FLOAT_EQ(shot.x, 220 + 1800 * 0.3125f);
}

// Dirt that blasts sprayed into open space, outside every planet's circle, does not stop a
// real shot, so it stops neither a trial nor the flight that times a carrier's release: both
// come down on the planet behind it, as the shot does.
TEST_F(ComputerTest, TrialsAndPredictionsFlyThroughDirtInOpenSpaceAsShotsDo)
{
    ShipNode* ship = addPlayer(0, playerSmart, 200, 480);
    makeCurrent(ship);
    addStillPlanet(900, 480, 100);
    fillCircle(900, 480, 100, planetColour);
    for (int32_t y = 0; y < worldHeight; y += 2)
        worldPixel(400, y) = planetColour;  // a streak of dirt across the whole field
    const TrialShot shot = simulateShot(0, 256);
    EXPECT_TRUE(shot.valid);
    EXPECT_NEAR(shot.x, 800, 4) << "on the planet, not on the dirt at 400";
    float x = 0, y = 0, vx = 0, vy = 0;
    launchState(ship, 0, 256, &x, &y, &vx, &vy);
    EXPECT_NEAR(static_cast<float>(predictFlightSteps(x, y, vx, vy)), 800 - 220, 4);

    Skyburn* burn = projectiles.addTail();
    burn->shape = carrierShape();
    burn->x = 400;
    burn->y = 480;
    EXPECT_FALSE(landed(burn)) << "dirt in open space";
    burn->x = 801;
    EXPECT_TRUE(landed(burn)) << "rock within the planet's circle";
}

// Only the Killer sees the other ships' defenses, and of them only Bounce, Repel and Absorb.
// A trial fired straight at a ship with a defense of wide reach: an Absorb swallows the Killer's
// trial, which then lands nowhere; a Bounce throws it back to come down by the shooter; a Repel
// turns it round before it gets near; every other level flies on into the ship. The defenses
// are left idle and unworn.
TEST_F(ComputerTest, OnlyTheKillerSeesBounceRepelAndAbsorb)
{
    struct Case {
        int32_t kind;
        int32_t radius;
        int32_t power;  // slow enough for the Repel to turn the shot round
        enum { hitsShip, swallowed, comesBack, turnsAway } killerTrial;
    };
    const Case cases[] = {
        {defenseAbsorb, 60, 256, Case::swallowed},
        {defenseBounce, 60, 256, Case::comesBack},
        {defenseRepel, 120, 80, Case::turnsAway},
        {defenseEvade, 60, 256, Case::hitsShip},
        {defenseShield, 60, 256, Case::hitsShip},
    };
    ShipNode* computer = addPlayer(0, playerKiller, 200, 480);
    ShipNode* target = addPlayer(1, playerHuman, 600, 480);
    makeCurrent(computer);
    for (const Case& c : cases) {
        freeDefense(target->defense);
        Defense* defense = giveDefense(target, c.kind, c.radius);
        for (const int32_t type : {playerDumb, playerAverage, playerSmart, playerKiller}) {
            SCOPED_TRACE(testing::Message() << "defense " << c.kind << ", type " << type);
            players[0].type = type;
            const TrialShot shot = simulateShot(0, c.power);
            const float distance = target->x - shot.x;
            switch (type == playerKiller ? c.killerTrial : Case::hitsShip) {
            case Case::hitsShip:
                EXPECT_TRUE(shot.valid);
                EXPECT_LT(distance, 20);
                break;
            case Case::swallowed:
                EXPECT_FALSE(shot.valid) << "no landing to aim by";
                EXPECT_FALSE(shot.blocked) << "nor a wall at the muzzle";
                break;
            case Case::comesBack:
                EXPECT_TRUE(shot.valid);
                EXPECT_LT(shot.x - computer->x, 20);
                break;
            case Case::turnsAway:
                EXPECT_GT(distance, static_cast<float>(c.radius));
                break;
            }
            EXPECT_EQ(defense->activity, 0);
            EXPECT_EQ(defense->strength, 100);
            EXPECT_EQ(target->airborne, 0);
        }
    }
}

// The thinking leaves no trace: the world, the ships, their defenses and the projectiles
// (with their order and cursor) are as they were; only the aim and the generator move on, and
// they move on the same way from the same seed.
TEST_F(ComputerTest, AimingLeavesTheMatchAsItWasAndRepeatsFromTheSameSeed)
{
    ShipNode* computer = roundPlayfield(playerKiller);
    for (int32_t i = 0; i < 3; i++) {
        Skyburn* burn = projectiles.addTail();
        burn->x = 100.0f * static_cast<float>(i + 1);
        burn->y = 50;
        burn->vx = 0.5f;
        burn->script[0] = stepWait;
        burn->waitUntil = 999996;
    }
    projectiles.current = projectiles.head->next;
    const uint64_t before = matchHash();
    struct Aim {
        int32_t angle, power;
        uint32_t state;
    };
    std::vector<Aim> aims;
    for (int run = 0; run < 2; run++) {
        matchState.randomState = 4242;
        aimComputer(70);
        EXPECT_EQ(matchHash(), before);
        EXPECT_EQ(projectiles.current, projectiles.head->next);
        aims.push_back({computer->angle, computer->power, matchState.randomState});
    }
    EXPECT_EQ(aims[0].angle, aims[1].angle);
    EXPECT_EQ(aims[0].power, aims[1].power);
    EXPECT_EQ(aims[0].state, aims[1].state);
    EXPECT_GT(computer->power, 0);
}

// The search finds a real shot: the aim it keeps flies, as a trial, to near another ship.
TEST_F(ComputerTest, KillerAimLandsNearAnotherShip)
{
    ShipNode* computer = roundPlayfield(playerKiller);
    int32_t near = 0;
    for (uint32_t seed = 90; seed < 110; seed++) {
        matchState.randomState = seed;
        aimComputer(70);
        EXPECT_LE(computer->power, maxShipPower) << "no dial goes further; seed " << seed;
        const TrialShot shot = simulateShot(computer->angle, computer->power);
        ASSERT_TRUE(shot.valid) << seed;
        float nearest = 1e9f;
        for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
            if (ship == computer)
                continue;
            const float dx = shot.x - ship->x, dy = shot.y - ship->y;
            nearest = std::min(nearest, dx * dx + dy * dy);
        }
        near += nearest < 60.0f * 60.0f;
    }
    EXPECT_GE(near, 10) << "most of its aims land within 60 pixels of a ship";
}

// Refining moves a power by up to an eighth either way, so 0 stays 0 without a draw; a
// direction moves by 6 degrees either way wherever it points, wrapped round past 0.
TEST(ComputerAim, RefinementSpreads)
{
    struct Case {
        bool direction;
        int32_t best;
        std::set<int32_t> expected;
    };
    auto range = [](int32_t from, int32_t to) {
        std::set<int32_t> values;
        for (int32_t value = from; value <= to; value++)
            values.insert(value);
        return values;
    };
    std::set<int32_t> aroundZero = range(0, 6);
    for (int32_t value : range(354, 359))
        aroundZero.insert(value);
    const Case cases[] = {
        {false, 0, {0}},
        {false, 7, {7}},
        {false, 8, {7, 8}},
        {false, 80, range(70, 89)},
        {false, 359, range(315, 359)},
        {false, 330, range(289, 359)},
        {true, 0, aroundZero},
        {true, 180, range(174, 186)},
        {true, 357, {351, 352, 353, 354, 355, 356, 357, 358, 359, 0, 1, 2, 3}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << (c.direction ? "direction " : "power ") << c.best);
        std::set<int32_t> seen;
        for (uint32_t seed = 1; seed <= 2000; seed++) {
            matchState.randomState = seed;
            seen.insert(c.direction ? varyDirection(c.best) : varyAim(c.best));
            if (!c.direction && c.best / 4 == 0) {
                EXPECT_EQ(matchState.randomState, seed) << "a spread of 0 draws nothing";
            }
        }
        EXPECT_EQ(seen, c.expected);
    }
    matchState.randomState = 0;
}

// A turn where no trial can count: every level draws exactly what its row of the level table
// says, in order, and fires at power 0 in a random direction after at least a second and the
// frame that takes the fire command. In empty space, where no trial lands, that is its smoke
// weapon (weapon 0 when the table has none); buried in rock, where every trial stops at the
// muzzle, it is the plain shot that blasts a way out. The turn leaves the ship's worn defense
// as it is; the defense round replaces it whatever the level, and the computer pays nothing for it.
TEST_F(ComputerTest, TurnWithoutAnyUsableTrialFollowsTheLevelTable)
{
    int32_t turnsWithDefense = 0, turnsWithout = 0, dumbTurnsUsingAllDraws = 0;
    for (const bool buried : {true, false})
    for (const Level& level : levels) {
        for (uint32_t seed = 1; seed <= 24; seed++) {
            SCOPED_TRACE(testing::Message() << "type " << level.type << ", seed " << seed
                                            << (buried ? ", buried" : ", in empty space"));
            resetMatchRecords();
            fillTrigTables();
            matchState.roundState = roundTurn;
            matchState.panelState = panelIdle;
            resetClock();
            planetCounts.inUse = 0;
            addStillPlanet(640, 1480, 1300);  // rock everywhere, and all of it a planet's
            std::memset(world->pixels, planetColour, static_cast<size_t>(worldWidth) * worldHeight);
            ShipNode* ship = addPlayer(0, level.type, 640, 480);
            addPlayer(1, playerHuman, 200, 200);
            if (!buried)  // not even the ships: no trial ever lands
                std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
            players[0].smokeWeapon = seed % 2 ? 7 : 0;
            giveDefense(ship, defenseShield, 10)->strength = 37;
            makeCurrent(ship);

            Draws draw{seed};
            for (int32_t i = 0; i < level.trials + 1; i++) {
                draw(280);
                draw(360);
            }
            const int32_t angle = draw(360);
            int32_t weaponDraws = 0;
            while (weaponDraws < level.weaponDraws) {
                weaponDraws++;
                if (draw(50) < 20)
                    break;
            }
            if (level.type == playerDumb && weaponDraws == 4)
                dumbTurnsUsingAllDraws++;

            matchState.randomState = seed;
            computerTurn();

            EXPECT_EQ(matchState.randomState, draw.state);
            ASSERT_NE(ship->defense, nullptr);
            EXPECT_EQ(ship->defense->strength, 37);
            EXPECT_EQ(ship->angle, buried ? 270 : angle) << "a buried ship digs up from its planet";
            if (buried)
                EXPECT_GT(ship->power, 0) << "a shot out of the pit flies";
            else
                EXPECT_EQ(ship->power, 0);
            EXPECT_EQ(matchState.selectedWeapon, buried ? 0 : players[0].smokeWeapon);
            EXPECT_EQ(players[0].money, 5000);
            EXPECT_EQ(elapsedMs(),
                      static_cast<uint32_t>(std::max(1000, 20 * (level.trials / trialsPerFrame)) + 20));

            Draws defenseDraw{seed};
            const bool takesDefense =
                level.defenseOdds == 0 || defenseDraw(level.defenseOdds) == level.defenseHit;
            const int32_t kind = takesDefense ? defenseDraw(5) : -1;
            matchState.randomState = seed;
            computerDefense();
            EXPECT_EQ(matchState.randomState, defenseDraw.state);
            ASSERT_EQ(ship->defense != nullptr, takesDefense);
            if (takesDefense) {
                EXPECT_EQ(ship->defense->defenseKind, kind);
                EXPECT_EQ(ship->defense->strength, 100);
                EXPECT_EQ(ship->defense->ship, ship);
            }
            (takesDefense ? turnsWithDefense : turnsWithout)++;
            EXPECT_EQ(players[0].money, 5000 - (takesDefense ? defensePrice(kind) : 0))
                << "it pays for its defense";
        }
    }
    EXPECT_GT(turnsWithDefense, 0);
    EXPECT_GT(turnsWithout, 0);
    EXPECT_GT(dumbTurnsUsingAllDraws, 0);

    // The Killer always takes one, but none that it cannot pay for.
    players[0].type = playerKiller;
    for (const int32_t money : {0, 39}) {
        players[0].money = money;
        matchState.randomState = 3;
        computerDefense();
        EXPECT_EQ(matchState.currentShip->defense, nullptr) << money;
        EXPECT_EQ(players[0].money, money);
    }
}

// With a usable aim the weapon is the level's draws: up to 5 - level draws from the 50 slots,
// stopping at the first below 20, so a Dumb computer keeps to the cheap slots and a Killer
// takes whatever comes. The draws follow the aim, from the same generator.
TEST_F(ComputerTest, WeaponComesFromTheLevelsDrawsAfterTheAim)
{
    ShipNode* computer = roundPlayfield(playerDumb);
    int32_t lowSlots[5] = {}, highSlots[5] = {};
    for (const Level& level : levels) {
        players[0].type = level.type;
        for (uint32_t seed = 1; seed <= 30; seed++) {
            SCOPED_TRACE(testing::Message() << "type " << level.type << ", seed " << seed);
            matchState.randomState = seed;
            aimComputer(level.trials);
            if (computer->power == 0)  // a Dumb computer's eight trials can all miss
                continue;
            Draws draw{matchState.randomState};
            int32_t expected = -1;
            for (int32_t i = 0; i < level.weaponDraws; i++) {
                expected = draw(50);
                if (expected < 20)
                    break;
            }
            matchState.randomState = seed;
            resetClock();
            computerTurn();
            EXPECT_EQ(matchState.selectedWeapon, expected);
            EXPECT_EQ(matchState.randomState, draw.state);
            (matchState.selectedWeapon < 20 ? lowSlots : highSlots)[level.type]++;
        }
    }
    EXPECT_GT(lowSlots[playerDumb], lowSlots[playerKiller]);
    EXPECT_GT(highSlots[playerKiller], 0);
}

// A ship beside the computer on its own planet: the computer aims clear of its own ship when
// any trial can, and still fights its neighbour when nothing else is in reach.
TEST_F(ComputerTest, AimsClearOfItsOwnBlastUnlessOnlyItsNeighbourIsInReach)
{
    addPlanet(300, 640, 120);
    ShipNode* computer = addPlayer(0, playerKiller, 300, 511);
    addPlayer(1, playerHuman, 326, 514);
    makeCurrent(computer);
    auto aimsBeside = [computer](int32_t* aims) {
        int32_t beside = 0;
        for (uint32_t seed = 1; seed <= 12; seed++) {
            matchState.randomState = seed;
            aimComputer(70);
            if (computer->power == 0)
                continue;
            ++*aims;
            const TrialShot shot = simulateShot(computer->angle, computer->power);
            const float dx = shot.x - computer->x, dy = shot.y - computer->y;
            beside += dx * dx + dy * dy < 64.0f * 64.0f;
        }
        return beside;
    };
    int32_t aims = 0;
    aimsBeside(&aims);
    EXPECT_GE(aims, 9) << "it fires at its neighbour rather than smoke";

    addPlanet(920, 560, 150);
    addPlayer(2, playerHuman, 920, 401);
    aims = 0;
    EXPECT_EQ(aimsBeside(&aims), 0);
    EXPECT_GE(aims, 9);
}

// The computer in the middle of the field, inside a ring of rock that pulls nothing.
void ComputerTest::ringedComputer(int32_t outer, int32_t inner)
{
    addStillPlanet(640, 480, static_cast<float>(outer + 10));
    fillCircle(640, 480, outer, planetColour);
    fillCircle(640, 480, inner, 0);
    makeCurrent(addPlayer(0, playerKiller, 640, 480));
}

// Caged in a ring of rock with the other ship far outside: every trial comes down beside the
// computer, and its weapon would only hurt itself, so it fires the plain shot, whose small
// explosion chips at the cage. A neighbour in the cage is worth the drawn weapon.
TEST_F(ComputerTest, HemmedInWithNobodyNearItFiresThePlainShot)
{
    ringedComputer(50, 40);
    addPlayer(1, playerHuman, 1200, 100);
    for (const Level& level : levels) {
        matchState.randomState = 7;
        const ComputerAim aim = planComputerAim(level.type, gameRandom);
        EXPECT_GT(aim.power, 0) << level.type;
        EXPECT_TRUE(aim.hemmedIn) << level.type;
        EXPECT_FALSE(aim.boxedIn) << level.type;
        EXPECT_EQ(planComputerWeapon(level.type, gameRandom, aim), 0) << level.type;
    }

    addPlayer(2, playerHuman, 640, 436);  // inside the cage, by its wall
    for (const Level& level : levels) {
        matchState.randomState = 7;
        EXPECT_FALSE(planComputerAim(level.type, gameRandom).hemmedIn) << level.type;
    }
}

// In a cave far wider than its own blast, with the other ship far outside: every trial breaks
// on the walls around it, clear of its own ship but nowhere near another. Firing into the walls
// again and again held a round of two such computers for ever; every level but the Dumb tunnels
// toward the other ship with its straight digger instead. A ship the trials can reach is aimed
// at as before.
TEST_F(ComputerTest, WalledIntoACaveTunnelsTowardTheNearestShip)
{
    ringedComputer(150, 110);
    addPlayer(1, playerHuman, 1200, 480);
    addPlayer(2, playerHuman, 100, 100);
    const uint8_t digger[] = {stepFly, stepStraightBurrow, stepMediumExplosion, stepTerminate};
    WeaponEntry* entry = weaponEntry(0, 12);
    std::memset(entry->rows, stepTerminate, sizeof entry->rows);
    std::memcpy(entry->rows[0], digger, sizeof digger);
    entry->price = 20;
    for (const Level& level : levels) {
        matchState.randomState = 3;
        const ComputerAim aim = planComputerAim(level.type, gameRandom);
        EXPECT_TRUE(aim.walledIn) << level.type;
        EXPECT_FALSE(aim.hemmedIn || aim.boxedIn) << level.type;
        EXPECT_EQ(aim.angle, 0) << "toward the nearest ship, on the right";
        EXPECT_GT(aim.power, 0);
        if (level.type != playerDumb) {
            EXPECT_EQ(planComputerWeapon(level.type, gameRandom, aim), 12) << level.type;
        }
    }

    addPlayer(3, playerHuman, 640, 400);  // in the cave with it
    for (const Level& level : levels) {
        matchState.randomState = 3;
        EXPECT_FALSE(planComputerAim(level.type, gameRandom).walledIn) << level.type;
    }
}

// Sunk into its planet, its pit filled in by dirt, with no ship in reach: every trial meets rock
// at the muzzle, and the computer digs itself out straight up from its planet. Every level but
// the Dumb tunnels out with the first straight digger of its list that it can pay for, which
// bursts clear of the ship; the Dumb, and any computer without such a digger or the money for
// it (from the half of its money it spends), blasts out with the plain shot.
TEST_F(ComputerTest, ABuriedComputerDigsStraightUpFromItsPlanet)
{
    addPlanet(640, 600, 100);
    addPlanet(100, 100, 40);
    ShipNode* computer = addPlayer(0, playerKiller, 640, 530);
    addPlayer(1, playerHuman, 100, 55);
    makeCurrent(computer);
    players[0].smokeWeapon = 4;
    const uint8_t kicker[] = {stepFly, stepKickShips, stepMediumExplosion, stepTerminate};
    const uint8_t digger[] = {stepFly, stepStraightBurrow, stepMediumExplosion, stepTerminate};
    for (const int32_t slot : {9, 12, 20}) {
        WeaponEntry* entry = weaponEntry(0, slot);
        std::memset(entry->rows, stepTerminate, sizeof entry->rows);
        std::memcpy(entry->rows[0], slot == 9 ? kicker : digger, sizeof digger);
        entry->price = slot == 12 ? 20 : 40;
    }
    struct Case {
        int32_t money, digger;
    };
    for (const Level& level : levels) {
        for (const Case& c : {Case{5000, 12}, Case{40, 12}, Case{39, 0}}) {
            players[0].money = c.money;
            matchState.randomState = 5;
            const ComputerAim aim = planComputerAim(level.type, gameRandom);
            EXPECT_TRUE(aim.boxedIn) << level.type;
            EXPECT_GT(aim.power, 0);
            EXPECT_EQ(aim.angle, 270) << "up, away from the planet's centre";
            EXPECT_EQ(planComputerWeapon(level.type, gameRandom, aim),
                      level.type == playerDumb ? 0 : c.digger)
                << level.type << " with $" << c.money;
        }
    }

    // On open ground its own planet blocks half its trials: that is no reason to dig.
    fillCircle(640, 530, 12, 0);
    computer->y = 495;
    drawShipInWorld(computer);
    for (const Level& level : levels) {
        matchState.randomState = 5;
        EXPECT_FALSE(planComputerAim(level.type, gameRandom).boxedIn) << level.type;
    }
}

std::vector<int32_t> scriptedDraws;

int32_t scriptedDraw(int32_t bound)
{
    if (scriptedDraws.empty())
        return 0;
    const int32_t value = scriptedDraws.front() % bound;
    scriptedDraws.erase(scriptedDraws.begin());
    return value;
}

int32_t weaponFrom(int32_t type, std::vector<int32_t> draws, const ComputerAim& aim)
{
    scriptedDraws = std::move(draws);
    const int32_t weapon = planComputerWeapon(type, scriptedDraw, aim);
    EXPECT_TRUE(scriptedDraws.empty()) << "every scripted draw is taken";
    return weapon;
}

// Every level but the Dumb, with an aim, draws again when its draw is a weapon that cannot hurt
// anyone.
TEST_F(ComputerTest, AllButTheDumbDrawAgainInPlaceOfAHarmlessWeapon)
{
    matchState.currentPlayer = 0;
    const uint8_t smoke[] = {stepFly, stepSmokeBomb, stepTerminate};
    const uint8_t rock[] = {stepFly, stepSmallTerraform, stepTerminate};
    WeaponEntry* tool = weaponEntry(0, 33);
    std::memset(tool->rows, stepTerminate, sizeof tool->rows);
    std::memcpy(tool->rows[0], smoke, sizeof smoke);
    std::memcpy(tool->rows[1], rock, sizeof rock);
    ComputerAim aim = {40, 200, false};
    EXPECT_EQ(weaponFrom(playerKiller, {33, 2}, aim), 2);
    EXPECT_EQ(weaponFrom(playerSmart, {40, 33, 5}, aim), 5);
    EXPECT_EQ(weaponFrom(playerAverage, {40, 41, 33, 6}, aim), 6);
    EXPECT_EQ(weaponFrom(playerDumb, {40, 41, 42, 33}, aim), 33);

    aim.power = 0;  // nothing to aim at: the smoke weapon, drawn or not
    players[0].smokeWeapon = 33;
    EXPECT_EQ(weaponFrom(playerKiller, {33}, aim), 33);

    // A harmful row after the tool's rows counts.
    const uint8_t blast[] = {stepFly, stepKickShips, stepSmallBlast, stepTerminate};
    std::memcpy(tool->rows[2], blast, sizeof blast);
    aim.power = 200;
    EXPECT_EQ(weaponFrom(playerKiller, {33}, aim), 33);
}

// A computer pays for the weapon it fires; one it cannot pay for gives way to the nearest one
// below it in the list that it can, down to the free plain shot. Every level but the Dumb
// spends at most half its money on a shot and steps down past the weapons that harm nobody.
TEST_F(ComputerTest, PaysForWhatItFiresOrTakesTheNearestItCanAfford)
{
    ShipNode* computer = roundPlayfield(playerKiller);
    for (int32_t i = 0; i < 50; i++)
        weaponEntry(0, i)->price = 10 * i;
    WeaponEntry* rock = weaponEntry(0, 8);
    std::memset(rock->rows, stepTerminate, sizeof rock->rows);
    const uint8_t rockRow[] = {stepFly, stepSmallTerraform, stepTerminate};
    std::memcpy(rock->rows[0], rockRow, sizeof rockRow);
    struct Case {
        int32_t level, money, drawn, expected;
    };
    for (const Case& c : {Case{playerDumb, 95, 30, 9}, Case{playerDumb, 95, 5, 5},
                          Case{playerDumb, 90, 9, 9}, Case{playerDumb, 0, 49, 0},
                          Case{playerDumb, 85, 30, 8}, Case{playerKiller, 190, 30, 9},
                          Case{playerKiller, 180, 30, 9}, Case{playerKiller, 170, 30, 7},
                          Case{playerKiller, 170, 8, 8}, Case{playerAverage, 170, 30, 7},
                          Case{playerKiller, 1, 49, 0}}) {
        players[0].money = c.money;
        EXPECT_EQ(affordableWeapon(0, c.level, c.drawn), c.expected)
            << c.level << " with $" << c.money << " drew " << c.drawn;
    }
    for (uint32_t seed = 1; seed <= 6; seed++) {
        players[0].money = 200;
        matchState.randomState = seed;
        resetClock();
        computerTurn();
        ASSERT_GT(computer->power, 0);
        EXPECT_LE(10 * matchState.selectedWeapon, 100) << seed;
        EXPECT_EQ(players[0].money, 200 - 10 * matchState.selectedWeapon) << seed;
    }
}

// A quit while the computer thinks ends its turn without a shot and without the wait.
TEST_F(ComputerTest, TurnDoesNotFireWhenTheMatchIsEnding)
{
    makeCurrent(addPlayer(0, playerDumb, 640, 480));
    addPlayer(1, playerHuman, 200, 200);
    matchState.roundState = roundMatchEnd;
    matchState.panelState = panelDisconnected;
    computerTurn();
    EXPECT_EQ(matchState.panelState, panelDisconnected);
    EXPECT_EQ(elapsedMs(), static_cast<uint32_t>(levels[0].trials / trialsPerFrame * 20));
}

} // namespace
