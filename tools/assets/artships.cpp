// The ten ship styles, 30 frames each, lit from the upper left. Every style loops: the last
// frame leads smoothly back into the first. Ships are painted in the planet ramps (64 and
// up) because the game darkens them in planet shadows and blurs them within their ramps.
#include "tools/assets/art.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <functional>

namespace {

constexpr float pi = 3.14159265f;
constexpr int frameCount = 30;

struct Vec3 {
    float x, y, z;
};

Vec3 rotateY(Vec3 p, float a)
{
    float c = std::cos(a), s = std::sin(a);
    return {c * p.x + s * p.z, p.y, -s * p.x + c * p.z};
}

Vec3 rotateX(Vec3 p, float a)
{
    float c = std::cos(a), s = std::sin(a);
    return {p.x, c * p.y - s * p.z, s * p.y + c * p.z};
}

// Casts a ray from the viewer through pixel (x, y) into a solid given by a field that is
// negative inside, turned by yaw and tilted by pitch. Returns the lit brightness, or a
// negative value on a miss; facet receives a number for the face that was hit.
float castSolid(float x, float y, float yaw, float pitch, const std::function<float(Vec3)>& field)
{
    for (float z = 14.0f; z > -14.0f; z -= 0.125f) {
        Vec3 p = rotateY(rotateX({x, y, z}, -pitch), -yaw);
        if (field(p) > 0)
            continue;
        const float e = 0.05f;
        Vec3 n = {field({p.x + e, p.y, p.z}) - field({p.x - e, p.y, p.z}),
                  field({p.x, p.y + e, p.z}) - field({p.x, p.y - e, p.z}),
                  field({p.x, p.y, p.z + e}) - field({p.x, p.y, p.z - e})};
        Vec3 nc = rotateX(rotateY(n, yaw), pitch);
        return litBrightness(nc.x, nc.y, nc.z, 0.16f, 0.45f);
    }
    return -1;
}

float segmentDistance(float x, float y, float ax, float ay, float bx, float by)
{
    float vx = bx - ax, vy = by - ay;
    float u = std::clamp(((x - ax) * vx + (y - ay) * vy) / (vx * vx + vy * vy), 0.0f, 1.0f);
    float dx = x - ax - u * vx, dy = y - ay - u * vy;
    return std::sqrt(dx * dx + dy * dy);
}

// Brightness of a point on an ellipsoid with half axes a, b seen face on.
float ellipsoidLight(float x, float y, float a, float b, float ambient = 0.18f)
{
    float u = x / a, v = y / b;
    float nz = std::sqrt(std::max(0.0f, 1.0f - u * u - v * v));
    return litBrightness(u, v, nz, ambient);
}

using ShipPainter = std::function<uint8_t(float x, float y, float t)>;

uint8_t saucer(float x, float y, float t)
{
    // Dome of tinted glass.
    float dy = y + 1.5f;
    if (dy < 0.5f && (x * x) / 25.0f + (dy * dy) / 20.0f < 1.0f)
        return rampShade(rampSteel, ellipsoidLight(x, dy, 5.0f, 4.5f) * 0.9f + 0.1f);
    float hy = y - 1.5f;
    float hull = (x * x) / (11.6f * 11.6f) + (hy * hy) / (3.4f * 3.4f);
    if (hull > 1.0f)
        return 0;
    // Running lights travel round the rim; only those on the near side show.
    for (int i = 0; i < 6; ++i) {
        float a = 2 * pi * (i / 6.0f + t);
        if (std::sin(a) < 0.15f)
            continue;
        float lx = 9.2f * std::cos(a), ly = 1.6f;
        if ((x - lx) * (x - lx) + (hy - ly + 1.6f) * (hy - ly + 1.6f) < 1.3f)
            // One light is blue, so the pattern only repeats after a whole turn.
            return rampShade(i == 0 ? rampSteel : rampFire, 0.75f + 0.25f * std::sin(a));
    }
    float lit = ellipsoidLight(x, hy, 11.6f, 3.4f);
    if (std::fabs(hy) < 0.5f)
        lit *= 0.7f;  // the seam between the upper and lower hull
    return rampShade(rampGrey, 0.12f + lit * 0.85f);
}

uint8_t cube(float x, float y, float t)
{
    float yaw = t * pi / 2 + 0.3f;
    float pitch = -0.45f;
    float lit = castSolid(x, y + 0.5f, yaw, pitch, [](Vec3 p) {
        return std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) - 6.4f;
    });
    if (lit < 0)
        return 0;
    // Glowing seams along the edges.
    bool seam = false;
    for (float z = 14.0f; z > -14.0f; z -= 0.125f) {
        Vec3 p = rotateY(rotateX({x, y + 0.5f, z}, 0.45f), -yaw);
        if (std::max({std::fabs(p.x), std::fabs(p.y), std::fabs(p.z)}) > 6.4f)
            continue;
        int near = (std::fabs(p.x) > 5.5f) + (std::fabs(p.y) > 5.5f) + (std::fabs(p.z) > 5.5f);
        seam = near >= 2;
        break;
    }
    if (seam)
        return rampShade(rampSteel, 0.7f + lit * 0.3f);
    return rampShade(rampLeaf, 0.1f + lit * 0.8f);
}

