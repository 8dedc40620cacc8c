// The control panel strip and its button pictures, the information panel, the small
// pointer and dial pictures, the round banner and the planet mask. The strip's artwork puts
// every button, the list box, the money field and the message line exactly where the game
// tests the mouse and draws its texts.
#include "tools/assets/art.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <unordered_map>

// Builds the control strip, its button pictures and the smaller panel, pointer, dial, mask and
// banner pictures as 8-bit images, and passes each one to addShape under the name it is stored as.
// panelButtonArt and panelFields are the shared layout: panelStrip pastes each button's normal
// picture and insets each field at these coordinates, and the preview outlines the same
// rectangles, so moving an entry moves the artwork with it. A button picture layers a shaded steel
// face, bevels and the icon painted by the matching buttonIcons entry, so both arrays must keep
// the same order. Only the round banner is painted in float RGB; it is then matched to its own
// palette.
const PanelButtonArt panelButtonArt[6] = {
    {"DEF", 51, 88}, {"WEP", 11, 88}, {"ANG", 11, 41}, {"POW", 51, 41}, {"LAU", 51, 137}, {"FIR", 11, 137},
};

// inset draws two bevel rings just outside each rectangle, so the plate needs a free margin of two
// pixels around every field.
const PanelArea panelFields[3] = {
    {"list box", 94, 47, 207, 115},
    {"money field", 16, 16, 71, 12},
    {"message line", 94, 17, 208, 11},
};

namespace {

constexpr float pi = 3.14159265f;

// Raised (or, pressed, sunken) one-pixel bevel around a rectangle's inside edge.
void bevel(ArtImage& image, int x, int y, int w, int h, uint8_t light, uint8_t dark)
{
    image.fillRect(x, y, w, 1, light);
    image.fillRect(x, y, 1, h, light);
    image.fillRect(x, y + h - 1, w, 1, dark);
    image.fillRect(x + w - 1, y, 1, h, dark);
}

// A field the game draws into: its own background colour, set into the plate.
void inset(ArtImage& image, const PanelArea& area)
{
    // The outer ring sits two pixels out and the inner ring one pixel out. Neither touches the
    // field itself, which is then filled with panelBackground.
    bevel(image, area.x - 2, area.y - 2, area.width + 4, area.height + 4, rampShade(rampSteel, 0.06f), rampShade(rampSteel, 0.55f));
    bevel(image, area.x - 1, area.y - 1, area.width + 2, area.height + 2, 224, rampShade(rampSteel, 0.35f));
    image.fillRect(area.x, area.y, area.width, area.height, panelBackground);
}

void plot(ArtImage& image, float x, float y, uint8_t colour)
{
    // floor, not a plain cast, so that -0.5 goes to pixel -1 rather than 0.
    image.set(static_cast<int>(std::floor(x)), static_cast<int>(std::floor(y)), colour);
}

void line(ArtImage& image, float x1, float y1, float x2, float y2, uint8_t colour)
{
    // Takes two samples per pixel of the longer axis, plus one, so slanted lines have no gaps. For
    // example, (0,0) to (3,1) gives 7 steps, which is 8 plotted points.
    int steps = static_cast<int>(std::max(std::fabs(x2 - x1), std::fabs(y2 - y1)) * 2) + 1;
    for (int i = 0; i <= steps; ++i)
        plot(image, x1 + (x2 - x1) * i / steps, y1 + (y2 - y1) * i / steps, colour);
}

// Visits every pixel of the image. A returned 0 leaves the pixel untouched, so painters return 0
// outside their shape, and a shape can never be painted with index 0 this way.
void fillBy(ArtImage& image, const std::function<uint8_t(int x, int y)>& colourAt)
{
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x)
            if (uint8_t c = colourAt(x, y))
                image.set(x, y, c);
}

// --- button icons, drawn into a 32 x 32 picture; lift brightens them for the hot state ---

