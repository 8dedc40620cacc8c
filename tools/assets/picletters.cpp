/*
 * Lays out and paints title text with built-in stroke glyphs. layoutText parses each glyph's
 * coordinate string into line segments placed along a pen, with an optional slant, and records
 * their bounding box. TextLayout::distance gives the distance from a point to the nearest segment,
 * and paintText uses it for a glow, an outline and a vertically graded fill. textWidth sums the
 * same advances layoutText uses, without the gap after the last character. Letters are matched
 * case-insensitively, and characters with no glyph take a blank advance.
 */
#include "tools/assets/pictures.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace {

// Stroke letters on a grid 6 units high (0 at the cap line, 6 on the baseline). Each glyph is
// a few polylines, "x,y x,y ..." with '|' between lines; curves are short chords, which at
// title sizes read as smooth arcs once the strokes get their round caps.
struct Glyph {
    char letter;
    // Measured in grid units; it is 0 for single-stroke glyphs such as 'I', whose advance is then
    // just letterGap.
    float width;
    const char* strokes;
};

// Shared by 'O' and '0'.
constexpr const char* roundO =
    "2,0 3.2,0.3 3.8,1.2 4,3 3.8,4.8 3.2,5.7 2,6 0.8,5.7 0.2,4.8 0,3 0.2,1.2 0.8,0.3 2,0";

