// The control panel: the strip with its nine buttons, where it sits in the view, its sliding,
// the status line and money field drawn into it, and the panel frame around each frame tick.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/pump.h"
#include "game/base/strings.h"
#include "game/sound/effects.h"
#include "platform/clock.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

// Null while the strip is not loaded; stripWidth and stripHeight then give 0, and the panel's
// drawing and paint steps return early.
Shape* panelStrip = nullptr;
Shape* infoPanel = nullptr;
PanelInput panelInput;
// Filled from buttonTable in table order, which is the hit order: buttonAt returns the first
// button that contains the point.
constinit ObjectList<PanelButton> panelButtons;
// Points at the list-box row's button, whose command and label setListBoxButton rewrites as the
// list changes between defences, weapons, angle and power.
PanelButton* listBoxButton = nullptr;
// Another name for messageScroller, not a second scroller: stepping one steps the other.
Scroller& panelScroller = messageScroller;
Shape* angleHubPicture = nullptr;

namespace {

// The strip slides by slideStep rows a panel frame. A strip 40 rows high takes five frames: 40,
// 31, 22, 13, 4, 0.
enum : int32_t {
    slideStep = 9,
    turnPointerLength = 200,   // panel frames the arrows point at the ship of a new turn
    pointerFrameTicks = 3,
    pointerPhaseStep = 4,
    pointerPhaseWrap = 180,
    pointerSwing = 24,
    pointerGap = 6,
    markerDistance = 45,
    handleDistance = 30,
    handleRadius = 4,
    labelOffsetX = 14,
    labelSwing = 12,
    labelGapToStrip = 4,
    offStripMargin = 8,
    moneyFieldX = 16,
    moneyFieldY = 16,
    moneyFieldWidth = 71,
    moneyFieldHeight = 12,
    statusTextSize = 768,
};

// One row of the button table, in hit order.
struct ButtonRow {
    // The position is relative to the strip's top-left corner. For a circle, width is the radius
    // given to circlesOverlap, and height plays no part in the hit.
    int32_t x, y, width, height;  // a circle: centre x, y and radius in width
    int32_t hitKind;
    int32_t labelText;
    const char* command;
    int32_t resultCode;
    const char* hotName;          // null: no pictures
    const char* pressedName;
};

// The order matters. The handle row is tested before the outside row, which matches any point off
// the strip; with the two swapped, a click on the handle would count as a click outside.
constexpr ButtonRow buttonTable[] = {
    {51, 88, 32, 32, hitRectangle, textDefenseButton, "NUL0", panelSelectDefenseList,
     "DEFHOT.SHP", "DEFDEP.SHP"},
    {11, 88, 32, 32, hitRectangle, textWeaponButton, "NUL0", panelSelectWeaponList,
     "WEPHOT.SHP", "WEPDEP.SHP"},
    {11, 41, 43, 43, hitCircle, textAngleButton, "ASL0", panelAngle, "ANGHOT.SHP", "ANGDEP.SHP"},
    {51, 41, 32, 32, hitRectangle, textPowerButton, "PSL0", panelPower, "POWHOT.SHP",
     "POWDEP.SHP"},
    {51, 137, 32, 32, hitRectangle, textJumpButton, "BLA0", panelJumpRequested, "LAUHOT.SHP",
     "LAUDEP.SHP"},
    {11, 137, 32, 32, hitRectangle, textFireButton, "FIR0", panelFireRequested, "FIRHOT.SHP",
     "FIRDEP.SHP"},
    {listBoxX, listBoxY, listBoxWidth, listBoxHeight - 1, hitRectangle, textListButton, "DSL0",
     panelList, nullptr, nullptr},
    {0, 0, 0, 0, hitHandle, textHandleLabel, "ASL0", panelAngle, nullptr, nullptr},
    {0, 0, 0, 0, hitOutside, textExploreLabel, "SSL0", panelExplore, nullptr, nullptr},
};
// Must equal the list-box row's position in buttonTable, since buildControlPanel walks this many
// links from the head to find it.
constexpr size_t listBoxButtonIndex = 6;

Shape* cursorPicture = nullptr;
Shape* anglePicture = nullptr;
// Keeps buildControlPanel from adding a second set of buttons. freeControlPanel clears it so the
// next build loads everything again.
bool panelBuilt = false;

// The strip's status line, its slide and the pointer's animation.
struct PanelStrip {
    char statusText[statusTextSize] = {};
    // 0 when the strip is fully in view, stripHeight() when it is fully out.
    int32_t panelHidden = 0;   // rows of the strip outside the view while it slides
    // Index into sinTable. It steps by 4 and wraps at 180, so the swing repeats every 45 pointer
    // frames.
    int32_t pointerPhase = 0;
    int32_t pointerFrame = 0;
    // Counts panel frames up to pointerFrameTicks; then the arrow sprite advances.
    int32_t pointerTicks = 0;
};
PanelStrip strip;

int32_t stripWidth()
{
    return panelStrip != nullptr ? panelStrip->width : 0;
}

int32_t stripHeight()
{
    return panelStrip != nullptr ? panelStrip->height : 0;
}

bool panelAtTop()
{
    // A current ship below lowShipY puts the strip at the view's top-left, away from the ship.
    // With no current ship, or a higher one, the strip sits at the bottom-right.
    return matchState.currentShip != nullptr && matchState.currentShip->y > lowShipY;
}

bool overStrip(int32_t worldX, int32_t worldY)
{
    // World coordinates. A hidden panel covers nothing, so while it is hidden every point counts
    // as off the strip.
    return panelInput.shown && worldX >= panelInput.x && worldX < panelInput.x + stripWidth() && worldY >= panelInput.y &&
           worldY < panelInput.y + stripHeight();
}

bool hits(const PanelButton* button, float x, float y)
{
    switch (button->hitKind) {
    case hitRectangle:
        return rectsOverlap(x, y, 1, 1, static_cast<float>(panelInput.x + button->x),
                            static_cast<float>(panelInput.y + button->y),
                            static_cast<float>(button->width),
                            static_cast<float>(button->height));
    case hitCircle:
        return circlesOverlap(x, y, 1, static_cast<float>(panelInput.x + button->x),
                              static_cast<float>(panelInput.y + button->y),
                              static_cast<float>(button->width));
    case hitHandle: {
        if (matchState.currentShip == nullptr)
            return false;
        int32_t handleX = 0;
        int32_t handleY = 0;
        pointFromShip(matchState.currentShip, matchState.currentShip->angle, handleDistance, &handleX, &handleY);
        return circlesOverlap(x, y, 1, static_cast<float>(handleX), static_cast<float>(handleY),
                              handleRadius);
    }
    case hitOutside:
        return !overStrip(static_cast<int32_t>(x), static_cast<int32_t>(y));
    default:
        return false;
    }
}

Shape* loadCentred(const char* name)
{
    Shape* shape = loadShape(name);
    centreHotSpot(shape);
    return shape;
}

// The label and command are cut to the size of their fields. Only rows that name pictures get them
// and their positions.
void addButton(const ButtonRow& row)
{
    PanelButton* button = panelButtons.addTail();
    button->x = row.x;
    button->y = row.y;
    button->width = row.width;
    button->height = row.height;
    button->hitKind = row.hitKind;
    button->resultCode = row.resultCode;
    std::snprintf(button->label, sizeof button->label, "%s", loadText(row.labelText));
    std::snprintf(button->command, sizeof button->command, "%s", row.command);
    if (row.hotName != nullptr) {
        // A circle's pictures sit at the corner its centre is given by, as the strip shows.
        button->hotPicture = loadShape(row.hotName);
        button->pressedPicture = loadShape(row.pressedName);
        button->hotX = button->pressedX = row.x;
        button->hotY = button->pressedY = row.y;
    }
}

// Two arrows on either side of the current ship. Each is pushed out by half the ship's first
// frame, the gap, the swing and half its own width. For a ship 20 wide with no swing and an arrow
// 16 wide, leftReach is 10 + 6 + 0 + 8 = 24.
void drawTurnPointer()
{
    if (!panelInput.overlay.turnPointer || matchState.currentShip == nullptr)
        return;
    // A ship with no first frame is treated as zero wide.
    const int32_t halfWidth = matchState.currentShip->frames[0] != nullptr ? matchState.currentShip->frames[0]->width / 2
                                                                : 0;
    const int32_t swing = sinTable[strip.pointerPhase] * pointerSwing / 256;
    const int32_t x = static_cast<int32_t>(matchState.currentShip->x);
    const int32_t y = static_cast<int32_t>(matchState.currentShip->y);
    const Shape* fromLeft = sprites.arrowSprites[strip.pointerFrame];
    const Shape* fromRight = sprites.secondArrowSprites[strip.pointerFrame];
    const int32_t leftReach = halfWidth + pointerGap + swing + (fromLeft ? fromLeft->width / 2 : 0);
    const int32_t rightReach =
        halfWidth + pointerGap + swing + (fromRight ? fromRight->width / 2 : 0);
    drawShapeSaved(overlayLayer, fromLeft, x - leftReach, y);
    drawShapeSaved(overlayLayer, fromRight, x + rightReach, y);
}

// The marker sits 45 pixels from the ship along markerAngle. It is left out in any frame where its
// box would overlap the shown strip, so it never covers the panel.
void drawAngleMarker()
{
    if (!panelInput.overlay.markerShown || matchState.currentShip == nullptr || anglePicture == nullptr)
        return;
    int32_t x = 0;
    int32_t y = 0;
    pointFromShip(matchState.currentShip, panelInput.overlay.markerAngle, markerDistance, &x, &y);
    const int32_t left = x - anglePicture->hotX;
    const int32_t top = y - anglePicture->hotY;
    if (panelInput.shown && rectsOverlap(static_cast<float>(left), static_cast<float>(top),
                                   static_cast<float>(anglePicture->width),
                                   static_cast<float>(anglePicture->height),
                                   static_cast<float>(panelInput.x), static_cast<float>(panelInput.y),
                                   static_cast<float>(stripWidth()),
                                   static_cast<float>(stripHeight())))
        return;
    drawShapeSaved(overlayLayer, anglePicture, x, y);
}

void drawCursor()
{
    if (!panelInput.overlay.cursorShown || cursorPicture == nullptr)
        return;
    drawMousePointer();
    const PanelButton* hot = panelInput.overlay.hotButton;
    if (hot == nullptr)
        return;
    // The label sways sideways by cosTable[sway] × 12 / 256. The % 360 keeps the index in range
    // even if labelSway arrives unwrapped.
    const int32_t sway = cosTable[panelInput.overlay.labelSway % 360] * labelSwing / 256;
    int32_t labelX = 0;
    int32_t labelY = 0;
    hoverLabelPlace(hot, &labelX, &labelY);
    const Font* font = &textFonts[0];
    // The shadow goes first, one pixel right and down, so the text is drawn over it.
    drawTextSaved(overlayLayer, font, hot->label, labelX + sway + 1, labelY + 1, 1, shadowColour);
    drawTextSaved(overlayLayer, font, hot->label, labelX + sway, labelY, 1, textColour);
}

}

