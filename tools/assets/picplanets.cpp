// Planet surfaces: 512 x 512 pictures that the game blends in random pairs, matches to its
// planet palette and cuts to a disc. Each is painted as a lit sphere (light from the upper
// left, like the game's shadows), so a blend of any two still reads as a round world.
#include "tools/assets/pictures.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <thread>

namespace {

// Every per-pixel array here is side × side, stored row-major.
constexpr int side = 512;
constexpr float halfPi = 1.5707963f;

// The noise every planet samples, and the sphere mapping that every planet shares.
struct PlanetFields {
    std::array<NoiseField, 6> noise;  // from broad continents (0) to fine grain (5)
    std::vector<float> mapX, mapY;     // surface position of each pixel, -1 .. 1 across the disc
    std::vector<float> light;          // sunlight on the sphere at each pixel
    std::vector<float> limb;           // 0 at the centre, 1 at the rim
    std::vector<float> rim;            // air seen edge-on: strong only close to the rim
};

// Built once on first call as a function-local static, then shared read-only by every planet.
const PlanetFields& planetFields()
{
    static const PlanetFields fields = [] {
        PlanetFields made;
        const int periods[6] = {3, 4, 6, 8, 12, 24};
        std::vector<std::thread> threads;
        // The odd fields go to three worker threads while this thread builds the even ones. Each
        // thread writes only its own element, and all are joined before the mapping below reads
        // anything.
        for (int i = 1; i < 6; i += 2)
            threads.emplace_back([&made, &periods, i] {
                // Seeds 1000 + i are fixed, so every run yields the same six fields and therefore
                // the same planets.
                made.noise[i] = makeNoiseField(1000 + static_cast<uint64_t>(i), periods[i], 8, 0.5f);
            });
        for (int i = 0; i < 6; i += 2)
            made.noise[i] = makeNoiseField(1000 + static_cast<uint64_t>(i), periods[i], 8, 0.5f);
        for (std::thread& thread : threads)
            thread.join();
        const size_t count = static_cast<size_t>(side) * side;
        made.mapX.resize(count);
        made.mapY.resize(count);
        made.light.resize(count);
        made.limb.resize(count);
        made.rim.resize(count);
        const float lx = -0.55f, ly = -0.5f, lz = 0.67f;
        const float ll = std::sqrt(lx * lx + ly * ly + lz * lz);
        for (int y = 0; y < side; ++y) {
            for (int x = 0; x < side; ++x) {
                const size_t i = static_cast<size_t>(y) * side + x;
                // Maps pixel centres to -1 .. 1. r is the distance from the centre and exceeds 1
                // in the corners.
                const float u = (static_cast<float>(x) + 0.5f - side / 2) / (side / 2);
                const float v = (static_cast<float>(y) + 0.5f - side / 2) / (side / 2);
                const float r = std::sqrt(u * u + v * v);
                // Keeping rc below 1 keeps asin and the sqrt for nz defined. Pixels outside the
                // disc reuse the rim's values.
                const float rc = std::min(r, 0.999f);
                // Arc length over the sphere: features crowd together towards the rim.
                const float stretch = rc > 1e-4f ? std::asin(rc) / rc / halfPi : 1.0f / halfPi;
                // Outside the disc the position keeps growing with r, so the corners still map to
                // distinct surface points.
                const float outside = r > rc ? r / rc : 1.0f;
                made.mapX[i] = u * stretch * outside;
                made.mapY[i] = v * stretch * outside;
                const float nz = std::sqrt(1.0f - rc * rc);
                // Inside the disc the normal is (u, v, nz). Outside, (u, v) is scaled back to the
                // rim length rc. ll normalises the light vector.
                const float lambert = (u / std::max(r, rc) * rc * lx + v / std::max(r, rc) * rc * ly + nz * lz) / ll;
                // Light is ambient 0.26 plus up to 0.9 diffuse on the lit side, with a faint 0.08
                // fill facing away. It spans 0.26 to 1.16 on the lit half and up to 0.34 on the
                // dark one.
                made.light[i] = 0.26f + 0.9f * std::max(0.0f, lambert) + 0.08f * std::max(0.0f, -lambert);
                made.limb[i] = rc;
                // rc^6 keeps rim haze tiny until near the edge: rc = 0.5 gives 0.016 and rc = 0.9
                // gives 0.53, before the 0.55 and light factors.
                made.rim[i] = std::pow(rc, 6.0f) * 0.55f * (0.4f + 0.6f * made.light[i]);
            }
        }
        return made;
    }();
    return fields;
}

// Everything a kind of planet needs to paint one picture.
struct Painter {
    const PlanetFields& fields;
    PicRandom random;
    float axes[4];        // rotation and mirroring of the field lookups
    float offsets[6][2];  // where on each field this planet lies
    float zoom;

