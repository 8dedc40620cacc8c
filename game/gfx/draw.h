// Drawing into the current target (the world or a panel shape): the target and its clip, the
// blits, the three ways of undoing a drawing, the primitives, the scaler and outlines.
// Everything works in palette indices; index & 224 is the ramp, index & 31 the shade.
#pragma once

#include "platform/screen.h"

#include <cstdint>

struct Shape;

enum : int32_t {
    worldWidth = 1280,
    worldHeight = 960,
    layerCount = 21,           // save-under layers 0..20
    // Drawings that last one frame (coins, labels, the panel, texts next to a ship) are saved
    // in this layer of the playfield; the frame tick restores it after presenting, so none of
    // them is ever in the playfield while the simulation reads it.
    overlayLayer = 19,
    // A drawing that its full layer or list could not undo would stay in the world for good
    // (and bright pixels there are terrain), so such drawings are left out altogether.
    layerCapacity = 2400,      // entries per layer
    drawListCount = 3,
    drawListCapacity = 2400,   // entries per draw list
    pixelListCount = 3,
    pixelListCapacity = 4096,  // positions per pixel list; further pixels are neither set nor recorded
};

// Left and top inclusive, right and bottom exclusive.
struct ClipRect {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

extern Shape* world;         // the 1280 x 960 playfield picture; null until start-up makes it
// Where drawing goes.
struct DrawState {
    Shape* target = nullptr;  // where every operation below draws
    ClipRect targetClip = {0, 0, worldWidth, worldHeight};
    ClipRect screenClip = {0, 0, displayWidth, displayHeight};  // the display surface's
};
extern DrawState drawState;

void setDrawTarget(Shape* shape);
// Corners inclusive, as callers think of them; stored with right + 1 and bottom + 1.
void setClip(int32_t left, int32_t top, int32_t right, int32_t bottom);
void setScreenClip(int32_t left, int32_t top, int32_t right, int32_t bottom);

// Clips the rectangle at (x, y) of width x height against drawState.targetClip. skipX, skipY
// receive how many columns and rows were cut off at the left and top. Returns 0, or -1 when
// nothing is left.
int clipRect(int32_t* x, int32_t* y, int32_t* width, int32_t* height, int32_t* skipX,
             int32_t* skipY);

// The blit family. A shape drawn "at" (x, y) has its top-left at (x - hotX, y - hotY); all are
// clipped to drawState.targetClip unless said otherwise, and pixel 0 of a shape is transparent
// except in the opaque copies.
void drawShape(const Shape* shape, int32_t x, int32_t y);
void drawShapeOpaque(const Shape* shape, int32_t x, int32_t y);
void drawShapeColour(const Shape* shape, int32_t x, int32_t y, uint8_t colour);
void carveShape(const Shape* shape, int32_t x, int32_t y);
// For callers that keep the shape inside the target; still never writes outside its pixels.
void carveShapeUnclipped(const Shape* shape, int32_t x, int32_t y);
// Pixels darkened by shades within their ramp: max(pixel & 224, pixel - shades).
void drawShapeShaded(const Shape* shape, int32_t x, int32_t y, int32_t shades);

// Recorded in draw list 0..2 so that eraseList can paint the silhouette over again.
void drawShapeListed(int list, const Shape* shape, int32_t x, int32_t y);
void drawShapeColourListed(int list, const Shape* shape, int32_t x, int32_t y, uint8_t colour);
void drawShapeShadedListed(int list, const Shape* shape, int32_t x, int32_t y, int32_t shades);

// The target pixels under the drawing are saved in layer 0..20 first, for restoreLayer.
void drawShapeSaved(int layer, const Shape* shape, int32_t x, int32_t y);
void drawShapeOpaqueSaved(int layer, const Shape* shape, int32_t x, int32_t y);
void drawShapeColourSaved(int layer, const Shape* shape, int32_t x, int32_t y, uint8_t colour);
// Darkened by shades within each pixel's ramp, as drawShapeShaded.
void drawShapeShadedSaved(int layer, const Shape* shape, int32_t x, int32_t y, int32_t shades);
// Writes the shape only where the target is empty (0).
void drawShapeBehindSaved(int layer, const Shape* shape, int32_t x, int32_t y);
// Target becomes colour + (target & 15) under the shape.
void drawShapeTintSaved(int layer, const Shape* shape, int32_t x, int32_t y, uint8_t colour);
// Averages the shape's shade with the target's within the shape's ramp, then darkens by shades.
void drawShapeBlendSaved(int layer, const Shape* shape, int32_t x, int32_t y, int32_t shades);
// The shape scaled to width x height with its hot spot scaled alike; layer 0 saves nothing.
// Not clipped to drawState.targetClip, but kept inside the target's pixels.
void drawShapeScaledSaved(int layer, const Shape* shape, int32_t x, int32_t y, int32_t width,
                          int32_t height);

// Sets one pixel (inside the target) and records it in pixel list 0..2.
void setPixelListed(int list, int32_t x, int32_t y, uint8_t colour);

// Copies layer's saved pixels back, last drawing first, and empties it.
void restoreLayer(int layer);
// Empties every layer without copying anything back.
void discardLayers();
// Paints the silhouette of every drawing of draw list `list`, then every pixel of pixel list
// `list`, in colour; empties both.
void eraseList(int list, uint8_t colour);

// How many entries a layer, draw list or pixel list holds now.
int32_t layerEntries(int layer);
int32_t drawListEntries(int list);
int32_t pixelListEntries(int list);

// Whole-shape pixel operations. fadeShape: pixels below 64 become 0, the others keep their ramp
// with shade x numerator / denominator. clearColour: pixels equal to colour become 0.
void fadeShape(Shape* shape, int32_t numerator, int32_t denominator);
void clearColour(Shape* shape, uint8_t colour);

// Rectangles by top-left and size, and by centre and size; touching counts as overlapping.
bool rectsOverlap(float x1, float y1, float w1, float h1, float x2, float y2, float w2, float h2);
bool centredRectsOverlap(float cx1, float cy1, float w1, float h1, float cx2, float cy2, float w2,
                         float h2);

// Primitives. Spans and circles keep inside the target; fillRect and the lines are meant for
// places the caller keeps inside the target, and are cut at its edges all the same.
void fillSpan(int32_t row, int32_t x1, int32_t x2, uint8_t colour);
void fillSpanPattern(int32_t row, int32_t x1, int32_t x2, const Shape* pattern,
                     int32_t columnOffset, int32_t rowOffset);
void fillRect(int32_t x, int32_t y, int32_t width, int32_t height, uint8_t colour);
void fillCircle(int32_t cx, int32_t cy, int32_t radius, uint8_t colour);
void drawLine(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
// Every second pixel the colour goes up by one, wrapping from limit to first.
void drawLineCycling(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour,
                     uint8_t first, uint8_t limit);
// Only writes over space (target pixels below 64), never over terrain.
void drawLineInSpace(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour);
// As drawLineInSpace, with every pixel it sets recorded in pixel list 0..2 for eraseList.
void drawLineInSpaceListed(int list, int32_t x1, int32_t y1, int32_t x2, int32_t y2,
                           uint8_t colour);
// The colour goes up by one before every pixel, wrapping from limit to first.
void drawLineInSpaceCycling(int32_t x1, int32_t y1, int32_t x2, int32_t y2, uint8_t colour,
                            uint8_t first, uint8_t limit);

// Nearest-neighbour scaling. The destination width is rounded down to even (at least 2), the
// height is at least 1; scaledWidth gives the width actually made. scalePixels writes
// scaledWidth(width) x max(height, 1) pixels at destination with the given row pitch.
int32_t scaledWidth(int32_t width);
void scalePixels(const Shape* source, uint8_t* destination, int32_t pitch, int32_t width,
                 int32_t height);
// A new shape (hot spot 0, 0) holding source scaled; the caller frees it.
Shape* scaleShape(const Shape* source, int32_t width, int32_t height);

// Builds shape->outline: the first non-zero pixel from the top of every column, from the bottom
// of every column, from the left of every row and from the right of every row, in that order.
void buildOutline(Shape* shape);

// Start-up values of the clips, layers and lists (the saved shapes are freed); the target
// becomes the world again.
void resetDrawing();
