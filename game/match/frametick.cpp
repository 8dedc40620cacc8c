// The frame tick every loop of the match turns: input with chat typing and the quit question,
// coins, the view with its overlays and texts, presentation, the frame skip and the pacing.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/fatal.h"
#include "game/base/pump.h"
#include "game/base/strings.h"
#include "game/sound/effects.h"
#include "game/weapons/weapons.h"
#include "platform/clock.h"
#include "platform/events.h"
#include "platform/headless.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

FrameCounters frameCounters;

namespace {

enum : int32_t {
    frameMs = 20,             // the nominal frame
    skipLimit = 10,           // frames left undrawn at most when the machine falls behind
    chatLineLimit = 67,       // visible characters of the name and the typed line together
    chatLineSpacing = 16,
    chatTopY = 10,
    countdownX = 2,
    countdownY = 10,
};

constexpr int32_t keyCodeS = 'S';

// The frames' pacing and skipping, and the watcher's status line.
struct FramePacing {
    int32_t skipCounter = 0;
    bool firstFrame = true;
    char watchLine[64] = {};
    uint32_t lastFrameEnd = 0;
    uint32_t frameDue = 0;      // when the frame being paced should end
};
FramePacing pacing;
bool fastForward = false;

const Font* screenFont()
{
    return &textFonts[0];
}

// Every text on the screen: a shadow one pixel down and right, then the text.
void drawShadowed(const char* text, int32_t x, int32_t y, uint8_t colour)
{
    drawTextDirect(screenFont(), text, x + 1, y + 1, 1, shadowColour);
    drawTextDirect(screenFont(), text, x, y, 1, colour);
}

void drawShadowedCentred(const char* text, int32_t x, int32_t y)
{
    drawTextCentredDirect(screenFont(), text, x + 1, y + 1, 1, shadowColour);
    drawTextCentredDirect(screenFont(), text, x, y, 1, textColour);
}

bool localHumanTurn()
{
    return matchState.currentPlayer >= 0 && matchState.currentPlayer < maxPlayers &&
           players[matchState.currentPlayer].type == playerHuman;
}

bool currentShipLow()
{
    return matchState.currentShip != nullptr && matchState.currentShip->y >= lowShipY;
}

void typeCharacter(int32_t character)
{
    switch (character) {
    case keyReturn: {
        if (panelInput.chatInput[0] != '\0' && matchState.networkActive) {
            char command[sizeof panelInput.chatInput + 16];
            std::snprintf(command, sizeof command, "CHA%d %s", matchState.localPlayer, panelInput.chatInput);
            issueCommand(command, 1);
        }
        panelInput.chatInput[0] = '\0';
        return;
    }
    case keyBackspace: {
        const size_t length = std::strlen(panelInput.chatInput);
        if (length > 0)
            panelInput.chatInput[length - 1] = '\0';
        return;
    }
    case keyEscape:
        askQuitQuestion();
        return;
    default:
        break;
    }
    // Only a network match has anybody to send a chat line to.
    if (!matchState.networkActive)
        return;
    // Carets count as colour codes, so a line of carets measures short: the buffer's own
    // size bounds it as well.
    const size_t length = std::strlen(panelInput.chatInput);
    const int32_t seat = std::clamp(matchState.localPlayer, 0, maxPlayers - 1);
    if (visibleLength(players[seat].name) + visibleLength(panelInput.chatInput) < chatLineLimit &&
        length + 1 < sizeof panelInput.chatInput && character > 0 && character < 256) {
        panelInput.chatInput[length] = static_cast<char>(character);
        panelInput.chatInput[length + 1] = '\0';
    }
}

void inputStep()
{
    if (panelInput.inputEnabled != 1)
        return;
    gameInput.clickState = 0;
    panelInput.keyPressed = 0;
    while (matchState.roundState != roundMatchEnd && pumpMessage()) {
        // A replay is only watched: its keys steer the showing, and nothing else is taken.
        if (replaying()) {
            if (gameInput.message.kind == messageKeyDown)
                steerReplay(gameInput.message.key);
            continue;
        }
        switch (gameInput.message.kind) {
        case messageButtonUp:
            gameInput.clickState = 2;
            break;
        case messageButtonDown:
            playEffect(sampleMouseClick);
            gameInput.clickState = 1;
            break;
        case messageKeyDown:
            if (gameInput.message.key == keyF1)
                showHelpPage();
            else
                panelInput.keyPressed = gameInput.message.key;
            break;
        case messageKeyUp:
            // A snapshot belongs to a shot in flight; between shots "s" is a letter of chat.
            if (gameInput.message.key == keyCodeS && matchState.roundState == roundResolve)
                presentation.snapshotRequested = 1;
            break;
        case messageCharacter:
            typeCharacter(gameInput.message.key);
            break;
        default:
            break;
        }
    }
}

void updateCoins()
{
    if (!coins.moveFirst())
        return;
    do {
        if (!updateCoin(coins.current))
            coins.removeCurrent();
    } while (coins.current != nullptr && coins.moveNext());
}

// Who is away comes first and stays while his seat is held; then the chat, and the match's own
// announcements, which a match at one machine has too.
void drawChatLines()
{
    int32_t y = chatTopY;
    if (localHumanTurn() && currentShipLow())
        y = displayHeight - 60 - glyphHeight(screenFont());
    for (int32_t seat = 0; seat < matchState.playerCount; ++seat) {
        char notice[chatLineSize];
        if (awayNotice(seat, notice, sizeof notice)) {
            drawShadowedCentred(notice, displayWidth / 2, y + glyphHeight(screenFont()) / 2);
            y += chatLineSpacing;
        }
    }
    for (const ChatLine* line = chatLines.head; line != nullptr; line = line->next) {
        drawShadowedCentred(line->text, displayWidth / 2, y + glyphHeight(screenFont()) / 2);
        y += chatLineSpacing;
    }
}

void drawStatusText(const char* statusText)
{
    if (statusText == nullptr)
        return;
    int32_t centreY = displayHeight - glyphHeight(screenFont());
    if (infoPanel != nullptr) {
        drawShapeToDisplay(infoPanel, 0, displayHeight - infoPanel->height);
        centreY = displayHeight - infoPanel->height / 2;
    }
    drawShadowedCentred(statusText, displayWidth / 2, centreY);
}

void drawChatInput()
{
    if (panelInput.chatInput[0] == '\0')
        return;
    char line[sizeof panelInput.chatInput + 4];
    std::snprintf(line, sizeof line, "%s^8_", panelInput.chatInput);
    drawShadowed(line, 12, displayHeight / 2, textColour);
}

// The seconds a local human has left in a network game.
void drawCountdown()
{
    if (!matchState.networkActive || !localHumanTurn() || matchState.turnDeadline <= 1)
        return;
    const uint32_t now = elapsedMs();
    const uint32_t left = matchState.turnDeadline > now ? (matchState.turnDeadline - now) / 1000 : 0;
    char text[16];
    std::snprintf(text, sizeof text, "%u", left);
    const int32_t y = currentShipLow() ? displayHeight - glyphHeight(screenFont()) - countdownY
                                       : countdownY;
    drawShadowed(text, countdownX, y, static_cast<uint8_t>(presentation.pulseColour));
}

void drawWatchLine()
{
    if (pacing.watchLine[0] == '\0')
        return;
    const int32_t width = textWidth(screenFont(), pacing.watchLine, 1);
    drawShadowed(pacing.watchLine, displayWidth - width - countdownX - 2, countdownY, textColour);
}

void drawFrame(const char* statusText)
{
    if (matchState.roundState != roundEnd && matchState.roundState != roundMatchEnd)
        drawShipLabels();
    drawShipText();
    drawPanelOverlay();
    composeView(world, worldView.scrollX, worldView.scrollY, worldView.viewWidth);
    drawChatLines();
    drawStatusText(statusText);
    drawChatInput();
    drawCountdown();
    drawWatchLine();
    drawHelpPage();
    if (replaying())
        drawReplayBar(currentShipLow());
    presentFrame();
}

// Twenty milliseconds a frame, kept to a schedule so that the sleeps' overshoot does not add
// up; after a long stall the schedule starts again rather than rushing to catch up. Headless
// runs move the virtual clock instead of waiting.
void paceFrame()
{
    if (headlessMode() || fastForward) {
        advanceVirtualClock(frameMs);
    } else if (replaying()) {
        advanceVirtualClock(frameMs);
        paceReplayFrame();
    } else {
        const uint32_t now = elapsedMs();
        if (pacing.firstFrame || static_cast<int32_t>(now - pacing.frameDue) > skipLimit * frameMs)
            pacing.frameDue = now + frameMs;
        if (static_cast<int32_t>(pacing.frameDue - now) > 0)
            waitMs(pacing.frameDue - now);
        pacing.frameDue += frameMs;
    }
    pacing.lastFrameEnd = elapsedMs();
    pacing.firstFrame = false;
}

[[noreturn]] void stopAtFrameLimit()
{
    closeRecord();
    closeStats();
    std::fprintf(stderr, "sb: stopped after %u frames (--max-frames); the match was still "
                         "waiting or running\n", frameCounters.frameLimit);
    fatalExit(3);
}

// A paused replay shows its frame again and again and reads the steering keys; the match, its
// clock and its frame numbers wait. Each frame shown counts toward --max-frames, so a headless
// replay paused for good still ends.
void holdPausedReplay(const char* statusText)
{
    while (replayHeld()) {
        if (frameCounters.frameLimit != 0 && frameCounters.frameCount >= frameCounters.frameLimit)
            stopAtFrameLimit();
        ++frameCounters.frameCount;
        feedInputScript();
        inputStep();
        restoreLayer(overlayLayer);
        drawFrame(statusText);
        if (!headlessMode())
            sleepMs(frameMs);
    }
}

}

