// The launcher: the chosen weapon's rows turned into Skyburns by its launch pattern, the show
// before they fly, and the two other ways a turn hands over to the shot resolution: the
// ship's own jump and the turn that ran out of time.
#include "game/weapons/weaponslocal.h"
#include "game/weapons/weapons.h"
#include "game/weapons/weapontable.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/base/matchdata.h"
#include "game/base/pump.h"
#include "game/base/strings.h"
#include "game/sound/effects.h"
#include "platform/clock.h"

#include <initializer_list>

namespace {

// muzzleDistance is how far from the ship's centre, in pixels, every Skyburn starts. minimumPower
// is the least power a shot leaves with. salvoInterval spaces the waitUntil of salvo rounds. The
// frame and step counts time the firing show.
enum : int32_t {
    muzzleDistance = 20,
    minimumPower = 2,
    salvoInterval = 200,
    riderWait = 999996,        // released by the carrier's step 37
    chainWait = 99999999,      // released only by the hand-over of the one before
    carrierStyle = 2,
    showMs = 2500,
    quoteMs = 3000,
    // The shortest frame the frame tick makes; bounds every timed show even if the clock
    // stood still.
    shortestFrameMs = 16,
    turnFrames = 20,
    closingFrames = 14,
    closingStep = 6,
    showTextSpacing = 1,
    showTextColour = 255,
    click = 2,                 // clickState of a released button
};

// The values a weapon's launchType may hold; buildShot picks the launcher from them, and any other
// value builds no Skyburn at all.
enum LaunchType : int32_t {
    launchSpread = 0,
    launchTurned = 1,
    launchKicked = 2,
    launchTrail = 3,
    launchKickedTrail = 4,
    launchSalvo = 5,
    launchFan = 6,
    launchSpray = 7,
    launchRadial = 8,
    launchChainReflected = 9,
    launchChainReversed = 10,
};

// A start point and a velocity per sub-step, as launchState fills them in.
struct LaunchState {
    float x, y;
    float vx, vy;
};

// The ship's launch state in direction, at its own power.
LaunchState shipLaunch(const ShipNode* ship, int32_t direction)
{
    LaunchState state;
    launchState(ship, direction, ship->power, &state.x, &state.y, &state.vx, &state.vy);
    return state;
}

void place(Skyburn* burn, const LaunchState& state)
{
    burn->x = state.x;
    burn->y = state.y;
    burn->vx = state.vx;
    burn->vy = state.vy;
}

// Rows are read until the first one that opens with stepTerminate, and never more than
// weaponRowCount of them.
int32_t rowCount(const WeaponEntry& weapon)
{
    int32_t count = 0;
    while (count < weaponRowCount && weapon.rows[count][0] != stepTerminate)
        count++;
    return count;
}

// Writes codes into the script from position at on; returns the position after them.
int32_t writeCodes(Skyburn* burn, int32_t at, const uint8_t* codes, int32_t count)
{
    // Codes past scriptLength are dropped without a word, so a script that runs too long loses its
    // tail, terminator included.
    for (int32_t i = 0; i < count && at < scriptLength; i++)
        burn->script[at++] = codes[i];
    return at;
}

int32_t writeCode(Skyburn* burn, int32_t at, int32_t code)
{
    if (at < scriptLength)
        burn->script[at++] = code;
    return at;
}

// All eight codes of a row and then a 38, so that a row without its own 38 ends too.
void writeRow(Skyburn* burn, int32_t at, const uint8_t* row)
{
    // A row always takes weaponRowLength places. From a rider's position 2, the 38 lands at 2 +
    // weaponRowLength.
    at = writeCodes(burn, at, row, weaponRowLength);
    writeCode(burn, at, stepTerminate);
}

Skyburn* newSkyburn()
{
    // Added at the tail, so plain Skyburns come after any carrier, which addCarrier puts at the
    // head.
    Skyburn* burn = projectiles.addTail();
    burn->shape = plainSkyburnShape();
    return burn;
}

void finish(Skyburn* burn)
{
    setTrailStyles(burn);
}

void launchSpreadShot(const ShipNode* ship, const WeaponEntry& weapon, int32_t rows)
{
    // Row i leaves at the ship's angle plus offsets[i]. With three rows that is angle, angle + 1
    // and angle - 2, so the spread widens on alternate sides.
    static constexpr int32_t offsets[weaponRowCount] = {0, 1, -2, 3, -4, 5, -6, 7, -8, 9};
    for (int32_t i = 0; i < rows; i++) {
        Skyburn* burn = newSkyburn();
        place(burn, shipLaunch(ship, ship->angle + offsets[i]));
        writeRow(burn, 0, weapon.rows[i]);
        finish(burn);
    }
}

// The carrier flies first, at the head, and records where it is for its riders.
void addCarrier(const LaunchState& state, std::initializer_list<int32_t> script, int32_t waitUntil)
{
    // At the head the carrier comes first in the list. It is also the one buildShot marks as
    // traced.
    Skyburn* carrier = projectiles.addHead();
    carrier->shape = carrierShape();
    place(carrier, state);
    int32_t at = 0;
    for (int32_t code : script)
        at = writeCode(carrier, at, code);
    carrier->waitUntil = waitUntil;
    finish(carrier);
    carrier->trailStyle[0] = carrierStyle;
}

Skyburn* addRider(const WeaponEntry& weapon, int32_t row, int32_t releaseCode, int32_t waitUntil,
                  float param)
{
    // A rider's script is stepWait, the release code, the row's eight codes and a 38. It gets no
    // position of its own here. param is only stored for the release code to read.
    Skyburn* rider = newSkyburn();
    int32_t at = writeCode(rider, 0, stepWait);
    at = writeCode(rider, at, releaseCode);
    writeRow(rider, at, weapon.rows[row]);
    rider->waitUntil = waitUntil;
    rider->param = param;
    finish(rider);
    return rider;
}

// 0, -step, +step, -2 step, +2 step, ...
float alternating(int32_t i, int32_t step)
{
    // size grows by step every second i. With step 4, i = 0, 1, 2, 3 give 0, -4, 4, -8.
    const int32_t size = step * ((i + 1) / 2);
    return static_cast<float>(i % 2 == 1 ? -size : size);
}

void launchTimedCarrier(const ShipNode* ship, const WeaponEntry& weapon, int32_t rows, int32_t type)
{
    struct Timing {
        int32_t part, whole, releaseCode;
    };
    static constexpr Timing timings[] = {
        {3, 4, stepReleaseTurned},
        {2, 3, stepReleaseQuarterKick},
        {7, 8, stepReleaseHalfSpeed},
        {7, 8, stepReleaseHalfKick},
    };
    // Indexed by type - launchTurned, so the four timed types, 1 to 4, take entries 0 to 3 in
    // order.
    const Timing& timing = timings[type - launchTurned];
    const LaunchState state = shipLaunch(ship, ship->angle);
    // The carrier's waitUntil is a fraction of the predicted flight, in whole steps. A
    // launchTurned carrier with 400 predicted steps gets 3 * 400 / 4 = 300.
    const int32_t predicted = predictFlightSteps(state.x, state.y, state.vx, state.vy);
    addCarrier(state, {stepFlyAndRecord, stepReleaseAll, stepTerminate},
               timing.part * predicted / timing.whole);
    const bool alongThePath = type == launchTrail || type == launchKickedTrail;
    for (int32_t i = 0; i < rows; i++) {
        // Trail riders get staggered waits. With 400 predicted steps and 4 rows the waits are 400,
        // 300, 200 and 100. The other types wait on riderWait.
        const int32_t waitUntil = alongThePath ? predicted - i * (predicted / rows) : riderWait;
        addRider(weapon, i, timing.releaseCode, waitUntil,
                 type == launchTurned ? alternating(i, 4) : 0.0f);
    }
}

void launchImpactCarrier(const ShipNode* ship, const WeaponEntry& weapon, int32_t rows, int32_t type)
{
    // Every row becomes a rider of the same carrier. A fan spreads them at 0, -5, 5, -10 and so
    // on, a spray gives each 9, and a radial numbers them 1, 2, 3 and on.
    addCarrier(shipLaunch(ship, ship->angle),
               {stepFlyAndRecord, stepReleaseAll, stepWait, stepWait, stepTerminate}, releaseSteps);
    for (int32_t i = 0; i < rows; i++) {
        if (type == launchFan)
            addRider(weapon, i, stepReleaseFan, riderWait, alternating(i, 5));
        else if (type == launchSpray)
            addRider(weapon, i, stepReleaseSpray, riderWait, 9.0f);
        else
            addRider(weapon, i, stepReleaseRadial, riderWait, static_cast<float>(i + 1));
    }
}

void fireSalvo(const ShipNode* ship, const WeaponEntry& weapon, int32_t rows)
{
    // All rounds share one launch state and differ only in their wait: 0, 200, 400, and so on.
    const LaunchState state = shipLaunch(ship, ship->angle);
    for (int32_t i = 0; i < rows; i++) {
        Skyburn* burn = newSkyburn();
        place(burn, state);
        writeRow(burn, writeCode(burn, 0, stepWait), weapon.rows[i]);
        burn->waitUntil = salvoInterval * i;
        finish(burn);
    }
}

// Each Skyburn but the last hands on after its first step; each but the first waits for it.
void launchChain(const ShipNode* ship, const WeaponEntry& weapon, int32_t rows, int32_t handOnCode)
{
    const LaunchState state = shipLaunch(ship, ship->angle);
    for (int32_t i = 0; i < rows; i++) {
        Skyburn* burn = newSkyburn();
        place(burn, state);
        const uint8_t* row = weapon.rows[i];
        int32_t at = 0;
        // Only the first link starts without a wait. Every later one waits on chainWait until the
        // link before it hands on.
        if (i > 0) {
            at = writeCode(burn, at, stepWait);
            burn->waitUntil = chainWait;
        }
        // The final link of two or more plays its row plainly. A single row is never final here,
        // because i must be above 0, so it still carries the hand-on code.
        if (i > 0 && i == rows - 1) {
            writeRow(burn, at, row);
        } else {
            // The hand-on code goes in right after the row's first code. With its leading wait, a
            // chain link's script is eleven codes long.
            at = writeCode(burn, at, row[0]);
            at = writeCode(burn, at, handOnCode);
            at = writeCodes(burn, at, row + 1, weaponRowLength - 1);
            writeCode(burn, at, stepTerminate);
        }
        finish(burn);
    }
}

void buildShot(ShipNode* ship)
{
    // An out-of-range player or weapon builds nothing. The rest of launchWeapon still runs on an
    // empty shot.
    if (matchState.currentPlayer < 0 || matchState.currentPlayer >= maxPlayers || matchState.selectedWeapon < 0 ||
        matchState.selectedWeapon > remoteWeaponIndex)
        return;
    const WeaponEntry& weapon = *weaponEntry(matchState.currentPlayer, matchState.selectedWeapon);
    const int32_t rows = rowCount(weapon);
    // This writes back to the ship, so its next shot also starts at 2 or more.
    if (ship->power < minimumPower)
        ship->power = minimumPower;
    switch (weapon.launchType) {
    case launchSpread: launchSpreadShot(ship, weapon, rows); break;
    case launchTurned:
    case launchKicked:
    case launchTrail:
    case launchKickedTrail: launchTimedCarrier(ship, weapon, rows, weapon.launchType); break;
    case launchSalvo: fireSalvo(ship, weapon, rows); break;
    case launchFan:
    case launchSpray:
    case launchRadial: launchImpactCarrier(ship, weapon, rows, weapon.launchType); break;
    case launchChainReflected: launchChain(ship, weapon, rows, stepHandOnReflected); break;
    case launchChainReversed: launchChain(ship, weapon, rows, stepHandOnReversed); break;
    default: break;
    }
    // Only the head Skyburn is traced. flyStep reports flight steps to shotWatch for it alone, and
    // only while it runs a stepFly.
    if (Skyburn* first = projectiles.head) {
        first->traced = true;
        if (shotWatch.launched)
            shotWatch.launched(first->x, first->y, first->vx, first->vy);
    }
}

void putShipsCursorOn(ShipNode* ship)
{
    // ships.current changes only if ship is in the list. A null or unlisted ship leaves the cursor
    // as it was.
    for (ShipNode* node = ships.head; node; node = node->next) {
        if (node == ship)
            ships.current = ship;
    }
}

// Below the ship when it is near the top of the world, else above it.
void drawTextAtShip(const char* text)
{
    const ShipNode* ship = matchState.currentShip;
    const Font* font = &textFonts[0];
    // Nothing is drawn when no ship is current or the first font has no glyph for '0'.
    if (!ship || !font->glyphs[static_cast<unsigned char>('0')])
        return;
    const Shape* shape = shipShape(ship);
    const int32_t shipHeight = shape ? shape->height : 0;
    const int32_t x = static_cast<int32_t>(ship->x);
    int32_t y = static_cast<int32_t>(ship->y);
    // With a ship 16 pixels high at y = 30, 32 >= 30 holds and the text goes below it, at 46.
    if (2 * shipHeight >= y)
        y += shipHeight;
    else
        y -= shipHeight + glyphHeight(font);
    // The shadow goes down first, one pixel right and down, so the text is drawn over it.
    drawTextSavedCentred(shotLayer, font, text, x + 1, y + 1, showTextSpacing, shadowColour);
    drawTextSavedCentred(shotLayer, font, text, x, y, showTextSpacing, showTextColour);
}

// The text at the ship for ms of game time, or until a click when clickEnds says so.
template <typename ClickEnds>
void showAtShip(const char* text, uint32_t ms, ClickEnds clickEnds)
{
    const uint32_t start = elapsedMs();
    // This caps the loop even if elapsedMs stands still. showMs gives 2500 / 16 + 1 = 157 frames
    // at most.
    const int32_t frameLimit = static_cast<int32_t>(ms / shortestFrameMs) + 1;
    for (int32_t frame = 0; frame < frameLimit && elapsedMs() - start < ms; frame++) {
        restoreLayer(shotLayer);
        drawTextAtShip(text);
        shotHost.frameTick(clickEnds() ? clickToSkipText : nullptr);
        if (gameInput.clickState == click && clickEnds())
            break;
    }
    // Clears the last frame's text, whichever way the loop ended.
    restoreLayer(shotLayer);
}

void drawSidekicks(const char* text, int32_t distance, int32_t spread)
{
    // ship is used without a check. Its callers only get here once currentShip has been seen to be
    // non-null.
    const ShipNode* ship = matchState.currentShip;
    restoreLayer(shotLayer);
    drawTextAtShip(text);
    for (int32_t side : {-1, 1}) {
        const int32_t d = wrapDegrees(ship->angle + side * spread);
        drawShapeSaved(shotLayer, plainSkyburnShape(),
                       static_cast<int32_t>(ship->x) + cosTable[d] * distance / 256,
                       static_cast<int32_t>(ship->y) + sinTable[d] * distance / 256);
    }
    shotHost.frameTick(nullptr);
}

void refundWeapon()
{
    // Only a weapon in the spare slot was paid for (its WPD charged the buyer, wherever it was
    // applied), so the refund is paid on every instance alike, whoever the player is.
    if (matchState.currentPlayer < 0 || matchState.currentPlayer >= maxPlayers || matchState.selectedWeapon != remoteWeaponIndex)
        return;
    // The player gets the spare-slot weapon's full price back.
    players[matchState.currentPlayer].money += weaponEntry(matchState.currentPlayer, matchState.selectedWeapon)->price;
}

void handOverToResolution()
{
    fitViewToScreen();
    beginShot();
    setRoundState(roundResolve);
    setPanelState(panelIdle);
}

void playFiringShow()
{
    if (!matchState.currentShip)
        return;
    const char* text = shotHost.shotQuote();
    showAtShip(text, showMs, [] { return true; });
    playEffect(sampleVolts);
    // First the two shapes move out at 90 degrees on each side, from 0 to 19 pixels. Then they
    // swing in at the muzzle distance, their spread closing from 84 to 6 degrees.
    for (int32_t j = 0; j < turnFrames; j++)
        drawSidekicks(text, j, 90);
    for (int32_t k = 1; k <= closingFrames; k++)
        drawSidekicks(text, muzzleDistance, 90 - closingStep * k);
    restoreLayer(shotLayer);
    playEffect(sampleShot);
    // The quote was this shot's; the next one chooses or receives its own.
    shotHost.clearQuote();
}

} // namespace

