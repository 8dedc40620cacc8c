// F1's help page: the controls and the flow of a turn over the field, until a click or a key.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/pump.h"
#include "game/base/strings.h"

#include <cstring>

namespace {

enum : int32_t {
    // The page's longest line, 68 characters of 9 pixels, needs nearly the view's whole width.
    pageX = 8,
    pageY = 24,
    pageMargin = 8,
    lineSpacing = 2,
};

int32_t helpShown = 0;
Shape* pageBackground = nullptr;

const Font* pageFont()
{
    return &textFonts[0];
}

}

void drawHelpPage()
{
    if (!helpShown)
        return;
    const int32_t width = displayWidth - 2 * pageX;
    const int32_t height = displayHeight - 2 * pageY;
    if (pageBackground == nullptr) {
        pageBackground = newShape(width, height);
        std::memset(pageBackground->pixels, shadowColour, static_cast<size_t>(width) * height);
    }
    drawShapeToDisplay(pageBackground, pageX, pageY);
    int32_t y = pageY + pageMargin;
    for (const char* line : helpPage()) {
        drawTextDirect(pageFont(), line, pageX + pageMargin, y, 1, textColour);
        y += glyphHeight(pageFont()) + lineSpacing;
    }
}

void showHelpPage()
{
    // The page takes the messages itself, as the quit question does.
    const int32_t wasEnabled = panelInput.inputEnabled;
    panelInput.inputEnabled = 0;
    helpShown = 1;
    bool closed = false;
    while (!closed && matchState.roundState != roundMatchEnd) {
        frameTick(nullptr);
        while (!closed && pumpMessage())
            closed = gameInput.message.kind == messageButtonUp || gameInput.message.kind == messageKeyDown;
    }
    helpShown = 0;
    panelInput.inputEnabled = wasEnabled;
}

void resetHelpPage()
{
    helpShown = 0;
    freeShape(pageBackground);
    pageBackground = nullptr;
}