// Maps the mouse's display position into the world. Both axes are scaled by viewWidth /
// displayWidth, so the two stay at the same scale. With a view 1280 wide on a display 640 wide,
// mouseX 100 lands at scrollX + 200.
void drawMousePointer()
{
    if (cursorPicture == nullptr)
        return;
    // Where the pointer is over the playfield, however wide the view.
    const int32_t x = worldView.scrollX + gameInput.mouseX * worldView.viewWidth / displayWidth;
    const int32_t y = worldView.scrollY + gameInput.mouseY * worldView.viewWidth / displayWidth;
    drawShapeBlendSaved(overlayLayer, cursorPicture, x, y, 0);
}

void buildControlPanel()
{
    if (panelBuilt)
        return;
    for (const ButtonRow& row : buttonTable)
        addButton(row);
    // Walks six links from the head to the list-box row. This relies on the table having at least
    // seven rows, which it has.
    listBoxButton = panelButtons.head;
    for (size_t i = 0; i < listBoxButtonIndex; ++i)
        listBoxButton = listBoxButton->next;
    cursorPicture = loadShape("cursor.shp");
    anglePicture = loadCentred("angle.SHP");
    angleHubPicture = loadCentred("ANGHIDE.SHP");
    buildDefenseMenu();
    panelBuilt = true;
}

