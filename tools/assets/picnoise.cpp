/*
 * Supplies the shared pieces for generated pictures: hex colour conversion, a float RGB canvas
 * with bounded writes and byte export, a seeded xorshift generator, tiling gradient noise layered
 * into noise fields, cell (Worley-style) noise and colour ramps. PicRandom drives GradientNoise's
 * gradients and shuffle, so one seed always yields the same field. makeNoiseField sums
 * GradientNoise samples, doubling the lattice period each octave. Colours stay unclamped floats
 * until canvasBytes rounds them to 8-bit channels.
 */
#include "tools/assets/pictures.h"

#include <algorithm>
#include <cmath>

// Unpacks 0xRRGGBB into channels in 0..1, ignoring the top byte. Example: 0xff8000 gives (1,
// 128/255 ≈ 0.502, 0).
Rgb rgbHex(uint32_t hex)
{
    return {static_cast<float>((hex >> 16) & 255) / 255.0f, static_cast<float>((hex >> 8) & 255) / 255.0f,
            static_cast<float>(hex & 255) / 255.0f};
}

// Adds without clamping, so channels can pass 1. Points off the canvas are dropped silently.
void Canvas::addLight(int x, int y, Rgb colour, float strength)
{
    if (x < 0 || y < 0 || x >= width || y >= height)
        return;
    at(x, y) = at(x, y) + colour * strength;
}

// Coverage above 1 acts as full replacement. Zero or negative coverage, like a point off the
// canvas, leaves the pixel untouched.
void Canvas::blend(int x, int y, Rgb colour, float coverage)
{
    if (x < 0 || y < 0 || x >= width || y >= height || coverage <= 0.0f)
        return;
    at(x, y) = mixRgb(at(x, y), colour, std::min(coverage, 1.0f));
}

static uint8_t toByte(float value)
{
    // Clamps first, then rounds to nearest: 0.5 gives 127.5 + 0.5 = 128.
    return static_cast<uint8_t>(std::clamp(value, 0.0f, 1.0f) * 255.0f + 0.5f);
}

Bytes canvasBytes(const Canvas& canvas)
{
    Bytes out;
    // Three bytes per pixel, r g b, in the same order as pixels.
    out.reserve(canvas.pixels.size() * 3);
    for (const Rgb& pixel : canvas.pixels) {
        out.push_back(toByte(pixel.r));
        out.push_back(toByte(pixel.g));
        out.push_back(toByte(pixel.b));
    }
    return out;
}

// One output is discarded so the state has been through a full shift round before the first value
// is handed out.
PicRandom::PicRandom(uint64_t seed) : state(seed * 0x9E3779B97F4A7C15ull + 0x2545F4914F6CDD1Dull)
{
    next();
}

// xorshift64*: small, fast and the same on every machine.
uint32_t PicRandom::next()
{
    state ^= state >> 12;
    state ^= state << 25;
    state ^= state >> 27;
    return static_cast<uint32_t>((state * 0x2545F4914F6CDD1Dull) >> 32);
}

// Keeps 24 bits so the float is exact. The result lies in [0, 1) and never reaches 1: all ones
// gives 16777215/16777216.
float PicRandom::unit() { return static_cast<float>(next() >> 8) / 16777216.0f; }
float PicRandom::range(float low, float high) { return low + (high - low) * unit(); }
int PicRandom::below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

// Gives each of the 256 slots a unit gradient at a random angle, then shuffles perm Fisher–Yates
// style. The draw order fixes the result for a seed.
GradientNoise::GradientNoise(uint64_t seed)
{
    PicRandom random(seed);
    for (int i = 0; i < 256; ++i) {
        perm[i] = static_cast<uint8_t>(i);
        const float angle = random.unit() * 6.2831853f;
        gradX[i] = std::cos(angle);
        gradY[i] = std::sin(angle);
    }
    for (int i = 255; i > 0; --i)
        std::swap(perm[i], perm[random.below(i + 1)]);
    // Doubling perm to 512 entries means perm[a] + b, with a and b below 256, never indexes past
    // the table.
    for (int i = 0; i < 256; ++i)
        perm[256 + i] = perm[i];
}

// 6t^5 - 15t^4 + 10t^3 runs from 0 at 0 to 1 at 1 and is flat in its first and second derivatives
// at both ends. fade(0.5) = 0.5.
static float fade(float t) { return t * t * t * (t * (t * 6.0f - 15.0f) + 10.0f); }

static int wrapCell(int cell, int period)
{
    // % truncates towards zero, so negative cells come back negative and are lifted: -1 with
    // period 3 gives -1, then 2.
    const int wrapped = cell % period;
    return wrapped < 0 ? wrapped + period : wrapped;
}