    // Seeding from the picture number makes a number always give the same planet. Every draw here
    // and in the paint functions comes from this generator in a fixed order, so adding, removing
    // or reordering a draw changes everything drawn after it.
    Painter(const PlanetFields& f, int number) : fields(f), random(static_cast<uint64_t>(number) * 7919u + 17u)
    {
        const float angle = random.range(0.0f, 6.2831853f);
        const float mirror = random.below(2) ? -1.0f : 1.0f;
        // A 2×2 rotation by angle. When mirror is -1 the second row flips, making it a reflection.
        axes[0] = std::cos(angle);
        axes[1] = -std::sin(angle);
        axes[2] = std::sin(angle) * mirror;
        axes[3] = std::cos(angle) * mirror;
        for (auto& offset : offsets) {
            // Each field gets its own offset, so planets read different parts of the shared
            // fields.
            offset[0] = random.range(0.0f, 512.0f);
            offset[1] = random.range(0.0f, 512.0f);
        }
        zoom = random.range(0.8f, 1.25f);
    }

    // Field `which` at surface point (sx, sy), `scale` times the planet's own zoom.
    float field(int which, float sx, float sy, float scale = 1.0f) const
    {
        // Surface coordinates run about -1 .. 1, so a planet spans roughly 512 × zoom × scale
        // field units across. A larger scale gives finer detail.
        const float k = 256.0f * zoom * scale;
        const float px = (axes[0] * sx + axes[1] * sy) * k + offsets[which][0];
        const float py = (axes[2] * sx + axes[3] * sy) * k + offsets[which][1];
        return fields.noise[which].sample(px, py);
    }
};

// One picture in the making: relief, surface colour and light of its own.
struct Surface {
    std::vector<float> height;
    std::vector<Rgb> albedo;
    std::vector<Rgb> glow;
    float bump = 1.0f;       // how strongly relief catches the light
    Rgb haze{0, 0, 0};       // atmosphere seen edge-on at the rim
    // height starts at zero, so painters and addCraters can add to it.
    Surface() : height(side * side, 0.0f), albedo(side * side), glow(side * side) {}
};

template <typename Paint>
void forEachPixel(const PlanetFields& fields, Paint paint)
{
    // Hands each paint step the sphere-mapped surface position rather than pixel coordinates, so
    // features curve with the globe.
    for (int y = 0; y < side; ++y)
        for (int x = 0; x < side; ++x) {
            const size_t i = static_cast<size_t>(y) * side + x;
            paint(i, fields.mapX[i], fields.mapY[i]);
        }
}

// Bowls with raised rims, stamped into the relief; returns nothing but leaves `ejecta`
// brighter around young craters.
void addCraters(Surface& surface, PicRandom& random, int count, float minRadius, float maxRadius,
                std::vector<float>* freshness = nullptr)
{
    // Craters are placed in pixel space, not through the sphere mapping. Centres may lie up to 20
    // pixels off the picture, so some craters are cut by the edge.
    for (int c = 0; c < count; ++c) {
        // Many small, few large: the radius follows a steep power of a uniform draw.
        const float t = random.unit();
        // Example: minRadius 3, maxRadius 40 and t = 0.5 give 3 + 37 × 0.125 ≈ 7.6 pixels.
        const float radius = minRadius + (maxRadius - minRadius) * t * t * t;
        const float cx = random.range(-20.0f, side + 20.0f);
        const float cy = random.range(-20.0f, side + 20.0f);
        const float depth = radius * random.range(0.35f, 0.6f);
        const float rim = depth * 0.35f;
        const float fresh = random.unit();
        // The loop box covers 2.2 radii, clamped to the picture, matching the distance cutoff
        // below.
        const int reach = static_cast<int>(radius * 2.2f) + 1;
        for (int y = std::max(0, static_cast<int>(cy) - reach); y < std::min(side, static_cast<int>(cy) + reach); ++y) {
            for (int x = std::max(0, static_cast<int>(cx) - reach); x < std::min(side, static_cast<int>(cx) + reach); ++x) {
                const float dx = static_cast<float>(x) - cx;
                const float dy = static_cast<float>(y) - cy;
                const float d = std::sqrt(dx * dx + dy * dy) / radius;
                if (d > 2.2f)
                    continue;
                const size_t i = static_cast<size_t>(y) * side + x;
                float h;
                // The profile meets at d = 1, where both branches equal rim. It sits at -depth at
                // the centre, rises to the rim crest, then decays to about 0.008 × rim at d = 2.2.
                if (d < 1.0f)
                    h = depth * (d * d - 1.0f) + rim * d * d * d * d;
                else
                    h = rim * std::exp(-(d - 1.0f) * 4.0f);
                // A flat floor in the larger craters.
                if (radius > 18.0f && d < 0.45f)
                    h = depth * (0.45f * 0.45f - 1.0f);
                // Heights add, so overlapping craters stack on each other and on the base relief.
                surface.height[i] += h;
                // Freshness peaks on the rim (d = 1) and falls to zero at the centre and at d = 2.
                // The max keeps the brightest of any overlap.
                if (freshness && d < 2.0f)
                    (*freshness)[i] = std::max((*freshness)[i], fresh * (1.0f - std::abs(d - 1.0f)));
            }
        }
    }
}

using Ramp = std::vector<ColourStop>;

// A ramp looked up by table: the planets read their ramps a few million times each.
struct RampTable {
    std::array<Rgb, 256> colours;
    explicit RampTable(const Ramp& ramp)
    {
        // Samples the ramp once per table at 256 even positions, i / 255.
        for (int i = 0; i < 256; ++i)
            colours[static_cast<size_t>(i)] = rampColour(ramp, static_cast<float>(i) / 255.0f);
    }
    // Clamps t and rounds to the nearest entry: t = 0.5 reads index 128.
    Rgb operator()(float t) const { return colours[static_cast<size_t>(clamp01(t) * 255.0f + 0.5f)]; }
};

RampTable pickRamp(PicRandom& random, const std::vector<Ramp>& ramps)
{
    // Uses exactly one random draw. ramps must be non-empty.
    return RampTable(ramps[static_cast<size_t>(random.below(static_cast<int>(ramps.size())))]);
}

void paintRock(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x2a2420}, {0.35f, 0x5e5044}, {0.6f, 0x8f7c66}, {0.85f, 0xb8a68c}, {1.0f, 0xd8ccb8}},
        {{0.0f, 0x1c2024}, {0.4f, 0x4a5058}, {0.7f, 0x7c848c}, {1.0f, 0xc4c8cc}},
        {{0.0f, 0x2c1c14}, {0.4f, 0x6a3c24}, {0.7f, 0x9c6440}, {1.0f, 0xd6a47a}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        const float base = p.field(1, u, v);
        // One minus the absolute value gives sharp creased ridges where the noise crosses zero.
        const float ridge = 1.0f - std::abs(p.field(3, u, v));
        s.height[i] = base * 40.0f + ridge * ridge * 14.0f + p.field(5, u, v) * 4.0f;
    });
    // Craters go in before colouring, so the albedo below, read from height, darkens bowls and
    // lightens rims.
    addCraters(s, p.random, 40, 3.0f, 40.0f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        // Height moves t around the ramp's middle: 35 height units shift t by 0.5.
        const float t = clamp01(0.5f + s.height[i] / 70.0f + p.field(4, u, v) * 0.15f);
        s.albedo[i] = ramp(t);
    });
    // Rock and moon keep haze at zero, so they get no rim tint.
    s.bump = 1.4f;
}

