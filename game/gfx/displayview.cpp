// What goes onto the display surface each frame: the view of the world with the starfield,
// shapes drawn straight onto the surface, the pulsing colour, and the playfield snapshot.
#include "game/gfx/display.h"

#include "game/gfx/displaylocal.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "platform/screen.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

// Turns the world into the frame on the display surface. composeView holds one lock while it
// builds per-column and per-row source tables, copies or scales the world region, then moves the
// stars and draws them. The stars need createStarfield first; until then nothing is drawn for
// them. The two direct shape draws lock the surface on their own and are gated by screenShowsGame
// and the screen clip. presentFrame steps the pulse colour before each presentation, and
// saveSnapshot writes the current draw target.
Presentation presentation;

namespace {

// Positions in 1/256 pixel of the 640 x 480 screen; speeds in 1/256 pixel per frame.
struct Star {
    int32_t x;
    int32_t y;
    int32_t speedX;
    int32_t speedY;
    uint8_t colour;
};

// Stars wrap once they pass the last pixel column or row, so x >> 8 stays within 0..displayWidth -
// 1 and y >> 8 within 0..displayHeight - 1.
constexpr int32_t starLimitX = (displayWidth - 1) * 256;
constexpr int32_t starLimitY = (displayHeight - 1) * 256;

Star stars[starCount];
bool starsMade = false;

std::vector<int32_t> columnTable;
std::vector<int32_t> rowTable;

// Source positions for every surface column and row; a view reaching past the world's edge
// repeats its last column or row rather than reading outside it.
void buildTables(const Shape* world, int32_t viewX, int32_t viewY, int32_t viewWidth,
                 int32_t width, int32_t height)
{
    columnTable.resize(width);
    rowTable.resize(height);
    for (int32_t i = 0; i < width; i++) {
        // Rows step by viewWidth / width as well, so both axes share one scale. Example: viewWidth
        // 1280 on a 640-wide surface gives column viewX + 2i; with viewX 700 that is 700, 702, and
        // so on, and every column past 1279 repeats 1279.
        int64_t column = viewX + static_cast<int64_t>(i) * viewWidth / width;
        columnTable[i] = static_cast<int32_t>(std::clamp<int64_t>(column, 0, world->width - 1));
    }
    for (int32_t j = 0; j < height; j++) {
        int64_t row = viewY + static_cast<int64_t>(j) * viewWidth / width;
        rowTable[j] = static_cast<int32_t>(std::clamp<int64_t>(row, 0, world->height - 1));
    }
}

// Needs the view to lie wholly inside the world, which composeView checks before choosing it; each
// surface row is a single memcpy of lock.width bytes.
void copyUnscaled(const Shape* world, int32_t viewX, int32_t viewY, const SurfaceLock& lock)
{
    for (int32_t row = 0; row < lock.height; row++) {
        const uint8_t* from =
            world->pixels + static_cast<size_t>(viewY + row) * world->width + viewX;
        std::memcpy(lock.bits + static_cast<size_t>(row) * lock.pitch, from, lock.width);
    }
}

void copyScaled(const Shape* world, const SurfaceLock& lock)
{
    const int32_t* columns = columnTable.data();
    const int32_t quads = lock.width / 4;
    for (int32_t row = 0; row < lock.height; row++) {
        uint8_t* to = lock.bits + static_cast<size_t>(row) * lock.pitch;
        // Magnified views repeat source rows; the row already made is copied whole.
        if (row > 0 && rowTable[row] == rowTable[row - 1]) {
            std::memcpy(to, to - lock.pitch, lock.width);
            continue;
        }
        const uint8_t* from = world->pixels + static_cast<size_t>(rowTable[row]) * world->width;
        for (int32_t q = 0; q < quads; q++) {
            const int32_t* c = columns + q * 4;
            uint8_t* out = to + q * 4;
            out[0] = from[c[0]];
            out[1] = from[c[1]];
            out[2] = from[c[2]];
            out[3] = from[c[3]];
        }
        for (int32_t column = quads * 4; column < lock.width; column++)
            to[column] = from[columns[column]];
    }
}

void moveAndDrawStars(const Shape* world, const SurfaceLock& lock)
{
    if (!starsMade)
        return;
    for (Star& star : stars) {
        star.x += star.speedX;
        star.y += star.speedY;
        // A star leaving one edge comes back at the opposite one. Example: x at starLimitX + 100
        // becomes 0, and x at -50 becomes starLimitX.
        if (star.x > starLimitX)
            star.x = 0;
        else if (star.x < 0)
            star.x = starLimitX;
        if (star.y > starLimitY)
            star.y = 0;
        else if (star.y < 0)
            star.y = starLimitY;
        int32_t column = star.x >> 8;
        int32_t row = star.y >> 8;
        // Star positions span the full screen size, so on a smaller surface the stars past its
        // right or bottom edge are skipped for this frame but keep moving.
        if (column >= lock.width || row >= lock.height)
            continue;
        // A star shows only where the world pixel under it is 0, so anything drawn in the world
        // covers it, whether the view was copied or scaled.
        if (world->pixels[static_cast<size_t>(rowTable[row]) * world->width + columnTable[column]] ==
            0)
            lock.bits[static_cast<size_t>(row) * lock.pitch + column] = star.colour;
    }
}

// Transparent rows, a 32-bit word at a time: empty words are passed over whole.
void copyTransparent(const Shape* shape, uint8_t* to, int32_t pitch)
{
    const int32_t words = shape->width / 4;
    for (int32_t row = 0; row < shape->height; row++) {
        const uint8_t* from = shape->pixels + static_cast<size_t>(row) * shape->width;
        uint8_t* out = to + static_cast<size_t>(row) * pitch;
        for (int32_t w = 0; w < words; w++) {
            uint32_t word;
            std::memcpy(&word, from + w * 4, 4);
            // Loads four pixels at once; an all-zero word means four transparent pixels, so
            // nothing is written for them.
            if (word == 0)
                continue;
            for (int32_t i = w * 4; i < w * 4 + 4; i++) {
                if (from[i] != 0)
                    out[i] = from[i];
            }
        }
        for (int32_t i = words * 4; i < shape->width; i++) {
            if (from[i] != 0)
                out[i] = from[i];
        }
    }
}

bool usable(const Shape* shape)
{
    return shape != nullptr && shape->pixels != nullptr && shape->width > 0 && shape->height > 0;
}

// Direct drawing happens only while the screen shows the game and only for a shape that lies
// wholly inside the screen clip; slack lets the right and bottom edges reach that much further.
bool mayDrawOnScreen(const Shape* shape, int32_t x, int32_t y, int32_t slack)
{
    if (!screenShowsGame() || !usable(shape))
        return false;
    int32_t left = x - shape->hotX;
    int32_t top = y - shape->hotY;
    // Example: with slack 1, a shape 32 wide at left 609 passes a right clip of 640, since 609 +
    // 32 - 1 = 640.
    return left >= drawState.screenClip.left && top >= drawState.screenClip.top &&
           left + shape->width - slack <= drawState.screenClip.right &&
           top + shape->height - slack <= drawState.screenClip.bottom;
}

}