void prepareMatchForRun()
{
    loadMessageFiles();
    buildControlPanel();
}

// Each button's pictures are freed before the list is cleared, since clearing drops the only
// pointers to them. Resetting panelBuilt lets the next build start from nothing.
void freeControlPanel()
{
    for (PanelButton* button = panelButtons.head; button != nullptr; button = button->next) {
        freeShape(button->hotPicture);
        freeShape(button->pressedPicture);
    }
    // clear is reached only when moveFirst reports a first node.
    if (panelButtons.moveFirst())
        panelButtons.clear();
    listBoxButton = nullptr;
    for (Shape** picture : {&cursorPicture, &anglePicture, &angleHubPicture}) {
        freeShape(*picture);
        *picture = nullptr;
    }
    panelBuilt = false;
}

// Does nothing before the panel is built. The command and label are cut to the size of their
// fields.
void setListBoxButton(const char* command, int textId)
{
    if (listBoxButton == nullptr)
        return;
    std::snprintf(listBoxButton->command, sizeof listBoxButton->command, "%s", command);
    std::snprintf(listBoxButton->label, sizeof listBoxButton->label, "%s", loadText(textId));
}

// The scroller is given the strip's own copy of the text, not the caller's buffer, so the caller
// may pass a temporary buffer.
void setPanelStatus(const char* text)
{
    std::snprintf(strip.statusText, sizeof strip.statusText, "%s", text);
    setScrollerText(&panelScroller, strip.statusText, panelScrollerWidth, panelScrollerHeight,
                    panelBackground);
}

