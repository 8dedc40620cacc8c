/*
 * Checks that the sprite sets are loaded from the generated data files with the right frames, hot
 * spots and outlines. It also checks that createShips gives players consecutive ship styles from a
 * start drawn once per match, and that the fireball and flash light effects draw onto the world
 * and can be undone from a saved layer. The sprite and ship checks compare each loaded shape with
 * the file it should come from, loaded afresh by loadShape. The light checks use a cleared world
 * as the draw target.
 */
#include "game/gfx/sprites.h"

#include "common/generateddata.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "platform/headless.h"

#include <cstring>

namespace {

bool samePixels(const Shape* loaded, const char* file)
{
    // A null loaded shape counts as different; the expected file must exist, because loadShape is
    // fatal otherwise.
    Shape* expected = loadShape(file);
    const bool same = loaded && loaded->width == expected->width && loaded->height == expected->height &&
                      std::memcmp(loaded->pixels, expected->pixels,
                                  static_cast<size_t>(expected->width) * expected->height) == 0;
    freeShape(expected);
    return same;
}

class SpriteFilesTest : public GeneratedDataTest {
protected:
    void SetUp() override
    {
        GeneratedDataTest::SetUp();
        setHeadlessMode(true);
        resetWholeGame();
    }

    void TearDown() override
    {
        resetWholeGame();
        freeSprites();
        setHeadlessMode(false);
    }
};

TEST_F(SpriteFilesTest, SetsAreLoadedFromTheirNumberedFiles)
{
    loadSprites();
    EXPECT_TRUE(samePixels(sprites.tinyExplosion[0], "texp0001.SHP"));
    EXPECT_TRUE(samePixels(sprites.tinyExplosion[29], "texp0059.SHP")) << "every second frame of 60";
    // Massive explosions also take file 2i + 1 for index i, while smoke frame i comes straight
    // from file i + 1.
    EXPECT_TRUE(samePixels(sprites.massiveExplosion[4], "mexp0009.SHP"));
    EXPECT_TRUE(samePixels(sprites.smokeFrames[9], "smok0010.SHP"));
    EXPECT_TRUE(samePixels(sprites.projectileSprites[11], "0skyb011.SHP"));
    EXPECT_TRUE(samePixels(sprites.projectileSprites[23], "0skyb111.SHP"));
    EXPECT_TRUE(samePixels(sprites.projectileSprites[13], "0skyb11.SHP"));
    // Projectile sprites get a horizontally centred hot spot and a built outline.
    EXPECT_EQ(sprites.projectileSprites[0]->hotX, sprites.projectileSprites[0]->width / 2);
    EXPECT_NE(sprites.projectileSprites[0]->outline, nullptr);
    EXPECT_EQ(sprites.diggerSprite->hotX, 3);
    EXPECT_EQ(sprites.bulletSprite->hotY, 1);
    for (int32_t i = 0; i < sprites.goldCoinSprites[0]->width * sprites.goldCoinSprites[0]->height; i++)
        ASSERT_NE(sprites.goldCoinSprites[0]->pixels[i], 224) << "the coins' background is see-through";
}

TEST_F(SpriteFilesTest, PlayersFlyConsecutiveStylesFromTheMatchsStart)
{
    // A state whose next draw of 10 gives 9.
    uint32_t state = 0;
    // The generator steps to state x 201 + 11, and a draw of 10 takes that mod 10, so this finds
    // the smallest starting state whose first draw is 9.
    while ((state * 201u + 11u) % 10u != 9u)
        state++;
    matchState.randomState = state;
    matchState.playerCount = 10;
    createShips();
    ASSERT_EQ(ships.count, 10);
    EXPECT_TRUE(samePixels(players[0].ship->frames[0], "saucer01.SHP"));
    EXPECT_TRUE(samePixels(players[9].ship->frames[29], "9sh30.SHP"));
    EXPECT_EQ(players[3].ship->health, matchSettings.startingHealth);

    // The next round starts from the same style, whatever the generator holds.
    ships.clear();
    // With a round already played, createShips must not draw from the generator, and the styles
    // start where the match's first round started.
    matchState.roundsPlayed = 1;
    matchState.randomState = 12345;
    matchState.playerCount = 2;
    createShips();
    EXPECT_EQ(matchState.randomState, 12345u);
    EXPECT_TRUE(samePixels(players[1].ship->frames[0], "cube01.SHP"));
}

class LightTest : public testing::Test {
protected:
    void SetUp() override
    {
        resetWholeGame();
        world = newShape(worldWidth, worldHeight);
        std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
        setDrawTarget(world);
    }

    void TearDown() override
    {
        freeShape(world);
        world = nullptr;
        resetWholeGame();
    }

    static uint8_t& pixel(int32_t x, int32_t y)
    {
        return world->pixels[static_cast<size_t>(y) * worldWidth + x];
    }
};

TEST_F(LightTest, AFireballPaintsItsRampBrightestInTheMiddleAndIsUndone)
{
    // Layer 0 saves what lies under the disc; the colour rises from 224 at the rim to 224 + 10 at
    // the centre, for a radius of 10.
    drawFireballSaved(0, 100, 100, 10, 10, 224);
    EXPECT_EQ(pixel(100, 100), 234);
    EXPECT_EQ(pixel(90, 100), 224) << "the rim of the centre row";
    EXPECT_EQ(pixel(100, 90), 224) << "the top row";
    EXPECT_GT(pixel(95, 100), 224);
    EXPECT_LT(pixel(95, 100), 234);
    EXPECT_EQ(pixel(100, 111), 0) << "outside the disc";
    restoreLayer(0);
    EXPECT_EQ(pixel(100, 100), 0);
}

TEST_F(LightTest, AFlashBrightensTerrainWithinItsRamp)
{
    for (int32_t x = 180; x <= 220; x++) {
        pixel(x, 200) = 64 + 30;
        pixel(x, 201) = 63;
    }
    // Only indices of 64 and above are terrain and get brightened, each clamped to the top of its
    // own 32-index ramp.
    drawFlashSaved(0, 200, 200, 20, 20);
    EXPECT_EQ(pixel(200, 200), 64 + 31) << "never beyond the top of the ramp";
    EXPECT_EQ(pixel(185, 200), 64 + 31);
    EXPECT_EQ(pixel(180, 200), 64 + 30) << "no light at the rim";
    EXPECT_EQ(pixel(200, 201), 63) << "reserved colours are not terrain";
    EXPECT_EQ(pixel(200, 210), 0) << "space stays dark";
}

TEST_F(LightTest, LightsClipAtTheWorldsEdges)
{
    // Centred 2 pixels from the left edge and 1 above the bottom, the fireball still reaches the
    // corner pixel, so only in-world pixels are drawn and restored.
    drawFireballSaved(0, 2, 958, 20, 10, 96);
    EXPECT_EQ(pixel(2, 958), 106);
    EXPECT_GT(pixel(0, 959), 96);
    EXPECT_LT(pixel(0, 959), 106);
    restoreLayer(0);
    EXPECT_EQ(pixel(2, 958), 0);
}

} // namespace
