// Small raster helpers the sprite, ship and panel painters share.
#include "tools/assets/art.h"

#include <algorithm>
#include <cmath>

// Each pixel goes through set, so a rectangle reaching past the edges is clipped, and a w or h of
// 0 or less draws nothing.
void ArtImage::fillRect(int x, int y, int w, int h, uint8_t index)
{
    for (int row = y; row < y + h; ++row)
        for (int column = x; column < x + w; ++column)
            set(column, row, index);
}

// A zero pixel in other is skipped, so index 0 can never be pasted; pixels landing outside this
// image are dropped.
void ArtImage::paste(const ArtImage& other, int x, int y)
{
    for (int row = 0; row < other.height; ++row)
        for (int column = 0; column < other.width; ++column)
            if (uint8_t index = other.get(column, row))
                set(x + column, y + row, index);
}

ArtImage paintSprite(int w, int h, const std::function<uint8_t(float x, float y)>& colourAt, uint8_t background)
{
    ArtImage image(w, h, background);
    // The centre sits at (w - 1) / 2, so for w = 4 the columns map to -1.5, -0.5, 0.5 and 1.5,
    // symmetric about 0.
    float cx = (w - 1) * 0.5f, cy = (h - 1) * 0.5f;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (uint8_t index = colourAt(static_cast<float>(x) - cx, static_cast<float>(y) - cy))
                image.set(x, y, index);
    return image;
}

uint8_t shadeOf(const std::vector<uint8_t>& shades, float brightness)
{
    // Brightness is clamped to 0..1, scaled to the last index and rounded: 0.5 on an 11-entry list
    // picks index 5.
    float scaled = std::clamp(brightness, 0.0f, 1.0f) * static_cast<float>(shades.size() - 1);
    return shades[static_cast<size_t>(std::lround(scaled))];
}

uint8_t rampShade(int ramp, float brightness)
{
    int shade = static_cast<int>(std::lround(std::clamp(brightness, 0.0f, 1.0f) * 31.0f));
    // Ramp 7 at full brightness would give 7 * 32 + 31 = 255, which is capped to 254.
    return static_cast<uint8_t>(std::min(ramp * 32 + shade, 254));
}

float litBrightness(float nx, float ny, float nz, float ambient, float shine)
{
    // Light from the upper left and somewhat towards the viewer.
    const float lx = -0.58f, ly = -0.58f, lz = 0.57f;
    float length = std::sqrt(nx * nx + ny * ny + nz * nz);
    // A zero normal is left as it is and gets only the ambient term.
    if (length > 0) {
        nx /= length;
        ny /= length;
        nz /= length;
    }
    float diffuse = std::max(0.0f, nx * lx + ny * ly + nz * lz);
    // Highlight along the half vector between the light and the viewer.
    float hx = lx, hy = ly, hz = lz + 1.0f;
    float hl = std::sqrt(hx * hx + hy * hy + hz * hz);
    float specular = std::max(0.0f, (nx * hx + ny * hy + nz * hz) / hl);
    specular = std::pow(specular, 24.0f);
    return std::clamp(ambient + (1.0f - ambient) * diffuse * 0.85f + shine * specular, 0.0f, 1.0f);
}

namespace {

float latticeValue(uint32_t seed, int x, int y)
{
    // The seed and the cell are hashed into 32 bits, and the low 24 bits are scaled to 0..1.
    uint32_t h = seed * 0x27d4eb2du ^ static_cast<uint32_t>(x) * 0x165667b1u ^ static_cast<uint32_t>(y) * 0x9e3779b1u;
    h ^= h >> 15;
    h *= 0x85ebca6bu;
    h ^= h >> 13;
    h *= 0xc2b2ae35u;
    h ^= h >> 16;
    return static_cast<float>(h & 0xffffff) / 16777215.0f;
}

} // namespace

float valueNoise(uint32_t seed, float x, float y, int period)
{
    float fx = std::floor(x), fy = std::floor(y);
    int ix = static_cast<int>(fx), iy = static_cast<int>(fy);
    float u = x - fx, v = y - fy;
    // A smoothstep ease, so the blend has zero slope at each lattice line.
    u = u * u * (3 - 2 * u);
    v = v * v * (3 - 2 * v);
    // The wrap also maps negative cells into 0..period-1 (-1 becomes 255 for a period of 256), so
    // the noise tiles.
    auto wrap = [period](int n) { return ((n % period) + period) % period; };
    float a = latticeValue(seed, wrap(ix), wrap(iy));
    float b = latticeValue(seed, wrap(ix + 1), wrap(iy));
    float c = latticeValue(seed, wrap(ix), wrap(iy + 1));
    float d = latticeValue(seed, wrap(ix + 1), wrap(iy + 1));
    return (a + (b - a) * u) * (1 - v) + (c + (d - c) * u) * v;
}