// Draws into the strip's own shape rather than the screen, so the next overlay draw of the strip
// carries the moved text. The previous draw target is restored for the caller.
void stepPanelScroller()
{
    if (panelStrip == nullptr || panelScroller.text == nullptr)
        return;
    Shape* previous = drawState.target;
    setDrawTarget(panelStrip);
    eraseScroller(&panelScroller, panelScrollerX, panelScrollerY);
    stepScrollerListed(&panelScroller, panelScrollerX, panelScrollerY);
    setDrawTarget(previous);
}

void paintMoneyField()
{
    if (panelStrip == nullptr || matchState.currentPlayer < 0 || matchState.currentPlayer >= maxPlayers)
        return;
    char money[24];
    std::snprintf(money, sizeof money, "$%d", players[matchState.currentPlayer].money);
    Shape* previous = drawState.target;
    setDrawTarget(panelStrip);
    // The field is filled first so that a shorter figure leaves no digits of the last one behind.
    fillRect(moneyFieldX, moneyFieldY, moneyFieldWidth, moneyFieldHeight, panelBackground);
    drawText(&textFonts[0], money, moneyFieldX + 1, moneyFieldY + 2, 1, shadowColour);
    drawText(&textFonts[0], money, moneyFieldX, moneyFieldY + 1, 1, textColour);
    setDrawTarget(previous);
}

void drawPanelStrip()
{
    drawListBox(0);
    paintMoneyField();
}

// Gives world coordinates. At the top the strip rises by panelHidden; at the bottom it sinks. For
// a view 480 high, a strip 40 high and panelHidden 9, y is scrollY + 449, which leaves 31 rows in
// view.
void placePanel()
{
    const int32_t height = stripHeight();
    if (panelAtTop()) {
        panelInput.x = worldView.scrollX;
        panelInput.y = worldView.scrollY - strip.panelHidden;
    } else {
        panelInput.x = worldView.scrollX + displayWidth - stripWidth();
        panelInput.y = worldView.scrollY + displayHeight - height + strip.panelHidden;
    }
}

// shown is set before the slide so that each panelFrame draws the strip as it comes in.
// panelFrame(0) ticks a frame without taking a network command.
void showPanel()
{
    if (panelInput.shown || panelStrip == nullptr)
        return;
    playEffect(samplePanel);
    drawPanelStrip();
    panelInput.shown = 1;
    strip.panelHidden = stripHeight();
    while (strip.panelHidden > 0) {
        strip.panelHidden = std::max(0, strip.panelHidden - slideStep);
        placePanel();
        panelFrame(0, nullptr);
    }
}

// shown is cleared only after the last slide frame, so the strip stays drawn until it is fully
// out.
void hidePanel()
{
    if (!panelInput.shown)
        return;
    playEffect(samplePanel);
    while (strip.panelHidden < stripHeight()) {
        strip.panelHidden = std::min(stripHeight(), strip.panelHidden + slideStep);
        placePanel();
        panelFrame(0, nullptr);
    }
    panelInput.shown = 0;
}