void paintMoon(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x303034}, {0.5f, 0x76767a}, {1.0f, 0xc8c8c4}},
        {{0.0f, 0x2c2a26}, {0.5f, 0x7a7264}, {1.0f, 0xd0c4ae}},
        {{0.0f, 0x262a34}, {0.5f, 0x667088}, {1.0f, 0xbcc4d8}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    // addCraters fills this with crater freshness, which the colouring below reads to brighten
    // young ejecta.
    std::vector<float> fresh(side * side, 0.0f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) { s.height[i] = p.field(2, u, v) * 18.0f; });
    addCraters(s, p.random, 140, 2.5f, 60.0f, &fresh);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        // Dark lava plains (maria) and bright fresh ejecta.
        const float mare = smoothStep(0.05f, 0.25f, p.field(0, u, v, 0.8f));
        const float t = clamp01(0.58f - mare * 0.3f + fresh[i] * 0.3f + p.field(5, u, v) * 0.1f);
        s.albedo[i] = ramp(t);
    });
    s.bump = 1.6f;
}

void paintIce(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x3a6a96}, {0.45f, 0x8ab8dc}, {0.8f, 0xd4ecf8}, {1.0f, 0xfafcff}},
        {{0.0f, 0x3c7c80}, {0.5f, 0x98d4d0}, {1.0f, 0xf0fcfa}},
        {{0.0f, 0x5a5a8c}, {0.5f, 0xa8acd8}, {1.0f, 0xf4f4ff}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    // One draw seeds both cell layers; the fine layer uses seed + 1.
    const uint32_t seed = p.random.next();
    const float cells = p.random.range(5.0f, 9.0f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        // Displacing the lookup by two noise fields bends straight cell borders into wavy cracks.
        const float wu = u + p.field(2, u, v) * 0.08f;
        const float wv = v + p.field(3, u, v) * 0.08f;
        const CellSample cell = cellNoise(wu * cells + 50.0f, wv * cells + 50.0f, seed);
        // second minus nearest is small only near a border between two cells, so crack is 1 on
        // borders and 0 beyond 0.06.
        const float crack = 1.0f - smoothStep(0.0f, 0.06f, cell.second - cell.nearest);
        const CellSample fineCell = cellNoise(wu * cells * 3.0f, wv * cells * 3.0f, seed + 1);
        const float fine = fineCell.second - fineCell.nearest;
        const float fineCrack = 1.0f - smoothStep(0.0f, 0.05f, fine);
        s.height[i] = p.field(1, u, v) * 12.0f - crack * 5.0f;
        const float t = clamp01(0.7f + p.field(0, u, v) * 0.35f + cell.cellValue * 0.15f - crack * 0.55f -
                                fineCrack * 0.2f);
        s.albedo[i] = ramp(t);
    });
    // Craters added after colouring change only the relief, not the albedo. The lava, desert and
    // rust painters do the same.
    addCraters(s, p.random, 8, 3.0f, 22.0f);
    s.bump = 0.9f;
    s.haze = rgbHex(0x6080c0);
}