uint8_t spider(float x, float y, float t)
{
    // Eight legs, four a side, stepping in two alternating groups.
    for (int side = -1; side <= 1; side += 2) {
        for (int leg = 0; leg < 4; ++leg) {
            float phase = 2 * pi * t + (leg % 2) * pi + leg * 0.4f;
            float lift = std::max(0.0f, std::sin(phase)) * 2.0f;
            float hipX = side * (1.5f + leg * 0.7f), hipY = 0.5f;
            float footX = side * (6.0f + leg * 1.6f + std::cos(phase) * 1.2f), footY = 10.5f - lift;
            float kneeX = side * (5.0f + leg * 1.5f), kneeY = -4.0f + leg * 0.6f - lift * 0.5f;
            if (segmentDistance(x, y, hipX, hipY, kneeX, kneeY) < 0.75f ||
                segmentDistance(x, y, kneeX, kneeY, footX, footY) < 0.65f)
                return rampShade(rampGrey, 0.35f - (y - kneeY) * 0.02f);
        }
    }
    float by = y - 0.5f;
    if (x * x / 30.0f + by * by / 20.0f < 1.0f) {
        // Two red eyes on the front of the body, blinking now and then.
        bool blink = t > 0.45f && t < 0.52f;
        if (!blink && by > -2.5f && by < -0.8f && std::fabs(std::fabs(x) - 1.8f) < 0.8f)
            return rampShade(rampFire, 0.95f);
        float lit = ellipsoidLight(x, by, 5.5f, 4.5f);
        bool stripe = std::fabs(by + 0.5f * x * x / 10.0f - 2.0f) < 0.6f;
        return rampShade(rampViolet, 0.1f + lit * 0.8f + (stripe ? 0.15f : 0.0f));
    }
    return 0;
}

uint8_t blob(float x, float y, float t)
{
    float a = std::atan2(y, x);
    float wobble = 1.1f * std::sin(3 * a + 2 * pi * t) + 0.6f * std::sin(5 * a - 4 * pi * t);
    float radius = 9.0f + wobble;
    float squash = y > 0 ? 1.0f + y * 0.03f : 1.0f;  // heavier at the bottom
    float r = std::sqrt(x * x + y * y * squash * squash);
    if (r > radius || y > 9.5f)
        return 0;
    // Eyes that blink once per loop.
    float eyeY = -2.5f + 0.4f * std::sin(2 * pi * t);
    bool closed = std::fabs(t - 0.7f) < 0.04f;
    for (int side = -1; side <= 1; side += 2) {
        float ex = x - side * 3.0f, ey = y - eyeY;
        if (ex * ex + ey * ey * (closed ? 6.0f : 1.0f) < 4.0f) {
            if (closed)
                return rampShade(rampLeaf, 0.15f);
            if ((ex - 0.6f) * (ex - 0.6f) + (ey - 0.3f) * (ey - 0.3f) < 1.0f)
                return 224;
            return 252;
        }
    }
    float u = x / radius, v = y / radius;
    float nz = std::sqrt(std::max(0.0f, 1.0f - u * u - v * v));
    return rampShade(rampLeaf, 0.08f + litBrightness(u, v, nz, 0.15f, 0.6f) * 0.9f);
}

