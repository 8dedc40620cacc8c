// The pictures of the two programs' windows: the game's main window, the lobby's About page
// and the lobby's mark for a user who is in a game.
#include "tools/assets/pictures.h"

#include <algorithm>

void paintGameName(Canvas& canvas, float centreX, float baseline, float size);

namespace {

TextStyle captionStyle(float size)
{
    TextStyle style;
    style.halfWidth = size * 0.07f + 0.4f;
    style.top = rgbHex(0xe8f0ff);
    style.bottom = rgbHex(0x9cb8e0);
    style.outline = rgbHex(0x000010);
    style.outlineWidth = 1.0f;
    return style;
}

void paintCentred(Canvas& canvas, const std::string& text, float centreX, float baseline, float size,
                  const TextStyle& style)
{
    paintText(canvas, layoutText(text, centreX - textWidth(text, size) * 0.5f, baseline, size), style);
}

}  // namespace

// 320 x 240, the picture that fills the main window between matches.
Canvas makeWindowPicture()
{
    Canvas canvas(640, 480);
    paintSpace(canvas, 31, 0.9f);
    paintGlow(canvas, -20.0f, -20.0f, 110.0f, rgbHex(0xffd8a0), 0.5f);
    paintPlanet(canvas, makePlanetSurface(10), 560.0f, 120.0f, 56.0f, rgbHex(0xff9060) * 0.5f);
    paintPlanet(canvas, makePlanetSurface(3), 330.0f, 690.0f, 330.0f, rgbHex(0x80c0ff) * 0.8f);
    paintShotArc(canvas, 120.0f, 410.0f, 470.0f, 190.0f, 200.0f, rgbHex(0x80e0ff));
    paintGameName(canvas, 320.0f, 250.0f, 76.0f);
    return shrinkCanvas(canvas, 2);
}

// 320 x 240, the About page's main picture: the name and what the game is.
Canvas makeAboutPicture()
{
    Canvas canvas(640, 480);
    paintSpace(canvas, 55, 1.1f);
    paintRing(canvas, 520.0f, 400.0f, 90.0f, 0.3f, false);
    paintPlanet(canvas, makePlanetSurface(14), 520.0f, 400.0f, 90.0f, rgbHex(0x80a0ff) * 0.6f);
    paintRing(canvas, 520.0f, 400.0f, 90.0f, 0.3f, true);
    paintPlanet(canvas, makePlanetSurface(8), 90.0f, 380.0f, 48.0f, rgbHex(0x60ffe0) * 0.5f);
    paintGameName(canvas, 320.0f, 150.0f, 64.0f);
    paintCentred(canvas, "VERSION 1.02A", 320.0f, 262.0f, 22.0f, captionStyle(22.0f));
    paintCentred(canvas, "ARTILLERY AMONG THE PLANETS", 320.0f, 310.0f, 18.0f, captionStyle(18.0f));
    return shrinkCanvas(canvas, 2);
}

// 200 x 320, the About page's tall side picture: a shot climbing out of a world's gravity.
Canvas makeAboutBanner()
{
    Canvas canvas(400, 640);
    paintSpace(canvas, 93, 1.0f);
    paintGlow(canvas, 0.0f, 0.0f, 90.0f, rgbHex(0xffd8a0), 0.45f);
    paintRing(canvas, 290.0f, 130.0f, 60.0f, -0.5f, false);
    paintPlanet(canvas, makePlanetSurface(26), 290.0f, 130.0f, 60.0f, rgbHex(0xa070ff) * 0.5f);
    paintRing(canvas, 290.0f, 130.0f, 60.0f, -0.5f, true);
    paintPlanet(canvas, makePlanetSurface(1), 160.0f, 820.0f, 300.0f, rgbHex(0xffa070) * 0.6f);
    paintShotArc(canvas, 120.0f, 530.0f, 250.0f, 250.0f, 60.0f, rgbHex(0xffb050));
    TextStyle style = captionStyle(40.0f);
    style.top = rgbHex(0xfffbe0);
    style.bottom = rgbHex(0xff6a1c);
    style.glow = rgbHex(0xff7a30) * 0.7f;
    style.glowRadius = 5.0f;
    paintCentred(canvas, "SKY", 200.0f, 360.0f, 52.0f, style);
    paintCentred(canvas, "BURNS", 200.0f, 430.0f, 52.0f, style);
    return shrinkCanvas(canvas, 2);
}

// 16 x 16, shown in front of a user's name in the lobby while that user plays: a burning shot.
Canvas makeInGameIcon()
{
    Canvas canvas(64, 64);
    for (Rgb& pixel : canvas.pixels)
        pixel = rgbHex(0xffffff);  // the list is drawn on white
    Canvas shot(64, 64);
    paintShotArc(shot, 6.0f, 58.0f, 44.0f, 20.0f, 4.0f, rgbHex(0xff8020));
    paintGlow(shot, 44.0f, 20.0f, 9.0f, rgbHex(0xff6010), 0.9f);
    for (size_t i = 0; i < canvas.pixels.size(); ++i) {
        // Light on white would vanish: the glow darkens the paper into fire colours instead.
        const Rgb& light = shot.pixels[i];
        const float amount = clamp01(std::max({light.r, light.g, light.b}));
        canvas.pixels[i] = mixRgb(canvas.pixels[i], light * (1.0f / std::max(amount, 0.001f)) * 0.9f, amount);
    }
    return shrinkCanvas(canvas, 4);
}
