// Undoing drawings: save-under layers, draw lists erased by silhouette, and pixel lists.
#include "game/gfx/drawlocal.h"

#include "platform/screen.h"

namespace {

// The saved shape owns the pixels copied from the target. Only restoreLayer and discardLayers free
// it.
struct SavedPatch {
    int32_t x;
    int32_t y;
    Shape* saved;
};

// The drawn shape's pixels are referenced, not copied: what is drawn listed (glyphs, sprites)
// lives longer than the frame that erases it.
struct ListedDrawing {
    int32_t width;
    int32_t height;
    int32_t x;
    int32_t y;
    const uint8_t* pixels;
};

struct PixelPosition {
    int32_t x;
    int32_t y;
};

// Fixed-size stacks, one per layer; layerCounts holds how many entries of each are in use. Entries
// past the count are stale.
SavedPatch layers[layerCount][layerCapacity];
int32_t layerCounts[layerCount];
ListedDrawing drawLists[drawListCount][drawListCapacity];
int32_t drawListCounts[drawListCount];
// Indexed by the same list numbers as drawLists and checked with validList. eraseList empties both
// together.
PixelPosition pixelLists[pixelListCount][pixelListCapacity];
int32_t pixelListCounts[pixelListCount];

bool validLayer(int layer)
{
    return layer >= 0 && layer < layerCount;
}

bool validList(int list)
{
    return list >= 0 && list < drawListCount;
}

// Half-open: right and bottom are the first coordinates outside.
bool inside(const ClipRect& clip, int32_t x, int32_t y)
{
    return x >= clip.left && x < clip.right && y >= clip.top && y < clip.bottom;
}

// Writes the saved pixels back at their saved position. skipX and skipY step past the saved rows
// and columns that now fall off the target.
void copyBack(const SavedPatch& patch)
{
    const Shape* saved = patch.saved;
    int32_t x = patch.x;
    int32_t y = patch.y;
    int32_t width = saved->width;
    int32_t height = saved->height;
    int32_t skipX;
    int32_t skipY;
    // The target may have changed since the save; never write outside the current one.
    if (!clipAgainst(targetBounds(), &x, &y, &width, &height, &skipX, &skipY))
        return;
    for (int32_t row = 0; row < height; row++) {
        std::memcpy(targetRow(x, y + row),
                    saved->pixels + static_cast<size_t>(row + skipY) * saved->width + skipX,
                    static_cast<size_t>(width));
    }
}

// Paints the recorded shape's silhouette in colour, clipped against the clip in force now. That
// clip may differ from the one in force when the shape was drawn.
void eraseDrawing(const ListedDrawing& drawing, uint8_t colour)
{
    // The pitch is the full recorded width, so the source pointer set after clipping still walks
    // whole shape rows.
    BlitArea area = {drawing.x, drawing.y, drawing.width, drawing.height, nullptr, drawing.width};
    int32_t skipX;
    int32_t skipY;
    if (!clipAgainst(activeClip(), &area.x, &area.y, &area.width, &area.height, &skipX, &skipY))
        return;
    area.source = drawing.pixels + static_cast<size_t>(skipY) * drawing.width + skipX;
    paintTransparent(area, [colour](uint8_t& to, uint8_t) { to = colour; });
}

} // namespace

// Copies without clipping, so the rectangle must already lie inside the target; both callers clip
// it first. Refuses when the layer number is bad, the layer is full or no target is set.
bool saveUnder(int layer, int32_t x, int32_t y, int32_t width, int32_t height)
{
    if (!validLayer(layer) || layerCounts[layer] >= layerCapacity || drawState.target == nullptr)
        return false;
    Shape* saved = newShape(width, height);
    for (int32_t row = 0; row < height; row++) {
        std::memcpy(saved->pixels + static_cast<size_t>(row) * width, targetRow(x, y + row),
                    static_cast<size_t>(width));
    }
    layers[layer][layerCounts[layer]++] = {x, y, saved};
    return true;
}

// Stores only the pixel pointer and sizes, so the shape must outlive the next eraseList of this
// list. Needs no target.
bool recordDrawing(int list, const Shape* shape, int32_t left, int32_t top)
{
    if (!validList(list) || drawListCounts[list] >= drawListCapacity)
        return false;
    drawLists[list][drawListCounts[list]++] = {shape->width, shape->height, left, top,
                                               shape->pixels};
    return true;
}

// Saved shapes are freed even when no target is set; the count returns to 0 in either case.
void restoreLayer(int layer)
{
    if (!validLayer(layer))
        return;
    // Last first: overlapping saves hold what the earlier drawings of the layer put there.
    for (int32_t i = layerCounts[layer] - 1; i >= 0; i--) {
        if (drawState.target != nullptr)
            copyBack(layers[layer][i]);
        freeShape(layers[layer][i].saved);
    }
    layerCounts[layer] = 0;
}

// Frees every saved patch without writing anything back to the target.
void discardLayers()
{
    for (int layer = 0; layer < layerCount; layer++) {
        for (int32_t i = 0; i < layerCounts[layer]; i++)
            freeShape(layers[layer][i].saved);
        layerCounts[layer] = 0;
    }
}

// Without a target, nothing is painted but both lists are still emptied.
void eraseList(int list, uint8_t colour)
{
    if (!validList(list))
        return;
    if (drawState.target != nullptr) {
        for (int32_t i = 0; i < drawListCounts[list]; i++)
            eraseDrawing(drawLists[list][i], colour);
        const ClipRect bounds = targetBounds();
        // Pixels are checked against the current target bounds, because the target may have
        // changed since they were recorded.
        for (int32_t i = 0; i < pixelListCounts[list]; i++) {
            const PixelPosition& at = pixelLists[list][i];
            if (inside(bounds, at.x, at.y))
                *targetRow(at.x, at.y) = colour;
        }
    }
    drawListCounts[list] = 0;
    pixelListCounts[list] = 0;
}

// A pixel outside the active clip, or one met when the list is full, is neither drawn nor
// recorded.
void setPixelListed(int list, int32_t x, int32_t y, uint8_t colour)
{
    if (!validList(list) || pixelListCounts[list] >= pixelListCapacity
        || drawState.target == nullptr || !inside(activeClip(), x, y))
        return;
    pixelLists[list][pixelListCounts[list]++] = {x, y};
    *targetRow(x, y) = colour;
}

int32_t layerEntries(int layer)
{
    return validLayer(layer) ? layerCounts[layer] : 0;
}

int32_t drawListEntries(int list)
{
    return validList(list) ? drawListCounts[list] : 0;
}

int32_t pixelListEntries(int list)
{
    return validList(list) ? pixelListCounts[list] : 0;
}

// Frees all saves and empties every list. Drawing state is rebuilt with world as the target; the
// other members take their default values.
void resetDrawing()
{
    discardLayers();
    for (int list = 0; list < drawListCount; list++) {
        drawListCounts[list] = 0;
        pixelListCounts[list] = 0;
    }
    drawState = DrawState{.target = world};
}
