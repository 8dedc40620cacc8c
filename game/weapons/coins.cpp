// Coins floating in the playfield: a gold coin pays its collector's owner, a health coin heals.
#include "game/weapons/weapons.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/base/matchdata.h"
#include "game/sound/effects.h"

namespace {

enum : int32_t {
    goldValue = 500,
    healthValue = 100,
    payingAbove = 200,        // coins above this pay money, the others heal
    coinTicksPerFrame = 3,
    // Ships cannot cover the whole field, but a bound keeps placement finite whatever the
    // ships are; the last place drawn stands.
    placementTries = 1000,
};

int32_t widthOf(const Shape* shape)
{
    return shape ? shape->width : 0;
}

// Uses full widths as the radii, where updateCoin uses half widths, so a new coin keeps a wider
// berth from ships than collection needs.
bool crowdsShip(float x, float y, int32_t coinWidth)
{
    for (const ShipNode* ship = ships.head; ship; ship = ship->next) {
        if (circlesOverlap(x, y, static_cast<float>(coinWidth), ship->x, ship->y,
                           static_cast<float>(widthOf(shipShape(ship)))))
            return true;
    }
    return false;
}

} // namespace

void placeCoin(CoinNode* coin)
{
    // The health coin's first frame sizes every coin, gold ones too; with no sprite loaded the
    // size is 0.
    const Shape* picture = sprites.healthCoinSprites[0];
    const int32_t width = widthOf(picture);
    const int32_t height = picture ? picture->height : 0;
    for (int32_t tries = 0; tries < placementTries; tries++) {
        coin->x = static_cast<float>(gameRandom((displayWidth - width) * 2) + width);
        coin->y = static_cast<float>(gameRandom((displayHeight - height) * 2) + height);
        if (!crowdsShip(coin->x, coin->y, width))
            break;
    }
    // Gold and health are equally likely; the shapes follow from the value, and the animation
    // restarts at frame 0.
    coin->value = gameRandom(2) == 0 ? goldValue : healthValue;
    coin->shapes = coin->value == goldValue ? sprites.goldCoinSprites : sprites.healthCoinSprites;
    coin->frame = 0;
    coin->frameTicks = 0;
}

bool updateCoin(CoinNode* coin)
{
    // With coinTicksPerFrame 3, each frame shows for three updates, then wraps at coinFrames.
    if (++coin->frameTicks >= coinTicksPerFrame) {
        coin->frameTicks = 0;
        coin->frame = (coin->frame + 1) % coinFrames;
    }
    const Shape* picture = coin->shapes ? coin->shapes[coin->frame] : nullptr;
    // Coins are only collected while the round resolves; in other states they are just drawn.
    if (matchState.roundState == roundResolve) {
        const float radius = static_cast<float>(widthOf(picture) / 2);
        for (ShipNode* ship = ships.head; ship; ship = ship->next) {
            if (!circlesOverlap(coin->x, coin->y, radius, ship->x, ship->y,
                                static_cast<float>(widthOf(shipShape(ship)) / 2)))
                continue;
            // 500 is above payingAbove (200) and pays; 100 heals. An owner outside 0..maxPlayers-1
            // is paid nothing, but the coin is still taken.
            if (coin->value > payingAbove) {
                if (ship->owner >= 0 && ship->owner < maxPlayers)
                    players[ship->owner].money += coin->value;
            } else {
                // No cap on health is applied here.
                ship->health += matchSettings.startingHealth / 2;
            }
            playEffect(sampleCoin);
            // Only the first overlapping ship in the list takes the coin; false means it is gone,
            // true that it stays.
            return false;
        }
    }
    drawShapeSaved(overlayLayer, picture, static_cast<int32_t>(coin->x), static_cast<int32_t>(coin->y));
    return true;
}