uint8_t bat(float x, float y, float t)
{
    float flap = std::sin(2 * pi * t);
    float ax = std::fabs(x);
    // Wings: the leading edge rises and falls with the beat, the trailing edge is scalloped.
    if (ax > 2.5f && ax < 11.8f) {
        float reach = ax - 2.5f;
        float top = -1.5f - flap * reach * 0.55f - reach * 0.1f;
        float depth = 5.0f - reach * 0.18f - 1.3f * std::fabs(std::sin(reach * 1.05f));
        if (y > top && y < top + depth) {
            bool bone = std::fabs(y - top) < 0.7f || std::fabs(std::fmod(reach + 0.5f, 3.1f) - 1.5f) < 0.35f;
            float lit = 0.45f - flap * 0.15f * (x < 0 ? -1.0f : 1.0f) - (y - top) * 0.05f;
            return rampShade(rampViolet, bone ? lit + 0.2f : lit);
        }
    }
    // Body and head with pointed ears.
    if ((x * x) / 7.0f + ((y - 1.0f) * (y - 1.0f)) / 20.0f < 1.0f) {
        if (y > -3.0f && y < -1.8f && std::fabs(ax - 1.1f) < 0.5f)
            return rampShade(rampFire, 0.95f);
        return rampShade(rampGrey, 0.1f + ellipsoidLight(x, y - 1.0f, 2.6f, 4.5f) * 0.6f);
    }
    if (y < -3.0f && y > -6.0f && ax > 0.6f && ax < 2.4f - (-3.0f - y) * 0.45f)
        return rampShade(rampGrey, 0.35f);
    return 0;
}

uint8_t wheel(float x, float y, float t)
{
    float r = std::sqrt(x * x + y * y);
    float a = std::atan2(y, x) - 2 * pi * t / 6;  // six spokes: a sixth of a turn per loop
    if (r > 10.8f)
        return 0;
    if (r > 8.6f) {
        // Tyre with tread blocks rolling round.
        float tread = std::cos(a * 18.0f);
        if (r > 10.0f && tread < -0.2f)
            return 0;
        float nz = 1.0f - std::fabs(r - 9.7f) / 1.3f;
        return rampShade(rampGrey, 0.08f + litBrightness(x / r * (1 - nz), y / r * (1 - nz), nz, 0.1f) * 0.45f);
    }
    if (r > 7.8f)
        return rampShade(rampGrey, 0.6f - (x + y) * 0.02f);
    if (r < 2.6f)
        return rampShade(rampFire, 0.45f + ellipsoidLight(x, y, 2.6f, 2.6f) * 0.5f);
    float spoke = std::fmod(a + 8 * pi, pi / 3) - pi / 6;
    if (std::fabs(spoke) * r < 0.9f)
        return rampShade(rampGrey, 0.75f - (x + y) * 0.02f);
    return 0;
}

uint8_t gear(float x, float y, float t)
{
    float r = std::sqrt(x * x + y * y);
    float a = std::atan2(y, x) + 2 * pi * t / 10;  // ten teeth: a tenth of a turn per loop
    float toothPhase = std::fmod(a * 10 / (2 * pi) + 100.0f, 1.0f);
    bool tooth = std::fabs(toothPhase - 0.5f) < 0.22f;
    float outer = tooth ? 11.0f : 8.6f;
    if (r > outer || r < 2.4f)
        return 0;
    float lit = 0.55f - (x + y) / (r + 0.01f) * 0.2f;
    if (r > 8.0f && !tooth)
        lit -= 0.1f;
    if (r < 3.3f || (r > 5.6f && r < 6.4f))
        lit = 0.3f + (x + y) / (r + 0.01f) * 0.15f;  // bevelled rings catch the light the other way
    return rampShade(rampEarth, std::clamp(lit + 0.15f, 0.05f, 1.0f));
}

uint8_t top(float x, float y, float t)
{
    // A surface of revolution: tip at the bottom, widest under a domed cap, a stem on top.
    float radius;
    if (y > -1.0f)
        radius = 9.0f * std::max(0.0f, (10.5f - y) / 11.5f);
    else if (y > -6.0f)
        radius = std::sqrt(std::max(0.0f, 81.0f - (y + 1.0f) * (y + 1.0f) * 3.2f));
    else
        radius = y > -10.5f ? 1.3f : 0.0f;
    if (std::fabs(x) >= radius)
        return 0;
    float u = x / radius;
    float azimuth = std::asin(std::clamp(u, -1.0f, 1.0f)) + 2 * pi * t / 4;  // four stripes repeat
    float nz = std::sqrt(std::max(0.0f, 1.0f - u * u));
    float ny = y > -1.0f ? -0.4f : (y + 1.0f) / 9.0f;
    float lit = litBrightness(u, ny, nz, 0.16f, 0.5f);
    if (radius < 1.5f)
        return rampShade(rampGrey, 0.2f + lit * 0.7f);
    bool stripe = std::sin(azimuth * 4) > 0;
    if (std::fabs(y + 1.0f) < 0.7f)
        return rampShade(rampEarth, 0.2f + lit * 0.8f);  // the golden band at the waist
    return stripe ? rampShade(rampFire, 0.1f + lit * 0.8f) : rampShade(rampGrey, 0.15f + lit * 0.85f);
}

