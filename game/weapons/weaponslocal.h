// What the shot's own files share: the Skyburn and particle records with their lists, the shot
// state, the interpreter, the effect handlers it dispatches to, and the helpers they all use.
#pragma once

#include <cstdint>

#include "game/base/matchdata.h"
#include "game/base/objectlist.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

struct Defense;
struct Font;
struct Shape;
struct ShipNode;

enum : int32_t {
    scriptLength = 20,
    // Every list the shot fills has a bound, so no weapon file, however strange, can make a
    // frame unbounded. Adding to a full list does nothing.
    projectileLimit = 256,
    sparkLimit = 2000,
    flameSparkLimit = 1000,  // the private list of one napalm or fire step
    debrisLimit = 4000,
    animationLimit = 500,
    stampLimit = 512,
    // Setting shotSteps to this releases every Skyburn that waits.
    releaseSteps = 1000000,
    // planetUnder's answer for a ship that stands on no planet.
    noPlanet = 99999999,
    // The splitting burrow's cap on live Skyburns.
    splitLimit = 50,
    // The largest bound a speed may give a random draw (see boundedWhole).
    randomBoundLimit = 1000000,
    // A flight prediction that meets nothing gives up after this many sub-steps.
    predictionStepLimit = 20000,
    // Sub-steps after which a shot is cut short: a Skyburn that waits for a hand-over that never
    // comes, or one that is never released, must not hold the match for good. No shot of the
    // weapon file comes near it.
    shotSubStepLimit = 18000,
    // A computer's trial shot that has not landed by then never counts.
    trialStepLimit = 1800,
    // A Skyburn that has flown this many sub-steps without landing bursts where it is, and a
    // thrown ship that has flown as long is drawn to the nearest planet. Slow seekers, meteors
    // that missed everything and ships blown off their planets crossed the field from edge to
    // edge for a minute and more. It burns longer than any trial, so no aimed shot is cut short.
    flightFuse = 2400,
    // Where the shot draws. Moving things are drawn with their background saved and restored at
    // the start of the next frame; the lights of a frame go on top in their own layer.
    lightLayer = 0,
    shotLayer = 1,
    sparkPixelList = 0,
};

// The internal step codes the launcher writes into scripts, after the public ones (weapontable.h).
enum InternalStep : int32_t {
    stepWait = 24,
    stepFlyAndRecord = 25,
    stepReleaseFan = 26,
    stepReleaseSpray = 27,
    stepReleaseRadial = 28,
    stepEnd = 29,
    stepHandOnReflected = 30,
    stepHandOnReversed = 31,
    stepSkip = 32,
    stepReleaseTurned = 33,
    stepReleaseQuarterKick = 34,
    stepReleaseHalfSpeed = 35,
    stepReleaseHalfKick = 36,
    stepReleaseAll = 37,
};

struct Spark {
    Spark* next;
    Spark* prev;
    int32_t stage;    // 0..16
    int32_t tick;
    int32_t subTick;
    int32_t rate;     // sub-ticks per tick
    float x, y;
    float vx, vy;
};
using SparkList = ObjectList<Spark>;

struct Debris {
    Debris* next;
    Debris* prev;
    int32_t colour;
    int32_t floor;    // colour with the low 5 bits cleared: the end of its fading
    int32_t ticks;
    int32_t originX, originY;
    float x, y;
    float vx, vy;
};

enum AnimationKind : int32_t {
    animationDamage = 0,      // a floating damage number
    animationShipDebris = 1,  // a piece of a dying ship
    animationSmokePuff = 2,
};

struct Animation {
    Animation* next;
    Animation* prev;
    int32_t kind;     // AnimationKind
    int32_t stage;
    int32_t tick;
    int32_t subTick;
    int32_t originX, originY;
    float x, y;
    float vx, vy;
    char text[12];    // the damage number
    const Font* font;
};

// A light of the frame: a glow (colour 0: solid pixels brighten, a terrain flash) or a defense
// ring (a fireball in its colour's ramp), drawn in lightLayer and dropped within one frame.
struct Stamp {
    Stamp* next;
    Stamp* prev;
    int32_t x, y;
    int32_t radius;
    int32_t intensity;
    int32_t colour;
};