float GradientNoise::at(float x, float y, int period) const
{
    const float fx = std::floor(x);
    const float fy = std::floor(y);
    const int x0 = wrapCell(static_cast<int>(fx), period);
    const int y0 = wrapCell(static_cast<int>(fy), period);
    // The far corner wraps to 0 at the period, so the noise repeats every period cells.
    const int x1 = x0 + 1 == period ? 0 : x0 + 1;
    const int y1 = y0 + 1 == period ? 0 : y0 + 1;
    const float dx = x - fx;
    const float dy = y - fy;
    auto corner = [this](int cx, int cy, float ox, float oy) {
        const int g = perm[perm[cx & 255] + (cy & 255)];
        return gradX[g] * ox + gradY[g] * oy;
    };
    // Each corner contributes its gradient dotted with the offset from that corner, so the noise
    // is zero on every lattice point.
    const float n00 = corner(x0, y0, dx, dy);
    const float n10 = corner(x1, y0, dx - 1.0f, dy);
    const float n01 = corner(x0, y1, dx, dy - 1.0f);
    const float n11 = corner(x1, y1, dx - 1.0f, dy - 1.0f);
    const float u = fade(dx);
    const float v = fade(dy);
    const float top = n00 + (n10 - n00) * u;
    const float bottom = n01 + (n11 - n01) * u;
    return (top + (bottom - top) * v) * 1.41f;
}

NoiseField makeNoiseField(uint64_t seed, int basePeriod, int octaves, float gain)
{
    NoiseField field;
    field.values.assign(static_cast<size_t>(fieldSize) * fieldSize, 0.0f);
    GradientNoise noise(seed);
    float amplitude = 1.0f;
    float total = 0.0f;
    int period = basePeriod;
    // Stops after the requested octaves, or earlier once the period would exceed half the field.
    for (int octave = 0; octave < octaves && period <= fieldSize / 2; ++octave) {
        // period / fieldSize puts exactly period lattice cells across the field, so with wrapping
        // it tiles edge to edge. The constant shift offsets both edges alike and keeps that.
        const float scale = static_cast<float>(period) / fieldSize;
        // Each octave is shifted so the lattice points of the octaves do not line up.
        const float shift = static_cast<float>(octave) * 0.37f;
        for (int y = 0; y < fieldSize; ++y) {
            float* row = &field.values[static_cast<size_t>(y) * fieldSize];
            const float ny = static_cast<float>(y) * scale + shift;
            for (int x = 0; x < fieldSize; ++x)
                row[x] += amplitude * noise.at(static_cast<float>(x) * scale + shift, ny, period);
        }
        total += amplitude;
        amplitude *= gain;
        period *= 2;
    }
    // Dividing by the summed amplitudes keeps the range near one octave's. Example: gain 0.5 over
    // three octaves gives a total of 1.75.
    for (float& value : field.values)
        value /= total;
    return field;
}

static uint32_t hashCell(int x, int y, uint32_t seed)
{
    uint32_t h = static_cast<uint32_t>(x) * 0x8DA6B343u ^ static_cast<uint32_t>(y) * 0xD8163841u ^ seed * 0xCB1AB31Fu;
    h ^= h >> 15;
    h *= 0x2C1B3C6Du;
    h ^= h >> 12;
    h *= 0x297A2D39u;
    h ^= h >> 15;
    return h;
}

CellSample cellNoise(float x, float y, uint32_t seed)
{
    const int cellX = static_cast<int>(std::floor(x));
    const int cellY = static_cast<int>(std::floor(y));
    CellSample result{1e9f, 1e9f, 0.0f};
    // Each cell holds one feature point placed from its hash. The 3×3 block around the sample's
    // cell supplies the candidates.
    for (int oy = -1; oy <= 1; ++oy) {
        for (int ox = -1; ox <= 1; ++ox) {
            const uint32_t h = hashCell(cellX + ox, cellY + oy, seed);
            // The low 10 bits place x and the next 10 place y, each within 0..1023/1024 of the
            // cell corner.
            const float px = static_cast<float>(cellX + ox) + static_cast<float>(h & 1023) / 1024.0f;
            const float py = static_cast<float>(cellY + oy) + static_cast<float>((h >> 10) & 1023) / 1024.0f;
            const float d = std::sqrt((px - x) * (px - x) + (py - y) * (py - y));
            if (d < result.nearest) {
                // A new nearest pushes the old one to second, keeping both sorted.
                result.second = result.nearest;
                result.nearest = d;
                // The top 10 bits give a value in [0, 1) that is constant across the whole cell.
                result.cellValue = static_cast<float>(h >> 22) / 1024.0f;
            } else if (d < result.second) {
                result.second = d;
            }
        }
    }
    return result;
}

float clamp01(float x) { return std::clamp(x, 0.0f, 1.0f); }

float smoothStep(float edge0, float edge1, float x)
{
    // Example: edges 0 and 1 with x = 0.25 give 0.0625 × 2.5 = 0.15625.
    const float t = clamp01((x - edge0) / (edge1 - edge0));
    return t * t * (3.0f - 2.0f * t);
}

Rgb rampColour(const std::vector<ColourStop>& ramp, float t)
{
    // Stops must be non-empty and ascending. A t before the first or after the last stop takes
    // that end's colour.
    if (t <= ramp.front().position)
        return rgbHex(ramp.front().hex);
    for (size_t i = 1; i < ramp.size(); ++i) {
        if (t <= ramp[i].position) {
            const float span = ramp[i].position - ramp[i - 1].position;
            // Equal positions switch colour at once: span is zero, so the later stop wins.
            // Example: stops at 0 and 0.5 with t = 0.2 give local 0.4.
            const float local = span > 0.0f ? (t - ramp[i - 1].position) / span : 1.0f;
            return mixRgb(rgbHex(ramp[i - 1].hex), rgbHex(ramp[i].hex), local);
        }
    }
    return rgbHex(ramp.back().hex);
}
