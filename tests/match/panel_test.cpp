// The control panel: which button the mouse is over wherever the strip sits, and the strip's
// sliding when its height is not a whole number of steps.
#include "match/matchfixture.h"

#include "game/match/records.h"
#include "game/sound/archive.h"
#include "platform/paths.h"

#include <cstdlib>
#include <string>

namespace {

class MatchPanel : public MatchFixture {
protected:
    static void SetUpTestSuite()
    {
        setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
        resetPaths();
        std::string missing;
        ASSERT_TRUE(openArchive(&missing)) << missing;
    }
    static void TearDownTestSuite() { closeArchive(); }

    void SetUp() override
    {
        MatchFixture::SetUp();
        buildControlPanel();
        // Not a whole number of 9-pixel steps high.
        panelStrip = newShape(320, 185);
        std::memset(panelStrip->pixels, 90, 320 * 185);
        fillSeats(2);
        currentPlayer = 0;
        currentShip = players[0].ship;
        panelShown = 1;
    }

    void TearDown() override
    {
        freeShape(panelStrip);
        panelStrip = nullptr;
        freeControlPanel();
        MatchFixture::TearDown();
    }

    // The button's place in the table (1..9), 0 for none.
    static int32_t buttonNumberAt(int32_t x, int32_t y)
    {
        const PanelButton* hit = buttonAt(x, y);
        int32_t number = 1;
        for (const PanelButton* button = panelButtons.head; button != nullptr;
             button = button->next, ++number) {
            if (button == hit)
                return number;
        }
        return 0;
    }
};

TEST_F(MatchPanel, TheFirstButtonUnderTheMouseWinsWhereverTheStripSits)
{
    struct Case {
        const char* where;
        float shipY;
        int32_t scrollTop;
        int32_t x, y;  // in the view
        int32_t button;
    };
    // A ship high up has the strip at the view's bottom right, at (320, 295) of a 185 high
    // strip; a ship low down has it at the top left.
    const Case cases[] = {
        {"defense's corner", 400, 0, 320 + 51, 295 + 88, 1},
        {"touching the defense's far corner", 400, 0, 320 + 83, 295 + 120, 1},
        {"weapon", 400, 0, 320 + 20, 295 + 100, 2},
        {"inside the angle circle", 400, 0, 320 + 41, 295 + 71, 3},
        {"power", 400, 0, 320 + 60, 295 + 50, 4},
        {"jump", 400, 0, 320 + 60, 295 + 150, 5},
        {"fire", 400, 0, 320 + 20, 295 + 150, 6},
        {"list box", 400, 0, 320 + 200, 295 + 100, 7},
        {"the strip's plate", 400, 0, 320 + 310, 295 + 10, 0},
        {"outside the strip", 400, 0, 10, 10, 9},
        {"defense, strip at the top", 800, 480, 51, 88, 1},
        {"list box, strip at the top", 800, 480, 200, 100, 7},
        {"outside, strip at the top", 800, 480, 600, 400, 9},
    };
    for (const Case& c : cases) {
        currentShip->x = 1200;
        currentShip->y = c.shipY;
        scrollY = c.scrollTop;
        EXPECT_EQ(buttonNumberAt(c.x, c.y), c.button) << c.where;
    }
}

TEST_F(MatchPanel, TheAngleHandleSitsOnTheShip)
{
    currentShip->x = 200;
    currentShip->y = 150;
    currentShip->angle = 90;  // straight down: the handle 30 pixels below the centre
    EXPECT_EQ(buttonNumberAt(200, 180), 8);
    EXPECT_EQ(buttonNumberAt(200, 190), 9);
    int32_t x = 0;
    int32_t y = 0;
    buttonCentre(panelButtons.head->next->next->next->next->next->next->next, &x, &y);
    EXPECT_EQ(x, 200);
    EXPECT_EQ(y, 150 + sinTable[90] * 30 / 256);
}

TEST_F(MatchPanel, TheStripSlidesExactlyToItsPlaceAndOut)
{
    panelShown = 0;
    currentShip->y = 400;
    showPanel();
    EXPECT_EQ(panelShown, 1);
    EXPECT_EQ(panelX, 320);
    EXPECT_EQ(panelY, 480 - 185);
    hidePanel();
    EXPECT_EQ(panelShown, 0);
    EXPECT_EQ(panelY, 480) << "wholly out of the view";

    currentShip->y = 900;
    scrollY = 480;
    showPanel();
    EXPECT_EQ(panelX, 0);
    EXPECT_EQ(panelY, 480);
}

TEST_F(MatchPanel, TheListButtonFollowsTheListInUse)
{
    setListBoxButton("WSL0", textSelectWeapon);
    EXPECT_STREQ(listBoxButton->command, "WSL0");
    EXPECT_STREQ(listBoxButton->label, "SELECT WEAPON");
    // The label and command fields are bounded however long the text.
    setListBoxButton("PSL0-and-more", textPowerHint);
    EXPECT_STREQ(listBoxButton->command, "PSL0-an");
    EXPECT_EQ(std::strlen(listBoxButton->label), sizeof listBoxButton->label - 1);
}

} // namespace