void paintLava(Surface& s, Painter& p)
{
    static const std::vector<Ramp> rocks = {
        {{0.0f, 0x120c0c}, {0.5f, 0x2e2420}, {1.0f, 0x5a4a40}},
        {{0.0f, 0x16100e}, {0.6f, 0x3c2a22}, {1.0f, 0x6e5242}},
    };
    // Built once and shared by every lava planet.
    static const RampTable fire(Ramp{{0.0f, 0x801000}, {0.4f, 0xe04008}, {0.75f, 0xffa020}, {1.0f, 0xfff0a0}});
    const RampTable rock = pickRamp(p.random, rocks);
    const float amount = p.random.range(0.05f, 0.1f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        const float warp = p.field(4, u, v) * 0.1f;
        // Lava rivers follow where the warped field crosses zero. amount sets how wide they run.
        const float flow = std::abs(p.field(1, u + warp, v - warp));
        const float river = 1.0f - smoothStep(0.0f, amount, flow);
        // Pools start where field 0 passes 0.35 and are full by 0.5.
        const float pool = smoothStep(0.35f, 0.5f, p.field(0, u, v));
        const float heat = std::max(river, pool);
        s.height[i] = p.field(2, u, v) * 24.0f + p.field(5, u, v) * 6.0f - heat * 10.0f;
        // Hot ground goes dark in albedo. Its light comes from glow, which is added without
        // sunlight.
        s.albedo[i] = rock(clamp01(0.5f + p.field(3, u, v) * 0.6f)) * (1.0f - heat);
        const float glowT = clamp01(heat * (0.75f + p.field(5, u, v) * 0.5f));
        // Glow fades in over heat 0 .. 0.3, so the cooler edges do not shine.
        s.glow[i] = fire(glowT) * smoothStep(0.0f, 0.3f, heat);
    });
    addCraters(s, p.random, 12, 4.0f, 26.0f);
    s.bump = 1.5f;
    s.haze = rgbHex(0x802010);
}

