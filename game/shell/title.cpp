#include "game/shell/title.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/sprites.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/base/matchdata.h"
#include "game/base/fatal.h"
#include "game/base/pump.h"
#include "game/base/strings.h"
#include "game/sound/sound.h"
#include "net/net.h"
#include "platform/clock.h"
#include "platform/headless.h"

#include <cstdlib>
#include <cstring>

namespace {

constexpr int32_t zoomSteps = 40;
constexpr int32_t zoomStepWidth = 16;
constexpr uint32_t holdMs = 33000;
constexpr uint32_t networkHoldMs = 3000;  // the other players are waiting

bool loadedForRun = false;

// What every match of the run shares, loaded on the first match only.
void loadForRun()
{
    // The fonts and the scroller come as one piece; the scroller needs nothing loaded between.
    loadTextFonts();
    planetPalette8 = loadPalette8("planet.pal");
    gamePalette = loadPalette6("combined.pal");
    menuPalette = loadPalette6("menu.pal");
    menuPalette8 = loadPalette8("menu.pal");
    loadSprites();
    world = newShape(worldWidth, worldHeight);
    // Empty space everywhere until a playfield is made; stars show through it.
    std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
    setDrawTarget(world);
    setClip(0, 0, worldWidth - 1, worldHeight - 1);
    setScreenClip(0, 0, displayWidth - 1, displayHeight - 1);
    prepareMatchForRun();
    createStarfield();
    loadedForRun = true;
}

void openGameDisplay()
{
    if (!createGameWindow(displayWidth, displayHeight, "Skyburns SE Game"))
        fatalError("The game window could not be opened.", "Skyburns SE", fatalStatus);
    if (setDisplayMode(displayWidth, displayHeight, 8, fullScreen == 1))
        return;
    // A desktop that refuses full screen still has the window.
    if (fullScreen != 1 || !setDisplayMode(displayWidth, displayHeight, 8, false))
        fatalError("The game display could not be set up.", "Skyburns SE", fatalStatus);
}

// One frame of the zoom: the centred region w wide (and 3w/4 high) over the whole display.
void showZoomFrame(int32_t width)
{
    composeView(world, displayWidth / 2 - width / 2, displayHeight / 2 - width * 3 / 8, width);
    presentFrame();
    waitFrameIntro();
    sendKeepAlive();
}

// The picture brings its own palette, so the text takes its brightest entry and the shadow its
// darkest (entry 0 is left out: it is the picture's transparent black).
void titleTextColours(const uint8_t* palette6, uint8_t* text, uint8_t* shadow)
{
    int32_t brightest = -1;
    int32_t darkest = 3 * 63 + 1;
    for (int32_t index = 1; index < 256; ++index) {
        const uint8_t* entry = palette6 + 3 * index;
        const int32_t level = entry[0] + entry[1] + entry[2];
        if (level > brightest) {
            brightest = level;
            *text = static_cast<uint8_t>(index);
        }
        if (level < darkest) {
            darkest = level;
            *shadow = static_cast<uint8_t>(index);
        }
    }
}

// The whole picture, and under it what ends the wait.
void showHoldFrame(uint8_t text, uint8_t shadow)
{
    composeView(world, 0, 0, displayWidth);
    const Font* font = &textFonts[0];
    const int32_t y = displayHeight - 3 * glyphHeight(font);
    drawTextCentredDirect(font, clickToStartText, displayWidth / 2 + 1, y + 1, 1, shadow);
    drawTextCentredDirect(font, clickToStartText, displayWidth / 2, y, 1, text);
    presentFrame();
    waitFrameIntro();
    sendKeepAlive();
}

// Until a key or the left button goes down, the time runs out or the window is closed.
void holdTitle(const uint8_t* palette6)
{
    // Nobody is there to end the hold in a run without a person.
    if (headlessMode())
        return;
    uint8_t text = textColour;
    uint8_t shadow = shadowColour;
    titleTextColours(palette6, &text, &shadow);
    uint32_t limit = networkActive ? networkHoldMs : holdMs;
    uint32_t start = elapsedMs();
    while (elapsedMs() - start < limit && roundState != roundMatchEnd) {
        while (pumpMessage()) {
            if (gameMessage.kind == messageKeyDown || gameMessage.kind == messageButtonDown)
                return;
        }
        showHoldFrame(text, shadow);
    }
}

void playIntro()
{
    openSound();
    loadMusic(0, "SKYBURNC.MOD");
    openVoices();
    createVoices();
    playMusic(0);
    setMusicVolume(32);
    Sample* strike = loadSample("STRIKE.WAV");
    uint8_t* splashPalette = loadPalette6("splash.pal");
    uint8_t* splashPalette8 = loadPalette8("splash.pal");
    // Only a picture that cannot be read is left out; the intro still runs, over the stars.
    Shape* picture = loadJpegShape("newgfx\\splash.jpg", "newgfx\\splash.jpg", splashPalette8);
    playSample(strike);
    if (picture != nullptr) {
        setDrawTarget(world);
        drawShapeOpaque(picture, 0, 0);
    }
    showPalette(splashPalette);

    for (int32_t step = 1; step <= zoomSteps; step++)
        showZoomFrame(step * zoomStepWidth);
    holdTitle(splashPalette);
    for (int32_t k = 0; k < zoomSteps; k++) {
        setMusicVolume((20480 - 512 * k) / 640);
        showZoomFrame(displayWidth - k * zoomStepWidth);
    }

    std::free(splashPalette);
    std::free(splashPalette8);
    freeShape(picture);
    freeSample(strike);
    stopMusic();
    closeSound();
    freeMusic(0);
}

}

void runTitleSequence()
{
    if (!loadedForRun)
        loadForRun();
    openGameDisplay();
    clearDisplay();
    // A match being caught up is already running: nobody waits for a title on frame time.
    if (!catchingUp())
        playIntro();
    clearDisplay();
    gameState = gameMatch;
}