void createStarfield()
{
    int32_t directionX = 0;
    int32_t directionY = 0;
    // Repeats until at least one direction is non-zero, so no star stands still; every star moves
    // in this one shared direction.
    while (directionX == 0 && directionY == 0) {
        directionX = 1 - std::rand() % 3;
        directionY = 1 - std::rand() % 3;
    }
    for (Star& star : stars) {
        // Speeds run from 108 to 319, and the colour is 224 + speed / 12. That gives 233 for the
        // slowest and 250 for the fastest, so faster stars take higher colours.
        int32_t speed = std::rand() % 212 + 108;
        star.x = std::rand() % displayWidth * 256;
        star.y = std::rand() % displayHeight * 256;
        star.speedX = directionX * speed;
        star.speedY = directionY * speed;
        star.colour = static_cast<uint8_t>(224 + speed / 12);
    }
    starsMade = true;
}

void composeView(const Shape* world, int32_t viewX, int32_t viewY, int32_t viewWidth)
{
    if (!screenShowsGame() || !usable(world) || viewWidth <= 0)
        return;
    SurfaceLock lock;
    if (!lockDisplay(&lock))
        return;
    buildTables(world, viewX, viewY, viewWidth, lock.width, lock.height);
    // Only an exact 1:1 view lying entirely inside the world takes the direct copy. Every other
    // view, including one partly outside the world, goes through the clamped tables.
    bool unscaledFits = viewWidth == lock.width && viewX >= 0 && viewY >= 0 &&
                        viewX + lock.width <= world->width && viewY + lock.height <= world->height;
    if (unscaledFits)
        copyUnscaled(world, viewX, viewY, lock);
    else
        copyScaled(world, lock);
    moveAndDrawStars(world, lock);
    unlockDisplay();
}