// One fired projectile.
struct Skyburn {
    Skyburn* next = nullptr;
    Skyburn* prev = nullptr;
    const Shape* shape = nullptr;  // half its width is the collision radius
    int32_t spriteSet = 1;         // multiplies the index of the flight sprite
    int32_t animFrame = 0;
    int32_t step = 0;              // index into script
    float x = 0, y = 0;
    float vx = 0, vy = 0;
    float param = 0;               // for the release steps
    int32_t waitUntil = 0;         // shotSteps at which a wait ends
    int32_t stepTicks = 0;         // calls spent in the current step
    int32_t trailTicks = 1;
    int32_t script[scriptLength] = {38, 38, 38, 38, 38, 38, 38, 38, 38, 38,
                                    38, 38, 38, 38, 38, 38, 38, 38, 38, 38};
    int32_t trailStyle[scriptLength] = {};
    int32_t workA = 0, workB = 0;  // scratch of the effect steps
    // The private sparks of a napalm or fire step; owned, so that a Skyburn removed in the
    // middle of burning (a death blast, the end of a round) frees them too.
    SparkList* flameSparks = nullptr;
    int32_t flameVoice = -1;       // the looping fire sound's voice, -1 when none
    bool traced = false;           // the first Skyburn of a shot, which the shot lab follows

    Skyburn() = default;
    ~Skyburn() { delete flameSparks; }
    Skyburn(const Skyburn&) = delete;
    Skyburn& operator=(const Skyburn&) = delete;
};

extern constinit ObjectList<Skyburn> projectiles;
extern constinit ObjectList<Spark> sparks;
extern constinit ObjectList<Debris> debris;
extern constinit ObjectList<Animation> animations;
extern constinit ObjectList<Stamp> stamps;

// The shot state.
struct ShotState {
    int32_t steps = 0;         // sub-steps of the current shot
    int32_t subStepsLeft = 0;  // 2, 1, 0 within a frame; drawing happens on 0
    // The box around the action the view follows; empty: 999, 0, 999, 0.
    int32_t actionMinX = 999;
    int32_t actionMaxX = 0;
    int32_t actionMinY = 999;
    int32_t actionMaxY = 0;
    bool anythingAlive = false;
};
extern ShotState shotState;

// The x, y, vx, vy of the carrier at its last fly-and-record step.
struct ReleaseRecord {
    float x, y;
    float vx, vy;
};
extern ReleaseRecord releaseRecord;

inline bool drawingSubStep() { return shotState.subStepsLeft == 0; }

// The interpreter: one call per Skyburn per sub-step; 0 when the Skyburn is finished.
int32_t runScript(Skyburn* burn);
// Explosions (codes 0 to 4) and blasts (5 to 8).
int32_t runExplosion(Skyburn* burn, int32_t code);
int32_t runBlast(Skyburn* burn, int32_t code);

// step + 1, stepTicks 0.
inline void advanceStep(Skyburn* burn)
{
    ++burn->step;
    burn->stepTicks = 0;
}

// The long effects. Each returns 1 (alive) and advances the step itself when done.
int32_t runStraightBurrow(Skyburn* burn);
int32_t runAntiGravityBurrow(Skyburn* burn);
int32_t runSplittingBurrow(Skyburn* burn, int32_t interval);  // 50 or 25 pixels
int32_t runWalk(Skyburn* burn);
int32_t runNapalm(Skyburn* burn);
int32_t runFire(Skyburn* burn, int32_t duration);  // 70 or 120 ticks
int32_t runHeatSeek(Skyburn* burn);
int32_t runTerraform(Skyburn* burn, int32_t radius);  // 20 or 40
int32_t runKick(Skyburn* burn);
int32_t runOrbit(Skyburn* burn);
int32_t runSmokeBomb(Skyburn* burn);

// Defenses in the shot. defenseContact: once per sub-step for every ship; true while the
// defense is active. runDefense acts on the Skyburn at the projectiles cursor.
bool defenseContact(ShipNode* ship);
int32_t runDefense(Defense* defense);
// The flight prediction's probe (at the projectiles cursor) against the defenses of every
// ship but the shooter's: a Repel pushes it and its activity is cleared; true when a Bounce
// or an Absorb in reach ends the prediction.
bool predictionMeetsDefense(Skyburn* probe);
// End of a shot: activity back to 0, worn-out defenses freed.
void settleDefenses();

// Flight.
// The pull of every generated planet on a body at (x, y) added to its velocity: outside a
// planet proportional to its radius squared, inside to the distance squared with the offset cut
// by insideDivisor; divided by massFactor x distance^4 x scale, in that order, so that every
// caller's floats come out the same on every machine.
void addPlanetPulls(float x, float y, float* vx, float* vy, float insideDivisor, float massFactor,
                    float scale);
// One gravity step for any body; true when it bounced off a wall.
bool integrateFlight(float* x, float* y, float* vx, float* vy, const Shape* shape,
                     float massDivisor);