void iconDefense(ArtImage& icon, float lift)
{
    // A shield centred on column 15.5 with its top at row 8. Its sides are straight down to v = 7,
    // then narrow like an ellipse with a 10-pixel half-height to a point at v = 17. A 1.3-pixel
    // rim and a top band are lit, and a cross through u = 0 and v = 6.5 is light grey.
    fillBy(icon, [&](int x, int y) -> uint8_t {
        float u = x - 15.5f, v = y - 8.0f;
        float halfWidth = v < 7 ? 8.5f : 8.5f * std::sqrt(std::max(0.0f, 1 - (v - 7) * (v - 7) / 100.0f));
        if (v < 0 || v > 17 || std::fabs(u) > halfWidth)
            return 0;
        bool edge = std::fabs(u) > halfWidth - 1.3f || v < 1.2f;
        bool cross = std::fabs(u) < 1.2f || std::fabs(v - 6.5f) < 1.2f;
        if (edge)
            return rampShade(rampSteel, 0.9f + lift * 0.1f);
        return cross ? rampShade(rampGrey, 0.85f + lift * 0.15f) : rampShade(rampSteel, 0.45f + lift - (u + v) * 0.01f);
    });
}

void iconWeapon(ArtImage& icon, float lift)
{
    // A missile climbing to the upper right.
    fillBy(icon, [&](int x, int y) -> uint8_t {
        // Rotates the pixel 45 degrees about the centre. Because y grows downward, v grows towards
        // the upper right.
        float u = (x - 15.5f + y - 15.5f) * 0.7071f, v = (x - 15.5f - (y - 15.5f)) * 0.7071f;
        // v runs along the missile towards its nose, u across it.
        if (v > 7 && std::fabs(u) < (11.5f - v) * 0.55f)
            return rampShade(rampFire, 0.65f + lift);
        if (v > -8 && v <= 7 && std::fabs(u) < 2.3f)
            return rampShade(rampGrey, 0.55f + lift - u * 0.08f);
        // The fins only show where the body test above failed. For v above -8 that means outside
        // the body's 2.3-pixel half-width; further back it means outside 1.5, which leaves the
        // exhaust core clear.
        if (v > -10 && v < -4 && std::fabs(u) < 2.3f + (-4 - v) * 0.9f && std::fabs(u) > 1.5f)
            return rampShade(rampSteel, 0.6f + lift);
        // The value passed to shadeOf falls from 0.9 at v = -8 to 0.3 at v = -12, so the exhaust
        // dims as it trails.
        if (v <= -8 && v > -12 && std::fabs(u) < 1.5f)
            return shadeOf(sparkShades, 0.9f + (v + 8) * 0.15f);
        return 0;
    });
}

void iconAngle(ArtImage& icon, float lift)
{
    // A quarter arc of radius 19 around (6, 26), sampled every 1.5 degrees. The sine is subtracted
    // because image rows grow downward.
    for (float a = 0; a <= 90; a += 1.5f) {
        float r = a * pi / 180;
        plot(icon, 6 + 19 * std::cos(r), 26 - 19 * std::sin(r), rampShade(rampSteel, 0.6f + lift));
    }
    // Seven ticks, one every 15 degrees from 0 to 90, each reaching from radius 16 to 19.
    for (int tick = 0; tick <= 6; ++tick) {
        float r = tick * 15 * pi / 180;
        line(icon, 6 + 16 * std::cos(r), 26 - 16 * std::sin(r), 6 + 19 * std::cos(r), 26 - 19 * std::sin(r), rampShade(rampSteel, 0.8f + lift));
    }
    line(icon, 6, 26, 27, 26, rampShade(rampGrey, 0.6f + lift));
    line(icon, 6, 26, 6, 5, rampShade(rampGrey, 0.6f + lift));
    // The pointer is two parallel lines, one pixel apart, at 45 degrees, which makes it two pixels
    // wide. The white square drawn next covers its tip.
    line(icon, 6, 26, 19, 13, codeYellow);
    line(icon, 7, 26, 20, 13, codeYellow);
    icon.fillRect(18, 11, 3, 3, codeWhite);
}