void drawShapeToDisplay(const Shape* shape, int32_t x, int32_t y)
{
    if (!mayDrawOnScreen(shape, x, y, 0))
        return;
    int32_t left = x - shape->hotX;
    int32_t top = y - shape->hotY;
    SurfaceLock lock;
    if (!lockDisplay(&lock))
        return;
    // The screen clip may be set wider than the surface, so the surface bounds are checked again
    // before any write.
    if (left >= 0 && top >= 0 && left + shape->width <= lock.width &&
        top + shape->height <= lock.height)
        copyTransparent(shape, lock.bits + static_cast<size_t>(top) * lock.pitch + left,
                        lock.pitch);
    unlockDisplay();
}

void drawShapeDoubledToDisplay(const Shape* shape, int32_t x, int32_t y)
{
    if (!mayDrawOnScreen(shape, x, y, 1))
        return;
    SurfaceLock lock;
    if (!lockDisplay(&lock))
        return;
    // The bounds test lets through shapes whose doubled picture reaches past the surface (it
    // measures the undoubled size); what lies past the edge is cut off.
    int32_t width = scaledWidth(shape->width * 2);
    int32_t height = shape->height * 2;
    int32_t toX = x / 2;
    int32_t toY = y / 2;
    uint8_t* to = nullptr;
    // A screen clip set wider than the surface lets positions through that lie off it.
    if (toX >= 0 && toY >= 0 && toX < lock.width && toY < lock.height)
        to = lock.bits + static_cast<size_t>(toY) * lock.pitch + toX;
    // If the doubled picture fits, it is scaled straight onto the surface; otherwise it is scaled
    // into a buffer and only its visible part is copied.
    if (to != nullptr && toX + width <= lock.width && toY + height <= lock.height) {
        scalePixels(shape, to, lock.pitch, width, height);
    } else if (to != nullptr) {
        std::vector<uint8_t> doubled(static_cast<size_t>(width) * height);
        scalePixels(shape, doubled.data(), width, width, height);
        int32_t visibleWidth = std::min(width, lock.width - toX);
        int32_t visibleHeight = std::min(height, lock.height - toY);
        for (int32_t row = 0; row < visibleHeight; row++)
            std::memcpy(to + static_cast<size_t>(row) * lock.pitch,
                        doubled.data() + static_cast<size_t>(row) * width, visibleWidth);
    }
    unlockDisplay();
}

bool presentFrame()
{
    // Example: from 253 with step 1, the colour becomes 254 and the step turns to -1, so the
    // frames that follow show 253, 252, and so on.
    presentation.pulseColour += presentation.pulseStep;
    if (presentation.pulseColour <= 232 || presentation.pulseColour >= 254)
        presentation.pulseStep = -presentation.pulseStep;
    return presentDisplay(true);
}

bool saveSnapshot()
{
    if (!usable(drawState.target))
        return false;
    std::FILE* file = std::fopen("snapshot.raw", "wb");
    if (file == nullptr)
        return false;
    size_t size = static_cast<size_t>(drawState.target->width) * drawState.target->height;
    bool written = std::fwrite(drawState.target->pixels, 1, size, file) == size;
    // The snapshot counts as written only when both the write and the close succeed; otherwise
    // snapshotRequested stays set.
    written = std::fclose(file) == 0 && written;
    if (written)
        presentation.snapshotRequested = 0;
    return written;
}

void resetDisplayView()
{
    // Along with the pulse and the snapshot request, the stars are zeroed and marked unmade, so
    // moveAndDrawStars draws nothing until createStarfield runs again.
    presentation = Presentation{};
    starsMade = false;
    std::memset(stars, 0, sizeof stars);
    columnTable.clear();
    rowTable.clear();
}