// The Fly step (wall bounces with sparks, landing or a flight too long to wait for, trail and
// drawing); Heat Seek uses it with massDivisor 16 after its own pull.
int32_t flyStep(Skyburn* burn, float massDivisor);
// The flight look of the current step and the Skyburn drawn at its position.
void drawFlight(Skyburn* burn);
void setTrailStyles(Skyburn* burn);
// The first planet whose circle overlaps the ship's, or noPlanet.
int32_t planetUnder(const ShipNode* ship);
int32_t predictFlightSteps(float x, float y, float vx, float vy);
// A flying Skyburn has come down: on solid pixels within a planet's circle or a ship's. Dirt
// sprayed into open space does not stop it.
bool landed(const Skyburn* burn);
void widenActionBox(float x, float y);
// One sub-step of a ship: flight, pushes, bounces and landing for a thrown ship, and its
// drawing; true while it flies.
bool runShipFlight(ShipNode* ship);
// The view tracking's pan and zoom speeds back to rest.
void resetViewTracking();
// Half the width of the ship's current frame.
int32_t shipRadius(const ShipNode* ship);
// health - pendingDamage at most 0.
bool shipDead(const ShipNode* ship);
// A standing ship starts to fly: its image leaves the terrain and it becomes airborne.
// Nothing for a ship that already flies.
void liftShip(ShipNode* ship);

// Shared geometry: directions in degrees (0 right, 90 down), lengths, and the mirror of a
// velocity about the line from a centre through (x, y).
float angleOf(float dx, float dy);
float speedOf(float vx, float vy);
int32_t wrapDegrees(int32_t angle);
// The whole part of a non-negative value for a random bound: 0 for anything not a number,
// never above limit, however fast a Skyburn has been thrown.
int32_t boundedWhole(float value, int32_t limit);
void reflectVelocity(float x, float y, float centreX, float centreY, float* vx, float* vy);
void reflectOff(Skyburn* burn, float centreX, float centreY);

// Damage with the shield rule and the shooter's booking.
void applyDamage(ShipNode* ship, int32_t amount, int32_t shooter);

// Particles: each add does nothing when its list is full. The updates return false when the
// particle is finished.
void addSpark(SparkList* list, float x, float y, float vx, float vy, int32_t rate);
bool updateSpark(Spark* spark);
// Updates every spark of list, removing the finished ones; returns how many run on.
int32_t runSparkList(SparkList* list);
void addDebris(float x, float y, int32_t colour);
bool updateDebris(Debris* piece);
// A floating number centred on (x, y).
void addDamageNumber(float x, float y, int32_t amount);
void addShipDebris(float x, float y);
void addSmokePuff(float x, float y, float vx, float vy);
bool updateAnimation(Animation* animation);
// Radii are kept below 128, the largest disc the light drawing takes.
void addStamp(int32_t x, int32_t y, int32_t radius, int32_t intensity, int32_t colour);
// Draws every stamp as a light and empties the list.
void drawStamps();

// A new Skyburn at the tail of projectiles (the cursor stays where it was); null when the
// list is full.
Skyburn* addSkyburn();
// Empties projectiles, stopping the sounds of fires that burn.
void clearProjectiles();

// The shot state at the start of a shot: shotSteps 0, the action box empty.
void beginShot();
void clearActionBox();
bool actionBoxEmpty();
// Undoes what the shot drew into the world for the last frame (sprites, lights, sparks).
void restoreShotDrawing();
// The plain Skyburn sprite and the carriers' sprite, null before the sprites are loaded.
const Shape* plainSkyburnShape();
const Shape* carrierShape();
// Start-up values of everything in this header (lists emptied, shot state, release record,
// view tracking speeds), for tests.
void resetShotState();

// Where a shot in direction (degrees, wrapped into 0..359) with power starts: the muzzle 20
// pixels from the ship's centre and the launch velocity, from the trigonometry tables with
// integer arithmetic. The launcher, the ship's jump and the computer players' trial shots all
// start here.
void launchState(const ShipNode* ship, int32_t direction, int32_t power, float* x, float* y,
                 float* vx, float* vy);

// A computer player's trial shot from the current ship: where it came to rest, and whether it
// counts (it flew more than 10 steps and landed within 1800). It leaves projectiles as it
// found it.
struct TrialShot {
    float x, y;
    bool valid;
    bool blocked;  // it met terrain before it counted: something solid hugs the muzzle
    float nearestPass;  // squared, the nearest it came to another ship's centre on its way
};
// seesDefenses: other ships' Bounce, Repel and Absorb act on it (the Killer's trials); without
// it, as the current player's level has it.
TrialShot simulateShot(int32_t direction, int32_t power, bool seesDefenses);
TrialShot simulateShot(int32_t direction, int32_t power);
// The random search for the current ship's angle and power, with trials trial shots, written to
// the ship and returned with what the trials found around it.
ComputerAim aimComputer(int32_t trials);
// A power, or a direction (0..359), near the best so far, for the trials that refine it.
int32_t varyAim(int32_t best, RandomDraw draw = gameRandom);
int32_t varyDirection(int32_t best, RandomDraw draw = gameRandom);