uint8_t lander(float x, float y, float t)
{
    // Antenna with a beacon that blinks.
    if (std::fabs(x) < 0.5f && y > -11.0f && y < -7.0f)
        return rampShade(rampGrey, 0.6f);
    if (x * x + (y + 11.0f) * (y + 11.0f) < 1.6f)
        return rampShade(rampFire, 0.3f + 0.7f * std::max(0.0f, std::cos(2 * pi * t)));
    // Legs and footpads.
    for (int side = -1; side <= 1; side += 2) {
        if (segmentDistance(x, y, side * 3.5f, 2.0f, side * 9.0f, 10.0f) < 0.7f)
            return rampShade(rampGrey, 0.45f);
        if (std::fabs(y - 10.3f) < 0.6f && std::fabs(x - side * 9.0f) < 1.8f)
            return rampShade(rampGrey, 0.6f);
    }
    // Thruster flame flickering under the hull.
    float flicker = 0.5f + 0.5f * std::sin(2 * pi * t * 3);
    if (y > 4.0f && std::fabs(x) < 2.2f - (y - 4.0f) * 0.4f && y < 6.0f + flicker * 2.5f)
        return rampShade(rampFire, 0.95f - (y - 4.0f) * 0.1f);
    float by = y + 1.5f;
    if ((x * x) / 42.0f + (by * by) / 36.0f < 1.0f) {
        // A round window, and a band of panels that catches the light.
        if (x * x + (by + 1.0f) * (by + 1.0f) < 5.0f)
            return rampShade(rampSteel, 0.35f + ellipsoidLight(x, by + 1.0f, 2.3f, 2.3f) * 0.65f);
        float lit = ellipsoidLight(x, by, 6.5f, 6.0f);
        if (std::fabs(by - 3.2f) < 0.6f)
            return rampShade(rampEarth, 0.3f + lit * 0.6f);
        return rampShade(rampSteel, 0.05f + lit * 0.55f);
    }
    return 0;
}

uint8_t crystal(float x, float y, float t)
{
    float yaw = t * pi / 2;
    float lit = castSolid(x, y, yaw, -0.2f, [](Vec3 p) { return (std::fabs(p.x) + std::fabs(p.z)) / 8.0f + std::fabs(p.y) / 10.8f - 1.0f; });
    if (lit < 0)
        return 0;
    // A glint wanders over the facets once per loop.
    float glint = std::exp(-((x + 4 - 8 * t) * (x + 4 - 8 * t) + (y + 3) * (y + 3)) / 3.0f);
    return rampShade(rampViolet, 0.12f + lit * 0.78f + glint * 0.3f);
}

struct ShipStyle {
    const char* name;
    int width, height;
    ShipPainter painter;
};

const std::array<ShipStyle, 10> shipStyles = {{
    {"saucer", 25, 15, saucer},
    {"cube", 23, 23, cube},
    {"spider", 25, 23, spider},
    {"blob", 23, 21, blob},
    {"bat", 25, 17, bat},
    {"wheel", 23, 23, wheel},
    {"gear", 23, 23, gear},
    {"top", 21, 23, top},
    {"8sh", 23, 25, lander},
    {"9sh", 19, 23, crystal},
}};

// Darkens the shape's lower and right rim by a few shades: a terminator line that keeps
// the silhouette readable against a bright planet.
void shadeRim(ArtImage& image)
{
    ArtImage copy = image;
    for (int y = 0; y < image.height; ++y)
        for (int x = 0; x < image.width; ++x) {
            uint8_t index = copy.get(x, y);
            if (index < 64 || (copy.get(x + 1, y) && copy.get(x, y + 1)))
                continue;
            int shade = index & 31;
            image.set(x, y, static_cast<uint8_t>((index & 224) + shade * 5 / 8));
        }
}

} // namespace

void addShips(AssetOutput& out)
{
    for (const ShipStyle& style : shipStyles) {
        for (int frame = 0; frame < frameCount; ++frame) {
            float t = static_cast<float>(frame) / frameCount;
            ArtImage image(style.width, style.height);
            float cx = (style.width - 1) * 0.5f, cy = (style.height - 1) * 0.5f;
            for (int y = 0; y < style.height; ++y)
                for (int x = 0; x < style.width; ++x)
                    image.set(x, y, style.painter(static_cast<float>(x) - cx, static_cast<float>(y) - cy, t));
            shadeRim(image);
            char name[32];
            std::snprintf(name, sizeof name, "%s%02d.SHP", style.name, frame + 1);
            addShape(out, name, image);
        }
    }
}
