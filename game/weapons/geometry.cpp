// Directions, lengths and reflections, as every effect of the shot measures them.
#include "game/weapons/weaponslocal.h"

#include <cmath>

float angleOf(float dx, float dy)
{
    if (dy == 0)
        return dx > 0 ? 0.0f : 180.0f;
    float degrees = static_cast<float>(radiansOf(dx, dy)) * 57.29578f;
    if (degrees < 0)
        degrees = degrees + 360.0f;
    // Rounding can land a direction just short of 0 on 360.
    if (!(degrees >= 0 && degrees < 360))
        return 0.0f;
    return degrees;
}

float speedOf(float vx, float vy)
{
    return std::sqrt(vx * vx + vy * vy);
}

int32_t wrapDegrees(int32_t angle)
{
    angle %= 360;
    return angle < 0 ? angle + 360 : angle;
}

int32_t boundedWhole(float value, int32_t limit)
{
    if (!(value > 0))
        return 0;
    return value >= static_cast<float>(limit) ? limit : static_cast<int32_t>(value);
}

void reflectVelocity(float x, float y, float centreX, float centreY, float* vx, float* vy)
{
    float u = y - centreY;
    float v = x - centreX;
    u = u > 0 ? u - 1 : (u < 0 ? u + 1 : u);
    v = v > 0 ? v - 1 : (v < 0 ? v + 1 : v);
    const float lengthSquared = u * u + v * v;
    // At the very centre there is no line to mirror about: the velocity only turns round on x.
    const float w = lengthSquared > 0 ? 2 * u / lengthSquared : 0.0f;
    const float newX = w * (u * *vx - v * *vy) - *vx;
    const float newY = *vy - w * (u * *vy + v * *vx);
    *vx = newX;
    *vy = newY;
}

void reflectOff(Skyburn* burn, float centreX, float centreY)
{
    reflectVelocity(burn->x, burn->y, centreX, centreY, &burn->vx, &burn->vy);
}