void launchWeapon(int32_t noShot)
{
    // beginShot comes before buildShot, and the ship cursor is placed before either. With noShot
    // set, no Skyburn is built and no show plays.
    restoreShotDrawing();
    fitViewToScreen();
    putShipsCursorOn(matchState.currentShip);
    beginShot();
    if (!noShot && matchState.currentShip) {
        shotHost.shotStarted(matchState.currentPlayer, matchState.selectedWeapon);
        buildShot(matchState.currentShip);
    }
    setPanelState(panelIdle);
    shotState.steps = 0;
    setRoundState(roundResolve);
    // Copied after buildShot, so the scan starts from the ship list as it stands for this shot.
    shipScan.copyFrom(ships);
    shipScan.moveFirst();
    if (!noShot)
        playFiringShow();
}

void shipJump()
{
    ShipNode* ship = matchState.currentShip;
    // The refund comes first, so a jump gives back what the spare weapon cost.
    refundWeapon();
    restoreShotDrawing();
    if (ship && shotHost.hasQuote())
        showAtShip(shotHost.shotQuote(), quoteMs, [] { return true; });
    shotHost.clearQuote();
    handOverToResolution();
    if (!ship)
        return;
    const LaunchState state = shipLaunch(ship, ship->angle);
    // liftShip carves the ship out of the terrain and restarts its flight count before it gets any
    // speed.
    liftShip(ship);
    ship->vx = state.vx;
    ship->vy = state.vy;
    // The ship starts two sub-steps along its launch path.
    ship->x = ship->x + 2 * state.vx;
    ship->y = ship->y + 2 * state.vy;
}

void loseTurn()
{
    refundWeapon();
    shotHost.clearQuote();
    restoreShotDrawing();
    if (matchState.currentShip)
        showAtShip(loadText(textTooSlow), quoteMs, [] { return matchState.turnDeadline != 0; });
    handOverToResolution();
    if (matchState.currentShip) {
        matchState.currentShip->vx = 0;
        matchState.currentShip->vy = 0;
    }
}

void launchState(const ShipNode* ship, int32_t direction, int32_t power, float* x, float* y,
                 float* vx, float* vy)
{
    // Table products are divided as integers before the conversion, so the muzzle offset is
    // truncated toward zero. If a table entry is 256, power 512 gives a velocity of 256 * 512 /
    // 256 / 256 = 2.0 per sub-step.
    const int32_t d = wrapDegrees(direction);
    *x = ship->x + static_cast<float>(cosTable[d] * muzzleDistance / 256);
    *y = ship->y + static_cast<float>(sinTable[d] * muzzleDistance / 256);
    *vx = static_cast<float>(cosTable[d] * power / 256) / 256.0f;
    *vy = static_cast<float>(sinTable[d] * power / 256) / 256.0f;
}