void iconPower(ArtImage& icon, float lift)
{
    for (int bar = 0; bar < 5; ++bar) {
        // Bar heights are 5, 9, 13, 17 and 21, all standing on row 26 because each top is 27 -
        // height. The colours run 33, 33, 32, 32, then red, the same order bottom to top as
        // powerBarPicture.
        int height = 5 + bar * 4;
        uint8_t colour = bar < 2 ? 33 : (bar < 4 ? 32 : powerBarRed);
        icon.fillRect(5 + bar * 5, 27 - height, 4, height, colour);
        // A one-pixel cap on each bar. lift only brightens these caps.
        icon.fillRect(5 + bar * 5, 27 - height, 4, 1, rampShade(rampGrey, 0.9f + lift * 0.1f));
    }
    (void)lift;
}

void iconJump(ArtImage& icon, float lift)
{
    fillBy(icon, [&](int x, int y) -> uint8_t {
        float u = x - 15.5f;
        // An upward arrow: a triangle from row 4 whose half-width grows by 0.95 per row, a shaft
        // on rows 14 to 20, then after a one-row gap a flame that narrows by 0.4 per row from row
        // 22.
        if (y >= 4 && y < 14 && std::fabs(u) < (y - 3) * 0.95f)
            return rampShade(rampLeaf, 0.75f + lift - std::fabs(u) * 0.02f);
        if (y >= 14 && y < 21 && std::fabs(u) < 3.2f)
            return rampShade(rampLeaf, 0.6f + lift);
        if (y >= 22 && y < 29 && std::fabs(u) < 3.2f - (y - 22) * 0.4f)
            return shadeOf(sparkShades, 1.0f - (y - 22) * 0.12f);
        return 0;
    });
}

void iconFire(ArtImage& icon, float lift)
{
    fillBy(icon, [&](int x, int y) -> uint8_t {
        float u = x - 15.5f, v = y - 15.5f;
        float r = std::sqrt(u * u + v * v);
        float a = std::atan2(v, u);
        // Star radius: 8 pixels between the points, up to 12.5 at the eight angles where cos(4a)
        // is plus or minus 1. The sixth power keeps the points narrow.
        float spike = 8.0f + 4.5f * std::pow(std::fabs(std::cos(a * 4)), 6.0f);
        if (r > spike)
            return 0;
        // The value passed to shadeOf is 1.05 + lift * 0.3 at the centre and falls by 0.75 towards
        // each spike's edge.
        return shadeOf(sparkShades, 1.05f - r / spike * 0.75f + lift * 0.3f);
    });
}

using IconPainter = void (*)(ArtImage&, float);
// Indexed by button number, in the same order as panelButtonArt: DEF, WEP, ANG, POW, LAU, FIR.
const IconPainter buttonIcons[6] = {iconDefense, iconWeapon, iconAngle, iconPower, iconJump, iconFire};

enum class ButtonLook { normal, hot, pressed };

