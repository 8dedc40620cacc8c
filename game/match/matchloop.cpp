// The match: its round states, the end of a round with the view closing, the clean-up between
// rounds and the end of the match.
#include "game/match/matchloop.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/playfield.h"
#include "game/gfx/shape.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/base/pump.h"
#include "game/sound/effects.h"
#include "game/sound/sound.h"
#include "game/weapons/weapons.h"
#include "platform/headless.h"

namespace {

enum : int32_t {
    closingSteps = displayWidth / 2,
    closingMusicTop = 12,
    resultsMusicVolume = 16,
};

// Halves the shade of every pixel of the column within its band of 32 colours.
void darkenColumn(const SurfaceLock& lock, int32_t column)
{
    if (column < 0 || column >= lock.width)
        return;
    for (int32_t row = 0; row < lock.height; ++row) {
        uint8_t* pixel = lock.bits + static_cast<size_t>(row) * lock.pitch + column;
        *pixel = static_cast<uint8_t>((*pixel & 224) + (*pixel / 2) % 16);
    }
}

void darkenColumns(int32_t first, int32_t second)
{
    SurfaceLock lock;
    if (!lockDisplay(&lock))
        return;
    darkenColumn(lock, first);
    darkenColumn(lock, second);
    unlockDisplay();
}

bool buttonReleased()
{
    bool released = false;
    while (pumpMessage()) {
        if (gameInput.message.kind == messageButtonUp)
            released = true;
    }
    return released;
}

void closeView()
{
    bool presenting = true;
    for (int32_t i = 0; i < closingSteps; ++i) {
        setMusicVolume((closingSteps - i) * closingMusicTop / closingSteps);
        // Column 640 lies just past the view: the first step darkens column 0 alone, and the
        // middle column is left for the end.
        darkenColumns(i, displayWidth - i);
        if (buttonReleased())
            presenting = false;
        if (presenting && i % 2 == 1 && !framesHidden()) {
            presentFrame();
            waitFrame();
        }
    }
    stopMusic();
    playMusic(1);
    setMusicVolume(resultsMusicVolume);
    darkenColumns(closingSteps, -1);
}

void cleanUpRound()
{
    if (ships.moveFirst())
        ships.clear();
    shipScan.forget();
    for (int32_t seat = 0; seat < maxPlayers; ++seat)
        players[seat].ship = nullptr;
    matchState.currentShip = nullptr;
    clearShotLists();
    if (coins.moveFirst())
        coins.clear();
    clearPlanets();
    discardLayers();
    panelInput.shown = 0;
    freeShape(panelStrip);
    panelStrip = nullptr;
    freeShape(infoPanel);
    infoPanel = nullptr;
    freeEffectSamples();
    closeSound();
}

// The turns, shots and frames of the match for its summary line.
MatchTally tally;
uint32_t firstFrame = 0;

// Every instance and every replay of the match must agree on the world after each shot.
void endOfShot()
{
    ++tally.shots;
    statsShotResolved();
    networkLink.shotEnd(tally.shots);
    recordShotEnd(tally.shots);
    checkReplayShot(tally.shots);
}

void endRound()
{
    // The last shot's damage has been applied and its deaths resolved.
    statsShotEnd();
    closeView();
    showResults();
    frameTick(nullptr);
    // Closing the window during the results ends the match all the same.
    if (matchState.roundState == roundMatchEnd)
        return;
    setRoundState(roundSetUp);
    if (matchState.roundsPlayed < matchSettings.rounds)
        cleanUpRound();
    else
        setRoundState(roundMatchEnd);
}

void endMatch()
{
    tally.frames = frameCounters.frameCount - firstFrame;
    reportMatchEnd(tally);
    const bool networkMatch = matchState.networkActive != 0;
    networkLink.endMatch();
    matchEnding.playAgainChosen = showMatchEnd(networkMatch);
    cleanUpRound();
    matchState.gameState = gameLeaving;
    if (matchEnding.playAgainChosen)
        return;
    closeDisplay();
    // A person at a local match's window goes back to the main window; a network match goes
    // back to the lobby, and a run without a person ends, as the program always did.
    matchEnding.endsTheProgram = networkMatch || !personAnswersMatchEnd() || headlessMode();
}

}



void runMatchLoop()
{
    tally = MatchTally{};
    firstFrame = frameCounters.frameCount;
    while (matchState.gameState == gameMatch) {
        switch (matchState.roundState) {
        case roundSetUp:
            replayRoundBegins();
            setUpRound();
            break;
        case roundTurn:
            ++tally.turns;
            replayTurnBegins();
            enterTurn();
            runTurnPanel();
            break;
        case roundResolve:
            resolveShotFrame();
            // A shot cut short by a quit has no end that a replay could meet.
            if (matchState.roundState == roundTurn || matchState.roundState == roundEnd)
                endOfShot();
            break;
        case roundEnd:
            endRound();
            break;
        case roundMatchEnd:
            endMatch();
            break;
        default:
            // No other state is ever set; ending the match beats spinning forever.
            setRoundState(roundMatchEnd);
            break;
        }
    }
}

void resetWholeMatch()
{
    matchEnding = MatchEnding{};
    tally = MatchTally{};
    firstFrame = 0;
    resetView();
    resetFrameTick();
    resetHelpPage();
    resetPanel();
    resetPanelStates();
    resetTurnEntry();
    resetShipLabels();
    resetInputScript();
    resetRandomInput();
    autoplay = Autoplay{};
    resetListBox();
    resetQuotes();
    resetCommands();
    resetMatchRecording();
}
