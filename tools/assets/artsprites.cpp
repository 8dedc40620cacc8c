// The sprite sets: explosions, smoke, projectiles, balls, squares, discs, puffs, coins,
// arrows and the walker, digger and bullet. Everything flying through the world is painted
// from the reserved indices below 64, so a sprite drawn into the playfield never counts as
// planet terrain and never takes a glow meant for planets.
#include "tools/assets/art.h"

#include <cmath>
#include <cstdio>

namespace {

constexpr float pi = 3.14159265f;

std::string numbered(const char* prefix, int number, const char* suffix = ".SHP")
{
    return prefix + std::to_string(number) + suffix;
}

float fractalNoise(uint32_t seed, float x, float y)
{
    return valueNoise(seed, x, y) * 0.6f + valueNoise(seed + 17, x * 2.1f, y * 2.1f) * 0.3f +
           valueNoise(seed + 31, x * 4.3f, y * 4.3f) * 0.1f;
}

// One frame of an explosion of the given size at time t (0..1 over the whole animation):
// a white flash, a churning fireball that cools from yellow to red, then drifting smoke that
// breaks up and vanishes.
ArtImage explosionFrame(int size, float t, uint32_t seed)
{
    float half = size * 0.5f;
    float grow = 1.0f - std::pow(1.0f - t, 3.0f);
    float radius = 0.32f + 0.63f * grow;
    float drift = t * 3.0f;
    return paintSprite(size, size, [&](float x, float y) -> uint8_t {
        float nx = x / half, ny = y / half;
        float r = std::sqrt(nx * nx + ny * ny);
        float scale = 2.0f + size / 24.0f;
        float n = fractalNoise(seed, nx * scale + 40 + drift * 0.4f, ny * scale + 40 - drift);
        float edge = radius * (0.78f + 0.42f * n);
        // The shock ring of the first moments, thin and bright.
        float ring = 0.25f + t * 2.2f;
        if (t < 0.4f && std::fabs(r - ring) < 0.035f + 0.6f / size && r < 0.98f && n > 0.3f)
            return shadeOf(sparkShades, 0.75f - t);
        if (r > edge || r > 0.98f)
            return 0;
        // Late in the animation the cloud tears open from the inside out.
        float tear = fractalNoise(seed + 99, nx * 3 + drift, ny * 3);
        if (tear < (t - 0.6f) * 1.6f + (r / edge) * 0.3f * t)
            return 0;
        float depth = 1.0f - r / edge;
        float heat = std::pow(depth, 0.7f) * (1.25f - t * 1.35f) + n * 0.25f - 0.08f;
        if (t < 0.12f)
            heat += (0.12f - t) * 6.0f;
        if (heat > 0.16f)
            return shadeOf(sparkShades, heat);
        float smoke = 0.55f * n + 0.35f * depth - t * 0.25f;
        return shadeOf(smokeShades, smoke);
    });
}

void addExplosions(AssetOutput& out)
{
    const struct {
        const char* prefix;
        int size;
    } sets[] = {{"texp", 16}, {"sexp", 32}, {"nexp", 48}, {"lexp", 64}, {"mexp", 96}};
    uint32_t seed = 101;
    for (const auto& set : sets) {
        for (int frame = 0; frame < 30; ++frame) {
            int number = 2 * frame + 1;
            char name[32];
            std::snprintf(name, sizeof name, "%s00%02d.SHP", set.prefix, number);
            addShape(out, name, explosionFrame(set.size, static_cast<float>(number) / 60.0f, seed));
        }
        seed += 1000;
    }
}

ArtImage smokeFrame(int size, float t, uint32_t seed)
{
    float half = size * 0.5f;
    return paintSprite(size, size, [&](float x, float y) -> uint8_t {
        float nx = x / half, ny = y / half + t * 0.3f;
        float r = std::sqrt(nx * nx + ny * ny);
        float n = fractalNoise(seed, nx * 2.5f + t * 2, ny * 2.5f - t * 3);
        float radius = 0.35f + 0.6f * std::sqrt(t);
        if (r > radius * (0.75f + 0.45f * n) || r > 0.98f)
            return 0;
        if (n < t * 0.9f - 0.1f)
            return 0;
        // Lit from the upper left like everything else.
        float light = 0.5f - (nx + ny) * 0.25f;
        return shadeOf(smokeShades, (0.25f + 0.5f * n + 0.3f * light) * (1.05f - t * 0.6f));
    });
}

void addSmoke(AssetOutput& out)
{
    for (int frame = 1; frame <= 30; ++frame) {
        char name[32];
        std::snprintf(name, sizeof name, "smok00%02d.SHP", frame);
        addShape(out, name, smokeFrame(24, static_cast<float>(frame - 1) / 29.0f, 7));
    }
    // The small puffs that trail a flying Skyburn.
    for (int frame = 0; frame < 6; ++frame) {
        float radius = 3.4f - frame * 0.35f;
        addShape(out, numbered("smoke", frame), paintSprite(7, 7, [&](float x, float y) -> uint8_t {
                     float r = std::sqrt(x * x + y * y);
                     if (r > radius)
                         return 0;
                     // Thinning out: every later frame leaves more holes.
                     if (valueNoise(23, x * 0.9f + 9, y * 0.9f + 9) < frame * 0.13f - 0.05f)
                         return 0;
                     float light = 0.6f - (x + y) * 0.06f - r * 0.08f;
                     return shadeOf(smokeShades, light * (1.0f - frame * 0.12f));
                 }));
    }
}

// A comet: white-hot head leading, a flickering tail of cooling sparks behind it.
ArtImage projectileFrame(int kind, int direction)
{
    float angle = direction * 30.0f * pi / 180.0f;
    float dx = std::cos(angle), dy = std::sin(angle);
    float tail = 3.6f + 0.9f * std::sin(kind * 2 * pi / 6);
    return paintSprite(9, 9, [&](float x, float y) -> uint8_t {
        float along = x * dx + y * dy - 1.6f;  // head ahead of the centre
        float across = -x * dy + y * dx;
        float head = std::sqrt(along * along + across * across);
        if (head < 1.0f)
            return 32;
        if (head < 1.75f)
            return 34;
        if (along < 0 && -along < tail + 1.5f) {
            float width = 1.5f * (1.0f + along / (tail + 1.5f));
            float flicker = 0.15f * std::sin(along * 2.7f + kind * 2.1f);
            if (std::fabs(across) < width + flicker)
                return shadeOf(sparkShades, 0.85f + along / (tail + 1.5f) * 0.8f);
        }
        return 0;
    });
}

void addProjectiles(AssetOutput& out)
{
    for (int i = 0; i < 72; ++i)
        addShape(out, "0skyb" + std::to_string(i / 12) + std::to_string(i % 12) + ".SHP", projectileFrame(i / 12, i % 12));
}

void addOrbs(AssetOutput& out)
{
    // Balls: plasma spheres with a bright band that spins once over the twelve frames.
    for (int frame = 0; frame < 12; ++frame) {
        float turn = frame * 2 * pi / 12;
        addShape(out, numbered("ball", frame), paintSprite(9, 9, [&](float x, float y) -> uint8_t {
                     float r2 = (x * x + y * y) / 16.0f;
                     if (r2 > 1.0f)
                         return 0;
                     float nz = std::sqrt(1.0f - r2);
                     float lit = litBrightness(x / 4, y / 4, nz, 0.2f, 0.5f);
                     float longitude = std::atan2(x / 4, nz) + turn;
                     float band = std::max(0.0f, std::cos(longitude * 2.0f)) * 0.35f * nz;
                     return shadeOf(plasmaShades, lit * 0.8f + band);
                 }));
    }
    // Squares: golden tiles turning a quarter turn over the set.
    for (int frame = 0; frame < 24; ++frame) {
        float a = frame * (pi / 2) / 24;
        float c = std::cos(a), s = std::sin(a);
        addShape(out, numbered("square", frame), paintSprite(9, 9, [&](float x, float y) -> uint8_t {
                     float u = x * c + y * s, v = -x * s + y * c;
                     float edge = std::max(std::fabs(u), std::fabs(v));
                     if (edge > 3.3f)
                         return 0;
                     if (edge > 2.4f) {
                         // Bevel: the rim faces outwards; sides facing the upper left catch the light.
                         float nx = std::fabs(u) > std::fabs(v) ? (u < 0 ? -c : c) : (v < 0 ? s : -s);
                         float ny = std::fabs(u) > std::fabs(v) ? (u < 0 ? -s : s) : (v < 0 ? -c : c);
                         return shadeOf(goldShades, 0.5f - 0.45f * (nx + ny) * 0.7071f);
                     }
                     return shadeOf(goldShades, 0.62f - (x + y) * 0.05f);
                 }));
    }
    // Discs: a cyan ring flipping over as it flies.
    for (int frame = 0; frame < 15; ++frame) {
        float squash = std::fabs(std::cos(frame * pi / 15)) * 0.85f + 0.15f;
        addShape(out, numbered("disc", frame), paintSprite(9, 9, [&](float x, float y) -> uint8_t {
                     float u = x / (4.2f * squash), v = y / 4.2f;
                     float r = std::sqrt(u * u + v * v);
                     if (r > 1.0f)
                         return 0;
                     if (r < 0.35f)
                         return plasmaShades.back();
                     float lit = 0.7f - (x + y) * 0.06f;
                     return r > 0.7f ? shadeOf(cyanShades, lit) : shadeOf(plasmaShades, 0.45f + lit * 0.3f);
                 }));
    }
}

// A coin turning about its vertical axis; half a turn shows every view of a coin with two
// equal faces. The background is 224, which the game keys out.
ArtImage coinFrame(int frame, bool gold)
{
    float turn = frame * pi / 12;
    float width = std::fabs(std::cos(turn));
    return paintSprite(13, 13, [&](float x, float y) -> uint8_t {
        float halfWidth = 5.6f * width + 0.6f;
        float u = x / halfWidth, v = y / 5.6f;
        float r = std::sqrt(u * u + v * v);
        if (r > 1.0f)
            return 0;
        float lit = 0.55f - (u * width + v) * 0.3f;
        bool rim = r > 0.78f || width < 0.3f;
        if (gold) {
            if (rim)
                return shadeOf(goldShades, lit * 0.75f);
            bool emblem = std::fabs(u) + std::fabs(v) < 0.45f && width > 0.45f;
            return shadeOf(goldShades, emblem ? lit + 0.35f : lit + 0.12f);
        }
        if (rim)
            return shadeOf(smokeShades, lit * 0.9f);
        bool cross = (std::fabs(u) < 0.18f && std::fabs(v) < 0.55f) || (std::fabs(v) < 0.18f && std::fabs(u) < 0.55f);
        if (cross && width > 0.35f)
            return codeRed;
        return shadeOf(smokeShades, lit + 0.3f);
    }, textShadow);
}

void addCoins(AssetOutput& out)
{
    for (int frame = 0; frame < 12; ++frame) {
        addShape(out, numbered("gold", frame), coinFrame(frame, true));
        addShape(out, numbered("health", frame), coinFrame(frame, false));
    }
}

// The turn pointer: an arrow pointing right (or left when mirrored) with a glint sweeping
// along it.
ArtImage arrowFrame(int frame, bool pointsLeft)
{
    float glint = -8.0f + frame * 16.0f / 11.0f;
    return paintSprite(15, 11, [&](float x, float y) -> uint8_t {
        float u = pointsLeft ? -x : x;
        bool head = u >= 1.0f && std::fabs(y) <= 6.5f - u;
        bool shaft = u < 1.0f && u >= -7.0f && std::fabs(y) <= 1.5f;
        if (!head && !shaft)
            return 0;
        bool edge = head ? std::fabs(y) > 5.0f - u : (std::fabs(y) > 1.0f || u < -6.5f);
        float shine = std::exp(-(u - glint) * (u - glint) / 3.0f);
        float lit = 0.55f - y * 0.06f + shine * 0.5f;
        return shadeOf(goldShades, edge ? lit * 0.6f : lit);
    });
}

void addPointersAndBits(AssetOutput& out)
{
    for (int frame = 0; frame < 12; ++frame) {
        addShape(out, numbered("arrow", frame), arrowFrame(frame, false));
        addShape(out, numbered("brrow", frame), arrowFrame(frame, true));
    }
    addShape(out, "walker.SHP", paintSprite(5, 5, [](float x, float y) -> uint8_t {
                 float r2 = (x * x + y * y) / 6.25f;
                 if (r2 > 1.0f)
                     return 0;
                 return shadeOf(plasmaShades, litBrightness(x, y, std::sqrt(1 - r2) * 2.5f, 0.3f, 0.4f));
             }));
    // The digger: a drill head, seven pixels so that its hot spot (3, 3) is its centre.
    addShape(out, "digger.SHP", paintSprite(7, 7, [](float x, float y) -> uint8_t {
                 float d = std::fabs(x) + std::fabs(y);
                 if (d > 3.2f)
                     return 0;
                 if (d < 1.1f)
                     return 32;
                 bool thread = (static_cast<int>(x + y + 10) % 2) == 0;
                 return thread ? shadeOf(goldShades, 0.85f - (x + y) * 0.08f) : shadeOf(smokeShades, 0.55f);
             }));
    addShape(out, "bullet.SHP", paintSprite(3, 3, [](float x, float y) -> uint8_t {
                 if (x == 0 && y == 0)
                     return 32;
                 return std::fabs(x) + std::fabs(y) < 1.5f ? 35 : 0;
             }));
}

} // namespace

void addSprites(AssetOutput& out)
{
    addExplosions(out);
    addSmoke(out);
    addProjectiles(out);
    addOrbs(out);
    addCoins(out);
    addPointersAndBits(out);
}
