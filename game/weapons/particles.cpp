// The small things effects leave behind: sparks, debris sprayed out of planets, floating
// numbers, pieces of dying ships and smoke puffs, and the lights of a frame.
#include "game/weapons/weaponslocal.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/base/matchdata.h"

#include <algorithm>
#include <cstdio>

namespace {

// Each spark's colour is sparkColour plus its stage, so the drawn stages 0 to 15 use colours 32 to
// 47. Animations change stage once every seven updates.
enum : int32_t {
    sparkLastStage = 15,
    sparkTicksPerStage = 4,
    sparkColour = 32,
    debrisTicksPerShade = 3,
    animationFramesPerStage = 7,
    animationLastStage = 8,
    puffLastStage = 6,
    shipDebrisFramesPerStage = 3,
    lightRadiusLimit = 127,   // the light discs keep one flag per row of 256
    numberSpacing = 1,
};

// The float coordinates are tested before they are truncated, so a value such as -0.5, which would
// truncate to 0, still counts as outside.
bool insidePlayfield(float x, float y)
{
    return x >= 0 && x < static_cast<float>(worldWidth) && y >= 0 && y < static_cast<float>(worldHeight);
}

// The pixel index is row-major (y * worldWidth + x) after truncation toward zero, so callers must
// check insidePlayfield first.
uint8_t& worldPixel(float x, float y)
{
    return world->pixels[static_cast<size_t>(static_cast<int32_t>(y)) * worldWidth + static_cast<int32_t>(x)];
}

// Widens the box only while it is still empty: a particle's origin keeps a shot's action box alive
// only when nothing else has claimed it this frame, and it never stretches a box that already
// holds a point.
void markActionPoint(int32_t x, int32_t y)
{
    if (actionBoxEmpty())
        widenActionBox(static_cast<float>(x), static_cast<float>(y));
}

const Shape* animationSprite(const Animation* animation)
{
    // Puff frames stop at the last puff sprite, while other animations cycle through the square
    // sprites three frames per stage; stage 2, for example, picks frame 6 modulo squareFrames.
    if (animation->kind == animationSmokePuff)
        return sprites.puffSprites[std::min(animation->stage, puffFrames - 1)];
    return sprites.squareSprites[(animation->stage * shipDebrisFramesPerStage) % squareFrames];
}

void drawAnimation(const Animation* animation)
{
    const int32_t x = static_cast<int32_t>(animation->x);
    const int32_t y = static_cast<int32_t>(animation->y);
    if (animation->kind == animationDamage) {
        // A damage number needs a font with a glyph for '0'; without one nothing is drawn.
        if (!animation->font || !animation->font->glyphs[static_cast<unsigned char>('0')])
            return;
        // The shadow goes one pixel down and right first, so the text drawn next covers it.
        drawTextSavedCentred(shotLayer, animation->font, animation->text, x + 1, y + 1, numberSpacing,
                             shadowColour);
        drawTextSavedCentred(shotLayer, animation->font, animation->text, x, y, numberSpacing, textColour);
        return;
    }
    if (const Shape* sprite = animationSprite(animation))
        drawShapeSaved(shotLayer, sprite, x, y);
}

Animation* addAnimation(int32_t kind, float x, float y, float vx, float vy)
{
    // Returns null when the list is full, so every caller must check the result. The truncated
    // origin is kept for markActionPoint.
    if (animations.count >= animationLimit)
        return nullptr;
    Animation* animation = animations.addTail();
    animation->kind = kind;
    animation->x = x;
    animation->y = y;
    animation->vx = vx;
    animation->vy = vy;
    animation->originX = static_cast<int32_t>(x);
    animation->originY = static_cast<int32_t>(y);
    return animation;
}

} // namespace

void addSpark(SparkList* list, float x, float y, float vx, float vy, int32_t rate)
{
    // The main sparks list has its own limit, and every other list gets flameSparkLimit.
    const int32_t limit = list == &sparks ? sparkLimit : flameSparkLimit;
    if (list->count >= limit)
        return;
    Spark* spark = list->addTail();
    spark->x = x + static_cast<float>(gameRandom(3) - 1);
    spark->y = y + static_cast<float>(gameRandom(3) - 1);
    spark->vx = vx * 4 / 3;
    spark->vy = vy * 4 / 3;
    // Half the time the spark also speeds up by 1 + 1/(4 + r); r = 0 gives 1.25, and larger r
    // gives a smaller boost.
    if (gameRandom(2) == 0) {
        const float faster = 1 + 1.0f / static_cast<float>(4 + gameRandom(16));
        spark->vx = spark->vx * faster;
        spark->vy = spark->vy * faster;
    }
    spark->rate = rate;
}

bool updateSpark(Spark* spark)
{
    // The rate slows ageing: subTick must pass rate before tick moves, so rate 0 ticks on every
    // call and rate 2 on every third. Every fourth tick raises the stage, and the spark dies when
    // the stage passes 15.
    if (++spark->subTick > spark->rate) {
        spark->subTick = 0;
        if (++spark->tick % sparkTicksPerStage == 0 && ++spark->stage > sparkLastStage)
            return false;
    }
    spark->x = spark->x + spark->vx;
    spark->y = spark->y + spark->vy;
    // Short-circuit order matters: the pixel is read only after the bounds test. Touching terrain
    // (colour at or above firstTerrainColour) kills the spark.
    if (!insidePlayfield(spark->x, spark->y) || worldPixel(spark->x, spark->y) >= firstTerrainColour)
        return false;
    // The spark is drawn through the spark pixel list so that the next frame can erase it.
    setPixelListed(sparkPixelList, static_cast<int32_t>(spark->x), static_cast<int32_t>(spark->y),
                   static_cast<uint8_t>(sparkColour + spark->stage));
    return true;
}

