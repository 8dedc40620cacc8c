// How a Skyburn looks while it flies: the style its script gives each step, and the sprite,
// smoke and sparks it leaves on each drawn frame.
#include "game/weapons/weaponslocal.h"

#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"

namespace {

enum TrailStyle : int32_t {
    trailDirectional = 0,  // a sprite for each of 12 directions, smoking
    trailSparking = 1,     // the plain Skyburn leaving sparks (napalm and fire)
    trailCarrier = 2,
    trailBlast = 3,
    trailTerraform = 4,
};

enum : int32_t {
    trailInterval = 4,       // calls between two puffs or sparks
    directionFrames = 6,     // animation frames of the directional sprites
    directionTicks = 4,      // calls per animation frame
    carrierFrames = 15,
    terraformFrames = 15,
    trailSparkRate = 0,
};

// The style an effect code gives the flight toward it; -1 for codes the look passes over.
int32_t styleOf(int32_t code)
{
    if (code == stepFly || (code >= stepWait && code <= stepReleaseAll) || code == stepHeatSeek ||
        code == stepOrbit)
        return -1;
    if (code >= stepSmallBlast && code <= stepMassiveBlast)
        return trailBlast;
    if (code >= stepLargeNapalm && code <= stepLargeFire)
        return trailSparking;
    if (code == stepSmallTerraform || code == stepLargeTerraform)
        return trailTerraform;
    return trailDirectional;
}

const Shape* directionalSprite(const Skyburn* burn)
{
    const int32_t direction = wrapDegrees(static_cast<int32_t>(angleOf(burn->vx, burn->vy)));
    const int32_t index = ((direction + 15) / 30) % projectileFrames;
    const int32_t frame = (burn->animFrame % (directionFrames * directionTicks)) / directionTicks;
    const int32_t sprite = (frame * projectileFrames + index) * burn->spriteSet;
    const int32_t count = projectileKinds * projectileFrames;
    return sprites.projectileSprites[((sprite % count) + count) % count];
}

const Shape* flightSprite(const Skyburn* burn, int32_t style)
{
    const int32_t frame = burn->animFrame;
    switch (style) {
    case trailSparking: return burn->shape;
    case trailCarrier: return sprites.discSprites[frame % carrierFrames];
    case trailBlast: return sprites.ballSprites[frame % ballFrames];
    case trailTerraform: return sprites.squareSprites[frame % terraformFrames];
    default: return directionalSprite(burn);
    }
}

void leaveTrail(const Skyburn* burn, int32_t style, const Shape* sprite)
{
    if (style == trailSparking) {
        addSpark(&sparks, burn->x - 4 * burn->vx, burn->y - 4 * burn->vy, burn->vx, burn->vy,
                 trailSparkRate);
        return;
    }
    // The puff starts one sprite width behind, along the flight.
    const float speed = speedOf(burn->vx, burn->vy);
    float behindX = 0;
    float behindY = 0;
    if (speed > 0 && sprite) {
        behindX = burn->vx / speed * static_cast<float>(sprite->width);
        behindY = burn->vy / speed * static_cast<float>(sprite->width);
    }
    addSmokePuff(burn->x - behindX, burn->y - behindY, burn->vx / 2, burn->vy / 2);
}

} // namespace

void setTrailStyles(Skyburn* burn)
{
    for (int32_t k = 0; k < scriptLength; k++) {
        int32_t style = trailDirectional;
        for (int32_t j = k; j < scriptLength && burn->script[j] != stepTerminate; j++) {
            const int32_t found = styleOf(burn->script[j]);
            if (found >= 0) {
                style = found;
                break;
            }
        }
        burn->trailStyle[k] = style;
        if (burn->script[k] == stepTerminate)
            break;
    }
}

void drawFlight(Skyburn* burn)
{
    const int32_t step = burn->step >= 0 && burn->step < scriptLength ? burn->step : 0;
    const int32_t style = burn->trailStyle[step];
    burn->animFrame++;
    const Shape* sprite = flightSprite(burn, style);
    if (++burn->trailTicks >= trailInterval) {
        burn->trailTicks = 0;
        leaveTrail(burn, style, sprite);
    }
    if (sprite)
        drawShapeSaved(shotLayer, sprite, static_cast<int32_t>(burn->x), static_cast<int32_t>(burn->y));
}
