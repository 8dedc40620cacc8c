// The results screen at the end of a round: the round's points by player, the standings line,
// interest, and the screen's fly-in, wait and fade.
#include "game/match/match.h"
#include "game/match/matchlocal.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "game/gfx/display.h"
#include "game/gfx/draw.h"
#include "game/gfx/shape.h"
#include "game/gfx/text.h"
#include "game/base/pump.h"
#include "game/base/strings.h"
#include "game/sound/sound.h"
#include "platform/clock.h"
#include "platform/headless.h"

namespace {

// One line of the screen: a seat, or the header (seat -1).
struct ResultEntry {
    int32_t roundPoints;
    int32_t totalPoints;
    int32_t seat;
    int32_t targetY;
    int32_t targetX;
    char text[64];
};

enum : int32_t {
    headerPoints = 999999,   // the header sorts ahead of every player
    nameColumn = 17,         // visible characters a name is padded to
    entrySpacing = 16,
    entriesBaseY = 160,
    entriesX = 240,          // half the view width less 80
    flyInEnd = 200,          // fly-in positions run 0, 4, ... 200
    flyInStep = 4,
    fadeSteps = 65,
    // Blanks that end the standings so it leaves the screen before it comes round again.
    standingsTailBlanks = 46 + 61,
    standingsWidth = 639,
};

constexpr uint32_t lastRoundWaitMs = 10000000;
constexpr uint32_t localWaitMs = 110000;
constexpr uint32_t networkWaitMs = 10000;

const Font* const entryFont = &textFonts[3];
const Font* const standingsFont = &textFonts[2];

ResultEntry entries[maxPlayers + 1];
int32_t entryCount = 0;
// The standings line: the title, a piece per rank, the closing blanks.
char standingPieces[maxPlayers][64];
int32_t standingCount = 0;
char standingsText[64 + sizeof standingPieces + standingsTailBlanks];
Scroller standings;

// Repeats full passes until one makes no exchange, and exchanges neighbours only when the first
// has strictly fewer points, so equal points keep their order.
void sortEntries(int32_t ResultEntry::*points)
{
    bool exchanged = true;
    while (exchanged) {
        exchanged = false;
        for (int32_t i = 0; i + 1 < entryCount; ++i) {
            if (entries[i].*points < entries[i + 1].*points) {
                ResultEntry earlier = entries[i];
                entries[i] = entries[i + 1];
                entries[i + 1] = earlier;
                exchanged = true;
            }
        }
    }
}

void fillSeatEntry(ResultEntry* entry, int32_t seat)
{
    const PlayerRecord& player = players[seat];
    entry->roundPoints = player.roundScore;
    entry->totalPoints = player.totalScore;
    entry->seat = seat;
    int32_t blanks = nameColumn - visibleLength(player.name);
    std::snprintf(entry->text, sizeof entry->text, "%s%*s^8%d", player.name, blanks > 0 ? blanks : 0,
                  "", player.roundScore);
}

void fillHeaderEntry(ResultEntry* entry)
{
    entry->roundPoints = headerPoints;
    entry->totalPoints = headerPoints;
    entry->seat = -1;
    char roundWord[32];
    std::snprintf(roundWord, sizeof roundWord, "%s", loadText(textRoundResults));
    std::snprintf(entry->text, sizeof entry->text, "%s%d%s", roundWord, matchState.roundsPlayed,
                  loadText(textResults));
}

bool finalRound()
{
    return matchState.roundsPlayed >= matchSettings.rounds;
}

const char* standingsTitle()
{
    return loadText(finalRound() ? textFinalStandings : textCurrentStandings);
}

// The title, then a piece per player in the order of the entries (their total points), the
// header left out wherever it stands.
void buildStandings()
{
    std::string text = standingsTitle();
    standingCount = 0;
    for (int32_t i = 0; i < entryCount; ++i) {
        if (entries[i].seat < 0)
            continue;
        char* piece = standingPieces[standingCount++];
        std::snprintf(piece, sizeof standingPieces[0], "%d %s: %d^8     ", standingCount,
                      players[entries[i].seat].name, entries[i].totalPoints);
        text += piece;
    }
    text.append(standingsTailBlanks, ' ');
    std::snprintf(standingsText, sizeof standingsText, "%s", text.c_str());
    initScroller(&standings, standingsText, standingsFont, standingsWidth,
                 glyphHeight(standingsFont), 0);
}

// Humans, here or at another machine, earn interest; computer players do not.
void payInterest()
{
    for (int32_t seat = 0; seat < matchState.playerCount && seat < maxPlayers; ++seat) {
        PlayerRecord& player = players[seat];
        if (player.type != playerHuman && player.type != playerRemote)
            continue;
        int64_t money = player.money + int64_t(player.money) * matchSettings.interestPercent / 100;
        player.money = money > INT32_MAX ? INT32_MAX : money < INT32_MIN ? INT32_MIN
                                                                        : static_cast<int32_t>(money);
    }
}

// What a text shows: colour codes skipped as drawing skips them, trailing blanks trimmed.
std::string shownText(const char* text)
{
    std::string shown;
    size_t length = std::strlen(text);
    for (size_t i = 0; i < length; ++i) {
        if (text[i] == '^' && i + 1 < length && text[i + 1] >= '1' && text[i + 1] <= '9') {
            i += 2;
            if (i >= length)
                break;
        }
        shown += text[i];
    }
    shown.erase(shown.find_last_not_of(' ') + 1);
    return shown;
}

// Where entry i stands at fly-in position s (flyInEnd: its final place).
int32_t entryX(int32_t s)
{
    return worldView.scrollX + entriesX * s / flyInEnd;
}

int32_t entryY(const ResultEntry& entry, int32_t s)
{
    return worldView.scrollY + entriesBaseY + s * (entriesBaseY - entry.targetY) / flyInEnd;
}

// Takes the waiting input: true when the left button came up, or a key went down and keys count.
bool takeRelease(bool keysCount)
{
    bool released = false;
    while (pumpMessage()) {
        if (gameInput.message.kind == messageButtonUp ||
            (keysCount && gameInput.message.kind == messageKeyDown))
            released = true;
    }
    return released;
}

bool matchEnding()
{
    return matchState.roundState == roundMatchEnd;
}

void waitForPlayers()
{
    // Headless runs have nobody to look: the screen goes on at once.
    if (headlessMode())
        return;
    uint32_t limit = finalRound() ? lastRoundWaitMs : matchState.networkActive ? networkWaitMs : localWaitMs;
    if (finalRound())
        replayReachesItsEnd();
    uint32_t start = elapsedMs();
    while (elapsedMs() - start < limit && !matchEnding() && !takeRelease(true)) {
        drawResultsScreen(flyInEnd, textColour);
        frameTick(clickToGoOnText);
        if (gameInput.clickState == 2)  // a click the frame tick took (an input script's)
            break;
    }
}

void fadeOut()
{
    for (int32_t k = 0; k < fadeSteps && !matchEnding() && !takeRelease(false); ++k) {
        setMusicVolume((4096 - 64 * k) / 256);
        if (gamePalette)
            showPaletteLevel(gamePalette, 256 - 4 * k);
        drawResultsScreen(flyInEnd, textColour);
        frameTick(nullptr);
        if (gameInput.clickState == 2)
            break;
    }
}

} // namespace

