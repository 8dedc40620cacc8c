// The view over the playfield, written here alone: its glide toward a target between shots, and
// during a shot the tracking of its action, which pans toward the middle of the action box and
// zooms out until the box fits, both easing in so the picture never jumps.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"

#include <algorithm>
#include <cmath>

WorldView worldView;

namespace {

enum : int32_t {
    glideDivisor = 8,       // each step covers an eighth of the way ...
    glideLimit = 24,        // ... at most this many pixels
    zoomStep = 32,          // the view shrinks back to the screen's size this fast
};

// Returns the step to add to from: an eighth of the distance, at least one pixel while the two
// differ, and at most 24. From 100, a target of 110 gives 1, 103 gives 1 (3/8 rounds to 0), and
// 500 gives 24 instead of 50.
int32_t glide(int32_t from, int32_t to)
{
    int32_t step = (to - from) / glideDivisor;
    if (step == 0 && to != from)
        step = to > from ? 1 : -1;
    return std::clamp<int32_t>(step, -glideLimit, glideLimit);
}

constexpr float worldW = static_cast<float>(worldWidth);
constexpr float worldH = static_cast<float>(worldHeight);
// Pan speed may not pass 16 pixels a call on either axis, nor the zoom change 32 a call; easing
// divides each remaining distance and sets how fast speeds ramp up.
constexpr float panLimit = 16;
constexpr float zoomLimit = 32;
constexpr float easing = 16;

// Pan and zoom speeds are carried from call to call so that motion eases in; trackAction(true) and
// resetViewTracking zero them.
float panX = 0;
float panY = 0;
float zoomSpeed = 0;
// The centre as this module last left it, kept in fractions of pixels so that slow pans still
// move; taken afresh from the view whenever something else has moved it.
float centreX = 0;
float centreY = 0;
// These hold the view as trackAction last wrote it. Written scrolls are clamped to at least 0, so
// -1 never matches them, and the first trackAction after resetViewTracking takes the centre from
// the view.
int32_t lastScrollX = -1;
int32_t lastScrollY = -1;
int32_t lastWidth = -1;

// Moves speed toward desired by a sixteenth of desired's size without passing it: from 0 toward 16
// it gains 1 a call.
float approach(float speed, float desired)
{
    const float step = std::fabs(desired) / easing;
    if (speed < desired)
        return std::min(speed + step, desired);
    if (speed > desired)
        return std::max(speed - step, desired);
    return speed;
}

// Shrinks (x, y) by limit/length, keeping its direction, when length is over the limit.
void scaleTo(float* x, float* y, float length, float limit)
{
    if (length > limit && length > 0) {
        *x = *x * limit / length;
        *y = *y * limit / length;
    }
}

// The target is the middle of the action box, clamped so the view stays in the world. The desired
// speed is a sixteenth of the distance, with the larger axis held to 16, so a target 320 pixels to
// the right asks for 20 and gets 16.
void pan(float width, float height)
{
    const float targetX = std::clamp((shotState.actionMinX + shotState.actionMaxX) / 2.0f, width / 2, worldW - width / 2);
    const float targetY = std::clamp((shotState.actionMinY + shotState.actionMaxY) / 2.0f, height / 2, worldH - height / 2);
    float desiredX = (targetX - centreX) / easing;
    float desiredY = (targetY - centreY) / easing;
    scaleTo(&desiredX, &desiredY, std::max(std::fabs(desiredX), std::fabs(desiredY)), panLimit);
    panX = approach(panX, desiredX);
    panY = approach(panY, desiredY);
    centreX = centreX + panX;
    centreY = centreY + panY;
}

// The aim is a view twice the action box's size. The change is capped at 32, and its allowed speed
// grows by an eighth of it each call: at rest, with a steady change of 32, it moves 4, then 8, 12,
// and reaches 32 on the eighth call. Height counts only by widening the view to stay 4:3; the
// result lies between screen and world width.
float zoom(float width, float height)
{
    float changeX = (2.0f * static_cast<float>(shotState.actionMaxX - shotState.actionMinX) - width) / easing;
    float changeY = (2.0f * static_cast<float>(shotState.actionMaxY - shotState.actionMinY) - height) / easing;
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
    const int32_t oldX = worldView.scrollX;
    const int32_t oldY = worldView.scrollY;
    const int32_t oldWidth = worldView.viewWidth;
    int32_t centreX = worldView.scrollX + worldView.viewWidth / 2;
    // The height is three quarters of the width, so three eighths of the width is half the height.
    int32_t centreY = worldView.scrollY + worldView.viewWidth * 3 / 8;
    if (worldView.viewWidth > displayWidth)
        worldView.viewWidth = std::max<int32_t>(displayWidth, worldView.viewWidth - zoomStep);
    centreX += glide(centreX, worldView.scrollTargetX);
    centreY += glide(centreY, worldView.scrollTargetY);
    const int32_t viewHeight = worldView.viewWidth * 3 / 4;
    worldView.scrollX = std::clamp<int32_t>(centreX - worldView.viewWidth / 2, 0, worldWidth - worldView.viewWidth);
    worldView.scrollY = std::clamp<int32_t>(centreY - viewHeight / 2, 0, worldHeight - viewHeight);
    return worldView.scrollX != oldX || worldView.scrollY != oldY || worldView.viewWidth != oldWidth;
}

void setViewTarget(int32_t x, int32_t y)
{
    worldView.scrollTargetX = x;
    worldView.scrollTargetY = y;
}

void showWholeWorld()
{
    worldView.viewWidth = worldWidth;
    worldView.scrollX = 0;
    worldView.scrollY = 0;
}

void fitViewToScreen()
{
    worldView.viewWidth = displayWidth;
}

bool trackAction(bool reset)
{
    if (reset) {
        panX = 0;
        panY = 0;
        zoomSpeed = 0;
    }
    const int32_t oldX = worldView.scrollX;
    const int32_t oldY = worldView.scrollY;
    const int32_t oldWidth = worldView.viewWidth;
    float width = static_cast<float>(std::clamp(worldView.viewWidth, static_cast<int32_t>(displayWidth),
                                                static_cast<int32_t>(worldWidth)));
    if (worldView.scrollX != lastScrollX || worldView.scrollY != lastScrollY || worldView.viewWidth != lastWidth) {
        centreX = static_cast<float>(worldView.scrollX) + width / 2;
        centreY = static_cast<float>(worldView.scrollY) + width * 3 / 8;
    }
    // With nothing to follow this frame the view stays where it is.
    if (!actionBoxEmpty()) {
        pan(width, width * 3 / 4);
        width = zoom(width, width * 3 / 4);
    }
    const float height = width * 3 / 4;
    centreX = std::clamp(centreX, width / 2, worldW - width / 2);
    centreY = std::clamp(centreY, height / 2, worldH - height / 2);
    worldView.viewWidth = static_cast<int32_t>(width);
    worldView.scrollX = std::clamp(static_cast<int32_t>(centreX - width / 2), 0, worldWidth - worldView.viewWidth);
    worldView.scrollY = std::clamp(static_cast<int32_t>(centreY - height / 2), 0, worldHeight - worldView.viewWidth * 3 / 4);
    // The scroll target follows the tracked centre, so a later stepView does not glide back toward
    // an old target.
    worldView.scrollTargetX = static_cast<int32_t>(centreX);
    worldView.scrollTargetY = static_cast<int32_t>(centreY);
    lastScrollX = worldView.scrollX;
    lastScrollY = worldView.scrollY;
    lastWidth = worldView.viewWidth;
    // Also true while the view is wider than the screen, even when nothing moved.
    return worldView.scrollX != oldX || worldView.scrollY != oldY || worldView.viewWidth != oldWidth || worldView.viewWidth > displayWidth;
}

void resetView()
{
    worldView = WorldView{};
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