// Takes display coordinates and tests in world coordinates. While the panel is shown, the last row
// catches every point off the strip, so null then means a point on the strip that no button
// covers.
PanelButton* buttonAt(int32_t x, int32_t y)
{
    placePanel();
    const float worldX = static_cast<float>(worldView.scrollX + x);
    const float worldY = static_cast<float>(worldView.scrollY + y);
    for (PanelButton* button = panelButtons.head; button != nullptr; button = button->next) {
        if (hits(button, worldX, worldY))
            return button;
    }
    return nullptr;
}

// Gives a button's middle in display coordinates. The outside row, and the handle without a
// current ship, fall back to the quarter of the view farthest from the strip. With the panel at
// the top and the display 640 wide, x is 480.
void buttonCentre(const PanelButton* button, int32_t* x, int32_t* y)
{
    placePanel();
    switch (button->hitKind) {
    case hitRectangle:
        *x = panelInput.x + button->x + button->width / 2 - worldView.scrollX;
        *y = panelInput.y + button->y + button->height / 2 - worldView.scrollY;
        return;
    case hitCircle: {
        // The middle of its picture, well inside the circle.
        const Shape* picture = button->hotPicture;
        *x = panelInput.x + button->hotX + (picture ? picture->width / 2 : 0) - worldView.scrollX;
        *y = panelInput.y + button->hotY + (picture ? picture->height / 2 : 0) - worldView.scrollY;
        return;
    }
    case hitHandle:
        if (matchState.currentShip != nullptr) {
            pointFromShip(matchState.currentShip, matchState.currentShip->angle, handleDistance, x, y);
            *x -= worldView.scrollX;
            *y -= worldView.scrollY;
            return;
        }
        break;
    default:
        break;
    }
    // The quarter of the view farthest from the strip.
    *x = panelAtTop() ? displayWidth * 3 / 4 : displayWidth / 4;
    *y = panelAtTop() ? displayHeight * 3 / 4 : displayHeight / 4;
}

// Gives world coordinates. An off-strip label starts 14 pixels right of the pointer and flips to
// the left if it would pass the right edge. With mouseX 600 and a label 50 wide, 600 + 14 + 50 +
// 12 = 676 is more than 640, so the label goes 76 pixels left of the pointer.
void hoverLabelPlace(const PanelButton* hot, int32_t* labelX, int32_t* labelY)
{
    const int32_t x = worldView.scrollX + gameInput.mouseX;
    const int32_t y = worldView.scrollY + gameInput.mouseY;
    const Font* font = &textFonts[0];
    const int32_t width = textWidth(font, hot->label, 1);
    const bool onStrip = hot->hitKind != hitOutside && hot->hitKind != hitHandle;
    if (!onStrip) {
        // Beside the pointer, or to its left near the view's right edge.
        *labelX = x + labelOffsetX;
        if (gameInput.mouseX + labelOffsetX + width + labelSwing > static_cast<int32_t>(displayWidth))
            *labelX = x - labelOffsetX - width - labelSwing;
        *labelY = y;
        return;
    }
    // A button's name stands just off the strip, on the field's side, where it covers none of
    // the strip's rows and buttons.
    placePanel();
    const int32_t height = glyphHeight(font) + 1;
    *labelY = panelAtTop() ? panelInput.y + stripHeight() + labelGapToStrip
                           : panelInput.y - labelGapToStrip - height;
    *labelX = std::clamp(x + labelOffsetX, worldView.scrollX + labelSwing,
                         worldView.scrollX + static_cast<int32_t>(displayWidth) - width - labelSwing - 1);
}

// Stacks lines on the field's side of the strip, glyph height plus 2 apart. For a bottom strip the
// block starts high enough that its last line ends labelGapToStrip above the strip.
void drawLinesOffStrip(const char* const* lines, int32_t count)
{
    if (!panelInput.shown || panelStrip == nullptr)
        return;
    placePanel();
    const Font* font = &textFonts[0];
    const int32_t height = glyphHeight(font) + 2;
    const int32_t first = panelAtTop() ? panelInput.y + stripHeight() + labelGapToStrip
                                       : panelInput.y - labelGapToStrip - height * count;
    for (int32_t i = 0; i < count; ++i) {
        const int32_t x = worldView.scrollX + offStripMargin;
        const int32_t y = first + i * height;
        drawTextSaved(overlayLayer, font, lines[i], x + 1, y + 1, 1, shadowColour);
        drawTextSaved(overlayLayer, font, lines[i], x, y, 1, textColour);
    }
}