void drawResultsScreen(int32_t s, uint8_t colour)
{
    Shape* previousTarget = drawState.target;
    ClipRect previousClip = drawState.targetClip;
    setDrawTarget(world);
    setClip(0, 0, worldWidth - 1, worldHeight - 1);
    for (int32_t i = 0; i < entryCount; ++i) {
        int32_t x = entryX(s);
        int32_t y = entryY(entries[i], s);
        drawTextSaved(overlayLayer, entryFont, entries[i].text, x + 1, y + 1, 1, shadowColour);
        drawTextSaved(overlayLayer, entryFont, entries[i].text, x, y, 1, colour);
    }
    // Above the information panel, which says what ends the wait.
    const int32_t panelHeight = infoPanel != nullptr ? infoPanel->height : 0;
    stepScroller(&standings, overlayLayer, worldView.scrollX,
                 worldView.scrollY + displayHeight - panelHeight - 2 * glyphHeight(standingsFont));
    setDrawTarget(previousTarget);
    drawState.targetClip = previousClip;
}

void tallyResults()
{
    ++matchState.roundsPlayed;
    entryCount = 0;
    int32_t seats = matchState.playerCount < maxPlayers ? matchState.playerCount : maxPlayers;
    for (int32_t seat = 0; seat < seats; ++seat)
        fillSeatEntry(&entries[entryCount++], seat);
    fillHeaderEntry(&entries[entryCount++]);
    sortEntries(&ResultEntry::totalPoints);
    buildStandings();
    sortEntries(&ResultEntry::roundPoints);
    payInterest();
    for (int32_t i = 0; i < entryCount; ++i) {
        entries[i].targetY = (seats / 2 - i) * entrySpacing + entriesBaseY;
        entries[i].targetX = entriesX;
    }
}

void writeResultLines(FILE* to)
{
    for (int32_t i = 0; i < entryCount; ++i)
        std::fprintf(to, "%s\n", shownText(entries[i].text).c_str());
    std::fprintf(to, "%s\n", shownText(standingsTitle()).c_str());
    for (int32_t rank = 0; rank < standingCount; ++rank)
        std::fprintf(to, "%s\n", shownText(standingPieces[rank]).c_str());
    std::fflush(to);
}

void showResults()
{
    tallyResults();
    if (headlessMode())
        writeResultLines(stdout);
    for (int32_t s = 0; s <= flyInEnd && !matchEnding(); s += flyInStep) {
        drawResultsScreen(s, static_cast<uint8_t>((s / 8 - 26) & 255));
        frameTick(nullptr);
    }
    waitForPlayers();
    fadeOut();
}
