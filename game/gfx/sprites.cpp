// The sprite sets every moving thing is drawn from, loaded once per run.
#include "game/gfx/sprites.h"

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"

#include <cstdio>

Shape* largeExplosion[explosionFrames];
Shape* massiveExplosion[explosionFrames];
Shape* smallExplosion[explosionFrames];
Shape* mediumExplosion[explosionFrames];
Shape* tinyExplosion[explosionFrames];
Shape* smokeFrames[explosionFrames];
Shape* projectileSprites[projectileKinds * projectileFrames];
Shape* ballSprites[ballFrames];
Shape* squareSprites[squareFrames];
Shape* discSprites[discFrames];
Shape* puffSprites[puffFrames];
Shape* healthCoinSprites[coinFrames];
Shape* goldCoinSprites[coinFrames];
Shape* arrowSprites[arrowFrames];
Shape* secondArrowSprites[arrowFrames];
Shape* walkerSprite;
Shape* diggerSprite;
Shape* bulletSprite;

namespace {

enum Extra {
    centred = 1,
    withOutline = 2,
    coinColours = 4,   // colour 224 is the coin pictures' background
};

constexpr uint8_t coinBackground = 224;

bool loaded = false;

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
        std::snprintf(name, sizeof name, "%s00%02d.SHP", prefix, everySecond ? 2 * frame + 1 : frame + 1);
        set[frame] = loadSprite(name, centred);
    }
}

void loadNumbered(Shape** set, int32_t count, const char* prefix, int extras)
{
    for (int32_t i = 0; i < count; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "%s%d.SHP", prefix, i);
        set[i] = loadSprite(name, extras);
    }
}

void loadProjectiles()
{
    for (int32_t i = 0; i < projectileKinds * projectileFrames; i++) {
        char name[32];
        std::snprintf(name, sizeof name, "0skyb%d%d.SHP", i / projectileFrames, i % projectileFrames);
        projectileSprites[i] = loadSprite(name, centred | withOutline);
    }
}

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
    loadSequence(largeExplosion, "lexp", true);
    loadSequence(massiveExplosion, "mexp", true);
    loadSequence(smallExplosion, "sexp", true);
    loadSequence(mediumExplosion, "nexp", true);
    loadSequence(tinyExplosion, "texp", true);
    loadSequence(smokeFrames, "smok", false);
    loadProjectiles();
    loadNumbered(ballSprites, ballFrames, "ball", centred | withOutline);
    loadNumbered(squareSprites, squareFrames, "square", centred | withOutline);
    loadNumbered(discSprites, discFrames, "disc", centred | withOutline);
    loadNumbered(puffSprites, puffFrames, "smoke", centred);
    loadNumbered(healthCoinSprites, coinFrames, "health", centred | coinColours);
    loadNumbered(goldCoinSprites, coinFrames, "gold", centred | coinColours);
    loadNumbered(arrowSprites, arrowFrames, "arrow", centred);
    loadNumbered(secondArrowSprites, arrowFrames, "brrow", centred);
    walkerSprite = loadSprite("walker.SHP", centred | withOutline);
    diggerSprite = setHotSpot(loadShape("digger.SHP"), 3, 3);
    buildOutline(diggerSprite);
    bulletSprite = setHotSpot(loadShape("bullet.SHP"), 1, 1);
    buildOutline(bulletSprite);
    loaded = true;
}

void freeSprites()
{
    freeSet(largeExplosion);
    freeSet(massiveExplosion);
    freeSet(smallExplosion);
    freeSet(mediumExplosion);
    freeSet(tinyExplosion);
    freeSet(smokeFrames);
    freeSet(projectileSprites);
    freeSet(ballSprites);
    freeSet(squareSprites);
    freeSet(discSprites);
    freeSet(puffSprites);
    freeSet(healthCoinSprites);
    freeSet(goldCoinSprites);
    freeSet(arrowSprites);
    freeSet(secondArrowSprites);
    freeOne(walkerSprite);
    freeOne(diggerSprite);
    freeOne(bulletSprite);
    loaded = false;
}
