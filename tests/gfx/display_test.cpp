// The display under SDL's dummy video driver: view composition, direct drawing, palettes,
// locking, the inactive application and the snapshot.
#include "common/testenv.h"
#include "game/gfx/display.h"
#include "game/gfx/displaylocal.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "platform/screen.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <vector>

namespace {

// Every world pixel non-zero (terrain), and telling its column and row apart from its neighbours'.
uint8_t patternAt(int32_t x, int32_t y)
{
    // The value is (x * 7 + y * 13) % 255 + 1, so it is always 1 to 255 and never 0: (1, 0) gives
    // 8 and (0, 1) gives 14.
    return static_cast<uint8_t>((x * 7 + y * 13) % 255 + 1);
}

Shape* makeShape(int32_t width, int32_t height, uint8_t fill)
{
    Shape* shape = newShape(width, height);
    // The size_t cast makes the product width * height in size_t; the caller frees the shape.
    std::memset(shape->pixels, fill, static_cast<size_t>(width) * height);
    return shape;
}

// Each test opens a displayWidth by displayHeight, 8-bit windowed mode after resetWholeGame, and
// TearDown frees worldShape and shape. A test that frees one of them itself sets the pointer to
// nullptr or puts a new shape in it.
class Display : public testing::Test {
protected:
    void SetUp() override
    {
        resetWholeGame();
        ASSERT_TRUE(createGameWindow(displayWidth, displayHeight, "Skyburns SE Game"));
        ASSERT_TRUE(setDisplayMode(displayWidth, displayHeight, 8, false));
    }
    void TearDown() override
    {
        resetWholeGame();
        freeShape(worldShape);
        freeShape(shape);
    }

    // The surface as it stands, row after row.
    std::vector<uint8_t> surfacePixels()
    {
        // The lock is released before returning, because a held lock makes presentation and mode
        // changes fail.
        SurfaceLock lock;
        EXPECT_TRUE(lockDisplay(&lock));
        std::vector<uint8_t> pixels;
        for (int32_t row = 0; row < lock.height; row++)
            pixels.insert(pixels.end(), lock.bits + row * lock.pitch,
                          lock.bits + row * lock.pitch + lock.width);
        unlockDisplay();
        return pixels;
    }

    void fillSurface(uint8_t value)
    {
        SurfaceLock lock;
        ASSERT_TRUE(lockDisplay(&lock));
        for (int32_t row = 0; row < lock.height; row++)
            std::memset(lock.bits + row * lock.pitch, value, lock.width);
        unlockDisplay();
    }

    void makePatternWorld()
    {
        worldShape = newShape(worldWidth, worldHeight);
        for (int32_t y = 0; y < worldHeight; y++)
            for (int32_t x = 0; x < worldWidth; x++)
                worldShape->pixels[y * worldWidth + x] = patternAt(x, y);
    }