int32_t runSparkList(SparkList* list)
{
    Spark* spark = list->head;
    while (spark) {
        // The next node is read before removal, because removeCurrent unlinks the current node.
        Spark* next = spark->next;
        if (!updateSpark(spark)) {
            list->current = spark;
            list->removeCurrent();
        }
        spark = next;
    }
    if (list->current)
        list->current = list->head;
    return list->count;
}

void addDebris(float x, float y, int32_t colour)
{
    if (debris.count >= debrisLimit)
        return;
    Debris* piece = debris.addTail();
    // Colours stay inside their 32-colour band: for colour 70 the start is at most min(70 + r,
    // 95), and the floor is 64.
    piece->colour = std::min(colour + gameRandom(12), colour | 31);
    piece->floor = piece->colour & ~31;
    const int32_t direction = gameRandom(360);
    // The speed is 256/(40 + r), so r = 0 gives the fastest piece at 6.4, and larger r gives
    // slower ones. The trig tables are scaled by 256.
    const float speed = 256.0f / static_cast<float>(40 + gameRandom(216));
    piece->vx = static_cast<float>(cosTable[direction]) * speed / 256.0f;
    piece->vy = static_cast<float>(sinTable[direction]) * speed / 256.0f;
    // The piece starts two steps out along its velocity, plus a small jitter.
    piece->x = x + static_cast<float>(gameRandom(5) - 2) + 2 * piece->vx;
    piece->y = y + static_cast<float>(gameRandom(5) - 2) + 2 * piece->vy;
    piece->originX = static_cast<int32_t>(x);
    piece->originY = static_cast<int32_t>(y);
}

bool updateDebris(Debris* piece)
{
    piece->x = piece->x + piece->vx;
    piece->y = piece->y + piece->vy;
    if (!insidePlayfield(piece->x, piece->y))
        return false;
    // The piece darkens one shade every third update and dies once it reaches its band's floor.
    if (++piece->ticks % debrisTicksPerShade == 0 && --piece->colour <= piece->floor)
        return false;
    markActionPoint(piece->originX, piece->originY);
    uint8_t& pixel = worldPixel(piece->x, piece->y);
    // Debris is written into the world pixels for good, not through a list, and it skips any pixel
    // at or above firstTerrainColour - 1.
    if (pixel < firstTerrainColour - 1)
        pixel = static_cast<uint8_t>(piece->colour);
    return true;
}

void addDamageNumber(float x, float y, int32_t amount)
{
    const int32_t direction = gameRandom(360);
    // A table value of 256 times 0.004854369 gives a drift of about 1.24 pixels per update.
    Animation* number = addAnimation(animationDamage, x, y, static_cast<float>(cosTable[direction]) * 0.004854369f,
                                     static_cast<float>(sinTable[direction]) * 0.004854369f);
    if (!number)
        return;
    std::snprintf(number->text, sizeof number->text, "%d", amount);
    number->font = &textFonts[0];
}

void addShipDebris(float x, float y)
{
    const float jitterX = static_cast<float>(gameRandom(5) - 2);
    const float jitterY = static_cast<float>(gameRandom(5) - 2);
    // Each velocity component is gameRandom(100) * 0.005; 40, for example, gives 0.2 per update.
    const float vx = static_cast<float>(gameRandom(100)) * 0.005f;
    const float vy = static_cast<float>(gameRandom(100)) * 0.005f;
    addAnimation(animationShipDebris, x + jitterX, y + jitterY, vx, vy);
}

void addSmokePuff(float x, float y, float vx, float vy)
{
    addAnimation(animationSmokePuff, x, y, vx, vy);
}

bool updateAnimation(Animation* animation)
{
    animation->x = animation->x + animation->vx;
    animation->y = animation->y + animation->vy;
    if (++animation->subTick >= animationFramesPerStage) {
        animation->subTick = 0;
        // Puffs last through stage 6 and other animations through stage 8, each stage lasting
        // seven updates.
        const int32_t last = animation->kind == animationSmokePuff ? puffLastStage : animationLastStage;
        if (++animation->stage > last)
            return false;
    }
    markActionPoint(animation->originX, animation->originY);
    drawAnimation(animation);
    return true;
}

void addStamp(int32_t x, int32_t y, int32_t radius, int32_t intensity, int32_t colour)
{
    // Nothing is added for a zero or negative radius, and larger radii are cut to
    // lightRadiusLimit.
    if (stamps.count >= stampLimit || radius <= 0)
        return;
    Stamp* stamp = stamps.addTail();
    stamp->x = x;
    stamp->y = y;
    stamp->radius = std::min(radius, static_cast<int32_t>(lightRadiusLimit));
    stamp->intensity = intensity;
    stamp->colour = colour;
}

void drawStamps()
{
    for (const Stamp* stamp = stamps.head; stamp; stamp = stamp->next) {
        // A nonzero colour draws a coloured fireball, and colour 0 draws a plain flash.
        if (stamp->colour != 0)
            drawFireballSaved(lightLayer, stamp->x, stamp->y, stamp->radius, stamp->intensity,
                              static_cast<uint8_t>(stamp->colour));
        else
            drawFlashSaved(lightLayer, stamp->x, stamp->y, stamp->radius, stamp->intensity);
    }
    // Stamps live for one frame only, so they must be added again each frame before this runs.
    stamps.clear();
}
