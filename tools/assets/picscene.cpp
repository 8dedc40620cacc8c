/*
 * Paints the scenery layers that the picture generators stack on a float canvas: a nebula sky with
 * stars, soft glows, textured planet discs with atmosphere, tilted rings, curved shot trails and a
 * box-filter shrink. Each painter either adds light or blends by coverage, so the caller sets the
 * order; a ringed planet needs the ring's back half, then the body, then the front half. paintGlow
 * is the brush behind stars and shot arcs. The random parts come only from the seed passed to
 * paintSpace, so a given seed always yields the same sky.
 */
#include "tools/assets/pictures.h"

#include <algorithm>
#include <cmath>

void paintSpace(Canvas& canvas, uint64_t seed, float nebulaStrength)
{
    PicRandom random(seed);
    // Distinct seeds derived from one seed keep the density and tint fields unrelated.
    const NoiseField cloud = makeNoiseField(seed * 3 + 1, 3, 7, 0.55f);
    const NoiseField tint = makeNoiseField(seed * 3 + 2, 2, 4, 0.5f);
    // Maps the longer side onto the 512-cell noise field, so any canvas covers it once: 640 x 480
    // gives 0.8, and x runs over 0 .. 511.2.
    const float scale = 512.0f / static_cast<float>(std::max(canvas.width, canvas.height));
    const Rgb sky = rgbHex(0x080a1a);
    const Rgb nebulaA = rgbHex(0x6a2c9a);
    const Rgb nebulaB = rgbHex(0x1c5ab8);
    const Rgb nebulaC = rgbHex(0xc0503c);
    for (int y = 0; y < canvas.height; ++y) {
        for (int x = 0; x < canvas.width; ++x) {
            const float fx = static_cast<float>(x) * scale, fy = static_cast<float>(y) * scale;
            const float density = smoothStep(-0.05f, 0.6f, cloud.sample(fx, fy));
            const float hue = tint.sample(fx + 100.0f, fy) * 1.6f;
            // Negative tint leans from purple to blue and positive tint toward red; the 1.6 factor
            // reaches the full colour at a raw tint of ±0.625.
            const Rgb colour = hue < 0 ? mixRgb(nebulaA, nebulaB, clamp01(-hue)) : mixRgb(nebulaA, nebulaC, clamp01(hue));
            // The nebula adds at most 0.35 x strength over the sky, so strength 0 leaves the flat
            // sky colour.
            canvas.at(x, y) = sky + colour * (density * 0.35f * nebulaStrength);
        }
    }
    // Stars: many faint, few bright, the brightest with a halo and four rays.
    const int stars = canvas.width * canvas.height / 300;
    // One star per 300 pixels, so 640 x 480 gets 1024 stars.
    for (int s = 0; s < stars; ++s) {
        const float x = random.range(0.0f, static_cast<float>(canvas.width));
        const float y = random.range(0.0f, static_cast<float>(canvas.height));
        const float t = random.unit();
        // The fourth power keeps most stars faint: t = 0.5 gives about 0.20. Only t above about
        // 0.917 passes 0.75, which is roughly 8% of stars.
        const float brightness = 0.15f + 0.85f * t * t * t * t;
        const Rgb colour = mixRgb(rgbHex(0xa8c0ff), rgbHex(0xfff0d0), random.unit());
        canvas.addLight(static_cast<int>(x), static_cast<int>(y), colour, brightness);
        if (brightness > 0.75f) {
            paintGlow(canvas, x, y, 2.0f, colour, brightness * 0.4f);
            // A star of brightness 1 gets 7-pixel rays. Each ray fades linearly and still has
            // 1/(reach+1) of its strength at its last pixel.
            const int reach = static_cast<int>(brightness * 7.0f);
            for (int d = 1; d <= reach; ++d) {
                const float ray = brightness * 0.35f * (1.0f - static_cast<float>(d) / static_cast<float>(reach + 1));
                canvas.addLight(static_cast<int>(x) + d, static_cast<int>(y), colour, ray);
                canvas.addLight(static_cast<int>(x) - d, static_cast<int>(y), colour, ray);
                canvas.addLight(static_cast<int>(x), static_cast<int>(y) + d, colour, ray);
                canvas.addLight(static_cast<int>(x), static_cast<int>(y) - d, colour, ray);
            }
        }
    }
}

