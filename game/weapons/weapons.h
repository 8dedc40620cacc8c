// What the match may call of the weapons module: the shot from launch to its end, coins,
// defenses and the death blast. Everything else of the shot stays inside game/weapons/.
#pragma once

#include "game/base/matchdata.h"
#include "game/gfx/draw.h"
#include "platform/screen.h"

#include <cstdint>

struct CoinNode;
struct Shape;
struct ShipNode;
struct Sample;

enum DefenseKind : int32_t {
    defenseBounce = 0,
    defenseRepel = 1,
    defenseEvade = 2,
    defenseAbsorb = 3,
    defenseShield = 4,
    defenseKeep = 5,  // the defense list's Cancel: keep what the ship has
};

// Sets up defense for currentShip; kind -1 keeps the kind and strength already there.
void initDefense(Defense* defense, int32_t kind);
// The DEF command for the current ship: kind 0..4 replaces its defense with the money
// settlement (an unused old one is refunded); anything else changes nothing.
void buyDefense(int32_t kind);
// What a defense of kind 0..4 costs; 0 for anything else.
int32_t defensePrice(int32_t kind);

// The launcher: builds the Skyburns of the current player's selectedWeapon and starts the
// shot resolution (roundState 2). noShot 1 only starts the resolution.
void launchWeapon(int32_t noShot);
// The Jump action: the current ship blasts off its planet.
void shipJump();
// The turn that ran out of time: refund, "TOO SLOW", then a resolution with nothing fired.
void loseTurn();
// One frame of the shot resolution; moves roundState on when nothing is left active.
void resolveShotFrame();
// The sub-steps the current (or last) shot has run.
int32_t shotSubStepsRun();

// A destroyed ship's blast: empties the projectiles and leaves one Skyburn at rest at
// (x, y) running effectCode then finishing, drawn with shape (null: the plain sprite), and
// the damage number 100 there.
void startDeathBlast(float x, float y, int32_t effectCode, const Shape* shape);

// Coins: placed at round set-up, updated and drawn by every frame tick; false when taken.
void placeCoin(CoinNode* coin);
bool updateCoin(CoinNode* coin);

// Empties every list a shot fills (projectiles, sparks, debris, animations, stamps, lights).
void clearShotLists();

// A computer's thinking for the current ship at a level (playerDumb .. playerKiller), with every
// draw from draw: the computer seats draw from gameRandom, the autoplay of a human seat from a
// generator of its own, since its thinking happens on one instance only. None of them changes
// the match: the trial shots leave no trace, and the choices are only returned.
using RandomDraw = int32_t (*)(int32_t bound);
struct ComputerAim {
    int32_t angle;
    int32_t power;
    bool boxedIn;   // every trial met rock or dirt at the muzzle
    bool hemmedIn;  // every trial came down beside the ship, none near another
    bool walledIn;  // every trial came down in the rock around the ship, none near another
};
// The defense kind to buy (0..4), or -1 for none.
int32_t planComputerDefense(int32_t level, RandomDraw draw);
// The random search of angle and power, a frame tick a trial.
ComputerAim planComputerAim(int32_t level, RandomDraw draw);
// The weapon (0..49) for that aim.
int32_t planComputerWeapon(int32_t level, RandomDraw draw, const ComputerAim& aim);
// The weapon itself when the seat can pay for it, else the nearest one below it in the list
// that it can (the list runs from the cheap weapons to the dear ones; the first is free). A
// computer of the given level above the Dumb spends at most half its money on one shot, and
// steps down past the weapons that harm nobody.
int32_t affordableWeapon(int32_t seat, int32_t level, int32_t weapon);

// The view over the 1280 x 960 world: its top-left corner, its width (640 .. 1280; the
// height is three quarters of it) and the centre it scrolls toward. Only these functions
// change it.
struct WorldView {
    int32_t scrollX = 0;
    int32_t scrollY = 0;
    int32_t viewWidth = displayWidth;
    int32_t scrollTargetX = worldWidth / 2;
    int32_t scrollTargetY = worldHeight / 2;
};
extern WorldView worldView;
// One step of the view toward its scroll target (and back to the screen's size); true when it
// moved.
bool stepView();
void setViewTarget(int32_t x, int32_t y);
// The whole world in the view at once (exploring with Tab).
void showWholeWorld();
// The view back to the screen's size where it stands (a shot starts so).
void fitViewToScreen();
// Moves the view toward the action of the shot; reset zeroes the pan and zoom speeds first.
bool trackAction(bool reset);
// The view at the world's top-left corner, aimed at its centre.
void resetView();
// Everything of the weapons folder back to its start-up values: the shot, its lists, the
// defenses' contacts, the view.
void resetWeapons();

// What the shot needs of the match above it, handed in once by the program: a frame of the
// game (input, presentation, pacing; the status text may be null) and its quit question, the
// one entry for commands (a computer player's FIR0), the quote of the coming shot, and the
// statistics' share of every shot and every hit as it is booked.
struct ShotHost {
    void (*frameTick)(const char* statusText);
    void (*askQuitQuestion)();
    int (*issueCommand)(const char* text, int fromLocal);
    const char* (*shotQuote)();
    int (*hasQuote)();
    void (*clearQuote)();
    void (*shotStarted)(int32_t seat, int32_t weaponIndex);
    void (*damageBooked)(int32_t targetSeat, int32_t amount);
};
extern ShotHost shotHost;

// What the shot lab watches; each hook is null when nobody does.
struct ShotWatch {
    // Every hit as it is booked, after a shield has halved it.
    void (*damage)(const ShipNode* ship, int32_t amount);
    // The first Skyburn of a shot as the launcher made it.
    void (*launched)(float x, float y, float vx, float vy);
    // That Skyburn after each of its gravity steps while it flies (code 23).
    void (*flightStep)(float x, float y, float vx, float vy);
};
extern ShotWatch shotWatch;

// Computer players (types 1 to 4). computerTurn plays the current player's turn in place of
// the control panel: aim, weapon, a wait of at least a second, then "FIR0". computerDefense
// replaces the current ship's defense in the defense round, free of charge, at the level's odds.
void computerTurn();
void computerDefense();
