// The drawing target, its clip rectangle and the screen's, and rectangle clipping.
#include "game/gfx/drawlocal.h"

#include "platform/screen.h"

// resetDrawing makes this the target.
Shape* world = nullptr;
DrawState drawState;

// A null target is allowed: every drawing function in these files then draws nothing.
void setDrawTarget(Shape* shape)
{
    drawState.target = shape;
}

// Takes inclusive right and bottom and stores them exclusive. Example: setClip(0, 0, 319, 199)
// stores right 320 and bottom 200.
void setClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    drawState.targetClip = {left, top, right + 1, bottom + 1};
}

void setScreenClip(int32_t left, int32_t top, int32_t right, int32_t bottom)
{
    drawState.screenClip = {left, top, right + 1, bottom + 1};
}

// Example: x -3, width 10 against clip left 0 gives skipX 3, x 0 and width 7. On false, x, y,
// width and height are left unchanged.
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

// Clips against targetClip alone, not cut to the target's pixels; 0 means something is left, -1
// means nothing is.
int clipRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* skipX,
             int32_t* skipY)
{
    return clipAgainst(drawState.targetClip, x, y, width, height, skipX, skipY) ? 0 : -1;
}

// With no target the rectangle is empty, so anything clipped against it vanishes.
ClipRect targetBounds()
{
    if (drawState.target == nullptr)
        return {0, 0, 0, 0};
    return {0, 0, drawState.target->width, drawState.target->height};
}

// The intersection of targetClip with the target: a clip reaching past the target is cut back to
// it.
ClipRect activeClip()
{
    const ClipRect bounds = targetBounds();
    const ClipRect& clip = drawState.targetClip;
    return {clip.left > 0 ? clip.left : 0, clip.top > 0 ? clip.top : 0,
            clip.right < bounds.right ? clip.right : bounds.right,
            clip.bottom < bounds.bottom ? clip.bottom : bounds.bottom};
}

// source points at the first visible shape pixel, skipY rows and skipX columns in. sourcePitch
// stays the full shape width.
bool placeShape(const Shape* shape, int32_t left, int32_t top, const ClipRect& clip,
                BlitArea* area)
{
    if (shape == nullptr || drawState.target == nullptr)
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