void paintDesert(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x7a4e28}, {0.4f, 0xc08a4c}, {0.75f, 0xe2b878}, {1.0f, 0xf6e0b0}},
        {{0.0f, 0x6a2c18}, {0.45f, 0xb0542c}, {0.8f, 0xda8a50}, {1.0f, 0xf0bc88}},
        {{0.0f, 0x6c6030}, {0.5f, 0xb8a45c}, {1.0f, 0xeee0a8}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    const float frequency = p.random.range(28.0f, 44.0f);
    const float angle = p.random.range(0.0f, 3.14159f);
    const float ca = std::cos(angle), sa = std::sin(angle);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        // Distance along the random direction, times frequency, sets the dune phase. Field 1 × 9
        // bends the crests.
        const float along = (u * ca + v * sa) * frequency + p.field(1, u, v) * 9.0f;
        const float crest = 0.5f + 0.5f * std::sin(along);
        // Squaring sharpens the crests and widens the troughs.
        const float dune = crest * crest;
        const float region = p.field(0, u, v);
        // Dunes vanish where region is below -0.1 and reach full height at 0.2.
        const float dunes = smoothStep(-0.1f, 0.2f, region);
        s.height[i] = dune * 10.0f * dunes + p.field(2, u, v) * 20.0f + p.field(5, u, v) * 2.0f;
        const float t = clamp01(0.55f + region * 0.5f + dune * 0.12f * dunes + p.field(4, u, v) * 0.12f);
        s.albedo[i] = ramp(t);
    });
    addCraters(s, p.random, 10, 3.0f, 30.0f);
    s.bump = 1.2f;
    s.haze = rgbHex(0xc08050);
}

void paintGas(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x8a5a3a}, {0.2f, 0xd8b88c}, {0.4f, 0xf2e6cc}, {0.6f, 0xb87a4c}, {0.8f, 0xe8cfa8}, {1.0f, 0x8a5a3a}},
        {{0.0f, 0x1c3c8c}, {0.25f, 0x4a7ad0}, {0.5f, 0x9ccaf0}, {0.75f, 0x3a64b8}, {1.0f, 0x1c3c8c}},
        {{0.0f, 0x4a2060}, {0.3f, 0xa060b0}, {0.5f, 0xe8b8e0}, {0.7f, 0x7a3a8c}, {1.0f, 0x4a2060}},
        {{0.0f, 0x2c6a5a}, {0.3f, 0x7cc4a0}, {0.55f, 0xe0f0c8}, {0.8f, 0x4a9078}, {1.0f, 0x2c6a5a}},
        {{0.0f, 0x8c3020}, {0.25f, 0xe07840}, {0.5f, 0xf8d8a0}, {0.75f, 0xc05030}, {1.0f, 0x8c3020}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    const float bands = p.random.range(3.0f, 7.0f);
    const float tilt = p.random.range(-0.25f, 0.25f);
    const float phase = p.random.unit();
    const float stormX = p.random.range(-0.5f, 0.5f), stormY = p.random.range(-0.5f, 0.5f);
    const float stormSize = p.random.range(0.07f, 0.14f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        // Adding u × tilt slants the bands.
        float lat = v + u * tilt;
        // A storm: a turned ellipse that winds the bands around it.
        const float sx = (u - stormX) / (stormSize * 1.8f);
        const float sy = (v - stormY) / stormSize;
        const float sd = sx * sx + sy * sy;
        // exp(-sd) confines the swirl to the storm. sin(3 sd) flips its sign with distance,
        // winding the bands in rings.
        const float swirl = std::exp(-sd) * 0.08f * std::sin(sd * 3.0f);
        lat += swirl + p.field(3, u, v, 0.6f) * 0.05f + p.field(5, u, v, 0.5f) * 0.01f;
        const float wave = p.field(1, u * 0.3f, lat * 2.0f) * 0.12f;
        float t = (lat + wave) * bands * 0.5f + phase;
        // Keeping only the fraction makes t wrap. Each gas ramp starts and ends on the same
        // colour, so the wrap leaves no seam.
        t -= std::floor(t);
        Rgb colour = ramp(t);
        colour = colour * (0.9f + p.field(4, u * 0.5f, lat * 4.0f) * 0.25f);
        const float stormCore = std::exp(-sd * 1.5f);
        // The storm core takes the colour half a cycle from phase, brightened by 1.1 and mixed in
        // up to 0.6.
        colour = mixRgb(colour, ramp(phase + 0.5f - std::floor(phase + 0.5f)) * 1.1f, stormCore * 0.6f);
        s.albedo[i] = colour;
        // Flat height plus bump 0 means gas planets get sphere light but no relief shading.
        s.height[i] = 0.0f;
    });
    s.bump = 0.0f;
    // Read after the loop so the centre pixel's albedo is already set.
    s.haze = s.albedo[side / 2 * side + side / 2] * 0.6f;
}

