// Stand-ins for the panel, the frame tick and the view until they land.
#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/shell/pump.h"

int32_t scrollX = 0;
int32_t scrollY = 0;
int32_t viewWidth = 640;
int32_t scrollTargetX = 0;
int32_t scrollTargetY = 0;
int32_t clickState = 0;
uint32_t turnDeadline = 0;

Shape* panelStrip = nullptr;
Shape* infoPanel = nullptr;
int32_t panelX = 0;
int32_t panelY = 0;
int32_t panelShown = 0;
int32_t listMode = listWeapons;
int32_t turnSkipped = 0;
int32_t inputEnabled = 1;
char chatInput[256];
int32_t localPlayer = 0;
int32_t autoResolve = 0;
int32_t firstTurnOfRound = 0;
// constinit makes the list constant-initialised, so other files' static initialisers can use it
// whatever their order.
constinit ObjectList<PanelButton> panelButtons;
PanelButton* listBoxButton = nullptr;
Scroller panelScroller;
Shape* angleHubPicture = nullptr;
Shape* angleDialPicture = nullptr;
Shape* powerBarPicture = nullptr;

void setListBoxButton(const char*, int) {}
void setPanelStatus(const char*) {}
void stepPanelScroller() {}

// clickState is 2 when any button-up message arrived during this tick's pump, else 0.
void frameTick(const char*)
{
    clickState = 0;
    while (pumpMessage()) {
        if (gameMessage.kind == messageButtonUp)
            clickState = 2;
    }
    composeView(world, scrollX, scrollY, viewWidth);
    presentFrame();
    waitFrame();
    // The overlay is restored only after the frame is presented and waited for.
    restoreLayer(overlayLayer);
}

void panelFrame(int, const char* statusText)
{
    // The first argument is ignored, and frameTick in turn ignores the status text.
    frameTick(statusText);
}

void showPanel()
{
    panelShown = 1;
}

void hidePanel()
{
    panelShown = 0;
}

void drawPanelStrip() {}
void paintMoneyField() {}
void redrawShipLabels() {}