// Builds a steel face, two bevels whose light and dark sides swap when pressed, a third lit frame
// when hot, and then the icon. The normal look only goes into the strip; addPanels stores hot and
// pressed as separate shapes.
ArtImage buttonPicture(int button, ButtonLook look)
{
    const int size = panelButtonSize;
    ArtImage picture(size, size);
    bool pressed = look == ButtonLook::pressed;
    float glow = look == ButtonLook::hot ? 0.12f : 0.0f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // The normal face darkens towards the lower right and the pressed face lightens. For
            // example, at x + y = 10 the normal face is 0.32 - 0.025 = 0.295, hot adds 0.12, and
            // pressed gives 0.22.
            float face = 0.32f + glow - (x + y) * 0.0025f;
            if (pressed)
                face = 0.2f + (x + y) * 0.002f;
            picture.set(x, y, rampShade(rampSteel, face));
        }
    if (pressed) {
        bevel(picture, 0, 0, size, size, 224, rampShade(rampSteel, 0.6f));
        bevel(picture, 1, 1, size - 2, size - 2, rampShade(rampSteel, 0.08f), rampShade(rampSteel, 0.3f));
    } else {
        bevel(picture, 0, 0, size, size, rampShade(rampSteel, 0.75f + glow), 224);
        bevel(picture, 1, 1, size - 2, size - 2, rampShade(rampSteel, 0.5f + glow), rampShade(rampSteel, 0.1f));
    }
    if (look == ButtonLook::hot) {
        // A lit frame, the colour the list highlights pulse in.
        bevel(picture, 2, 2, size - 4, size - 4, rampShade(rampSteel, 0.95f), rampShade(rampSteel, 0.8f));
    }
    // The icon is painted on a separate picture and pasted on. When pressed, it is shifted one
    // pixel down and right.
    ArtImage icon(size, size);
    // Hot passes a lift of 0.2; normal and pressed pass 0.
    buttonIcons[button](icon, look == ButtonLook::hot ? 0.2f : 0.0f);
    picture.paste(icon, pressed ? 1 : 0, pressed ? 1 : 0);
    return picture;
}

ArtImage panelStrip()
{
    ArtImage strip(panelWidth, panelHeight);
    // Brushed plate, lighter at the top.
    for (int y = 0; y < panelHeight; ++y)
        for (int x = 0; x < panelWidth; ++x) {
            // Noise is sampled slowly along x and fast along y, which gives horizontal streaks
            // over a face that darkens slightly lower down.
            float brush = valueNoise(5, x * 0.05f, y * 1.3f) * 0.05f;
            strip.set(x, y, rampShade(rampSteel, 0.24f - y * 0.0006f + brush));
        }
    bevel(strip, 0, 0, panelWidth, panelHeight, rampShade(rampSteel, 0.7f), 224);
    bevel(strip, 1, 1, panelWidth - 2, panelHeight - 2, rampShade(rampSteel, 0.45f), rampShade(rampSteel, 0.08f));
    // The button bay, sunk into the plate.
    bevel(strip, 6, 36, 82, 138, rampShade(rampSteel, 0.1f), rampShade(rampSteel, 0.42f));
    // Fills inside the bay's one-pixel bevel: its 82 x 138 less one pixel on every side.
    strip.fillRect(7, 37, 80, 136, rampShade(rampSteel, 0.17f));
    // The fields are inset before the buttons are pasted, so a button picture overwrites anything
    // beneath it.
    for (const PanelArea& field : panelFields)
        inset(strip, field);
    for (int button = 0; button < 6; ++button)
        strip.paste(buttonPicture(button, ButtonLook::normal), panelButtonArt[button].x, panelButtonArt[button].y);
    // Rivets in the corners and the maker's plate under the list box.
    const int rivets[4][2] = {{4, 4}, {panelWidth - 6, 4}, {4, panelHeight - 6}, {panelWidth - 6, panelHeight - 6}};
    // Each rivet is a 2 x 2 light square with a dark lower-right pixel.
    for (const auto& rivet : rivets) {
        strip.fillRect(rivet[0], rivet[1], 2, 2, rampShade(rampSteel, 0.7f));
        strip.set(rivet[0] + 1, rivet[1] + 1, rampShade(rampSteel, 0.05f));
    }
    const std::string maker = "SKYBURNS SE";
    // Right-aligns the text so that its cells end at x = 301. The dark copy one pixel down and
    // right is drawn first, so the lighter text lies on top of it.
    int makerX = 301 - artTextWidth(maker);
    drawArtText(strip, maker, makerX + 1, 167, rampShade(rampSteel, 0.06f));
    drawArtText(strip, maker, makerX, 166, rampShade(rampSteel, 0.5f));
    return strip;
}

