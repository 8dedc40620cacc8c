// The generated art keeps the promises the game's code relies on: palette roles at fixed
// indices, panel artwork exactly under the areas the game tests and fills, sprites that never
// look like terrain, ships that shade within their ramps, and a complete font.
#include "common/generateddata.h"
#include "game/gfx/shape.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

struct ShapeFree {
    void operator()(Shape* shape) const { freeShape(shape); }
};
using ShapePtr = std::unique_ptr<Shape, ShapeFree>;

struct Rgb {
    int r, g, b;
    int sum() const { return r + g + b; }
    bool operator==(const Rgb&) const = default;
};

class ArtAssets : public GeneratedDataTest {
protected:
    // Loaded through the game's own loader; a missing entry fails here instead of ending the run.
    static ShapePtr shape(const std::string& name)
    {
        if (archiveFind(name.c_str()) <= 8)
            return nullptr;
        return ShapePtr(loadShape(name.c_str()));
    }

    static std::vector<Rgb> palette(const std::string& name)
    {
        std::vector<Rgb> entries;
        if (archiveFind(name.c_str()) <= 0)
            return entries;
        uint8_t* values = loadPalette8(name.c_str());
        for (int i = 0; i < 256; ++i)
            entries.push_back({values[i * 3], values[i * 3 + 1], values[i * 3 + 2]});
        std::free(values);
        return entries;
    }

};

uint8_t pixel(const Shape& shape, int x, int y)
{
    return shape.pixels[y * shape.width + x];
}

std::string twoDigits(int n)
{
    return (n < 10 ? "0" : "") + std::to_string(n);
}

TEST_F(ArtAssets, GameAndMenuPalettesHoldEveryRole)
{
    const Rgb codes[9] = {{255, 0, 0},   {0, 255, 0},     {255, 255, 0},   {0, 0, 255},  {255, 0, 255},
                          {0, 255, 255}, {136, 136, 136}, {255, 255, 255}, {255, 136, 0}};
    for (const char* name : {"combined.pal", "menu.pal"}) {
        SCOPED_TRACE(name);
        std::vector<Rgb> pal = palette(name);
        ASSERT_EQ(pal.size(), 256u);
        EXPECT_EQ(pal[0], (Rgb{0, 0, 0}));
        // Darkening, glows and fades step along a ramp: every ramp climbs from shade 0 to 31.
        for (int ramp = 2; ramp < 8; ++ramp)
            for (int shade = 1; shade < 31; ++shade)
                EXPECT_GT(pal[ramp * 32 + shade].sum(), pal[ramp * 32 + shade - 1].sum()) << ramp * 32 + shade;
        // Sparks start hot at 32 and cool towards 47.
        for (int stage = 1; stage < 16; ++stage)
            EXPECT_LT(pal[32 + stage].sum(), pal[32 + stage - 1].sum()) << 32 + stage;
        for (int code = 0; code < 9; ++code)
            EXPECT_EQ(pal[48 + code], codes[code]) << "^" << code + 1;
        EXPECT_EQ(pal[254], (Rgb{255, 255, 255}));
        EXPECT_EQ(pal[255], (Rgb{255, 255, 255}));
        EXPECT_LT(pal[224].sum(), 40) << "the text shadow is near black";
        // The results fly in from dark to white; the panel background is dark under white text.
        EXPECT_LT(pal[230].sum(), 200);
        EXPECT_LT(pal[70].sum(), 200);
        EXPECT_GT(pal[95].sum(), 600);
        EXPECT_GT(pal[27].r, pal[27].g + 100) << "the power bar's top is red until a death flashes it";
    }
    std::vector<Rgb> game = palette("combined.pal");
    std::vector<Rgb> menu = palette("menu.pal");
    ASSERT_EQ(menu.size(), 256u);
    for (int i = 0; i < 256; ++i)
        EXPECT_LE(std::abs(menu[i].sum() - game[i].sum()), game[i].sum() / 6 + 3) << "menu.pal strays at " << i;
}

