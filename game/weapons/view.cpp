// Keeping the action of a shot in view: the view pans toward the middle of the action box and
// zooms out until the box fits, both easing in so the picture never jumps.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/match/match.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float worldW = static_cast<float>(worldWidth);
constexpr float worldH = static_cast<float>(worldHeight);
constexpr float panLimit = 16;
constexpr float zoomLimit = 32;
constexpr float easing = 16;

float panX = 0;
float panY = 0;
float zoomSpeed = 0;
// The centre as this module last left it, kept in fractions of pixels so that slow pans still
// move; taken afresh from the view whenever something else has moved it.
float centreX = 0;
float centreY = 0;
int32_t lastScrollX = -1;
int32_t lastScrollY = -1;
int32_t lastWidth = -1;

float approach(float speed, float desired)
{
    const float step = std::fabs(desired) / easing;
    if (speed < desired)
        return std::min(speed + step, desired);
    if (speed > desired)
        return std::max(speed - step, desired);
    return speed;
}

void scaleTo(float* x, float* y, float length, float limit)
{
    if (length > limit && length > 0) {
        *x = *x * limit / length;
        *y = *y * limit / length;
    }
}

void pan(float width, float height)
{
    const float targetX = std::clamp((actionMinX + actionMaxX) / 2.0f, width / 2, worldW - width / 2);
    const float targetY = std::clamp((actionMinY + actionMaxY) / 2.0f, height / 2, worldH - height / 2);
    float desiredX = (targetX - centreX) / easing;
    float desiredY = (targetY - centreY) / easing;
    scaleTo(&desiredX, &desiredY, std::max(std::fabs(desiredX), std::fabs(desiredY)), panLimit);
    panX = approach(panX, desiredX);
    panY = approach(panY, desiredY);
    centreX = centreX + panX;
    centreY = centreY + panY;
}

float zoom(float width, float height)
{
    float changeX = (2.0f * static_cast<float>(actionMaxX - actionMinX) - width) / easing;
    float changeY = (2.0f * static_cast<float>(actionMaxY - actionMinY) - height) / easing;
    float length = std::sqrt(changeX * changeX + changeY * changeY);
    scaleTo(&changeX, &changeY, length, zoomLimit);
    length = std::min(length, zoomLimit);
    const float limit = length / 8 + zoomSpeed;
    scaleTo(&changeX, &changeY, length, limit);
    zoomSpeed = std::min(length, limit);
    width = width + changeX;
    height = height + changeY;
    if (width * 3 < height * 4)
        width = height * 4 / 3;
    return std::clamp(width, static_cast<float>(displayWidth), worldW);
}

} // namespace

bool trackAction(bool reset)
{
    if (reset) {
        panX = 0;
        panY = 0;
        zoomSpeed = 0;
    }
    const int32_t oldX = scrollX;
    const int32_t oldY = scrollY;
    const int32_t oldWidth = viewWidth;
    float width = static_cast<float>(std::clamp(viewWidth, static_cast<int32_t>(displayWidth),
                                                static_cast<int32_t>(worldWidth)));
    if (scrollX != lastScrollX || scrollY != lastScrollY || viewWidth != lastWidth) {
        centreX = static_cast<float>(scrollX) + width / 2;
        centreY = static_cast<float>(scrollY) + width * 3 / 8;
    }
    // With nothing to follow this frame the view stays where it is.
    if (!actionBoxEmpty()) {
        pan(width, width * 3 / 4);
        width = zoom(width, width * 3 / 4);
    }
    const float height = width * 3 / 4;
    centreX = std::clamp(centreX, width / 2, worldW - width / 2);
    centreY = std::clamp(centreY, height / 2, worldH - height / 2);
    viewWidth = static_cast<int32_t>(width);
    scrollX = std::clamp(static_cast<int32_t>(centreX - width / 2), 0, worldWidth - viewWidth);
    scrollY = std::clamp(static_cast<int32_t>(centreY - height / 2), 0, worldHeight - viewWidth * 3 / 4);
    scrollTargetX = static_cast<int32_t>(centreX);
    scrollTargetY = static_cast<int32_t>(centreY);
    lastScrollX = scrollX;
    lastScrollY = scrollY;
    lastWidth = viewWidth;
    return scrollX != oldX || scrollY != oldY || viewWidth != oldWidth || viewWidth > displayWidth;
}

void resetViewTracking()
{
    panX = 0;
    panY = 0;
    zoomSpeed = 0;
    centreX = 0;
    centreY = 0;
    lastScrollX = -1;
    lastScrollY = -1;
    lastWidth = -1;
}
