// "sbtool assets preview OUTDIR": contact sheets of the generated art, so the whole set can be
// reviewed at a glance: the palettes as swatches, the font, every sprite set and ship style
// through the game palette, the panels with the areas the game tests outlined, and the round
// banner through its own palette.
#include "tools/assets/art.h"
#include "tools/png.h"
#include "platform/byteorder.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <exception>
#include <filesystem>
#include <functional>
#include <stdexcept>

namespace {

// Builds the whole asset set in memory with makeArtAssets and writes PNG contact sheets from it.
// Pictures are read back out of the archive entries rather than repainted, so the sheets show the
// stored bytes. shapeEntry decodes a stored shape, which is two little-endian 32-bit sizes
// followed by one byte per pixel. scaled, outline and spriteSheet lay pictures out on a page, and
// writeSheet hands the page and a palette to the indexed PNG writer. runAssetPreview runs the
// steps in a fixed order and turns any exception into a message and exit status 1; sheets written
// before a failure stay on disk.
constexpr uint8_t sheetBackground = 226;
constexpr uint8_t labelColour = 254;

// Throws unless the entry exists, has the 8 header bytes, and has exactly width * height pixel
// bytes after them. For example, a 32 x 32 shape must be 1032 bytes.
ArtImage shapeEntry(const AssetOutput& art, const std::string& name)
{
    auto found = art.archiveEntries.find(name);
    if (found == art.archiveEntries.end() || found->second.size() < 8)
        throw std::runtime_error("the art has no shape " + name);
    const Bytes& bytes = found->second;
    ArtImage image(readLittle32(bytes.data()), readLittle32(bytes.data() + 4));
    if (bytes.size() != 8 + image.pixels.size())
        throw std::runtime_error("the shape " + name + " has the wrong size");
    std::copy(bytes.begin() + 8, bytes.end(), image.pixels.begin());
    // As the game loads it: 255 becomes 254.
    std::replace(image.pixels.begin(), image.pixels.end(), uint8_t{255}, uint8_t{254});
    return image;
}

ArtImage scaled(const ArtImage& image, int scale)
{
    // Nearest-neighbour enlargement: each source pixel becomes a scale x scale block.
    ArtImage big(image.width * scale, image.height * scale);
    for (int y = 0; y < big.height; ++y)
        for (int x = 0; x < big.width; ++x)
            big.set(x, y, image.get(x / scale, y / scale));
    return big;
}

// A one-pixel frame whose outer edge is the given rectangle.
void outline(ArtImage& image, int x, int y, int w, int h, uint8_t colour)
{
    image.fillRect(x, y, w, 1, colour);
    image.fillRect(x, y + h - 1, w, 1, colour);
    image.fillRect(x, y, 1, h, colour);
    image.fillRect(x + w - 1, y, 1, h, colour);
}

void writeSheet(const std::string& path, const ArtImage& sheet, const Palette8& palette)
{
    std::string error;
    if (!writeIndexedPng(path, sheet.width, sheet.height, sheet.pixels.data(), palette.data(), &error))
        throw std::runtime_error(error);
    std::printf("wrote %s\n", path.c_str());
}

struct SpriteRow {
    std::string label;
    std::vector<std::string> names;
    bool keyed = false;  // coins: 224 is keyed out when the game loads them
};

std::vector<std::string> namesOf(int count, const std::function<std::string(int)>& nameOf)
{
    std::vector<std::string> names;
    for (int i = 0; i < count; ++i)
        names.push_back(nameOf(i));
    return names;
}

// Rows of frames on black space, each row labelled, wrapped after `columns` frames.
ArtImage spriteSheet(const AssetOutput& art, const std::vector<SpriteRow>& rows, int scale, int columns)
{
    // Works in two passes. The first loads and scales every frame and sizes each row by its
    // largest frame; the second pastes. Both passes must compute the row height the same way, or
    // rows overlap.
    const int labelWidth = 72, gap = 4;
    struct Laid {
        std::vector<ArtImage> frames;
        int cellWidth = 0, cellHeight = 0;
    };
    std::vector<Laid> laid;
    int width = labelWidth, height = gap;
    for (const SpriteRow& row : rows) {
        Laid layout;
        for (const std::string& name : row.names) {
            ArtImage frame = shapeEntry(art, name);
            if (row.keyed)
                std::replace(frame.pixels.begin(), frame.pixels.end(), textShadow, uint8_t{0});
            layout.frames.push_back(scaled(frame, scale));
            layout.cellWidth = std::max(layout.cellWidth, layout.frames.back().width);
            layout.cellHeight = std::max(layout.cellHeight, layout.frames.back().height);
        }
        // Row height is the taller of the label and the frame lines. For example, 30 frames at 15
        // columns in 20-pixel cells gives 2 lines, 2 * (20 + 4) = 48 pixels, then one more gap.
        int perLine = std::min(columns, static_cast<int>(layout.frames.size()));
        int lines = (static_cast<int>(layout.frames.size()) + columns - 1) / columns;
        width = std::max(width, labelWidth + perLine * (layout.cellWidth + gap));
        height += std::max(fontHeight(), lines * (layout.cellHeight + gap)) + gap;
        laid.push_back(std::move(layout));
    }
    // Adds one extra gap on the right. Each cell is filled black and its frame is centred in it,
    // so smaller frames sit on black.
    ArtImage sheet(width + gap, height, sheetBackground);
    int y = gap;
    for (size_t r = 0; r < rows.size(); ++r) {
        drawArtText(sheet, rows[r].label, 4, y, labelColour);
        const Laid& layout = laid[r];
        for (size_t i = 0; i < layout.frames.size(); ++i) {
            int column = static_cast<int>(i) % columns, line = static_cast<int>(i) / columns;
            int x = labelWidth + column * (layout.cellWidth + gap), top = y + line * (layout.cellHeight + gap);
            sheet.fillRect(x, top, layout.cellWidth, layout.cellHeight, 0);
            const ArtImage& frame = layout.frames[i];
            sheet.paste(frame, x + (layout.cellWidth - frame.width) / 2, top + (layout.cellHeight - frame.height) / 2);
        }
        int lines = (static_cast<int>(layout.frames.size()) + columns - 1) / columns;
        y += std::max(fontHeight(), lines * (layout.cellHeight + gap)) + gap;
    }
    return sheet;
}

std::string twoDigits(int number)
{
    // Pads 0 to 9 to two digits and leaves larger numbers as they are: 7 gives "07", 23 gives
    // "23".
    return (number < 10 ? "0" : "") + std::to_string(number);
}

void writeSprites(const AssetOutput& art, const std::string& dir)
{
    std::vector<SpriteRow> rows;
    const char* explosions[5][2] = {{"texp", "tiny"}, {"sexp", "small"}, {"nexp", "medium"}, {"lexp", "large"}, {"mexp", "massive"}};
    for (const auto& set : explosions)
        rows.push_back({set[1], namesOf(30, [&](int k) { return std::string(set[0]) + "00" + twoDigits(2 * k + 1) + ".SHP"; })});
    rows.push_back({"smoke", namesOf(30, [](int k) { return "smok00" + twoDigits(k + 1) + ".SHP"; })});
    writeSheet(dir + "/explosions.png", spriteSheet(art, rows, 1, 15), gamePalette());

    rows.clear();
    for (int kind = 0; kind < 6; ++kind)
        rows.push_back({"0skyb" + std::to_string(kind), namesOf(12, [&](int f) { return "0skyb" + std::to_string(kind) + std::to_string(f) + ".SHP"; })});
    const struct {
        const char* prefix;
        int count;
        bool keyed;
    } sets[] = {{"ball", 12, false}, {"square", 24, false}, {"disc", 15, false}, {"smoke", 6, false},
                {"health", 12, true}, {"gold", 12, true}, {"arrow", 12, false}, {"brrow", 12, false}};
    for (const auto& set : sets)
        rows.push_back({set.prefix, namesOf(set.count, [&](int f) { return std::string(set.prefix) + std::to_string(f) + ".SHP"; }), set.keyed});
    rows.push_back({"bits", {"walker.SHP", "digger.SHP", "bullet.SHP", "angle.SHP", "click.shp", "cursor.shp", "ANGHIDE.SHP", "SPOWBAR.SHP"}});
    writeSheet(dir + "/sprites.png", spriteSheet(art, rows, 3, 12), gamePalette());

    rows.clear();
    for (const char* style : {"saucer", "cube", "spider", "blob", "bat", "wheel", "gear", "top", "8sh", "9sh"})
        rows.push_back({style, namesOf(30, [&](int f) { return std::string(style) + twoDigits(f + 1) + ".SHP"; })});
    writeSheet(dir + "/ships.png", spriteSheet(art, rows, 2, 15), gamePalette());
}

void writePalettes(const std::string& dir)
{
    const struct {
        const char* name;
        Palette8 palette;
    } palettes[] = {{"combined.pal", gamePalette()}, {"menu.pal", menuPalette()}, {"planet.pal", planetPalette()}, {"tizing.pal", tizingPalette()}};
    // Each palette in its own colours: one line of 32 shades per ramp, ramp 0 at the top.
    const int cell = 10, block = 32 * cell + 16, top = 16;
    // Each palette gets a block of 32 swatches, each 10 pixels wide, and 8 lines of 20 pixels, one
    // line per ramp of 32 entries. The 16 spare pixels in each block, the 8-pixel left margin and
    // the grid lines keep the starting value 24 in all three channels.
    const int width = 4 * block + 8, height = top + 8 * cell * 2;
    std::vector<uint8_t> rgb(static_cast<size_t>(width) * height * 3, 24);
    for (int p = 0; p < 4; ++p) {
        ArtImage label(block, top);
        // The name is drawn in index 1 onto a scratch image used only as a mask; the loop below
        // writes white wherever that mask is set.
        drawArtText(label, palettes[p].name, 0, 2, 1);
        for (int y = 0; y < height; ++y)
            for (int x = 0; x < block - 16; ++x) {
                uint8_t* out = &rgb[(static_cast<size_t>(y) * width + 8 + p * block + x) * 3];
                if (y < top) {
                    if (label.get(x, y))
                        out[0] = out[1] = out[2] = 255;
                    continue;
                }
                int ramp = (y - top) / (cell * 2), shade = x / cell;
                // Skips the last column of each swatch and the last row of each ramp line, which
                // leaves one-pixel background lines between swatches.
                if (x % cell == cell - 1 || (y - top) % (cell * 2) == cell * 2 - 1)
                    continue;
                // Example: ramp 7, shade 31 is index 255.
                int index = ramp * 32 + shade;
                for (int c = 0; c < 3; ++c)
                    out[c] = palettes[p].palette[index * 3 + c];
            }
    }
    std::string error;
    if (!writeRgbPng(dir + "/palettes.png", width, height, rgb.data(), &error))
        throw std::runtime_error(error);
    std::printf("wrote %s\n", (dir + "/palettes.png").c_str());
}

void shadowedText(ArtImage& page, const std::string& text, int x, int y, uint8_t colour)
{
    // The shadow copy goes one pixel down and right first, so the text is drawn over it.
    drawArtText(page, text, x + 1, y + 1, textShadow);
    drawArtText(page, text, x, y, colour);
}

void writeFont(const AssetOutput& art, const std::string& dir)
{
    ArtImage sheet = shapeEntry(art, "deffont.shp");
    const int scale = 2, cellsPerLine = 48;
    ArtImage page(cellsPerLine * fontCellWidth * scale + 16, 176, panelBackground);
    // The sheet in two lines, doubled, then sample lines and the colour codes.
    for (int cell = 0; cell < fontCellCount; ++cell) {
        // Copies one cell out of the sheet so it can be scaled on its own. Its outline is drawn
        // first and the glyph is pasted over it.
        ArtImage glyph(fontCellWidth, sheet.height);
        for (int y = 0; y < sheet.height; ++y)
            for (int x = 0; x < fontCellWidth; ++x)
                glyph.set(x, y, sheet.get(cell * fontCellWidth + x, y));
        int x = 8 + (cell % cellsPerLine) * fontCellWidth * scale, y = 6 + (cell / cellsPerLine) * 26;
        outline(page, x, y, fontCellWidth * scale, sheet.height * scale, 66);
        page.paste(scaled(glyph, scale), x, y);
    }
    const char* samples[] = {"The quick brown fox jumps over the lazy dog. 0123456789",
                             "Money: $1250  Angle: 45  Power: 100%  {[(<?!>)]} @#&*~^|",
                             "Pick A Defense   Fire!   Jump   ROUND 3 RESULTS   gjpqy;,'"};
    for (int i = 0; i < 3; ++i)
        shadowedText(page, samples[i], 8, 64 + i * 14, 254);
    for (int code = 0; code < 9; ++code)
        shadowedText(page, "^" + std::to_string(code + 1) + " Code", 8 + code * 80, 112, static_cast<uint8_t>(codeRed + code));
    for (int i = 0; i < 26; ++i)
        shadowedText(page, std::string(1, static_cast<char>('A' + i)), 8 + i * 16, 132, static_cast<uint8_t>(230 + i));
    drawArtText(page, "results fly-in 230..255", 8 + 26 * 16 + 8, 132, 254);
    for (int i = 0; i < 21; ++i)
        shadowedText(page, "*", 8 + i * 16, 152, static_cast<uint8_t>(233 + i));
    drawArtText(page, "pulse 233..253", 8 + 21 * 16 + 8, 152, 254);
    writeSheet(dir + "/font.png", page, gamePalette());
}

void writePanels(const AssetOutput& art, const std::string& dir)
{
    const int scale = 2, left = 8, top = 8;
    // The strip is shown at double size. The outlines below are built from the same panelFields
    // and panelButtonArt as the strip and sit one pixel outside each scaled rectangle.
    ArtImage strip = scaled(shapeEntry(art, "spanel.shp"), scale);
    const int pictureColumns = left + strip.width + 16;
    ArtImage page(pictureColumns + 6 * 72 + 8, strip.height + 120, sheetBackground);
    page.paste(strip, left, top);
    // What the game fills and writes into, and where it tests the mouse.
    drawArtText(page, "$1500", left + 16 * scale, top + 17 * scale, 254, scale);
    for (const PanelArea& field : panelFields)
        outline(page, left + field.x * scale - 1, top + field.y * scale - 1, field.width * scale + 2, field.height * scale + 2, codeGreen);
    for (const PanelButtonArt& button : panelButtonArt)
        outline(page, left + button.x * scale - 1, top + button.y * scale - 1, panelButtonSize * scale + 2, panelButtonSize * scale + 2, codeYellow);
    // A circle of radius 43 strip pixels around (11, 41), drawn as 1440 points a quarter degree
    // apart.
    for (int a = 0; a < 1440; ++a) {
        float r = static_cast<float>(a) * 3.14159265f / 720;
        page.set(left + static_cast<int>(std::lround((11 + 43 * std::cos(r)) * scale)),
                 top + static_cast<int>(std::lround((41 + 43 * std::sin(r)) * scale)), codeCyan);
    }
    int x = pictureColumns;
    // Six columns, 72 pixels apart. Each has its prefix as a label, the hot picture at top + 14
    // and the pressed picture at top + 84.
    for (const PanelButtonArt& button : panelButtonArt) {
        std::string prefix = button.picturePrefix;
        drawArtText(page, prefix, x + 20, top, labelColour);
        page.paste(scaled(shapeEntry(art, prefix + "HOT.SHP"), scale), x, top + 14);
        page.paste(scaled(shapeEntry(art, prefix + "DEP.SHP"), scale), x, top + 84);
        x += 72;
    }
    drawArtText(page, "hot above, pressed below", pictureColumns, top + 154, labelColour);
    page.paste(shapeEntry(art, "ANGLEME.SHP"), pictureColumns + 10, top + 180);
    page.paste(scaled(shapeEntry(art, "ANGHIDE.SHP"), 4), pictureColumns + 46, top + 216);
    page.paste(scaled(shapeEntry(art, "cursor.shp"), 3), pictureColumns + 120, top + 190);
    page.paste(scaled(shapeEntry(art, "SPOWBAR.SHP"), 2), pictureColumns + 180, top + 180);
    page.paste(scaled(shapeEntry(art, "angle.SHP"), 3), pictureColumns + 220, top + 190);
    page.paste(scaled(shapeEntry(art, "click.shp"), 3), pictureColumns + 260, top + 190);
    ArtImage info = shapeEntry(art, "infopan.shp");
    int infoTop = top + strip.height + 40;
    page.paste(info, left, infoTop);
    const std::string status = "DO YOU REALLY WANT TO QUIT?";
    shadowedText(page, status, left + 320 - artTextWidth(status) / 2, infoTop + 7, 254);
    writeSheet(dir + "/panels.png", page, menuPalette());
}

void writeBanner(const AssetOutput& art, const std::string& dir)
{
    ArtImage banner = scaled(shapeEntry(art, "tizing.SHP"), 2);
    // The game writes the round number about (488, 264) of the doubled picture.
    const std::string round = "ROUND 1";
    // Centres the sample text on (488, 264) by moving it back half its width and up half the font
    // height.
    drawArtText(banner, round, 488 - artTextWidth(round) / 2, 264 - fontHeight() / 2, 254);
    writeSheet(dir + "/banner.png", banner, tizingPalette());
    ArtImage mask = shapeEntry(art, "planmask.shp");
    // Keeps every fourth pixel of the mask in each direction, giving a 128 x 128 picture.
    ArtImage small(128, 128);
    for (int y = 0; y < 128; ++y)
        for (int x = 0; x < 128; ++x)
            small.set(x, y, mask.get(x * 4, y * 4));
    writeSheet(dir + "/planmask.png", small, gamePalette());
}

} // namespace

// Returns 0 once every sheet is written. After the first error it prints the message and returns
// 1. The output folder and any missing parents are created first.
int runAssetPreview(const std::string& outDir)
{
    try {
        std::error_code ec;
        std::filesystem::create_directories(outDir, ec);
        if (ec)
            throw std::runtime_error("cannot create " + outDir + ": " + ec.message());
        AssetOutput art;
        // All the art is generated before any sheet is written. The palettes sheet, written first,
        // does not use it.
        makeArtAssets(art);
        writePalettes(outDir);
        writeFont(art, outDir);
        writeSprites(art, outDir);
        writePanels(art, outDir);
        writeBanner(art, outDir);
    } catch (const std::exception& failure) {
        std::fprintf(stderr, "sbtool assets preview: %s\n", failure.what());
        return 1;
    }
    return 0;
}
