// The drawing target, its clip rectangle and the screen's, and rectangle clipping.
#include "game/gfx/drawlocal.h"

#include "platform/screen.h"

Shape* world = nullptr;
Shape* drawTarget = nullptr;
ClipRect targetClip = {0, 0, worldWidth, worldHeight};
ClipRect screenClip = {0, 0, displayWidth, displayHeight};

void setDrawTarget(Shape* shape)
{
    drawTarget = shape;
}

void setClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    targetClip = {left, top, right + 1, bottom + 1};
}

void setScreenClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    screenClip = {left, top, right + 1, bottom + 1};
}

bool clipAgainst(const ClipRect& clip, int32_t* x, int32_t* y, int32_t* width, int32_t* height,
                 int32_t* skipX, int32_t* skipY)
{
    // In 64 bits: callers pass positions far outside the world (a shot leaving the playfield).
    int64_t left = *x;
    int64_t top = *y;
    int64_t right = left + *width;
    int64_t bottom = top + *height;
    *skipX = 0;
    *skipY = 0;
    if (left < clip.left) {
        *skipX = static_cast<int32_t>(clip.left - left);
        left = clip.left;
    }
    if (top < clip.top) {
        *skipY = static_cast<int32_t>(clip.top - top);
        top = clip.top;
    }
    if (right > clip.right)
        right = clip.right;
    if (bottom > clip.bottom)
        bottom = clip.bottom;
    if (right <= left || bottom <= top)
        return false;
    *x = static_cast<int32_t>(left);
    *y = static_cast<int32_t>(top);
    *width = static_cast<int32_t>(right - left);
    *height = static_cast<int32_t>(bottom - top);
    return true;
}

int clipRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* skipX,
             int32_t* skipY)
{
    return clipAgainst(targetClip, x, y, width, height, skipX, skipY) ? 0 : -1;
}

ClipRect targetBounds()
{
    if (drawTarget == nullptr)
        return {0, 0, 0, 0};
    return {0, 0, drawTarget->width, drawTarget->height};
}

ClipRect activeClip()
{
    const ClipRect bounds = targetBounds();
    return {targetClip.left > 0 ? targetClip.left : 0, targetClip.top > 0 ? targetClip.top : 0,
            targetClip.right < bounds.right ? targetClip.right : bounds.right,
            targetClip.bottom < bounds.bottom ? targetClip.bottom : bounds.bottom};
}

bool placeShape(const Shape* shape, int32_t left, int32_t top, const ClipRect& clip,
                BlitArea* area)
{
    if (shape == nullptr || drawTarget == nullptr)
        return false;
    area->x = left;
    area->y = top;
    area->width = shape->width;
    area->height = shape->height;
    int32_t skipX;
    int32_t skipY;
    if (!clipAgainst(clip, &area->x, &area->y, &area->width, &area->height, &skipX, &skipY))
        return false;
    area->sourcePitch = shape->width;
    area->source = shape->pixels + static_cast<size_t>(skipY) * shape->width + skipX;
    return true;
}
