// The end of a match: the winner announced, and a person at this machine's window chooses what
// comes next, another match with the same players or the main window. A network match only
// says who won: the others may be gone already, so it goes back to the lobby.
#include "game/match/matchloop.h"

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/pump.h"
#include "game/base/strings.h"
#include "game/sound/sound.h"
#include "platform/events.h"
#include "platform/headless.h"

#include <climits>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

MatchEnding matchEnding;

namespace {

enum : int32_t {
    winnerY = 150,           // the winner's line, drawn twice the font's size
    pointsY = 190,
    buttonWidth = 220,       // "BACK TO THE MAIN WINDOW" and a margin
    buttonHeight = 28,
    buttonsY = 280,
    buttonColour = panelBackground,
    hotButtonColour = 102,
    buttonEdgeColour = 254,
    endMusicVolume = 16,
};

const Font* const endFont = &textFonts[0];

struct EndButton {
    const char* text;
    int32_t left;
    bool playAgain;
};

constexpr EndButton endButtons[] = {
    {playAgainText, displayWidth / 2 - 10 - buttonWidth, true},
    {backToMainWindowText, displayWidth / 2 + 10, false},
};

Shape* buttonShapes[2] = {};   // plain, under the pointer

Shape* makeButtonShape(uint8_t fill)
{
    Shape* shape = newShape(buttonWidth, buttonHeight);
    std::memset(shape->pixels, buttonEdgeColour, static_cast<size_t>(buttonWidth) * buttonHeight);
    for (int32_t row = 1; row < buttonHeight - 1; ++row)
        std::memset(shape->pixels + static_cast<size_t>(row) * buttonWidth + 1, fill,
                    buttonWidth - 2);
    return shape;
}

const EndButton* buttonUnderMouse()
{
    for (const EndButton& button : endButtons) {
        if (gameInput.mouseX >= button.left && gameInput.mouseX < button.left + buttonWidth && gameInput.mouseY >= buttonsY &&
            gameInput.mouseY < buttonsY + buttonHeight)
            return &button;
    }
    return nullptr;
}

void drawShadowedCentred(const char* text, int32_t x, int32_t y)
{
    drawTextSavedCentred(overlayLayer, endFont, text, x + 1, y + 1, 1, shadowColour);
    drawTextSavedCentred(overlayLayer, endFont, text, x, y, 1, textColour);
}

// The winner's line at twice the font's size: made once in a shape of its own, then scaled.
Shape* makeWinnerShape(const std::string& text)
{
    const int32_t width = textWidth(endFont, text.c_str(), 1) + 2;
    const int32_t height = glyphHeight(endFont) + 2;
    Shape* shape = newShape(width, height);
    std::memset(shape->pixels, 0, static_cast<size_t>(width) * height);
    Shape* previousTarget = drawState.target;
    const ClipRect previousClip = drawState.targetClip;
    setDrawTarget(shape);
    setClip(0, 0, width - 1, height - 1);
    drawText(endFont, text.c_str(), 1, 1, 1, shadowColour);
    drawText(endFont, text.c_str(), 0, 0, 1, textColour);
    setDrawTarget(previousTarget);
    drawState.targetClip = previousClip;
    return shape;
}

void drawEndScreen(const Shape* winner, const char* points, bool choosing)
{
    Shape* previousTarget = drawState.target;
    const ClipRect previousClip = drawState.targetClip;
    setDrawTarget(world);
    setClip(0, 0, worldWidth - 1, worldHeight - 1);
    drawShapeScaledSaved(overlayLayer, winner, worldView.scrollX + displayWidth / 2 - winner->width,
                         worldView.scrollY + winnerY, winner->width * 2, winner->height * 2);
    drawShadowedCentred(points, worldView.scrollX + displayWidth / 2, worldView.scrollY + pointsY);
    if (choosing) {
        const EndButton* hot = buttonUnderMouse();
        for (const EndButton& button : endButtons) {
            const int32_t x = worldView.scrollX + button.left;
            const int32_t y = worldView.scrollY + buttonsY;
            drawShapeSaved(overlayLayer, buttonShapes[&button == hot ? 1 : 0], x, y);
            drawShadowedCentred(button.text, x + buttonWidth / 2,
                                y + (buttonHeight - glyphHeight(endFont)) / 2);
        }
        drawMousePointer();
    }
    setDrawTarget(previousTarget);
    drawState.targetClip = previousClip;
}

enum class Answer { none, playAgain, leave };

// One message's answer: on the choice, a click on a button or its key; otherwise any click or
// key leaves.
Answer answerOf(bool choosing)
{
    if (!choosing)
        return gameInput.message.kind == messageButtonUp || gameInput.message.kind == messageKeyDown
                   ? Answer::leave
                   : Answer::none;
    if (gameInput.message.kind == messageButtonUp) {
        const EndButton* button = buttonUnderMouse();
        if (button == nullptr)
            return Answer::none;
        return button->playAgain ? Answer::playAgain : Answer::leave;
    }
    if (gameInput.message.kind != messageKeyDown)
        return Answer::none;
    if (gameInput.message.key == 'P' || gameInput.message.key == keyReturn)
        return Answer::playAgain;
    if (gameInput.message.key == keyEscape)
        return Answer::leave;
    return Answer::none;
}

// A match the quit question or the close box cut short has no winner to tell.
bool playedToTheEnd()
{
    return matchState.roundsPlayed >= matchSettings.rounds && matchState.panelState != panelDisconnected;
}

} // namespace