const Glyph glyphs[] = {
    {'A', 4, "0,6 2,0 4,6 | 0.7,4 3.3,4"},
    {'B', 4, "0,3 2.9,3 3.6,3.4 4,4.1 4,4.9 3.6,5.6 2.9,6 0,6 0,0 2.7,0 3.4,0.4 3.7,1 3.7,2 3.4,2.6 2.7,3"},
    {'C', 4, "4,1 3.4,0.2 2.5,0 1.5,0 0.6,0.4 0.1,1.3 0,3 0.1,4.7 0.6,5.6 1.5,6 2.5,6 3.4,5.8 4,5"},
    {'D', 4, "0,0 0,6 2,6 3.2,5.6 3.8,4.8 4,3 3.8,1.2 3.2,0.4 2,0 0,0"},
    {'E', 3.6f, "3.6,0 0,0 0,6 3.6,6 | 0,3 2.8,3"},
    {'F', 3.6f, "3.6,0 0,0 0,6 | 0,3 2.8,3"},
    {'G', 4, "4,1 3.4,0.2 2.5,0 1.5,0 0.6,0.4 0.1,1.3 0,3 0.1,4.7 0.6,5.6 1.5,6 2.5,6 3.4,5.8 4,5 4,3.3 2.3,3.3"},
    {'H', 4, "0,0 0,6 | 4,0 4,6 | 0,3 4,3"},
    {'I', 0, "0,0 0,6"},
    {'J', 3.6f, "3.6,0 3.6,4.5 3.2,5.6 2.4,6 1.2,6 0.4,5.6 0,4.6"},
    {'K', 4, "0,0 0,6 | 4,0 0,3.6 | 1.3,2.6 4,6"},
    {'L', 3.6f, "0,0 0,6 3.6,6"},
    {'M', 5, "0,6 0,0 2.5,4 5,0 5,6"},
    {'N', 4, "0,6 0,0 4,6 4,0"},
    {'O', 4, roundO},
    {'P', 4, "0,6 0,0 2.8,0 3.6,0.4 4,1.2 4,2 3.6,2.8 2.8,3.2 0,3.2"},
    {'Q', 4, "2,0 3.2,0.3 3.8,1.2 4,3 3.8,4.8 3.2,5.7 2,6 0.8,5.7 0.2,4.8 0,3 0.2,1.2 0.8,0.3 2,0 | 2.5,4.4 4.2,6.4"},
    {'R', 4, "0,6 0,0 2.8,0 3.6,0.4 4,1.2 4,2 3.6,2.8 2.8,3.2 0,3.2 | 2.2,3.2 4,6"},
    {'S', 4, "4,0.9 3.3,0.2 2.4,0 1.5,0 0.6,0.3 0.1,1 0.1,1.9 0.6,2.6 1.6,3 2.4,3 3.4,3.4 3.9,4.1 3.9,5 3.4,5.7 2.5,6 1.5,6 0.6,5.8 0,5.1"},
    {'T', 4, "0,0 4,0 | 2,0 2,6"},
    {'U', 4, "0,0 0,4.3 0.4,5.4 1.2,5.9 2,6 2.8,5.9 3.6,5.4 4,4.3 4,0"},
    {'V', 4, "0,0 2,6 4,0"},
    {'W', 5, "0,0 1.25,6 2.5,2 3.75,6 5,0"},
    {'X', 4, "0,0 4,6 | 4,0 0,6"},
    {'Y', 4, "0,0 2,3 4,0 | 2,3 2,6"},
    {'Z', 4, "0,0 4,0 0,6 4,6"},
    {'0', 4, roundO},
    {'1', 2.4f, "0,1.2 1.2,0 1.2,6 | 0,6 2.4,6"},
    {'2', 4, "0.2,1.2 0.8,0.3 2,0 3.2,0.3 3.8,1.1 3.8,2 3.3,2.9 0,6 4,6"},
    {'3', 4, "0.2,0.6 1.2,0 2.8,0 3.7,0.6 3.8,1.6 3.2,2.5 1.8,2.9 3.3,3.3 4,4.2 3.9,5.3 3,6 1.2,6 0.1,5.4"},
    {'4', 4, "3,6 3,0 0,4.2 4,4.2"},
    {'5', 4, "3.8,0 0.4,0 0.1,2.8 1.4,2.4 2.6,2.4 3.6,2.9 4,3.9 4,4.8 3.5,5.6 2.5,6 1.3,6 0.1,5.4"},
    {'6', 4, "3.6,0.4 2.6,0 1.6,0 0.7,0.5 0.2,1.4 0,3 0,4.4 0.4,5.4 1.2,5.9 2.4,6 3.3,5.7 3.9,4.9 3.9,3.9 3.4,3 2.4,2.6 1.4,2.7 0.5,3.2 0,3.9"},
    {'7', 4, "0,0 4,0 1.4,6"},
    {'8', 4, "2,3 1,2.6 0.4,1.9 0.4,0.9 1,0.2 2,0 3,0.2 3.6,0.9 3.6,1.9 3,2.6 2,3 0.9,3.4 0.1,4.2 0.1,5.1 0.8,5.8 2,6 3.2,5.8 3.9,5.1 3.9,4.2 3.1,3.4 2,3"},
    {'9', 4, "0.4,5.6 1.4,6 2.4,6 3.3,5.5 3.8,4.6 4,3 4,1.6 3.6,0.6 2.8,0.1 1.6,0 0.7,0.3 0.1,1.1 0.1,2.1 0.6,3 1.6,3.4 2.6,3.3 3.5,2.8 4,2.1"},
    {'.', 0, "0,5.9 0,6"},
    {',', 0.5f, "0.5,5.8 0,6.9"},
    {':', 0, "0,1.9 0,2 | 0,5.9 0,6"},
    {'-', 2.4f, "0,3.3 2.4,3.3"},
    {'\'', 0, "0,0 0,1.6"},
    {'!', 0, "0,0 0,4.2 | 0,5.9 0,6"},
    {'?', 3.3f, "0,1 0.6,0.2 1.6,0 2.6,0.2 3.3,0.9 3.3,1.9 2.6,2.6 1.7,3.2 1.7,4.2 | 1.7,5.9 1.7,6"},
};

constexpr float letterGap = 1.7f;
// The advance for a space and for any character without a glyph.
constexpr float blankWidth = 2.6f;

// A linear search in which the first match wins.
const Glyph* findGlyph(char letter)
{
    for (const Glyph& glyph : glyphs)
        if (glyph.letter == letter)
            return &glyph;
    return nullptr;
}

// Folds only ASCII a-z.
char upper(char c) { return (c >= 'a' && c <= 'z') ? static_cast<char>(c - 'a' + 'A') : c; }

}  // namespace

float textWidth(const std::string& text, float size)
{
    // One grid unit in pixels: size 30 gives 5.
    const float unit = size / 6.0f;
    float width = 0;
    // For example "HI" gives 4 + 1.7 + 0 = 5.7 units, which is 28.5 pixels at size 30.
    for (size_t i = 0; i < text.size(); ++i) {
        const Glyph* glyph = findGlyph(upper(text[i]));
        width += glyph ? glyph->width : blankWidth;
        if (i + 1 < text.size())
            width += letterGap;
    }
    return width * unit;
}