void paintOcean(Surface& s, Painter& p)
{
    static const RampTable water(Ramp{{0.0f, 0x081c48}, {0.7f, 0x14508c}, {1.0f, 0x2a8cb4}});
    static const std::vector<Ramp> lands = {
        {{0.0f, 0xc8b478}, {0.08f, 0x4c8c34}, {0.45f, 0x2c6424}, {0.7f, 0x7a6a48}, {0.9f, 0xa09488}, {1.0f, 0xf4f8fc}},
        {{0.0f, 0xd8c890}, {0.1f, 0xb09050}, {0.5f, 0x8c6a3c}, {0.8f, 0x6a5444}, {1.0f, 0xe8e4e0}},
        {{0.0f, 0xa0b878}, {0.1f, 0x6a9c5a}, {0.5f, 0x3c7a6a}, {0.85f, 0x5a6a72}, {1.0f, 0xf0f4f8}},
    };
    const RampTable land = pickRamp(p.random, lands);
    const float sea = p.random.range(-0.08f, 0.12f);
    const float cloudiness = p.random.range(0.05f, 0.3f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        const float h = p.field(0, u, v) * 0.75f + p.field(3, u, v) * 0.25f;
        // Ice starts at |v| = 0.75 and reaches 0.75 at the poles.
        const float polar = std::max(0.0f, std::abs(v) - 0.75f) * 3.0f;
        Rgb colour;
        if (h < sea) {
            // Water darkens with depth: t falls from 1 at sea level to 0 at 0.25 below it.
            colour = water(clamp01(1.0f + (h - sea) * 4.0f));
            s.height[i] = 0.0f;
        } else {
            // Land starts at the ramp's first stop on the shore and passes its top about 0.45
            // above sea level.
            const float t = clamp01((h - sea) * 2.2f + p.field(5, u, v) * 0.06f);
            colour = land(t);
            s.height[i] = (h - sea) * 40.0f + p.field(4, u, v) * 5.0f;
        }
        colour = mixRgb(colour, rgbHex(0xf4f8ff), clamp01(polar + p.field(5, u, v) * 0.2f * polar));
        // Clouds fade in over a band 0.3 wide above cloudiness. v × 1.6 squeezes them vertically,
        // and field 4 shifts them sideways.
        const float cloud = smoothStep(cloudiness, cloudiness + 0.3f, p.field(2, u + p.field(4, u, v) * 0.1f, v * 1.6f));
        // Clouds cover at most 85 percent.
        s.albedo[i] = mixRgb(colour, rgbHex(0xf8f8fc), cloud * 0.85f);
    });
    s.bump = 0.8f;
    s.haze = rgbHex(0x4a8ce8);
}

void paintCrystal(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x0c3c48}, {0.4f, 0x1c8c90}, {0.75f, 0x6ce0d0}, {1.0f, 0xe0fff8}},
        {{0.0f, 0x300c48}, {0.4f, 0x7a2ca0}, {0.75f, 0xd070e0}, {1.0f, 0xffe0ff}},
        {{0.0f, 0x0c1c50}, {0.4f, 0x2c50b8}, {0.75f, 0x80a8f4}, {1.0f, 0xf0f4ff}},
        {{0.0f, 0x481000}, {0.4f, 0xb04010}, {0.75f, 0xf8a040}, {1.0f, 0xfff0c0}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    const uint32_t seed = p.random.next();
    const float cells = p.random.range(7.0f, 12.0f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        const CellSample cell = cellNoise(u * cells + 100.0f, v * cells + 100.0f, seed);
        const float edge = cell.second - cell.nearest;
        // Facets: each cell a flat plate tilted its own way, edges sharp and bright.
        s.height[i] = -cell.nearest * 30.0f + cell.cellValue * 12.0f;
        const float t = clamp01(0.25f + cell.cellValue * 0.6f + p.field(4, u, v) * 0.2f);
        s.albedo[i] = ramp(t);
        // Only pixels within 0.05 of a cell border glow, in the ramp's top colour and at most
        // 0.55.
        s.glow[i] = ramp(1.0f) * (0.55f * (1.0f - smoothStep(0.0f, 0.05f, edge)));
    });
    s.bump = 1.1f;
    s.haze = ramp(0.7f);
}