ArtImage infoPanel()
{
    ArtImage panel(640, 24);
    for (int y = 0; y < panel.height; ++y)
        for (int x = 0; x < panel.width; ++x)
            panel.set(x, y, rampShade(rampSteel, 0.22f - y * 0.003f + valueNoise(9, x * 0.05f, y * 1.3f) * 0.04f));
    // The outer bevel frames the whole 640 x 24 panel. The sunken inner one starts 4 pixels in and
    // surrounds the 630 x 14 well that is filled with panelBackground.
    bevel(panel, 0, 0, 640, 24, rampShade(rampSteel, 0.7f), 224);
    bevel(panel, 4, 4, 632, 16, rampShade(rampSteel, 0.06f), rampShade(rampSteel, 0.5f));
    panel.fillRect(5, 5, 630, 14, panelBackground);
    return panel;
}

ArtImage cursorPicture()
{
    // The arrow's tip is the top-left pixel: the pointer's hot spot.
    static const char* const rows[] = {
        "X...........", "XX..........", "X#X.........", "X##X........", "X###X.......", "X####X......",
        "X#####X.....", "X######X....", "X#######X...", "X########X..", "X#####XXXXX.", "X##X##X.....",
        "X#X.X##X....", "XX..X##X....", "X....X##X...", ".....X##X...", "......XX....",
    };
    // 'X' is the outline in 224. '#' is the body in 254, falling by one every three rows to 249 at
    // row 16. '.' is left untouched.
    ArtImage cursor(12, 17);
    for (int y = 0; y < 17; ++y)
        for (int x = 0; x < 12; ++x) {
            char c = rows[y][x];
            if (c == 'X')
                cursor.set(x, y, 224);
            else if (c == '#')
                cursor.set(x, y, static_cast<uint8_t>(254 - y / 3));
        }
    return cursor;
}

ArtImage anglePicture()
{
    // A yellow ring at radius 3.3 plus gold spokes on the two axes. The centre pixel (4, 4) is
    // then set to white.
    ArtImage marker = paintSprite(9, 9, [](float u, float v) -> uint8_t {
        float r = std::sqrt(u * u + v * v);
        if (std::fabs(r - 3.3f) < 0.6f)
            return codeYellow;
        return ((u == 0 || v == 0) && r > 0.5f) ? goldShades[6] : 0;
    });
    marker.set(4, 4, codeWhite);
    return marker;
}

ArtImage clickPicture()
{
    return paintSprite(11, 11, [](float u, float v) -> uint8_t {
        float r = std::sqrt(u * u + v * v);
        // Rays run along both axes and both diagonals and show only between radius 2.5 and 5.5.
        // Inside radius 1.5 there is a solid dot in the brightest cyan.
        bool ray = std::fabs(u) < 0.5f || std::fabs(v) < 0.5f || std::fabs(std::fabs(u) - std::fabs(v)) < 0.5f;
        if (r < 1.5f)
            return cyanShades[3];
        return ray && r < 5.5f && r > 2.5f ? shadeOf(cyanShades, 1.1f - r / 6) : 0;
    });
}

ArtImage powerBarPicture()
{
    ArtImage bar(8, 48);
    for (int y = 0; y < 48; ++y) {
        // Red on the top 16 rows, index 32 on the next 16, and 33 at the bottom. Columns 0 and 7,
        // and the top and bottom rows, are left to the bevel.
        uint8_t colour = y < 16 ? powerBarRed : (y < 32 ? 32 : 33);
        bar.fillRect(1, y, 6, 1, colour);
    }
    bevel(bar, 0, 0, 8, 48, rampShade(rampSteel, 0.7f), 224);
    return bar;
}