TextLayout layoutText(const std::string& text, float left, float baseline, float size, float slant)
{
    TextLayout layout;
    const float unit = size / 6.0f;
    // The cap line lies one full size above the baseline.
    const float top = baseline - size;
    float penX = left;
    for (char c : text) {
        const Glyph* glyph = findGlyph(upper(c));
        if (!glyph) {
            penX += (blankWidth + letterGap) * unit;
            continue;
        }
        const char* cursor = glyph->strokes;
        bool havePoint = false;
        float lastX = 0, lastY = 0;
        // Spaces separate points and '|' starts a new polyline; anything else is read as an "x,y"
        // pair.
        while (*cursor) {
            if (*cursor == ' ') {
                ++cursor;
                continue;
            }
            if (*cursor == '|') {
                havePoint = false;
                ++cursor;
                continue;
            }
            char* end = nullptr;
            const float gx = std::strtof(cursor, &end);
            // Assumes exactly one comma between x and y.
            cursor = end + 1;  // past the comma
            const float gy = std::strtof(cursor, &end);
            cursor = end;
            // The slant offset is zero on the baseline and largest on the cap line: slant 0.2 at
            // gy 0 with unit 5 moves a point 6 pixels right.
            const float x = penX + gx * unit + slant * (6.0f - gy) * unit;
            const float y = top + gy * unit;
            // A segment is added only from the second point of a polyline onward.
            if (havePoint)
                layout.segments.push_back({lastX, lastY, x, y});
            lastX = x;
            lastY = y;
            havePoint = true;
        }
        penX += (glyph->width + letterGap) * unit;
    }
    // With no segments these bounds stay inverted; paintText returns early for an empty layout.
    layout.left = layout.top = 1e9f;
    layout.right = layout.bottom = -1e9f;
    for (const TextLayout::Segment& s : layout.segments) {
        layout.left = std::min({layout.left, s.x0, s.x1});
        layout.right = std::max({layout.right, s.x0, s.x1});
        layout.top = std::min({layout.top, s.y0, s.y1});
        layout.bottom = std::max({layout.bottom, s.y0, s.y1});
    }
    return layout;
}

float TextLayout::distance(float x, float y) const
{
    float best = 1e9f;
    for (const Segment& s : segments) {
        const float dx = s.x1 - s.x0;
        const float dy = s.y1 - s.y0;
        const float length = dx * dx + dy * dy;
        // The projection onto the segment is clamped to its ends; a zero-length segment uses its
        // start point.
        float t = length > 0 ? ((x - s.x0) * dx + (y - s.y0) * dy) / length : 0.0f;
        t = clamp01(t);
        const float px = s.x0 + t * dx - x;
        const float py = s.y0 + t * dy - y;
        // Compares squared distances and takes one square root at the end.
        best = std::min(best, px * px + py * py);
    }
    return std::sqrt(best);
}

void paintText(Canvas& canvas, const TextLayout& layout, const TextStyle& style)
{
    if (layout.segments.empty())
        return;
    // The glow falls off as exp(-outside / glowRadius), so at four radii it is already below 2
    // percent, and the loop is limited to that reach.
    const float reach = style.halfWidth + style.outlineWidth + style.glowRadius * 4.0f + 2.0f;
    const int x0 = std::max(0, static_cast<int>(layout.left - reach));
    const int x1 = std::min(canvas.width - 1, static_cast<int>(layout.right + reach));
    const int y0 = std::max(0, static_cast<int>(layout.top - reach));
    const int y1 = std::min(canvas.height - 1, static_cast<int>(layout.bottom + reach));
    // The fill gradient runs from halfWidth above the top to halfWidth below the bottom; the
    // minimum of 1 prevents a division by zero.
    const float span = std::max(1.0f, layout.bottom - layout.top + 2.0f * style.halfWidth);
    for (int y = y0; y <= y1; ++y) {
        const float fy = static_cast<float>(y) + 0.5f;
        const Rgb fill = mixRgb(style.top, style.bottom,
                                clamp01((fy - layout.top + style.halfWidth) / span));
        for (int x = x0; x <= x1; ++x) {
            const float d = layout.distance(static_cast<float>(x) + 0.5f, fy);
            if (style.glowRadius > 0) {
                const float outside = std::max(0.0f, d - style.halfWidth);
                canvas.addLight(x, y, style.glow, std::exp(-outside / style.glowRadius));
            }
            if (style.outlineWidth > 0)
                canvas.blend(x, y, style.outline, style.halfWidth + style.outlineWidth - d + 0.5f);
            // Painted after the outline so the fill covers its inner part.
            canvas.blend(x, y, fill, style.halfWidth - d + 0.5f);
        }
    }
}
