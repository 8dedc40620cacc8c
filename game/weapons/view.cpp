// The view over the playfield, written here alone: its glide toward a target between shots, and
// during a shot the tracking of its action, which pans toward the middle of the action box and
// zooms out until the box fits, both easing in so the picture never jumps.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"

#include <algorithm>
#include <cmath>

int32_t scrollX = 0;
int32_t scrollY = 0;
int32_t viewWidth = displayWidth;
int32_t scrollTargetX = worldWidth / 2;
int32_t scrollTargetY = worldHeight / 2;

namespace {

enum : int32_t {
    glideDivisor = 8,       // each step covers an eighth of the way ...
    glideLimit = 24,        // ... at most this many pixels
    zoomStep = 32,          // the view shrinks back to the screen's size this fast
};

int32_t glide(int32_t from, int32_t to)
{
    int32_t step = (to - from) / glideDivisor;
    if (step == 0 && to != from)
        step = to > from ? 1 : -1;
    return std::clamp<int32_t>(step, -glideLimit, glideLimit);
}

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

bool stepView()
{
    const int32_t oldX = scrollX;
    const int32_t oldY = scrollY;
    const int32_t oldWidth = viewWidth;
    int32_t centreX = scrollX + viewWidth / 2;
    int32_t centreY = scrollY + viewWidth * 3 / 8;
    if (viewWidth > displayWidth)
        viewWidth = std::max<int32_t>(displayWidth, viewWidth - zoomStep);
    centreX += glide(centreX, scrollTargetX);
    centreY += glide(centreY, scrollTargetY);
    const int32_t viewHeight = viewWidth * 3 / 4;
    scrollX = std::clamp<int32_t>(centreX - viewWidth / 2, 0, worldWidth - viewWidth);
    scrollY = std::clamp<int32_t>(centreY - viewHeight / 2, 0, worldHeight - viewHeight);
    return scrollX != oldX || scrollY != oldY || viewWidth != oldWidth;
}

void setViewTarget(int32_t x, int32_t y)
{
    scrollTargetX = x;
    scrollTargetY = y;
}

void showWholeWorld()
{
    viewWidth = worldWidth;
    scrollX = 0;
    scrollY = 0;
}

void fitViewToScreen()
{
    viewWidth = displayWidth;
}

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

void resetView()
{
    scrollX = 0;
    scrollY = 0;
    viewWidth = displayWidth;
    scrollTargetX = worldWidth / 2;
    scrollTargetY = worldHeight / 2;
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
