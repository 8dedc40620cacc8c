// The sprite sets every moving thing is drawn from, loaded once per run.
#include "game/gfx/sprites.h"

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"

#include <cstdio>

// The one global set of sprite pointers. Every entry starts null, loadSprites fills them, and
// freeSprites sets them back to null.
Sprites sprites;

namespace {

// Bit flags that loadSprite tests one at a time, so they combine with |, as in centred |
// withOutline.
enum Extra {
    centred = 1,
    withOutline = 2,
    coinColours = 4,   // colour 224 is the coin pictures' background
};

constexpr uint8_t coinBackground = 224;

// Set only after every set has loaded and cleared by freeSprites. A second loadSprites call before
// a free does nothing, and one after a free loads everything again.
bool loaded = false;

// Loads name, and a missing or damaged file ends the program inside loadShape. It then applies the
// flagged steps in a fixed order: centre the hot spot, build the outline, then pass the coin
// background colour to clearColour.
Shape* loadSprite(const char* name, int extras)
{
    Shape* shape = loadShape(name);
    if (extras & centred)
        centreHotSpot(shape);
    if (extras & withOutline)
        buildOutline(shape);
    if (extras & coinColours)
        clearColour(shape, coinBackground);
    return shape;
}

// The explosion and smoke sequences keep every second frame of 60: frame k is file 2k + 1.
void loadSequence(Shape** set, const char* prefix, bool everySecond)
{
    for (int32_t frame = 0; frame < explosionFrames; frame++) {
        char name[32];
        // For "lexp", frame 29 reads lexp0059.SHP. With everySecond false, the smoke reads
        // smok0001.SHP to smok0030.SHP.
        std::snprintf(name, sizeof name, "%s00%02d.SHP", prefix, everySecond ? 2 * frame + 1 : frame + 1);
        set[frame] = loadSprite(name, centred);
    }
}

void loadNumbered(Shape** set, int32_t count, const char* prefix, int extras)
{
    for (int32_t i = 0; i < count; i++) {
        char name[32];
        // Numbering starts at 0 with no padding, so the twelve balls are ball0.SHP to ball11.SHP.
        std::snprintf(name, sizeof name, "%s%d.SHP", prefix, i);
        set[i] = loadSprite(name, extras);
    }
}

void loadProjectiles()
{
    for (int32_t i = 0; i < projectileKinds * projectileFrames; i++) {
        char name[32];
        // The first digit is the kind and the rest is the frame: i = 13 gives 0skyb11.SHP and i =
        // 22 gives 0skyb110.SHP. The array therefore holds one block of projectileFrames per kind,
        // in kind order.
        std::snprintf(name, sizeof name, "0skyb%d%d.SHP", i / projectileFrames, i % projectileFrames);
        sprites.projectileSprites[i] = loadSprite(name, centred | withOutline);
    }
}

// Takes the array by reference so count comes from its declared size. It nulls each entry after
// freeing it so the set reads as empty.
template <size_t count>
void freeSet(Shape* (&set)[count])
{
    for (Shape*& shape : set) {
        freeShape(shape);
        shape = nullptr;
    }
}

void freeOne(Shape*& shape)
{
    freeShape(shape);
    shape = nullptr;
}

} // namespace

void loadSprites()
{
    if (loaded)
        return;
    loadSequence(sprites.largeExplosion, "lexp", true);
    loadSequence(sprites.massiveExplosion, "mexp", true);
    loadSequence(sprites.smallExplosion, "sexp", true);
    loadSequence(sprites.mediumExplosion, "nexp", true);
    loadSequence(sprites.tinyExplosion, "texp", true);
    loadSequence(sprites.smokeFrames, "smok", false);
    loadProjectiles();
    loadNumbered(sprites.ballSprites, ballFrames, "ball", centred | withOutline);
    loadNumbered(sprites.squareSprites, squareFrames, "square", centred | withOutline);
    loadNumbered(sprites.discSprites, discFrames, "disc", centred | withOutline);
    loadNumbered(sprites.puffSprites, puffFrames, "smoke", centred);
    loadNumbered(sprites.healthCoinSprites, coinFrames, "health", centred | coinColours);
    loadNumbered(sprites.goldCoinSprites, coinFrames, "gold", centred | coinColours);
    loadNumbered(sprites.arrowSprites, arrowFrames, "arrow", centred);
    loadNumbered(sprites.secondArrowSprites, arrowFrames, "brrow", centred);
    sprites.walkerSprite = loadSprite("walker.SHP", centred | withOutline);
    // The digger and bullet keep fixed hot spots (3, 3) and (1, 1) instead of centring. They
    // bypass loadSprite and get their outline afterwards.
    sprites.diggerSprite = setHotSpot(loadShape("digger.SHP"), 3, 3);
    buildOutline(sprites.diggerSprite);
    sprites.bulletSprite = setHotSpot(loadShape("bullet.SHP"), 1, 1);
    buildOutline(sprites.bulletSprite);
    loaded = true;
}

void freeSprites()
{
    freeSet(sprites.largeExplosion);
    freeSet(sprites.massiveExplosion);
    freeSet(sprites.smallExplosion);
    freeSet(sprites.mediumExplosion);
    freeSet(sprites.tinyExplosion);
    freeSet(sprites.smokeFrames);
    freeSet(sprites.projectileSprites);
    freeSet(sprites.ballSprites);
    freeSet(sprites.squareSprites);
    freeSet(sprites.discSprites);
    freeSet(sprites.puffSprites);
    freeSet(sprites.healthCoinSprites);
    freeSet(sprites.goldCoinSprites);
    freeSet(sprites.arrowSprites);
    freeSet(sprites.secondArrowSprites);
    freeOne(sprites.walkerSprite);
    freeOne(sprites.diggerSprite);
    freeOne(sprites.bulletSprite);
    // Clearing the flag lets a later loadSprites reload every set.
    loaded = false;
}