ArtImage angleDialFace()
{
    const int size = 87;
    ArtImage dial(size, size);
    float c = (size - 1) * 0.5f;
    for (int degree = 0; degree < 360; degree += 5) {
        float a = degree * pi / 180;
        // Tick length: ticks every 45 degrees start at radius 34, every 15 degrees at 37, and the
        // rest at 39.5. All of them end at 42.
        float inner = degree % 45 == 0 ? 34.0f : (degree % 15 == 0 ? 37.0f : 39.5f);
        uint8_t colour = rampShade(rampSteel, degree % 45 == 0 ? 0.9f : 0.6f);
        line(dial, c + inner * std::cos(a), c + inner * std::sin(a), c + 42 * std::cos(a), c + 42 * std::sin(a), colour);
    }
    // A rim circle at radius 42.5, just outside the ticks. Half-degree steps keep it unbroken at
    // this radius.
    for (float a = 0; a < 360; a += 0.5f)
        plot(dial, c + 42.5f * std::cos(a * pi / 180), c + 42.5f * std::sin(a * pi / 180), rampShade(rampSteel, 0.45f));
    return dial;
}

ArtImage angleHub()
{
    ArtImage hub(4, 4);
    // A 4 x 4 hub with 0 in its corners. The inner pixels use indices between 230 and 252.
    const uint8_t rows[4][4] = {{0, 246, 240, 0}, {246, 252, 238, 234}, {240, 238, 232, 230}, {0, 234, 230, 0}};
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            hub.set(x, y, rows[y][x]);
    return hub;
}

ArtImage planetMask()
{
    ArtImage mask(512, 512);
    for (int y = 0; y < 512; ++y)
        for (int x = 0; x < 512; ++x) {
            float u = x - 255.5f, v = y - 255.5f;
            // Pixels within radius 256 of the centre get 254. The corners outside the circle are
            // never set.
            if (u * u + v * v < 256.0f * 256.0f)
                mask.set(x, y, 254);
        }
    return mask;
}

// --- the round banner, painted in true colour and matched to its own palette ---

struct Colour {
    float r, g, b;
};

Colour mix(Colour a, Colour b, float t)
{
    // Clamped, so a t outside 0 to 1 stops at a or b instead of overshooting.
    t = std::clamp(t, 0.0f, 1.0f);
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t};
}

// Finds the nearest palette index by squared distance weighted green 4, red 3, blue 2. Each answer
// is cached under the colour cut to 6 bits per channel.
class PaletteMatch {
public:
    explicit PaletteMatch(const Palette8& palette) : entries(palette) {}
    uint8_t operator()(Colour c)
    {
        int r = std::clamp(static_cast<int>(c.r * 255), 0, 255), g = std::clamp(static_cast<int>(c.g * 255), 0, 255),
            b = std::clamp(static_cast<int>(c.b * 255), 0, 255);
        // Example: r = 255, g = 128, b = 0 gives 63 << 12 | 32 << 6 | 0. Colours that differ only
        // in their low two bits share a key, so the first one looked up decides the index for all
        // of them.
        int key = (r >> 2) << 12 | (g >> 2) << 6 | (b >> 2);
        auto found = cache.find(key);
        if (found != cache.end())
            return found->second;
        int best = 0, bestDistance = 1 << 30;
        for (int i = 0; i < 255; ++i) {  // 255 would load as 254 anyway
            int dr = entries[i * 3] - r, dg = entries[i * 3 + 1] - g, db = entries[i * 3 + 2] - b;
            int distance = dr * dr * 3 + dg * dg * 4 + db * db * 2;
            if (distance < bestDistance) {
                bestDistance = distance;
                best = i;
            }
        }
        cache[key] = static_cast<uint8_t>(best);
        return static_cast<uint8_t>(best);
    }

private:
    Palette8 entries;
    std::unordered_map<int, uint8_t> cache;
};