int32_t topPoints()
{
    int32_t best = INT32_MIN;
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat)
        best = players[seat].totalScore > best ? players[seat].totalScore : best;
    return best;
}

std::string matchWinnerText()
{
    const int32_t best = topPoints();
    std::vector<const char*> winners;
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat) {
        if (players[seat].totalScore == best)
            winners.push_back(players[seat].name);
    }
    if (winners.empty())
        return "";
    if (winners.size() == 1)
        return std::string(winners[0]) + "^8 WINS THE MATCH!";
    if (winners.size() == 2)
        return std::string("A DRAW: ") + winners[0] + "^8 AND " + winners[1] +
               "^8 SHARE THE WIN!";
    return "A DRAW: " + std::to_string(winners.size()) + " PLAYERS SHARE THE WIN!";
}

bool personAnswersMatchEnd()
{
    if (replaying() || autoplaying() || randomInputRunning())
        return false;
    if (inputScriptLoaded())
        return inputScriptAnswersEnd();
    return !headlessMode();
}

bool showMatchEnd(bool networkMatch)
{
    if (!playedToTheEnd() || !personAnswersMatchEnd())
        return false;
    const bool choosing = !networkMatch;
    const std::string winnerText = matchWinnerText();
    Shape* winner = makeWinnerShape(winnerText);
    char points[48];
    std::snprintf(points, sizeof points, "%d POINTS", topPoints());
    buttonShapes[0] = makeButtonShape(buttonColour);
    buttonShapes[1] = makeButtonShape(hotButtonColour);

    // Only the stars behind the words: the last round's field has been judged.
    std::memset(world->pixels, 0, static_cast<size_t>(worldWidth) * worldHeight);
    worldView.scrollX = 0;
    worldView.scrollY = 0;
    worldView.viewWidth = displayWidth;
    showPalette(menuPalette);
    setMusicVolume(endMusicVolume);
    setMouse(viewCentreX, viewCentreY);

    const int32_t wasEnabled = panelInput.inputEnabled;
    panelInput.inputEnabled = 0;
    panelInput.openInputLoop = waitEnd;
    Answer answer = Answer::none;
    // The close box leaves as the main window's button does.
    while (answer == Answer::none && matchState.panelState != panelDisconnected) {
        int32_t x = 0;
        int32_t y = 0;
        readMouse(&x, &y);
        drawEndScreen(winner, points, choosing);
        frameTick(choosing ? playAgainKeysText : backToLobbyText);
        while (answer == Answer::none && pumpMessage())
            answer = answerOf(choosing);
    }
    panelInput.openInputLoop = waitNothing;
    panelInput.inputEnabled = wasEnabled;
    flushMessages();

    freeShape(winner);
    for (Shape*& shape : buttonShapes) {
        freeShape(shape);
        shape = nullptr;
    }
    return answer == Answer::playAgain;
}
