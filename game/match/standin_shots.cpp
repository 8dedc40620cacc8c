// Stand-ins for the frame tick, the view and the quotes until the match's own land.
#include "game/match/match.h"

#include "game/gfx/draw.h"
#include "game/match/records.h"
#include "game/weapons/weapons.h"
#include "platform/clock.h"

int32_t scrollX = 0;
int32_t scrollY = 0;
int32_t viewWidth = 640;
int32_t scrollTargetX = 0;
int32_t scrollTargetY = 0;
int32_t clickState = 0;
uint32_t turnDeadline = 0;

void frameTick(const char*)
{
    clickState = 0;
    CoinNode* coin = coins.head;
    while (coin) {
        // next is read first because removeCurrent unlinks the coin when updateCoin returns false.
        CoinNode* next = coin->next;
        if (!updateCoin(coin)) {
            coins.current = coin;
            coins.removeCurrent();
        }
        coin = next;
    }
    restoreLayer(overlayLayer);
    // Each tick waits a fixed 20 ms after the coins move.
    waitMs(20);
}

void askQuitQuestion() {}

const char* shotQuote()
{
    return "";
}

void clearQuote() {}

int hasQuote()
{
    return 0;
}

// Every command reports 1 and has no effect.
int issueCommand(const char*, int)
{
    return 1;
}