TEST_F(ArtAssets, PlanetPaletteMatchesIntoTerrainOnly)
{
    std::vector<Rgb> game = palette("combined.pal");
    std::vector<Rgb> planet = palette("planet.pal");
    ASSERT_EQ(planet.size(), 256u);
    for (int i = 64; i < 256; ++i)
        EXPECT_EQ(planet[i], game[i]) << i;
    // A match below 64 is turned into 224 by the planet painter: those entries show as 224 does.
    for (int i = 0; i < 64; ++i)
        EXPECT_EQ(planet[i], game[224]) << i;
}

TEST_F(ArtAssets, PanelArtworkSitsUnderTheGamesAreas)
{
    ShapePtr strip = shape("spanel.shp");
    ASSERT_TRUE(strip);
    ASSERT_EQ(strip->width, 320);
    ASSERT_EQ(strip->height, 180);
    // The fields the game fills with colour 70: filled exactly, framed by something else.
    const struct {
        int x, y, w, h;
    } fields[] = {{94, 47, 207, 115}, {16, 16, 71, 12}, {94, 17, 208, 11}};
    for (const auto& f : fields) {
        SCOPED_TRACE(std::to_string(f.x) + "," + std::to_string(f.y));
        for (int y = f.y; y < f.y + f.h; ++y)
            for (int x = f.x; x < f.x + f.w; ++x)
                ASSERT_EQ(pixel(*strip, x, y), 70) << x << "," << y;
        for (int x = f.x; x < f.x + f.w; ++x) {
            EXPECT_NE(pixel(*strip, x, f.y - 1), 70);
            EXPECT_NE(pixel(*strip, x, f.y + f.h), 70);
        }
    }
    // Each button's 32 x 32 face starts at its area's top-left: a lit outer bevel with a dark
    // corner at the far end, and the hot and pressed pictures cover the same square.
    const struct {
        const char* prefix;
        int x, y;
    } buttons[] = {{"DEF", 51, 88}, {"WEP", 11, 88}, {"ANG", 11, 41}, {"POW", 51, 41}, {"LAU", 51, 137}, {"FIR", 11, 137}};
    for (const auto& b : buttons) {
        SCOPED_TRACE(b.prefix);
        uint8_t light = pixel(*strip, b.x, b.y);
        EXPECT_EQ(pixel(*strip, b.x + 31, b.y), 224) << "far corner of the top edge";
        EXPECT_EQ(pixel(*strip, b.x + 31, b.y + 31), 224);
        EXPECT_EQ(pixel(*strip, b.x + 30, b.y), light);
        EXPECT_EQ(pixel(*strip, b.x, b.y + 30), light);
        EXPECT_NE(pixel(*strip, b.x - 1, b.y - 1), light) << "the face must not start earlier";
        for (const char* state : {"HOT.SHP", "DEP.SHP"}) {
            ShapePtr picture = shape(std::string(b.prefix) + state);
            ASSERT_TRUE(picture) << state;
            EXPECT_EQ(picture->width, 32);
            EXPECT_EQ(picture->height, 32);
        }
    }
}