void askQuitQuestion()
{
    panelInput.questionOpen = 1;
    const int32_t answer = waitForCharacter(loadText(textQuitQuestion));
    panelInput.questionOpen = 0;
    if (answer == 'Y' || answer == 'y') {
        endMatchNow(panelDisconnected);
    }
}

int32_t waitForCharacter(const char* statusText)
{
    const int32_t wasEnabled = panelInput.inputEnabled;
    panelInput.inputEnabled = 0;
    int32_t answer = 0;
    while (answer == 0 && matchState.roundState != roundMatchEnd) {
        frameTick(statusText);
        while (answer == 0 && pumpMessage()) {
            if (gameInput.message.kind == messageCharacter)
                answer = gameInput.message.key;
        }
    }
    panelInput.inputEnabled = wasEnabled;
    return answer;
}

void setCatchingUp(bool on)
{
    fastForward = on;
    useFrameClock(on || replaying());
    muteEffects(on);
}

bool catchingUp()
{
    return fastForward;
}

bool framesHidden()
{
    return fastForward || replayHidesFrames();
}

void setWatchLine(const char* text)
{
    std::snprintf(pacing.watchLine, sizeof pacing.watchLine, "%s", text);
}

void frameTick(const char* statusText)
{
    if (frameCounters.frameLimit != 0 && frameCounters.frameCount >= frameCounters.frameLimit)
        stopAtFrameLimit();
    ++frameCounters.frameCount;
    feedInputScript();
    feedRandomInput();
    inputStep();
    if (matchState.networkActive)
        networkLink.poll();
    updateCoins();
    expireChatLines();
    if (replaying()) {
        if (replayRanOutOfCutRecord() && matchState.roundState != roundMatchEnd)
            endMatchNow(panelDisconnected);
        if (replayFrameShown())
            drawFrame(statusText);
        holdPausedReplay(statusText);
    } else if (!fastForward) {
        if (pacing.skipCounter < 0) {
            const uint32_t behind = pacing.firstFrame ? 0 : (elapsedMs() - pacing.lastFrameEnd) / frameMs;
            pacing.skipCounter = static_cast<int32_t>(std::min<uint32_t>(behind, skipLimit));
        }
        if (pacing.skipCounter <= 0)
            drawFrame(statusText);
        --pacing.skipCounter;
    }
    networkLink.keepAlive();
    if (presentation.snapshotRequested)
        saveSnapshot();
    restoreLayer(overlayLayer);
    paceFrame();
}

void resetFrameTick()
{
    frameCounters = FrameCounters{};
    pacing = FramePacing{};
    if (fastForward)
        setCatchingUp(false);
    resetReplaySteering();
}
