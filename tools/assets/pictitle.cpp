// The title picture: the game opens on it with a zoom out of its centre, so the name sits in
// the middle and the scene around it unfolds as the view widens.
#include "tools/assets/pictures.h"

#include <cmath>

namespace {

TextStyle titleStyle(float size)
{
    TextStyle style;
    style.halfWidth = size * 0.085f;
    style.top = rgbHex(0xfffbe0);
    style.bottom = rgbHex(0xff6a1c);
    style.outline = rgbHex(0x1a0600);
    style.outlineWidth = size * 0.035f;
    style.glow = rgbHex(0xff7a30) * 0.75f;
    style.glowRadius = size * 0.12f;
    return style;
}

}  // namespace

// The name, large and burning, centred on (centreX, baseline) with "SE" set beneath its end.
void paintGameName(Canvas& canvas, float centreX, float baseline, float size)
{
    const float slant = 0.16f;
    const float width = textWidth("SKYBURNS", size);
    const float left = centreX - width * 0.5f;
    paintText(canvas, layoutText("SKYBURNS", left, baseline, size, slant), titleStyle(size));

    const float small = size * 0.5f;
    TextStyle badge = titleStyle(small);
    badge.top = rgbHex(0xe0f4ff);
    badge.bottom = rgbHex(0x3c9cff);
    badge.glow = rgbHex(0x3c8cff) * 0.8f;
    const float badgeLeft = left + width - textWidth("SE", small) - size * 0.05f;
    paintText(canvas, layoutText("SE", badgeLeft, baseline + small * 1.45f, small, slant), badge);
}

Canvas makeTitlePicture()
{
    Canvas canvas(640, 480);
    paintSpace(canvas, 77, 1.0f);
    paintGlow(canvas, -30.0f, -40.0f, 120.0f, rgbHex(0xffd8a0), 0.55f);  // the sun, off the corner

    const Canvas gas = makePlanetSurface(2);
    const Canvas ocean = makePlanetSurface(5);
    const Canvas moon = makePlanetSurface(4);
    paintRing(canvas, 548.0f, 104.0f, 62.0f, -0.35f, false);
    paintPlanet(canvas, gas, 548.0f, 104.0f, 62.0f, rgbHex(0xd0a070) * 0.5f);
    paintRing(canvas, 548.0f, 104.0f, 62.0f, -0.35f, true);
    paintPlanet(canvas, moon, 468.0f, 372.0f, 30.0f, rgbHex(0xff6020) * 0.5f);
    paintPlanet(canvas, ocean, 60.0f, 560.0f, 270.0f, rgbHex(0x5aa0ff) * 0.8f);

    // A shot from the big world's horizon arcing over the name towards the small one.
    paintShotArc(canvas, 214.0f, 332.0f, 420.0f, 318.0f, 250.0f, rgbHex(0xffb050));
    paintGameName(canvas, 320.0f, 262.0f, 72.0f);
    return canvas;
}
