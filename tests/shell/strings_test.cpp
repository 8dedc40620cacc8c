/*
 * Checks the numbered text lookup loadText and the escaping function printableText. Sample ids are
 * compared with exact strings, including the trailing blanks that padded texts keep. Price lines
 * are matched against their description lines, and unknown ids must give an empty text.
 * printableText must leave printable ASCII as it is and turn other bytes, and the backslash, into
 * \x escapes.
 */
#include "game/base/strings.h"

#include <gtest/gtest.h>
#include <string>

namespace {

TEST(TextTable, GivesTheGamesTextsExactly)
{
    struct Case {
        int id;
        std::string text;
    };
    // The std::string(n, ' ') tails belong to the expected text. loadText must return its trailing
    // blanks too; for example, text 42 ends with fourteen spaces after "FIRE^8!!".
    const Case cases[] = {
        {1, "Remote"},
        {7, " ^8is ^4EXPLORING ^8the playfield."},
        {26, "CURRENT STANDINGS:     "},
        {27, "FINAL STANDINGS:     "},
        {28, "DO YOU REALLY WANT TO QUIT?  Y: YES, ANY OTHER KEY: NO"},
        {42, "^8Click on the ^1Weapons ^8to pick a weapon.  Then, pick an ^2Angle^8, and pick a "
             "^3Power^8.  Then click on ^9FIRE^8!!" + std::string(14, ' ')},
        {48, "^8I am ^3TOO SLOW!"},
        {49, "Repel               100"},
        {58, "^8Your ship will spring off of the planet to ^6AVOID ^8a Skyburn." + std::string(10, ' ')},
        {60, "^1CANCEL: ^8Keep previous defense." + std::string(10, ' ')},
        {72, "Firing Angle"},
        {74, "You have been disconnected.  Press ESC."},
        {86, "You must have at least 2 players to play, we suggest 4 or more for real fun!\nIf you "
             "are playing by yourself, use several dumb, average, smart, or killer computer "
             "players...."},
        {90, "Sorry, Skyburns allows a maximum of 10 players."},
        {94, "Socket busy or server down.  Retrying..."},
    };
    // Each id is compared as a whole string, so one missing or extra blank fails the row, and the
    // id is added to the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(loadText(c.id), c.text) << "text " << c.id;
}

TEST(TextTable, LongScrollerTextsKeepTheirTrailingBlanks)
{
    // Only the two ends of text 47 are checked: it must start with MOVE, and its last 91
    // characters must be a period followed by 90 blanks.
    std::string text = loadText(47);
    EXPECT_EQ(text.substr(0, 4), "MOVE");
    EXPECT_EQ(text.substr(text.size() - 91), "." + std::string(90, ' '));
}

TEST(TextTable, DefenseNameLinesShowTheirPrices)
{
    // The list's lines carry the price right-aligned in 23 characters; the carried defense's own
    // line is shorter but names the same price.
    struct Case {
        int listLine;
        int ownLine;
        const char* price;
    };
    const Case cases[] = {{49, 18, "100"}, {51, 11, "80"}, {53, 14, "40"}, {55, 16, "120"},
                          {57, 20, "80"}};
    for (const Case& c : cases) {
        std::string list = loadText(c.listLine);
        std::string own = loadText(c.ownLine);
        EXPECT_EQ(list.size(), 23u) << c.listLine;
        EXPECT_TRUE(list.ends_with(c.price)) << c.listLine;
        EXPECT_TRUE(own.ends_with(c.price)) << c.ownLine;
        // The text up to the first blank must be the same on both lines; for row 49 that word is
        // Repel.
        EXPECT_EQ(list.substr(0, list.find(' ')), own.substr(0, own.find(' ')));
        // The line after each one is its description, and the list's description must be the own
        // description plus ten trailing blanks.
        std::string ownDescription = loadText(c.ownLine + 1);
        std::string listDescription = loadText(c.listLine + 1);
        EXPECT_EQ(ownDescription + std::string(10, ' '), listDescription) << c.listLine;
    }
}

TEST(TextTable, UnknownIdsGiveAnEmptyTextInTheSharedBuffer)
{
    // loadText returns a pointer, not an owned string, so the first result is kept to compare
    // addresses later.
    const char* first = loadText(1);
    // Ids below, between and above the known texts, a negative id and a very large id all give an
    // empty text.
    for (int id : {0, 13, 23, 95, 99, 103, -1, 1 << 30})
        EXPECT_STREQ(loadText(id), "") << id;
    // Text 88 comes back at the same address as text 1, and the pointer kept from text 1 then
    // reads PLAYER. So every call writes one shared buffer, and a caller must copy a text before
    // calling again.
    EXPECT_EQ(loadText(88), first);
    EXPECT_STREQ(first, "PLAYER");
}

}

TEST(PrintableText, OnlyPrintableAsciiGoesThroughAsItIs)
{
    // Printable ASCII, including ^, brackets and ~, passes through unchanged. Newline, CR, tab,
    // ESC, BEL, DEL and bytes above 127 become \x followed by two lowercase hex digits, and so
    // does the backslash, which keeps an escape in the output from being taken for one in the
    // input.
    const std::pair<const char*, const char*> cases[] = {
        {"Ann Lee ^2 [x] ~", "Ann Lee ^2 [x] ~"},
        {"a\nb\rc\td", "a\\x0ab\\x0dc\\x09d"},
        {"\x1b]0;title\x07", "\\x1b]0;title\\x07"},
        {"back\\slash", "back\\x5cslash"},
        {"\x7f\x9b\xc3\xa9", "\\x7f\\x9b\\xc3\\xa9"},
        {"", ""},
    };
    for (const auto& [text, printable] : cases)
        EXPECT_EQ(printableText(text), printable) << printable;
}
