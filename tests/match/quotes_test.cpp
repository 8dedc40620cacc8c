// The message files, the quote of a shot and the line shown beside a destroyed ship.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "common/testenv.h"
#include "game/match/match.h"
#include "game/match/matchlocal.h"
#include "game/base/matchdata.h"
#include "game/shell/wholegame.h"
#include "platform/paths.h"

namespace {

// Each test starts from a fresh whole game with the data directory pointed at an empty scratch
// folder, so message files exist only when a test writes them.
class Quotes : public testing::Test {
protected:
    void SetUp() override
    {
        resetWholeGame();
        // resetPaths follows each change of SKYBURNS_DATA so that the new folder is the one looked
        // up.
        setenv("SKYBURNS_DATA", scratch.path().c_str(), 1);
        resetPaths();
    }
    void TearDown() override
    {
        // Points the data directory back at the built-in data before the final reset, for the
        // tests that come after.
        setenv("SKYBURNS_DATA", SB_DATA_DIR, 1);
        resetPaths();
        resetWholeGame();
    }

    static std::vector<std::string> texts(const ObjectList<MessageLine>& list)
    {
        std::vector<std::string> all;
        // Walks from head along next, so the vector keeps the list's order, which the loader fills
        // last line first.
        for (const MessageLine* line = list.head; line; line = line->next)
            all.push_back(line->text);
        return all;
    }

    ScratchDir scratch;
};

TEST_F(Quotes, LinesAreCutAt62CharactersAndListedInReverse)
{
    // Seventy characters become a line of 62 and a line of the 7 after the dropped 63rd: 62 + 1 +
    // 7 = 70.
    const std::string seventy(70, 'x');
    const std::string expectedRest(7, 'x');  // the 63rd character goes with the cut
    // The CRLF after the first line must leave no carriage return in its text, and the blank line
    // before Last stays as an empty entry.
    writeWholeFile(scratch.file("phrases.cfg"),
                   "^2First\r\n" + seventy + "\n" + std::string(62, 'y') + "\n\nLast");
    writeWholeFile(scratch.file("death.cfg"), std::string("Only one\n"));
    loadMessageFiles();
    // A line that ends the file without a newline is whole.
    EXPECT_EQ(texts(phrases), (std::vector<std::string>{"Last", "", std::string(62, 'y'),
                                                        expectedRest, std::string(62, 'x'),
                                                        "^2First"}));
    EXPECT_EQ(texts(deathLines), std::vector<std::string>{"Only one"});
}

TEST_F(Quotes, MissingOrEmptyFilesGiveEmptyTexts)
{
    testing::internal::CaptureStderr();
    loadMessageFiles();
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(said.find("Couldn't open phrases.cfg"), std::string::npos);
    EXPECT_NE(said.find("Couldn't open death.cfg"), std::string::npos);
    EXPECT_STREQ(shotQuote(), "");
    // A seat in the game with no death lines gets an empty string, and the state stays at 99, so
    // nothing was drawn.
    players[2].inGame = 1;
    matchState.randomState = 99;
    EXPECT_STREQ(deathMessage(2), "");
    EXPECT_EQ(matchState.randomState, 99u);
    // Seats below zero, and seats at maxPlayers or above, also give an empty string.
    EXPECT_STREQ(deathMessage(-1), "");
    EXPECT_STREQ(deathMessage(maxPlayers), "");

    // Files that open but hold nothing leave the phrase list empty rather than holding one empty
    // line.
    writeWholeFile(scratch.file("phrases.cfg"), std::string());
    writeWholeFile(scratch.file("death.cfg"), std::string());
    loadMessageFiles();
    EXPECT_EQ(phrases.count, 0);
    EXPECT_STREQ(shotQuote(), "");
}

TEST_F(Quotes, APendingQuoteWinsUntilItIsCleared)
{
    addPhrase("random phrase");
    // A set quote is returned instead of a random phrase for as long as it is pending.
    setQuote("chosen quote");
    EXPECT_EQ(hasQuote(), 1);
    EXPECT_STREQ(shotQuote(), "chosen quote");
    clearQuote();
    EXPECT_EQ(hasQuote(), 0);
    EXPECT_STREQ(shotQuote(), "random phrase");
}

TEST_F(Quotes, DeathLinesFollowTheMatchGeneratorAndLeaversAreNamed)
{
    for (const char* line : {"zero", "one", "two", "three", "four"})
        addDeathLine(line);
    players[3].inGame = 1;
    matchState.randomState = 1;  // the next draws of 5 are 212 % 5 and 42623 % 5, as every machine draws
    // 212 % 5 = 2 and 42623 % 5 = 3 pick the lines added third and fourth.
    EXPECT_STREQ(deathMessage(3), "two");
    EXPECT_STREQ(deathMessage(3), "three");

    std::snprintf(players[3].name, sizeof players[3].name, "Quitter");
    players[3].inGame = 0;
    // A seat out of the game is named with a fixed suffix, and the state is not advanced, so a
    // leaver does not shift later draws.
    const uint32_t before = matchState.randomState;
    EXPECT_STREQ(deathMessage(3), "Quitter ^8has left the game.");
    EXPECT_EQ(matchState.randomState, before);
    // After resetDeathLine, no quote is left pending.
    resetDeathLine();
    EXPECT_EQ(hasQuote(), 0);
}

} // namespace