// Every sprite that is drawn into the world stays below 64, so it is never taken for planet
// terrain; ships use the planet ramps, where the game's shading and blur work.
TEST_F(ArtAssets, SpritesStayOutOfTheTerrainRampsAndShipsStayInThem)
{
    std::vector<std::string> worldSprites = {"walker.SHP", "digger.SHP", "bullet.SHP"};
    for (const char* prefix : {"lexp", "mexp", "sexp", "nexp", "texp"})
        for (int frame = 0; frame < 30; ++frame)
            worldSprites.push_back(std::string(prefix) + "00" + twoDigits(2 * frame + 1) + ".SHP");
    for (int frame = 1; frame <= 30; ++frame)
        worldSprites.push_back("smok00" + twoDigits(frame) + ".SHP");
    for (int i = 0; i < 72; ++i)
        worldSprites.push_back("0skyb" + std::to_string(i / 12) + std::to_string(i % 12) + ".SHP");
    const struct {
        const char* prefix;
        int count;
    } sets[] = {{"ball", 12}, {"square", 24}, {"disc", 15}, {"smoke", 6}, {"arrow", 12}, {"brrow", 12}};
    for (const auto& set : sets)
        for (int frame = 0; frame < set.count; ++frame)
            worldSprites.push_back(set.prefix + std::to_string(frame) + ".SHP");
    for (const std::string& name : worldSprites) {
        ShapePtr sprite = shape(name);
        ASSERT_TRUE(sprite) << name;
        int drawn = 0;
        for (int i = 0; i < sprite->width * sprite->height; ++i) {
            ASSERT_LT(sprite->pixels[i], 64) << name;
            drawn += sprite->pixels[i] != 0;
        }
        // The last wisps of an explosion may be gone; anything else shows.
        if (name.find("exp00") == std::string::npos && name.rfind("smok00", 0) != 0) {
            EXPECT_GT(drawn, 0) << name;
        }
    }
    for (const char* style : {"saucer", "cube", "spider", "blob", "bat", "wheel", "gear", "top", "8sh", "9sh"}) {
        // Kept as strings: GCC 12 at -O3 reports a false over-read in comparing byte vectors.
        std::set<std::string> looks;
        for (int frame = 1; frame <= 30; ++frame) {
            std::string name = style + twoDigits(frame) + ".SHP";
            ShapePtr ship = shape(name);
            ASSERT_TRUE(ship) << name;
            EXPECT_GE(ship->width, 18) << name;
            EXPECT_LE(ship->width, 26) << name;
            std::vector<uint8_t> pixels(ship->pixels, ship->pixels + ship->width * ship->height);
            for (uint8_t p : pixels)
                ASSERT_TRUE(p == 0 || p >= 64) << name;
            looks.emplace(pixels.begin(), pixels.end());
        }
        EXPECT_GT(looks.size(), 10u) << style << " hardly animates";
    }
}

TEST_F(ArtAssets, CoinsAreSolidOnTheirKeyColour)
{
    for (const char* prefix : {"gold", "health"}) {
        for (int frame = 0; frame < 12; ++frame) {
            std::string name = prefix + std::to_string(frame) + ".SHP";
            ShapePtr coin = shape(name);
            ASSERT_TRUE(coin) << name;
            int w = coin->width, h = coin->height;
            // The corners are the key colour the game removes; the middle column is coin,
            // so keying never punches holes into it.
            EXPECT_EQ(pixel(*coin, 0, 0), 224) << name;
            EXPECT_EQ(pixel(*coin, w - 1, h - 1), 224) << name;
            for (int y = 2; y < h - 2; ++y) {
                EXPECT_NE(pixel(*coin, w / 2, y), 224) << name << " row " << y;
                EXPECT_NE(pixel(*coin, w / 2, y), 0) << name << " row " << y;
            }
        }
    }
}

TEST_F(ArtAssets, FontHasAGlyphInEveryCellButSpace)
{
    ShapePtr sheet = shape("deffont.shp");
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->width, 95 * 8);
    EXPECT_GE(sheet->height, 8);
    for (int cell = 0; cell < 95; ++cell) {
        int set = 0;
        for (int y = 0; y < sheet->height; ++y)
            for (int x = cell * 8; x < cell * 8 + 8; ++x)
                set += pixel(*sheet, x, y) != 0;
        if (cell == 94) {
            EXPECT_EQ(set, 0) << "space";
        } else {
            EXPECT_GT(set, 0) << "cell " << cell;
        }
    }
}

TEST_F(ArtAssets, PlanetMaskIsACentredDisc)
{
    ShapePtr mask = shape("planmask.shp");
    ASSERT_TRUE(mask);
    ASSERT_EQ(mask->width, 512);
    ASSERT_EQ(mask->height, 512);
    const struct {
        int x, y;
        bool inside;
    } points[] = {{256, 256, true}, {0, 0, false}, {511, 511, false}, {2, 256, true}, {256, 509, true}, {70, 70, false}, {442, 442, false}, {80, 80, true}};
    for (const auto& p : points)
        EXPECT_EQ(pixel(*mask, p.x, p.y) != 0, p.inside) << p.x << "," << p.y;
}

} // namespace