void paintGlow(Canvas& canvas, float x, float y, float radius, Rgb colour, float strength)
{
    // Covers three radii plus a pixel; at 3 radii the Gaussian weight is already exp(-4.5), about
    // 1%.
    const int reach = static_cast<int>(radius * 3.0f) + 1;
    // Weight is exp(-d²/2r²), a Gaussian whose spread is the radius.
    const float inverse = 1.0f / (2.0f * radius * radius);
    for (int py = static_cast<int>(y) - reach; py <= static_cast<int>(y) + reach; ++py) {
        for (int px = static_cast<int>(x) - reach; px <= static_cast<int>(x) + reach; ++px) {
            // Distances run to pixel centres, so a glow at a fractional position stays symmetric.
            const float dx = static_cast<float>(px) + 0.5f - x, dy = static_cast<float>(py) + 0.5f - y;
            canvas.addLight(px, py, colour, strength * std::exp(-(dx * dx + dy * dy) * inverse));
        }
    }
}

// Maps u, v from -1 .. 1 onto the surface bilinearly. The clamp to width - 1.001 keeps ix + 1
// inside: u = 1 on a 512-wide surface gives 511.5, clamped to 510.999, so ix = 510.
static Rgb sampleSurface(const Canvas& surface, float u, float v)
{
    const float fx = std::clamp((u * 0.5f + 0.5f) * static_cast<float>(surface.width) - 0.5f, 0.0f,
                                static_cast<float>(surface.width) - 1.001f);
    const float fy = std::clamp((v * 0.5f + 0.5f) * static_cast<float>(surface.height) - 0.5f, 0.0f,
                                static_cast<float>(surface.height) - 1.001f);
    const int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    const float tx = fx - static_cast<float>(ix), ty = fy - static_cast<float>(iy);
    const Rgb top = mixRgb(surface.at(ix, iy), surface.at(ix + 1, iy), tx);
    const Rgb bottom = mixRgb(surface.at(ix, iy + 1), surface.at(ix + 1, iy + 1), tx);
    return mixRgb(top, bottom, ty);
}

void paintPlanet(Canvas& canvas, const Canvas& surface, float centreX, float centreY, float radius,
                 Rgb atmosphere)
{
    // Radius 62 gives 13.44 pixels of atmosphere beyond the rim. The box around it is clipped to
    // the canvas.
    const float glowReach = radius * 0.12f + 6.0f;
    const int x0 = std::max(0, static_cast<int>(centreX - radius - glowReach));
    const int x1 = std::min(canvas.width - 1, static_cast<int>(centreX + radius + glowReach));
    const int y0 = std::max(0, static_cast<int>(centreY - radius - glowReach));
    const int y1 = std::min(canvas.height - 1, static_cast<int>(centreY + radius + glowReach));
    for (int y = y0; y <= y1; ++y) {
        for (int x = x0; x <= x1; ++x) {
            const float u = (static_cast<float>(x) + 0.5f - centreX) / radius;
            const float v = (static_cast<float>(y) + 0.5f - centreY) / radius;
            const float r = std::sqrt(u * u + v * v);
            // Signed distance in pixels to the rim, positive inside the disc.
            const float edge = (1.0f - r) * radius;
            // The lit side of the air glows; the night side only faintly.
            const float facing = std::clamp(0.55f - (u * 0.6f + v * 0.55f) / std::max(r, 0.01f) * 0.6f, 0.1f, 1.0f);
            // Coverage rises from 0 half a pixel outside the rim to 1 half a pixel inside, which
            // softens the edge.
            if (edge > -0.5f)
                canvas.blend(x, y, sampleSurface(surface, u, v), edge + 0.5f);
            const float outside = std::max(0.0f, -edge);
            // The glow decays outward over 0.3 of glowReach and inward over 0.25, so it hugs the
            // rim on both sides.
            canvas.addLight(x, y, atmosphere, facing * std::exp(-outside / (glowReach * 0.3f)) *
                                                  (edge > 0 ? std::exp(-edge / (glowReach * 0.25f)) : 1.0f));
        }
    }
}