void paintJungle(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x0c2410}, {0.4f, 0x1e5c1c}, {0.7f, 0x4c8c28}, {1.0f, 0xa8c860}},
        {{0.0f, 0x14240c}, {0.4f, 0x3a5018}, {0.7f, 0x6a7a2c}, {1.0f, 0xb4b070}},
        {{0.0f, 0x0c2420}, {0.4f, 0x186048}, {0.7f, 0x3c9a6a}, {1.0f, 0x9cd8a8}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    static const RampTable water(Ramp{{0.0f, 0x0c2c3c}, {1.0f, 0x2c6c7c}});
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        const float canopy = p.field(4, u, v) * 0.5f + p.field(5, u, v) * 0.5f;
        const float riverBend = p.field(2, u, v) + p.field(5, u, v) * 0.08f;
        // Rivers follow where field 2, roughened by field 5, crosses zero, about 0.035 wide.
        const float river = 1.0f - smoothStep(0.0f, 0.035f, std::abs(riverBend));
        s.height[i] = canopy * 12.0f + p.field(1, u, v) * 20.0f - river * 6.0f;
        const float t = clamp01(0.5f + canopy * 0.8f + p.field(0, u, v) * 0.3f);
        // Water colour follows canopy. RampTable clamps 0.5 + canopy into range.
        s.albedo[i] = mixRgb(ramp(t), water(0.5f + canopy), river);
    });
    s.bump = 1.3f;
    s.haze = rgbHex(0x70c0a0);
}

void paintToxic(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x2c3008}, {0.35f, 0x6a7a10}, {0.6f, 0xb8c828}, {0.85f, 0xe8f070}, {1.0f, 0xf8ffc0}},
        {{0.0f, 0x3c2c08}, {0.4f, 0x8a6a10}, {0.7f, 0xd8b030}, {1.0f, 0xfff4a0}},
        {{0.0f, 0x300c2c}, {0.4f, 0x7a2060}, {0.7f, 0xd05080}, {1.0f, 0xffc0c0}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        // Twice-warped noise: slow swirling clouds of murk.
        const float w1 = p.field(3, u, v);
        const float w2 = p.field(4, u + w1 * 0.3f, v - w1 * 0.2f);
        const float swirl = p.field(1, u + w2 * 0.35f, v + w1 * 0.35f);
        s.height[i] = swirl * 6.0f;
        s.albedo[i] = ramp(clamp01(0.5f + swirl * 0.9f + p.field(5, u, v) * 0.08f));
    });
    s.bump = 0.4f;
    s.haze = ramp(0.8f);
}

void paintRust(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x3c140c}, {0.4f, 0x8c3418}, {0.7f, 0xc05a2c}, {1.0f, 0xe8a070}},
        {{0.0f, 0x40200c}, {0.4f, 0x904c1c}, {0.7f, 0xc88040}, {1.0f, 0xf0c890}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    const float canyonWidth = p.random.range(0.04f, 0.07f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        // Canyons cut where field 1 at 0.7 scale is near zero, with a width drawn per planet.
        const float canyon = 1.0f - smoothStep(0.0f, canyonWidth, std::abs(p.field(1, u, v, 0.7f)));
        // Polar caps begin at |v| = 0.78 and are full by 0.9. Field 5 roughens their edge.
        const float polar = smoothStep(0.78f, 0.9f, std::abs(v) + p.field(5, u, v) * 0.05f);
        s.height[i] = p.field(2, u, v) * 26.0f + p.field(5, u, v) * 4.0f - canyon * 26.0f;
        const Rgb ground = ramp(clamp01(0.55f + p.field(0, u, v) * 0.5f - canyon * 0.25f));
        s.albedo[i] = mixRgb(ground, rgbHex(0xf0ece8), polar);
    });
    addCraters(s, p.random, 50, 3.0f, 34.0f);
    s.bump = 1.4f;
    s.haze = rgbHex(0xd08060);
}

