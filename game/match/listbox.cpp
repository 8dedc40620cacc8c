// The panel's list box: the weapon list, the defense menu, the power bar and the angle dial,
// drawn into the strip and copied onto the playfield; and the defense menu it offers.
#include "game/match/matchlocal.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/base/strings.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

constinit ObjectList<DefenseRow> defenseMenu;

namespace {

enum : int32_t {
    centreRowY = 104,     // the line of the highlighted row in the strip
    rowReach = 63,        // rows further from the centre line than this are not drawn
    hubX = 200,           // the angle dial's hub and the length of its hand
    hubY = 107,
    handLength = 42,
    dialShadowOffset = 3, // the dial stands up and left of its shadow
    powerBars = 25,
    titleX = listBoxX,    // "Power:" and "Angle:"
    titleY = listBoxY,
};

constexpr uint8_t shadowOfRows = 224;
constexpr uint8_t boxColour = panelBackground;

const Font* const listFont = &textFonts[0];

// The row of the defense menu: name and description texts, position, price and kind.
struct MenuRow {
    int nameText;
    int32_t y;
    int32_t price;
    int32_t type;
};

const MenuRow menuRows[] = {
    {textRepelRow, 0, 100, defenseRepel},
    {textRepelRow + 2, 14, 80, defenseBounce},
    {textRepelRow + 4, 28, 40, defenseShield},
    {textRepelRow + 6, 42, 120, defenseAbsorb},
    {textRepelRow + 8, 56, 80, defenseEvade},
    {textCancelRow, lastDefenseScroll, 0, defenseKeep},
};

Shape* boxPicture = nullptr;  // the box cut out of the strip for the playfield

void drawShadowed(const char* text, int32_t x, int32_t y, uint8_t colour)
{
    drawText(listFont, text, x + 1, y + 1, 1, shadowOfRows);
    drawText(listFont, text, x, y, 1, colour);
}

// The row e pixels from the centre line (e from -6 to 7): exactly one row for any position.
bool highlighted(int32_t e)
{
    return std::abs(e) <= 6 + e % 2;
}

void drawWeaponRows(int32_t player)
{
    for (int32_t index = 0; index < weaponCount; ++index) {
        int32_t e = panelInput.weaponScroll[player] - listRowHeight * index;
        if (std::abs(e) >= rowReach)
            continue;
        uint8_t colour = static_cast<uint8_t>(255 - std::abs(e) / 2);
        if (highlighted(e)) {
            colour = static_cast<uint8_t>(presentation.pulseColour);
            panelInput.highlightedWeapon = index;
        }
        drawShadowed(weaponEntry(player, index)->name, listBoxX, centreRowY - e, colour);
    }
}

DefenseRow* drawDefenseRows(int32_t player)
{
    DefenseRow* chosen = nullptr;
    for (DefenseRow* row = defenseMenu.head; row; row = row->next) {
        int32_t d = panelInput.defenseScroll[player] - row->y;
        if (std::abs(d) >= rowReach)
            continue;
        int32_t colour = 95 - std::abs(d) / 2;
        if (colour < 64)
            colour = 64;
        if (highlighted(d)) {
            colour = presentation.pulseColour;
            chosen = row;
        }
        drawShadowed(row->name, listBoxX, centreRowY - d, static_cast<uint8_t>(colour));
    }
    return chosen;
}

void drawPowerBar(const ShipNode* ship)
{
    int32_t percent = shownPower(ship->power);
    for (int32_t i = 0; i < powerBars; ++i) {
        int32_t b = 8 * i;
        int32_t height = 912 * i / 200;
        fillRect(b + 98, 163 - height, 4, height, 65);
        if (percent >= b / 2) {
            uint8_t colour = b < 67 ? 33 : b < 134 ? 32 : 27;
            fillRect(b + 96, 161 - height, 4, height, colour);
        }
    }
    drawShadowed(listBoxTitle(), titleX, titleY, textColour);
}

// The hand drawn five times, at its place and one pixel up, down, left and right.
void drawHand(int32_t x, int32_t y, int32_t dx, int32_t dy, uint8_t sideColour,
              uint8_t middleColour)
{
    static const int32_t offsets[4][2] = {{0, -1}, {0, 1}, {-1, 0}, {1, 0}};
    for (const auto& offset : offsets)
        drawLine(x + offset[0], y + offset[1], x + dx + offset[0], y + dy + offset[1],
                 sideColour);
    drawLine(x, y, x + dx, y + dy, middleColour);
}

void drawAngleDial(const ShipNode* ship)
{
    int32_t angle = ship->angle >= 0 && ship->angle < 360 ? ship->angle : 0;
    int32_t dx = cosTable[angle] * handLength / 256;
    int32_t dy = sinTable[angle] * handLength / 256;
    drawHand(hubX, hubY, dx, dy, shadowOfRows, shadowOfRows);
    drawHand(hubX - dialShadowOffset, hubY - dialShadowOffset, dx, dy, 228, 252);
    drawShapeColour(angleHubPicture, hubX + 1, hubY, shadowOfRows);
    drawShape(angleHubPicture, hubX + 1 - dialShadowOffset, hubY - dialShadowOffset);
    drawShadowed(listBoxTitle(), titleX, titleY, textColour);
}

// The box as it stands in the strip, onto the playfield at the strip's place. Like the strip
// itself it lasts one frame (the overlay layer), so none of it stays in the playfield.
void copyBoxToPlayfield()
{
    if (!boxPicture)
        boxPicture = newShape(listBoxWidth, listBoxHeight);
    for (int32_t row = 0; row < listBoxHeight; ++row)
        std::memcpy(boxPicture->pixels + row * listBoxWidth,
                    panelStrip->pixels + (listBoxY + row) * panelStrip->width + listBoxX,
                    listBoxWidth);
    Shape* previousTarget = drawState.target;
    ClipRect previousClip = drawState.targetClip;
    setDrawTarget(world);
    setClip(0, 0, worldWidth - 1, worldHeight - 1);
    drawShapeOpaqueSaved(overlayLayer, boxPicture, panelInput.x + listBoxX, panelInput.y + listBoxY);
    setDrawTarget(previousTarget);
    drawState.targetClip = previousClip;
}

} // namespace

