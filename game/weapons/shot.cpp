// The shot resolution: the lists and state a shot fills, and the frame that runs ships,
// Skyburns, defenses and particles until nothing moves any more.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/effectslocal.h"
#include "game/weapons/weapons.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/base/matchdata.h"
#include "game/base/pump.h"
#include "game/sound/sound.h"
#include "platform/events.h"

#include <algorithm>

// The shot's object lists live here; the particle code and the script use them through their
// shared header.
constinit ObjectList<Skyburn> projectiles;
constinit ObjectList<Spark> sparks;
constinit ObjectList<Debris> debris;
constinit ObjectList<Animation> animations;
constinit ObjectList<Stamp> stamps;

ShotState shotState;
ShotWatch shotWatch;
ShotHost shotHost{};

namespace {

enum : int32_t {
    subStepsPerFrame = 3,
    closingFrames = 3,    // the scene shown after the last frame of a shot
    // A sentinel for the minimum sides of an empty action box. The box counts as empty only when
    // both minimums are 999 and both maximums are 0.
    emptyBoxMin = 999,
};

// Sub-steps actually run in this shot; shotSteps jumps when riders are released.
int32_t shotSubSteps = 0;

// What grows a destroyed planet back: a large terraform where its centre was.
constexpr int32_t regrowthScript[] = {stepLargeTerraform, stepTerminate};

// Escape asks the quit question once this frame's work is done; "s" asks for a snapshot.
bool takeShotInput()
{
    bool quit = false;
    // Drains every pending message. A snapshot is asked for on key-up and quitting on key-down,
    // but the quit is only reported so that the frame can finish first.
    while (pumpMessage()) {
        if (gameInput.message.kind == messageKeyUp && (gameInput.message.key == 'S' || gameInput.message.key == 's'))
            presentation.snapshotRequested = 1;
        else if (gameInput.message.kind == messageKeyDown && gameInput.message.key == keyEscape)
            quit = true;
    }
    return quit;
}

bool emptyOrOutside(int32_t x, int32_t y)
{
    // Points off the playfield count as empty, so a planet near an edge can still be dug out.
    if (x < 0 || x >= worldWidth || y < 0 || y >= worldHeight)
        return true;
    return world->pixels[static_cast<size_t>(y) * worldWidth + x] == 0;
}

bool dugOut(const Planet& planet, int32_t reach)
{
    const int32_t x = static_cast<int32_t>(planet.x);
    const int32_t y = static_cast<int32_t>(planet.y);
    // Five points must all be empty: the centre and one point at reach along each axis; with reach
    // 8 these are (x±8, y) and (x, y±8).
    return emptyOrOutside(x, y) && emptyOrOutside(x - reach, y) && emptyOrOutside(x, y - reach) &&
           emptyOrOutside(x + reach, y) && emptyOrOutside(x, y + reach);
}

void regrowPlanets()
{
    // Regrowth happens only when every generated planet has stopped pulling.
    for (int32_t i = 0; i < planetCounts.generated; i++) {
        if (planets[i].gravity != 0)
            return;
    }
    for (int32_t i = 0; i < planetCounts.generated; i++) {
        if (Skyburn* seed = addSkyburn()) {
            seed->x = planets[i].x;
            seed->y = planets[i].y;
            std::copy(std::begin(regrowthScript), std::end(regrowthScript), seed->script);
        }
        // Gravity comes back even when the projectile list was full and no seed could be added.
        planets[i].gravity = 1;
    }
}

// A planet whose centre is dug out stops pulling and lets go of its ships. When none pulls
// any more, they all grow back.
void checkDestroyedPlanets()
{
    if (!world || planetCounts.generated <= 0)
        return;
    // The reach is half the current ship's width, and 0 without a current ship, in which case all
    // five points collapse to the centre.
    const Shape* reference = ships.current ? shipShape(ships.current) : nullptr;
    const int32_t reach = reference ? reference->width / 2 : 0;
    for (int32_t i = 0; i < planetCounts.generated; i++) {
        Planet& planet = planets[i];
        if (planet.gravity == 0 || !dugOut(planet, reach))
            continue;
        planet.gravity = 0;
        for (ShipNode* ship = ships.head; ship; ship = ship->next) {
            // Only grounded ships that stand on the destroyed planet are lifted off it.
            if (!ship->airborne && planetUnder(ship) == i)
                liftShip(ship);
        }
    }
    regrowPlanets();
}

template <typename Node, typename Update>
bool runList(ObjectList<Node>& list, Update update)
{
    // The next node is taken before update, because removal unlinks the node. The result says
    // whether anything is still left in the list.
    Node* node = list.head;
    while (node) {
        Node* next = node->next;
        if (!update(node)) {
            list.current = node;
            list.removeCurrent();
        }
        node = next;
    }
    if (list.current)
        list.current = list.head;
    return list.count > 0;
}

void runProjectiles()
{
    Skyburn* burn = projectiles.head;
    while (burn) {
        // Setting the cursor first lets addSkyburn restore it after any split. It is set again
        // before deletion so that the delete hits this Skyburn, whatever the step did with the
        // cursor.
        projectiles.current = burn;
        const int32_t alive = runScript(burn);
        // Read after the step: a Skyburn may have split off a new one behind the last.
        Skyburn* next = burn->next;
        if (alive) {
            shotState.anythingAlive = true;
        } else {
            projectiles.current = burn;
            projectiles.deleteCurrent();
        }
        burn = next;
    }
    if (projectiles.current)
        projectiles.current = projectiles.head;
}

void runSubStep()
{
    // The wait steps in the script compare waitUntil against this counter.
    shotState.steps++;
    shotSubSteps++;
    // The order within a sub-step is ships' flight, then the Skyburn scripts, then defense
    // contact.
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (runShipFlight(ship))
            shotState.anythingAlive = true;
    }
    runProjectiles();
    for (ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (defenseContact(ship))
            shotState.anythingAlive = true;
    }
}