void paintAlien(Surface& s, Painter& p)
{
    static const std::vector<Ramp> ramps = {
        {{0.0f, 0x180c30}, {0.3f, 0x3c2070}, {0.55f, 0x2c8ca0}, {0.8f, 0x9ce0c0}, {1.0f, 0xf0fff0}},
        {{0.0f, 0x301008}, {0.3f, 0x6c2848}, {0.55f, 0xc04c6c}, {0.8f, 0xf0a060}, {1.0f, 0xfff0c0}},
        {{0.0f, 0x081830}, {0.35f, 0x1c5070}, {0.6f, 0x8c58b0}, {0.85f, 0xe0a0e0}, {1.0f, 0xfff0ff}},
    };
    const RampTable ramp = pickRamp(p.random, ramps);
    const float rings = p.random.range(10.0f, 20.0f);
    forEachPixel(p.fields, [&](size_t i, float u, float v) {
        // Terraced plateaus: the height quantised into steps with soft risers.
        const float h = p.field(0, u, v) * 0.7f + p.field(3, u, v) * 0.3f;
        // A fraction below 0.75 stays on the lower terrace, and the last quarter rises to the next
        // step. Example: h × rings = 3.9 gives 3 + smoothStep(0.75, 1, 0.9) = 3 + 0.648 = 3.648.
        const float step = std::floor(h * rings) + smoothStep(0.75f, 1.0f, h * rings - std::floor(h * rings));
        s.height[i] = step * 5.0f + p.field(5, u, v) * 2.0f;
        // step / rings undoes the scaling, so colour follows height whatever the ring count.
        s.albedo[i] = ramp(clamp01(0.5f + step / rings * 1.1f + p.field(4, u, v) * 0.1f));
    });
    s.bump = 1.2f;
    s.haze = ramp(0.75f);
}

using PaintKind = void (*)(Surface&, Painter&);

// The kinds take turns by picture number, so every stretch of numbers holds a mix and a
// random pair is rarely two of a kind.
constexpr PaintKind kinds[] = {paintRock, paintGas, paintIce, paintLava, paintOcean, paintDesert,
                               paintMoon, paintCrystal, paintJungle, paintRust, paintToxic, paintAlien};

}  // namespace

Canvas makePlanetSurface(int number)
{
    const PlanetFields& fields = planetFields();
    Painter painter(fields, number);
    Surface surface;
    // Numbers start at 1: 1 paints rock, 2 gas, and 13 rock again.
    kinds[static_cast<size_t>(number - 1) % std::size(kinds)](surface, painter);

    Canvas canvas(side, side);
    // Light comes from (-0.7, -0.7), up and left in picture rows, so height rising to the right
    // and downward faces it.
    const float lx = -0.7f, ly = -0.7f;
    for (int y = 0; y < side; ++y) {
        for (int x = 0; x < side; ++x) {
            const size_t i = static_cast<size_t>(y) * side + x;
            // Neighbours clamp at the borders, giving one-sided differences on edge rows and
            // columns.
            const size_t left = x > 0 ? i - 1 : i, right = x + 1 < side ? i + 1 : i;
            const size_t up = y > 0 ? i - side : i, down = y + 1 < side ? i + side : i;
            const float gx = surface.height[right] - surface.height[left];
            const float gy = surface.height[down] - surface.height[up];
            // Slopes facing the light brighten; the relief flattens out towards the rim.
            const float slope = -(gx * lx + gy * ly) * 0.12f * surface.bump * (1.0f - fields.limb[i] * 0.6f);
            // Example: gx = gy = 2, bump 1.4 and limb 0 give slope 0.7 × 4 × 0.12 × 1.4 ≈ 0.47, so
            // relief is 1.47. The clamp keeps steep slopes between 0.45 and 1.6.
            const float relief = std::clamp(1.0f + slope, 0.45f, 1.6f);
            // Glow is added after lighting, so it shows on the dark side too. Haze is weighted by
            // the rim factor.
            Rgb colour = surface.albedo[i] * (fields.light[i] * relief) + surface.glow[i];
            colour = colour + surface.haze * fields.rim[i];
            // A little extra colour: the game blends two pictures, which greys both out.
            const float grey = colour.r * 0.3f + colour.g * 0.59f + colour.b * 0.11f;
            // Pushes each channel 20 percent further from its luminance. Example: (0.6, 0.4, 0.2)
            // has grey 0.438, and red becomes 0.438 + 0.162 × 1.2 ≈ 0.632.
            canvas.at(x, y) = Rgb{grey, grey, grey} + (colour + Rgb{-grey, -grey, -grey}) * 1.2f;
        }
    }
    return canvas;
}