// Layers are drawn from bottom to top: arrows, marker, strip, hot button picture, then pointer and
// label. The two flags cleared at the end show only in frames where panelFrame sets them again.
void drawPanelOverlay()
{
    drawTurnPointer();
    drawAngleMarker();
    if (panelInput.shown && panelStrip != nullptr) {
        placePanel();
        drawShapeOpaqueSaved(overlayLayer, panelStrip, panelInput.x + panelStrip->hotX,
                             panelInput.y + panelStrip->hotY);
        const PanelButton* hot = panelInput.overlay.hotButton;
        if (hot != nullptr) {
            const Shape* picture = panelInput.overlay.pressed ? hot->pressedPicture : hot->hotPicture;
            const int32_t x = panelInput.overlay.pressed ? hot->pressedX : hot->hotX;
            const int32_t y = panelInput.overlay.pressed ? hot->pressedY : hot->hotY;
            if (picture != nullptr)
                drawShapeSaved(overlayLayer, picture, panelInput.x + x + picture->hotX,
                               panelInput.y + y + picture->hotY);
        }
    }
    drawCursor();
    panelInput.overlay.turnPointer = 0;
    panelInput.overlay.markerShown = 0;
}

// One frame of a turn. A local human turn is the current human player's turn with a nonzero
// deadline. The recorded entries are played for the frame just counted, before the frame is drawn.
void panelFrame(int takeCommand, const char* statusTextShown)
{
    const bool localHuman = matchState.currentPlayer >= 0 && matchState.currentPlayer < maxPlayers &&
                            players[matchState.currentPlayer].type == playerHuman && matchState.turnDeadline != 0;
    if (localHuman) {
        ++frameCounters.inputFrames;
        // What the recorded person did after the last of these frames.
        playRecordedEntries(frameCounters.inputFrames - 1);
    }
    // The arrows run only for the first turnPointerLength frames of a local human's turn.
    if (localHuman && panelInput.turnPointerFrames < turnPointerLength) {
        ++panelInput.turnPointerFrames;
        panelInput.overlay.turnPointer = 1;
        strip.pointerPhase = (strip.pointerPhase + pointerPhaseStep) % pointerPhaseWrap;
        if (++strip.pointerTicks >= pointerFrameTicks) {
            strip.pointerTicks = 0;
            strip.pointerFrame = (strip.pointerFrame + 1) % static_cast<int32_t>(arrowFrames);
        }
    }
    panelInput.overlay.markerShown = localHuman ? 1 : 0;
    // Angle mode shows the angle being dialled.
    if (matchState.panelState != panelAngle && matchState.currentShip != nullptr)
        panelInput.overlay.markerAngle = matchState.currentShip->angle;
    // A deadline of 1 never times out here. Clearing the deadline makes the skip fire only once,
    // and turnSkipped stops the idle panel from pressing any more buttons.
    if (matchState.networkActive && localHuman && matchState.turnDeadline > 1 &&
        static_cast<int32_t>(elapsedMs() - matchState.turnDeadline) >= 0) {
        switch (matchState.panelState) {
        case panelIdle:
        case panelAngle:
        case panelPower:
        case panelExplore:
        case panelList:
        case panelSelectDefenseList:
        case panelSelectWeaponList:
            issueCommand("SKI0", 1);
            matchState.turnDeadline = 0;
            panelInput.turnSkipped = 1;
            break;
        default:
            break;
        }
    }
    // One command a panel frame: a burst is spread over frames, and each command is applied
    // at the same point of the match on every instance.
    if (takeCommand == 1)
        networkLink.applyNextCommand(nullptr);
    // Runs last, so the frame shows the overlay flags and marker angle set above.
    frameTick(statusTextShown);
}

// Puts the panel's input and slide state back to their defaults. No shapes are freed here.
void resetPanel()
{
    panelInput = PanelInput{};
    strip = PanelStrip{};
}