void endShot()
{
    // A match already at its end keeps that state. Otherwise one or no ships left ends the round,
    // and more give the next turn.
    if (matchState.roundState != roundMatchEnd)
        setRoundState(matchState.shipsAlive <= 1 ? roundEnd : roundTurn);
    clearProjectiles();
    sparks.clear();
    animations.clear();
    debris.clear();
    stamps.clear();
    settleDefenses();
    restoreShotDrawing();
    // The settled scene is shown for a few more frames.
    for (int32_t i = 0; i < closingFrames; i++)
        shotHost.frameTick(nullptr);
}

} // namespace

// From an empty box, the first point sets both sides: after (10, 20), min and max are 10 on x and
// 20 on y.
void widenActionBox(float x, float y)
{
    const int32_t px = static_cast<int32_t>(x);
    const int32_t py = static_cast<int32_t>(y);
    shotState.actionMinX = std::min(shotState.actionMinX, px);
    shotState.actionMaxX = std::max(shotState.actionMaxX, px);
    shotState.actionMinY = std::min(shotState.actionMinY, py);
    shotState.actionMaxY = std::max(shotState.actionMaxY, py);
}

void clearActionBox()
{
    shotState.actionMinX = emptyBoxMin;
    shotState.actionMaxX = 0;
    shotState.actionMinY = emptyBoxMin;
    shotState.actionMaxY = 0;
}

bool actionBoxEmpty()
{
    return shotState.actionMinX == emptyBoxMin && shotState.actionMaxX == 0 && shotState.actionMinY == emptyBoxMin && shotState.actionMaxY == 0;
}

void beginShot()
{
    // Only the counters and the box are reset here; the lists keep what they hold.
    shotState.steps = 0;
    shotSubSteps = 0;
    clearActionBox();
}

Skyburn* addSkyburn()
{
    if (projectiles.count >= projectileLimit)
        return nullptr;
    // A new Skyburn goes on the tail, and the cursor is put back, so runProjectiles, which reads
    // next after each step, reaches it in the same sub-step.
    Skyburn* cursor = projectiles.current;
    Skyburn* burn = projectiles.addTail();
    if (cursor)
        projectiles.current = cursor;
    return burn;
}

void clearProjectiles()
{
    for (const Skyburn* burn = projectiles.head; burn; burn = burn->next) {
        // Flame sounds still playing (voice 0 or above) are stopped before their Skyburns are
        // dropped.
        if (burn->flameVoice >= 0)
            stopVoice(burn->flameVoice);
    }
    projectiles.clear();
}

void clearShotLists()
{
    clearProjectiles();
    sparks.clear();
    debris.clear();
    animations.clear();
    stamps.clear();
}

void restoreShotDrawing()
{
    // Undoes the last frame's lights, shot sprites and spark pixels before anything new is drawn.
    restoreLayer(lightLayer);
    restoreLayer(shotLayer);
    eraseList(sparkPixelList, 0);
}

const Shape* plainSkyburnShape()
{
    return sprites.projectileSprites[0];
}

const Shape* carrierShape()
{
    return sprites.discSprites[0];
}

void startDeathBlast(float x, float y, int32_t effectCode, const Shape* shape)
{
    // Any shot still in flight is removed, and a single Skyburn runs the effect code and then
    // ends.
    clearProjectiles();
    Skyburn* burn = addSkyburn();
    if (!burn)
        return;
    burn->x = x;
    burn->y = y;
    burn->shape = shape ? shape : plainSkyburnShape();
    burn->script[0] = effectCode;
    burn->script[1] = stepTerminate;
    addDamageNumber(x, y, 100);
}

void resolveShotFrame()
{
    const bool quitAsked = takeShotInput();
    shotState.anythingAlive = false;
    restoreShotDrawing();
    checkDestroyedPlanets();
    if (runList(sparks, updateSpark))
        shotState.anythingAlive = true;
    if (runList(debris, updateDebris))
        shotState.anythingAlive = true;
    // Three sub-steps run. subStepsLeft counts 2, 1 and 0 during them, so the code inside can see
    // how many remain.
    for (shotState.subStepsLeft = subStepsPerFrame - 1; shotState.subStepsLeft >= 0; shotState.subStepsLeft--)
        runSubStep();
    shotState.subStepsLeft = 0;
    runList(animations, updateAnimation);
    drawStamps();
    if (quitAsked)
        shotHost.askQuitQuestion();
    // The shot goes on while anything moved and the sub-step limit has not been reached; otherwise
    // it ends.
    if (shotState.anythingAlive && shotSubSteps < shotSubStepLimit) {
        // With nothing else in the box, the first spark gives it a point.
        if (actionBoxEmpty() && sparks.head)
            widenActionBox(sparks.head->x, sparks.head->y);
        trackAction(false);
        shotHost.frameTick(nullptr);
        clearActionBox();
        return;
    }
    endShot();
}

int32_t shotSubStepsRun()
{
    return shotSubSteps;
}

void resetShotState()
{
    clearShotLists();
    shotState = ShotState{};
    shotSubSteps = 0;
    releaseRecord = {};
    shotWatch = {};
    resetViewTracking();
}

void resetWeapons()
{
    resetShotState();
    resetDefenseContact();
    resetView();
}
