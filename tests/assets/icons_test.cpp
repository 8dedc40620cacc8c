// The desktop icons of the game and the lobby as an icon theme reads them: a PNG of the size
// its folder names, see-through round the tile's corners and solid art inside.
#include "common/generateddata.h"

#include <gtest/gtest.h>

#include <png.h>
#include <string>
#include <vector>

namespace {

struct RgbaPicture {
    int width = 0;
    int height = 0;
    std::vector<unsigned char> pixels;  // 4 bytes a pixel
    // Rows are packed with no padding, so pixel (x, y) starts at (y * width + x) * 4 and its alpha
    // is the fourth byte. For example, (24, 24) on a 48-pixel icon is byte 4707.
    unsigned char alpha(int x, int y) const { return pixels[(static_cast<size_t>(y) * width + x) * 4 + 3]; }
};

// Uses libpng's simplified reader. The begin call reads the header, the format field asks for
// 8-bit RGBA whatever the file stores, and finish decodes into a buffer sized by PNG_IMAGE_SIZE
// with row stride 0, meaning tightly packed. Returns false if either call fails.
bool readPng(const std::string& path, RgbaPicture* picture)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, path.c_str()))
        return false;
    image.format = PNG_FORMAT_RGBA;
    picture->width = static_cast<int>(image.width);
    picture->height = static_cast<int>(image.height);
    picture->pixels.resize(PNG_IMAGE_SIZE(image));
    return png_image_finish_read(&image, nullptr, picture->pixels.data(), 0, nullptr) != 0;
}

TEST(DesktopIcons, EverySizeIsATransparentCorneredTileOfItsSize)
{
    for (const char* id : {"net.skyburns.sb", "net.skyburns.skylobby"}) {
        std::vector<unsigned char> previousCentre;
        for (int size : {16, 32, 48, 64, 128, 256}) {
            const std::string dimensions = std::to_string(size) + "x" + std::to_string(size);
            SCOPED_TRACE(std::string(id) + " " + dimensions);
            RgbaPicture icon;
            ASSERT_TRUE(readPng(dataPath("icons/hicolor/" + dimensions + "/apps/" + id + ".png"), &icon));
            ASSERT_EQ(icon.width, size);
            ASSERT_EQ(icon.height, size);
            EXPECT_EQ(icon.alpha(0, 0), 0);
            EXPECT_EQ(icon.alpha(size - 1, size - 1), 0);
            EXPECT_EQ(icon.alpha(size / 2, size / 2), 255);
            // At size 16 the top-middle pixel (8, 0) must be mostly clear, while (8, 2) and (8, 8)
            // must be opaque, so the art starts within the top eighth.
            EXPECT_LT(icon.alpha(size / 2, 0), 128) << "a margin round the tile";
            EXPECT_EQ(icon.alpha(size / 2, size / 8), 255);
        }
    }
}

TEST(DesktopIcons, GameAndLobbyLookDifferent)
{
    RgbaPicture game, lobby;
    ASSERT_TRUE(readPng(dataPath("icons/hicolor/48x48/apps/net.skyburns.sb.png"), &game));
    ASSERT_TRUE(readPng(dataPath("icons/hicolor/48x48/apps/net.skyburns.skylobby.png"), &lobby));
    size_t differing = 0;
    for (size_t i = 0; i < game.pixels.size(); ++i)
        differing += game.pixels[i] / 32 != lobby.pixels[i] / 32;
    EXPECT_GT(differing, game.pixels.size() / 4);
}

} // namespace