// Paints on a float canvas in layers: nebula, stars, the ring half behind the planet, the planet
// or its haze, and the ring half in front. Every pixel is then matched to the banner palette, and
// the title and round plate are drawn straight in palette indices.
ArtImage roundBanner()
{
    const int width = 320, height = 240;
    std::vector<Colour> canvas(static_cast<size_t>(width) * height);
    ArtRandom random(2024);
    const float planetX = 96, planetY = 150, planetR = 64;
    const float ringTilt = 0.28f, ringInner = 82, ringOuter = 112;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Nebula: violet clouds with a warmer core behind the planet.
            float n = valueNoise(3, x * 0.018f, y * 0.018f) * 0.6f + valueNoise(4, x * 0.05f, y * 0.05f) * 0.4f;
            // Falls off around (150, 120): 1 at the centre and about 0.37 at a distance of 134
            // pixels.
            float glow = std::exp(-((x - 150.0f) * (x - 150.0f) + (y - 120.0f) * (y - 120.0f)) / 18000.0f);
            Colour c = mix({0.0f, 0.0f, 0.02f}, {0.22f, 0.07f, 0.32f}, n * n * 1.3f * (0.4f + glow));
            c = mix(c, {0.55f, 0.2f, 0.45f}, std::max(0.0f, n - 0.62f) * 2.0f * glow);
            canvas[static_cast<size_t>(y) * width + x] = c;
        }
    for (int star = 0; star < 260; ++star) {
        // Stars may land on the same pixel, in which case the later one overwrites the earlier.
        int x = static_cast<int>(random.next() % width), y = static_cast<int>(random.next() % height);
        float bright = 0.35f + random.unit() * 0.65f;
        canvas[static_cast<size_t>(y) * width + x] = {bright, bright, bright * 1.05f};
    }
    // Returns -1 off the ring or on the other half; otherwise it returns a brightness. Dividing by
    // ringTilt stretches the flat ellipse back into a circle: a pixel 10 rows below the planet's
    // centre gets v of about 35.7. front selects v > 0, the lower half, which is painted over the
    // planet.
    auto ringAt = [&](float x, float y, bool front) -> float {
        float u = x - planetX, v = (y - planetY) / ringTilt;
        float r = std::sqrt(u * u + v * v);
        if (r < ringInner || r > ringOuter || (v > 0) != front)
            return -1;
        float band = 0.6f + 0.4f * std::sin(r * 0.45f) * std::sin(r * 0.13f);
        // Bands come from the product of two sines, dimmed as u grows. At u = 112 the factor is 1
        // - 176 / 268.8, about 0.35; at the left end it exceeds 1 and mix clamps it.
        return band * (1.0f - (u + planetR) / (ringOuter * 2.4f));
    };
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            Colour& c = canvas[static_cast<size_t>(y) * width + x];
            float back = ringAt(static_cast<float>(x), static_cast<float>(y), false);
            if (back >= 0)
                c = mix({0.35f, 0.1f, 0.02f}, {1.0f, 0.8f, 0.4f}, back);
            float u = (x - planetX) / planetR, v = (y - planetY) / planetR;
            float r2 = u * u + v * v;
            // nz is the sphere's depth at this pixel. It feeds the lighting and the rim, which
            // grows as (1 - nz) cubed towards the edge.
            if (r2 < 1.0f) {
                float nz = std::sqrt(1 - r2);
                float lit = litBrightness(u, v, nz, 0.04f, 0.5f);
                float land = valueNoise(11, u * 3 + 10, v * 3 + 10) * 0.7f + valueNoise(12, u * 7, v * 7) * 0.3f;
                // Noise above 0.55 is land, shaded from dark to pale green. Lower noise is sea,
                // which deepens in blue as the noise falls.
                Colour ground = land > 0.55f ? mix({0.1f, 0.35f, 0.3f}, {0.6f, 0.8f, 0.55f}, (land - 0.55f) * 3)
                                             : mix({0.02f, 0.08f, 0.25f}, {0.1f, 0.45f, 0.75f}, land * 1.5f);
                c = {ground.r * lit, ground.g * lit, ground.b * lit};
                float rim = std::pow(1 - nz, 3.0f) * (0.5f - (u + v) * 0.4f);
                c = mix(c, {0.5f, 0.9f, 1.0f}, rim);
            } else if (r2 < 1.12f) {
                float haze = (1.12f - r2) / 0.12f * std::max(0.0f, 0.5f - (u + v) * 0.35f);
                c = mix(c, {0.4f, 0.8f, 1.0f}, haze * 0.7f);
            }
            float front = ringAt(static_cast<float>(x), static_cast<float>(y), true);
            if (front >= 0)
                c = mix({0.35f, 0.1f, 0.02f}, {1.0f, 0.85f, 0.45f}, front);
        }
    PaletteMatch match(tizingPalette());
    ArtImage banner(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            banner.set(x, y, match(canvas[static_cast<size_t>(y) * width + x]));
    // Title lettering at three times the font's size, gold with a dark edge.
    const std::string title = "SKYBURNS";
    const int scale = 3;
    // Centres the tripled title by its cell width, then shifts it right by one font pixel at this
    // scale.
    int titleX = (width - artTextWidth(title, scale)) / 2 + scale;
    // The letters are drawn in index 1 onto a scratch image whose nonzero pixels serve only as a
    // mask for the gradient and the dark edge.
    ArtImage letters(width, 40);
    drawArtText(letters, title, titleX, 2, 1, scale);
    for (int y = 0; y < letters.height; ++y)
        for (int x = 0; x < width; ++x) {
            if (letters.get(x, y)) {
                // The gradient runs from pale at scratch row 5 to orange at row 27; mix clamps
                // rows outside that range.
                float t = static_cast<float>(y - 5) / 22.0f;
                banner.set(x, y + 8, match(mix({1.0f, 0.97f, 0.75f}, {0.9f, 0.4f, 0.05f}, t)));
            } else if (letters.get(x - 1, y - 1) || letters.get(x - 2, y - 2) || letters.get(x + 1, y) || letters.get(x, y + 1)) {
                banner.set(x, y + 8, match({0.08f, 0.02f, 0.0f}));
            }
        }
    drawArtText(banner, "SPECIAL EDITION", (width - artTextWidth("SPECIAL EDITION")) / 2 + 1, 44, match({0.55f, 0.85f, 1.0f}));
    // The plate the game writes "ROUND n" on, around (244, 132) of the picture.
    for (int y = 123; y < 142; ++y)
        for (int x = 210; x < 292; ++x) {
            // A one-pixel light frame around x 210 to 291 and y 123 to 141, with a dark fill
            // inside.
            bool edge = y == 123 || y == 141 || x == 210 || x == 291;
            banner.set(x, y, edge ? match({0.45f, 0.85f, 1.0f}) : match({0.02f, 0.05f, 0.12f}));
        }
    return banner;
}

} // namespace

void addPanels(AssetOutput& out)
{
    // The normal button look is stored only inside spanel.shp; each button adds its hot and
    // pressed pictures as its own shapes. Each name is stored with exactly the case it is written
    // in here.
    addShape(out, "spanel.shp", panelStrip());
    for (int button = 0; button < 6; ++button) {
        std::string prefix = panelButtonArt[button].picturePrefix;
        addShape(out, prefix + "HOT.SHP", buttonPicture(button, ButtonLook::hot));
        addShape(out, prefix + "DEP.SHP", buttonPicture(button, ButtonLook::pressed));
    }
    addShape(out, "infopan.shp", infoPanel());
    addShape(out, "angle.SHP", anglePicture());
    addShape(out, "click.shp", clickPicture());
    addShape(out, "cursor.shp", cursorPicture());
    addShape(out, "SPOWBAR.SHP", powerBarPicture());
    addShape(out, "ANGLEME.SHP", angleDialFace());
    addShape(out, "ANGHIDE.SHP", angleHub());
    addShape(out, "tizing.SHP", roundBanner());
    addShape(out, "planmask.shp", planetMask());
}