    Shape* worldShape = nullptr;
    Shape* shape = nullptr;
};

// viewWidth world pixels are spread over displayWidth surface pixels, and rows use the same scale.
struct ViewCase {
    int32_t viewX;
    int32_t viewY;
    int32_t viewWidth;
};

class DisplayViews : public Display, public testing::WithParamInterface<ViewCase> {};

TEST_P(DisplayViews, EverySurfacePixelComesFromTheTablesPosition)
{
    const ViewCase view = GetParam();
    makePatternWorld();
    // A fixed seed makes the starfield the same on every run.
    std::srand(5);
    createStarfield();  // terrain everywhere: no star may show
    composeView(worldShape, view.viewX, view.viewY, view.viewWidth);
    std::vector<uint8_t> pixels = surfacePixels();
    for (int32_t j = 0; j < displayHeight; j++) {
        for (int32_t i = 0; i < displayWidth; i++) {
            // Integer scaling: for {3, 5, 636}, column 639 maps to 3 + 639 * 636 / 640 = 3 + 635 =
            // 638.
            int32_t x = view.viewX + i * view.viewWidth / displayWidth;
            int32_t y = view.viewY + j * view.viewWidth / displayWidth;
            ASSERT_EQ(pixels[j * displayWidth + i], patternAt(x, y)) << i << "," << j;
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Widths, DisplayViews,
                         testing::Values(ViewCase{640, 480, 640},   // unscaled, bottom right
                                         ViewCase{0, 0, 1280},      // whole world halved
                                         ViewCase{100, 37, 320},    // doubled
                                         ViewCase{3, 5, 636}));     // scaled just below 640

TEST_F(Display, ViewReachingPastTheWorldRepeatsItsEdge)
{
    makePatternWorld();
    // The view reaches past the world's right and bottom edges, yet the last surface pixel must
    // equal the world's bottom-right pixel.
    composeView(worldShape, 1000, 900, 640);
    std::vector<uint8_t> pixels = surfacePixels();
    EXPECT_EQ(pixels[0], patternAt(1000, 900));
    EXPECT_EQ(pixels[(displayHeight - 1) * displayWidth + displayWidth - 1],
              patternAt(worldWidth - 1, worldHeight - 1));
}

TEST_F(Display, StarsShowOnlyInEmptySpaceAndDriftTogether)
{
    // Left half empty space, right half terrain.
    worldShape = makeShape(worldWidth, worldHeight, 0);
    // At the halving scale, world column 640, where the terrain begins, lands on surface column
    // 320.
    for (int32_t y = 0; y < worldHeight; y++)
        std::memset(worldShape->pixels + y * worldWidth + 640, 100, 640);
    std::srand(11);
    createStarfield();
    composeView(worldShape, 0, 0, 1280);
    std::vector<uint8_t> first = surfacePixels();
    int stars = 0;
    for (int32_t j = 0; j < displayHeight; j++) {
        for (int32_t i = 0; i < displayWidth; i++) {
            uint8_t value = first[j * displayWidth + i];
            if (i >= 320) {
                ASSERT_EQ(value, 100) << i << "," << j;
            } else if (value != 0) {
                // Only values 233 to 250 count as stars, and their number lies between 21 and
                // starCount.
                EXPECT_GE(value, 233);
                EXPECT_LE(value, 250);
                stars++;
            }
        }
    }
    EXPECT_GT(stars, 20);
    EXPECT_LE(stars, starCount);
    // Another frame moves every star: the empty half changes, the terrain half stays.
    composeView(worldShape, 0, 0, 1280);
    std::vector<uint8_t> second = surfacePixels();
    EXPECT_NE(first, second);
    // Column 320 is terrain in both frames, so only the empty half may change.
    for (int32_t j = 0; j < displayHeight; j++)
        ASSERT_EQ(second[j * displayWidth + 320], 100);
}

TEST_F(Display, InactiveFullScreenComposesAndDrawsNothingButStillPresents)
{
    makePatternWorld();
    shape = makeShape(8, 8, 9);
    // Full screen together with appActive 0 must leave the surface at its fill of 3 through the
    // compose and both draws.
    ASSERT_TRUE(setDisplayMode(displayWidth, displayHeight, 8, true));
    fillSurface(3);
    appActive = 0;
    composeView(worldShape, 0, 0, 640);
    drawShapeToDisplay(shape, 0, 0);
    drawShapeDoubledToDisplay(shape, 0, 0);
    EXPECT_EQ(surfacePixels(), std::vector<uint8_t>(displayWidth * displayHeight, 3));
    EXPECT_TRUE(presentFrame());
}

// Another program's window beside the game's (the lobby's chat, a second player on this
// machine) must not freeze the picture.
TEST_F(Display, InactiveWindowKeepsShowingTheGame)
{
    makePatternWorld();
    shape = makeShape(8, 8, 9);
    fillSurface(3);
    appActive = 0;
    composeView(worldShape, 0, 0, 640);
    drawShapeToDisplay(shape, 0, 0);
    const std::vector<uint8_t> pixels = surfacePixels();
    // In a window, the shape drawn after the compose still covers the first pixel.
    EXPECT_EQ(pixels[0], 9);
    EXPECT_NE(pixels, std::vector<uint8_t>(displayWidth * displayHeight, 3));
}

TEST_F(Display, ShapeDrawnOnlyWhenWhollyInsideTheScreen)
{
    struct Case {
        int32_t x, y, hotX, hotY;
        bool drawn;
    };
    const Case cases[] = {
        {630, 470, 0, 0, true},    // right and bottom edges at 640 and 480
        {631, 100, 0, 0, false},   // one column across
        {100, 471, 0, 0, false},   // one row across
        {-1, 0, 0, 0, false},
        {635, 475, 5, 5, true},    // the hot spot moves it back inside
        {4, 4, 5, 0, false},       // ... or out past the left edge
    };
    // Each case checks the whole 10 by 10 box: {630, 470} covers columns 630 to 639 and rows 470
    // to 479, the last ones inside.
    for (const Case& c : cases) {
        fillSurface(0);
        shape = makeShape(10, 10, 7);
        shape->pixels[0] = 0;  // transparent corner
        setHotSpot(shape, c.hotX, c.hotY);
        drawShapeToDisplay(shape, c.x, c.y);
        std::vector<uint8_t> pixels = surfacePixels();
        int32_t painted = 0;
        for (uint8_t value : pixels)
            painted += value == 7;
        // 99 is the shape's 100 pixels less its transparent corner.
        EXPECT_EQ(painted, c.drawn ? 99 : 0) << c.x << "," << c.y;
        if (c.drawn) {
            // The hot spot is subtracted from the position: 635 - 5 gives 630.
            int32_t left = c.x - c.hotX;
            int32_t top = c.y - c.hotY;
            EXPECT_EQ(pixels[top * displayWidth + left], 0);
            EXPECT_EQ(pixels[(top + 9) * displayWidth + left + 9], 7);
        }
        freeShape(shape);
        shape = nullptr;
    }
}

TEST_F(Display, DoubledShapeWritesOpaqueBlocksAndStaysOnTheSurface)
{
    shape = makeShape(4, 2, 0);
    const uint8_t source[8] = {1, 2, 0, 4, 5, 6, 7, 8};
    std::memcpy(shape->pixels, source, 8);
    fillSurface(99);
    // The position is halved and each source pixel becomes a 2 by 2 block, so the result spans
    // columns 10 to 17 and rows 5 to 8.
    drawShapeDoubledToDisplay(shape, 20, 10);  // top-left at (10, 5)
    std::vector<uint8_t> pixels = surfacePixels();
    for (int32_t row = 0; row < 4; row++)
        for (int32_t column = 0; column < 8; column++)
            EXPECT_EQ(pixels[(5 + row) * displayWidth + 10 + column],
                      source[(row / 2) * 4 + column / 2])
                << column << "," << row;
    // Column 18 and row 9 lie just past the block and must keep the fill.
    EXPECT_EQ(pixels[5 * displayWidth + 18], 99);
    EXPECT_EQ(pixels[9 * displayWidth + 10], 99);
    freeShape(shape);

    // Its bounds test measures the undoubled size, so a wide picture passes and is cut at the
    // surface's edge instead of writing past it.
    shape = makeShape(400, 300, 5);
    drawShapeDoubledToDisplay(shape, 0, 0);
    EXPECT_EQ(surfacePixels(), std::vector<uint8_t>(displayWidth * displayHeight, 5));
    freeShape(shape);
    shape = makeShape(10, 10, 6);
    drawShapeDoubledToDisplay(shape, 632, 0);  // 632 + 10 - 1 > 640: refused
    // Position 632 halves to column 316, which keeps the 5 of the earlier picture because the draw
    // was refused.
    EXPECT_EQ(surfacePixels()[316], 5);

    // A screen clip reaching past the surface's top-left corner lets the position through;
    // the surface still begins at (0, 0).
    setScreenClip(-100, -100, displayWidth - 1, displayHeight - 1);
    // The doubled block spans columns -20 to -1 and rows -10 to 9, wholly left of column 0, so no
    // visible pixel may change.
    drawShapeDoubledToDisplay(shape, -40, -20);
    EXPECT_EQ(surfacePixels(), std::vector<uint8_t>(displayWidth * displayHeight, 5));
    // Puts the screen clip back for the tests that follow.
    resetDrawing();
}

TEST_F(Display, PaletteLevelsScaleAndSaturate)
{
    uint8_t palette[768] = {};
    const uint8_t values[] = {0, 1, 10, 31, 32, 63};
    for (int i = 0; i < 6; i++)
        palette[i] = values[i];
    struct Case {
        int32_t level;
        uint8_t expected[6];
    };
    // The expected values follow min(value * level / 256, 63) * 4: 31 at level 128 gives 15 * 4 =
    // 60, and 32 at level 512 gives 64, capped to 63, then 252.
    const Case cases[] = {
        {0, {0, 0, 0, 0, 0, 0}},
        {128, {0, 0, 20, 60, 64, 124}},
        {256, {0, 4, 40, 124, 128, 252}},
        {512, {0, 8, 80, 248, 252, 252}},
        {100000, {0, 252, 252, 252, 252, 252}},
    };
    for (const Case& c : cases) {
        showPaletteLevel(palette, c.level);
        // values[i] sits at entry i / 3, component i % 3; every fourth byte stays 0.
        for (int i = 0; i < 6; i++)
            EXPECT_EQ(shownEntries[(i / 3) * 4 + i % 3], c.expected[i]) << c.level << " " << i;
        EXPECT_EQ(shownEntries[3], 0);
    }
}

TEST_F(Display, PaletteEntryChangesOneEntryOfTheShownPalette)
{
    uint8_t game[768];
    uint8_t menu[768];
    std::memset(game, 20, sizeof game);
    std::memset(menu, 40, sizeof menu);
    gamePalette = static_cast<uint8_t*>(std::malloc(768));
    menuPalette = static_cast<uint8_t*>(std::malloc(768));
    std::memcpy(gamePalette, game, 768);
    std::memcpy(menuPalette, menu, 768);

    showPalette(game);
    setPaletteEntry(7, 1, 2, 70);
    // Entry 7 begins at byte 28 of the four-byte entries, and each component is multiplied by 4.
    EXPECT_EQ(shownEntries[28], 4);
    EXPECT_EQ(shownEntries[29], 8);
    EXPECT_EQ(shownEntries[30], 252);  // beyond 6 bits saturates
    // Entry 8 keeps the game palette's 20 * 4.
    EXPECT_EQ(shownEntries[32], 80);

    // Regaining activation: the menu palette while a turn's panel is up, entry 0 black.
    matchState.roundState = 1;
    matchState.panelState = 0;
    showActivePalette();
    EXPECT_EQ(shownEntries[0], 0);
    // The menu palette's 40 becomes 160, and with panelState 5 the game palette's 20 becomes 80.
    EXPECT_EQ(shownEntries[4], 160);
    matchState.panelState = 5;
    showActivePalette();
    EXPECT_EQ(shownEntries[4], 80);
    matchState.roundState = 0;
    matchState.panelState = 0;
}

TEST_F(Display, LocksNestAndRefusePresentationUntilReleased)
{
    SurfaceLock outer;
    SurfaceLock inner;
    ASSERT_TRUE(lockDisplay(&outer));
    ASSERT_TRUE(lockDisplay(&inner));
    // A nested lock returns the same surface, and presentation stays refused until every lock has
    // been released.
    EXPECT_EQ(outer.bits, inner.bits);
    EXPECT_EQ(inner.width, 640);
    EXPECT_EQ(inner.height, 480);
    EXPECT_EQ(inner.pitch, 640);
    EXPECT_FALSE(presentDisplay(true));
    EXPECT_TRUE(unlockDisplay());
    EXPECT_FALSE(presentFrame());
    // A mode change is refused while a lock is held.
    EXPECT_FALSE(setDisplayMode(640, 480, 8, false));
    EXPECT_TRUE(unlockDisplay());
    EXPECT_TRUE(presentDisplay(true));
    EXPECT_TRUE(presentDisplay(false));
    EXPECT_FALSE(unlockDisplay());  // depth stays 0
    EXPECT_TRUE(presentDisplay(true));
}

TEST_F(Display, ModeNeedsAWindowAndASoundSize)
{
    // Both sizes must be positive, 642 wide is refused, and a depth of 0 is refused.
    EXPECT_FALSE(setDisplayMode(642, 480, 8, false));
    EXPECT_FALSE(setDisplayMode(0, 480, 8, false));
    EXPECT_FALSE(setDisplayMode(640, 0, 8, false));
    EXPECT_FALSE(setDisplayMode(640, 480, 0, false));
    EXPECT_TRUE(displayOpen());
    ASSERT_TRUE(setDisplayMode(320, 240, 8, false));
    SurfaceLock lock;
    ASSERT_TRUE(lockDisplay(&lock));
    EXPECT_EQ(lock.width, 320);
    EXPECT_EQ(lock.height, 240);
    unlockDisplay();

    closeGameWindow();  // the close box: the surface stays for the frames still to come
    EXPECT_TRUE(displayOpen());
    EXPECT_TRUE(presentFrame());
    // Without the window no new mode can be set; after closeDisplay, locking and presenting fail
    // as well.
    EXPECT_FALSE(setDisplayMode(640, 480, 8, false));
    closeDisplay();
    EXPECT_FALSE(displayOpen());
    EXPECT_FALSE(lockDisplay(&lock));
    EXPECT_FALSE(presentDisplay(true));
}

TEST_F(Display, AltEnterSwitchesModeAtTheNextPresentAndTypesNothing)
{
    fillSurface(17);
    SDL_Event press{};
    press.type = SDL_KEYDOWN;
    press.key.keysym.sym = SDLK_RETURN;
    press.key.keysym.mod = KMOD_LALT;
    // SDL_PushEvent returns 0 when an event filter drops the event, so Alt+Return never reaches
    // the game's queue.
    EXPECT_EQ(SDL_PushEvent(&press), 0);  // taken out before the game's input sees it
    SurfaceLock lock;
    ASSERT_TRUE(lockDisplay(&lock));
    EXPECT_FALSE(presentDisplay(true));  // nothing switches under a lock
    EXPECT_FALSE(displayFullScreen());
    unlockDisplay();
    // The switch waits for the first present made with no lock held, and the surface's content
    // survives it.
    ASSERT_TRUE(presentDisplay(true));
    EXPECT_TRUE(displayFullScreen());
    EXPECT_EQ(surfacePixels(), std::vector<uint8_t>(displayWidth * displayHeight, 17));
    SDL_PushEvent(&press);
    ASSERT_TRUE(presentDisplay(true));
    EXPECT_FALSE(displayFullScreen());
    press.key.keysym.mod = KMOD_NONE;
    // Without Alt the event is queued, with result 1, and the mode stays as it was.
    EXPECT_EQ(SDL_PushEvent(&press), 1);  // a plain Return goes through
    EXPECT_TRUE(presentDisplay(true));
    EXPECT_FALSE(displayFullScreen());
}

TEST_F(Display, PulseColourSwingsOneStepPerFrame)
{
    std::vector<int32_t> seen;
    for (int frame = 0; frame < 60; frame++) {
        presentFrame();
        seen.push_back(presentation.pulseColour);
    }
    // The colour starts at 235 and climbs by one a frame to 254 after 19 frames, then falls 22
    // frames to 232, then climbs again.
    EXPECT_EQ(seen[0], 235);
    EXPECT_EQ(seen[19], 254);  // the step turns on reaching 254 ...
    EXPECT_EQ(seen[20], 253);
    EXPECT_EQ(seen[41], 232);  // ... and on reaching 232
    EXPECT_EQ(seen[42], 233);
}

TEST_F(Display, ClearDisplayEmptiesTheSurface)
{
    fillSurface(42);
    clearDisplay();
    EXPECT_EQ(surfacePixels(), std::vector<uint8_t>(displayWidth * displayHeight, 0));
}

class Snapshot : public testing::Test {
protected:
    void SetUp() override
    {
        resetWholeGame();
        previous = std::filesystem::current_path();
        // The working directory becomes the scratch folder, since the test expects snapshot.raw to
        // appear there; TearDown restores it before the ScratchDir removes the folder.
        std::filesystem::current_path(scratch.path());
        target = newShape(worldWidth, worldHeight);
        for (int32_t i = 0; i < worldWidth * worldHeight; i++)
            target->pixels[i] = static_cast<uint8_t>(i * 31 / 7);
        setDrawTarget(target);
    }
    void TearDown() override
    {
        std::filesystem::current_path(previous);
        resetWholeGame();
        freeShape(target);
    }

    ScratchDir scratch;
    std::filesystem::path previous;
    Shape* target = nullptr;
};

TEST_F(Snapshot, WritesTheTargetWholeAndClearsTheRequest)
{
    // The 5,000,000-byte file must shrink to exactly the target's 1228800 bytes.
    writeWholeFile(scratch.file("snapshot.raw"), std::string(5000000, 'x'));  // truncated
    presentation.snapshotRequested = 1;
    ASSERT_TRUE(saveSnapshot());
    EXPECT_EQ(presentation.snapshotRequested, 0);
    std::vector<unsigned char> bytes = readWholeFile(scratch.file("snapshot.raw"));
    ASSERT_EQ(bytes.size(), 1228800u);
    EXPECT_EQ(0, std::memcmp(bytes.data(), target->pixels, bytes.size()));
}

TEST_F(Snapshot, FileThatCannotBeMadeKeepsTheRequest)
{
    // A directory with the file's name makes the file impossible to create, and the request flag
    // must stay set.
    std::filesystem::create_directory(scratch.file("snapshot.raw"));
    presentation.snapshotRequested = 1;
    EXPECT_FALSE(saveSnapshot());
    EXPECT_EQ(presentation.snapshotRequested, 1);
}

} // namespace
