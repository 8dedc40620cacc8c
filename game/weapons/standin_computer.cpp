// Stand-ins for the projectiles list, the flight, the launch state, the carrier sprite and the
// defense records until the shot's own land.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"

#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/match/records.h"

#include <cstring>

constinit ObjectList<Skyburn> projectiles;

bool integrateFlight(float* x, float* y, float* vx, float* vy, const Shape* shape, float massDivisor)
{
    for (int32_t i = 0; i < generatedCount; i++) {
        const Planet& planet = planets[i];
        float dx = planet.x - *x;
        float dy = planet.y - *y;
        const float d2 = dx * dx + dy * dy;
        if (d2 <= 9)
            continue;
        const float r2 = planet.radius * planet.radius;
        float c = planet.gravity * r2;
        if (d2 < r2) {
            c = planet.gravity * d2;
            dx = dx / 4;
            dy = dy / 4;
        }
        const float b = massDivisor * d2 * d2 * 0.6666667f;
        *vx = *vx + dx * c / b;
        *vy = *vy + dy * c / b;
    }
    *x = *x + *vx;
    *y = *y + *vy;
    bool bounced = false;
    const float hx = shape ? shape->hotX : 0, hy = shape ? shape->hotY : 0;
    const float w = shape ? static_cast<float>(shape->width) : 0;
    const float h = shape ? static_cast<float>(shape->height) : 0;
    if (*x > 1279 - hx || *x < w - hx) {
        *vx = -*vx;
        *x = *x > 1279 - hx ? 1279 - hx : w - hx;
        bounced = true;
    }
    if (*y > 959 - hy || *y < h - hy) {
        *vy = -*vy;
        *y = *y > 959 - hy ? 959 - hy : h - hy;
        bounced = true;
    }
    return bounced;
}

int32_t wrapDegrees(int32_t angle)
{
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

LaunchState launchState(const ShipNode* ship, int32_t direction, int32_t power)
{
    const int32_t d = wrapDegrees(direction);
    LaunchState state;
    state.x = ship->x + static_cast<float>(cosTable[d] * 20 / 256);
    state.y = ship->y + static_cast<float>(sinTable[d] * 20 / 256);
    state.vx = static_cast<float>(cosTable[d] * power / 256) / 256.0f;
    state.vy = static_cast<float>(sinTable[d] * power / 256) / 256.0f;
    return state;
}

const Shape* carrierShape()
{
    static Shape* disc = [] {
        Shape* shape = newShape(9, 9);
        std::memset(shape->pixels, 130, 81);
        centreHotSpot(shape);
        buildOutline(shape);
        return shape;
    }();
    return disc;
}

void initDefense(Defense* defense, int32_t kind)
{
    defense->ship = currentShip;
    defense->ringStep = 1;
    defense->ringSize = 10;
    if (kind != -1) {
        defense->defenseKind = kind;
        defense->strength = 100;
    }
    defense->activity = 0;
    defense->toggle = 0;
    const int32_t w = currentShip && currentShip->frames[0] ? currentShip->frames[0]->width : 0;
    const int32_t reach[] = {w / 2 + 4, (w / 2) * 7, (w / 2) * 3, w / 2, w / 2};
    defense->radius = kind >= 0 && kind < 5 ? reach[kind] : 0;
}

void freeDefense(Defense* defense)
{
    delete defense;
}