void buildDefenseMenu()
{
    defenseMenu.clear();
    for (const MenuRow& menuRow : menuRows) {
        DefenseRow* row = defenseMenu.addTail();
        row->y = menuRow.y;
        row->type = menuRow.type;
        row->price = menuRow.price;
        std::snprintf(row->name, sizeof row->name, "%s", loadText(menuRow.nameText));
        std::snprintf(row->description, sizeof row->description, "%s",
                      loadText(menuRow.nameText + 1));
    }
}

const char* listBoxTitle()
{
    static char title[32];
    title[0] = '\0';
    if (matchState.currentShip != nullptr && panelInput.listMode == listPower)
        std::snprintf(title, sizeof title, "^2Power: ^8%d", shownPower(matchState.currentShip->power));
    else if (matchState.currentShip != nullptr && panelInput.listMode == listAngle)
        std::snprintf(title, sizeof title, "^2Angle: ^8%d", shownAngle(matchState.currentShip->angle));
    return title;
}

DefenseRow* drawListBox(int copyToView)
{
    // The strip must hold the whole box (a damaged picture may be smaller).
    if (!panelStrip || panelStrip->width < listBoxX + listBoxWidth ||
        panelStrip->height < listBoxY + listBoxHeight || matchState.currentPlayer < 0 ||
        matchState.currentPlayer >= maxPlayers)
        return nullptr;
    Shape* previousTarget = drawState.target;
    ClipRect previousClip = drawState.targetClip;
    setDrawTarget(panelStrip);
    setClip(listBoxX, listBoxY, listBoxX + listBoxWidth - 1, listBoxY + listBoxHeight - 1);
    fillRect(listBoxX, listBoxY, listBoxWidth, listBoxHeight, boxColour);
    DefenseRow* chosen = nullptr;
    if (panelInput.listMode == listWeapons)
        drawWeaponRows(matchState.currentPlayer);
    else if (panelInput.listMode == listDefenses)
        chosen = drawDefenseRows(matchState.currentPlayer);
    else if (matchState.currentShip && panelInput.listMode == listPower)
        drawPowerBar(matchState.currentShip);
    else if (matchState.currentShip && panelInput.listMode == listAngle)
        drawAngleDial(matchState.currentShip);
    setDrawTarget(previousTarget);
    drawState.targetClip = previousClip;
    if (copyToView == 1 && panelInput.shown && world)
        copyBoxToPlayfield();
    return chosen;
}

void resetListBox()
{
    defenseMenu.clear();
    freeShape(boxPicture);
    boxPicture = nullptr;
}