void paintRing(Canvas& canvas, float centreX, float centreY, float radius, float tilt, bool front)
{
    // Rotates into the ring's frame. Dividing across by 0.28 makes a circle in that frame an
    // ellipse 0.28 times as tall as it is wide on screen.
    const float ca = std::cos(tilt), sa = std::sin(tilt);
    const float flatten = 0.28f;
    // 2.3 radii reaches past the ring's outer edge at 2.2 along the long axis.
    const int reach = static_cast<int>(radius * 2.3f);
    for (int y = static_cast<int>(centreY) - reach; y <= static_cast<int>(centreY) + reach; ++y) {
        for (int x = static_cast<int>(centreX) - reach; x <= static_cast<int>(centreX) + reach; ++x) {
            const float dx = static_cast<float>(x) + 0.5f - centreX, dy = static_cast<float>(y) + 0.5f - centreY;
            const float along = dx * ca + dy * sa;
            const float across = (-dx * sa + dy * ca) / flatten;
            // front = true keeps pixels with across > 0 and false keeps the rest, so the two calls
            // cover the ellipse exactly once.
            if ((across > 0) != front)
                continue;
            const float r = std::sqrt(along * along + across * across) / radius;
            if (r < 1.35f || r > 2.2f)
                continue;
            // Bands of dust of differing density, with a dark gap.
            const float band = 0.7f + 0.18f * std::sin(r * 23.0f) + 0.12f * std::sin(r * 61.0f + 1.0f);
            // Density dims to 0.15 within 0.04 radii of r = 1.78.
            const float gap = 0.15f + 0.85f * smoothStep(0.0f, 0.04f, std::abs(r - 1.78f));
            const float fadeEdges = smoothStep(1.35f, 1.42f, r) * (1.0f - smoothStep(2.1f, 2.2f, r));
            // The half with negative along is lit more, up to 1 against 0.55.
            const float lit = 0.55f + 0.45f * clamp01(0.5f - along / (radius * 2.2f));
            const Rgb colour = mixRgb(rgbHex(0x7c6450), rgbHex(0xf0e0c0), band * band) * lit;
            canvas.blend(x, y, colour, band * gap * fadeEdges * 0.8f);
        }
    }
}

void paintShotArc(Canvas& canvas, float x0, float y0, float x1, float y1, float lift, Rgb colour)
{
    // The control point of a quadratic Bezier sits midway in x, lift above the higher end.
    const float cx = (x0 + x1) * 0.5f, cy = std::min(y0, y1) - lift;
    // The manhattan distance plus twice the lift never undershoots the curve length, so 1.5 dabs
    // per unit leave no gaps.
    const float length = std::abs(x1 - x0) + std::abs(y1 - y0) + 2.0f * lift;
    const int steps = static_cast<int>(length * 1.5f);
    for (int i = 0; i <= steps; ++i) {
        const float t = static_cast<float>(i) / static_cast<float>(steps);
        const float a = (1 - t) * (1 - t), b = 2 * (1 - t) * t, c = t * t;
        const float x = a * x0 + b * cx + c * x1;
        const float y = a * y0 + b * cy + c * y1;
        // Heat grows as t², widening and brightening the trail toward its head.
        const float heat = t * t;
        paintGlow(canvas, x, y, 1.0f + heat * 1.5f, colour, 0.05f + 0.25f * heat);
    }
    // A wide glow in the shot's colour, then a small white-hot core over it.
    paintGlow(canvas, x1, y1, 7.0f, colour, 0.5f);
    paintGlow(canvas, x1, y1, 2.0f, rgbHex(0xffffff), 1.2f);
}

Canvas shrinkCanvas(const Canvas& canvas, int factor)
{
    // Sizes truncate: 641 pixels at factor 2 give 320, and the last column is ignored.
    Canvas out(canvas.width / factor, canvas.height / factor);
    const float share = 1.0f / static_cast<float>(factor * factor);
    for (int y = 0; y < out.height; ++y)
        for (int x = 0; x < out.width; ++x) {
            // Rgb starts at zero, so sum accumulates from black.
            Rgb sum;
            for (int dy = 0; dy < factor; ++dy)
                for (int dx = 0; dx < factor; ++dx)
                    sum = sum + canvas.at(x * factor + dx, y * factor + dy);
            out.at(x, y) = sum * share;
        }
    return out;
}
