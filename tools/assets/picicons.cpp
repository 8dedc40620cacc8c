// The desktop icons of the game and the lobby in every size of the hicolor icon theme: a
// rounded tile of space with the game's planets and a burning shot, so that menus and docks
// show the game's own art. The lobby's tile has a ringed planet and a green chat badge.
#include "tools/assets/pictures.h"
#include "tools/png.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

const std::vector<int> desktopIconSizes = {16, 32, 48, 64, 128, 256};

namespace {

// Divisible by every icon size, so each is an exact shrink of the one big painting and a
// 16-pixel icon has the same clean edges as the biggest.
constexpr int masterSize = 768;
constexpr float side = static_cast<float>(masterSize);

// The rounded tile, with the small margin the theme's icons keep: 1 inside, 0 outside.
Canvas tileMask()
{
    Canvas mask(masterSize, masterSize);
    const float half = side * 0.5f - side * 0.05f;
    const float corner = side * 0.19f;
    for (int y = 0; y < masterSize; ++y) {
        for (int x = 0; x < masterSize; ++x) {
            const float dx = std::max(std::abs(static_cast<float>(x) + 0.5f - side * 0.5f) - (half - corner), 0.0f);
            const float dy = std::max(std::abs(static_cast<float>(y) + 0.5f - side * 0.5f) - (half - corner), 0.0f);
            if (dx * dx + dy * dy <= corner * corner)
                mask.at(x, y) = {1.0f, 1.0f, 1.0f};
        }
    }
    return mask;
}

void paintDisc(Canvas& canvas, float centreX, float centreY, float radius, Rgb colour)
{
    for (int y = static_cast<int>(centreY - radius) - 1; y <= static_cast<int>(centreY + radius) + 1; ++y) {
        for (int x = static_cast<int>(centreX - radius) - 1; x <= static_cast<int>(centreX + radius) + 1; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centreX, dy = static_cast<float>(y) + 0.5f - centreY;
            if (dx * dx + dy * dy <= radius * radius)
                canvas.blend(x, y, colour, 1.0f);
        }
    }
}

// A thick trail that heats up towards its head: the shot's own arc is drawn for 640-pixel
// scenes and would vanish in a 16-pixel icon.
void paintBoldShot(Canvas& canvas, float x0, float y0, float x1, float y1, float lift, Rgb colour)
{
    const float cx = (x0 + x1) * 0.5f, cy = std::min(y0, y1) - lift;
    const int steps = 400;
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
        paintGlow(canvas, a * x0 + b * cx + c * x1, a * y0 + b * cy + c * y1, side * (0.006f + 0.012f * t),
                  colour, 0.02f + 0.08f * t * t);
    }
    paintGlow(canvas, x1, y1, side * 0.06f, colour, 0.9f);
    paintGlow(canvas, x1, y1, side * 0.022f, rgbHex(0xffffff), 1.5f);
}

Canvas gameIconScene()
{
    Canvas canvas(masterSize, masterSize);
    paintSpace(canvas, 31, 0.9f);
    paintGlow(canvas, side * 0.05f, side * 0.05f, side * 0.2f, rgbHex(0xffd8a0), 0.35f);
    paintPlanet(canvas, makePlanetSurface(10), side * 0.77f, side * 0.27f, side * 0.12f, rgbHex(0xff9060) * 0.5f);
    paintPlanet(canvas, makePlanetSurface(3), side * 0.34f, side * 0.86f, side * 0.42f, rgbHex(0x80c0ff) * 0.8f);
    paintBoldShot(canvas, side * 0.3f, side * 0.45f, side * 0.6f, side * 0.42f, side * 0.22f, rgbHex(0xff9030));
    return canvas;
}

Canvas lobbyIconScene()
{
    Canvas canvas(masterSize, masterSize);
    paintSpace(canvas, 55, 1.1f);
    const float x = side * 0.42f, y = side * 0.42f, radius = side * 0.19f;
    paintRing(canvas, x, y, radius, 0.35f, false);
    paintPlanet(canvas, makePlanetSurface(14), x, y, radius, rgbHex(0x80a0ff) * 0.6f);
    paintRing(canvas, x, y, radius, 0.35f, true);
    // The badge: people talking, in the colour the lobby's server list gives a running server.
    const float badgeX = side * 0.72f, badgeY = side * 0.72f, badge = side * 0.16f;
    paintDisc(canvas, badgeX, badgeY, badge + side * 0.018f, rgbHex(0x06200c));
    paintDisc(canvas, badgeX, badgeY, badge, rgbHex(0x34c85a));
    for (int dot = -1; dot <= 1; ++dot)
        paintDisc(canvas, badgeX + static_cast<float>(dot) * badge * 0.5f, badgeY, badge * 0.16f, rgbHex(0xffffff));
    return canvas;
}

std::vector<Bytes> iconPngs(const Canvas& scene)
{
    const Canvas mask = tileMask();
    std::vector<Bytes> pngs;
    for (int size : desktopIconSizes) {
        const Canvas colour = shrinkCanvas(scene, masterSize / size);
        const Canvas cover = shrinkCanvas(mask, masterSize / size);
        const Bytes rgb = canvasBytes(colour);
        Bytes rgba(static_cast<size_t>(size) * size * 4);
        for (size_t pixel = 0; pixel < static_cast<size_t>(size) * size; ++pixel) {
            std::copy_n(&rgb[pixel * 3], 3, &rgba[pixel * 4]);
            rgba[pixel * 4 + 3] = static_cast<uint8_t>(std::lround(clamp01(cover.pixels[pixel].r) * 255.0f));
        }
        Bytes png;
        if (!encodePng(size, size, 4, rgba.data(), &png))
            throw std::runtime_error("cannot encode a " + std::to_string(size) + " pixel icon");
        pngs.push_back(std::move(png));
    }
    return pngs;
}

}  // namespace

std::vector<Bytes> makeDesktopIcons(DesktopIconArt art)
{
    return iconPngs(art == DesktopIconArt::game ? gameIconScene() : lobbyIconScene());
}
