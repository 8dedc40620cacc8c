// Stand-ins for the list box, the lists, results, quotes and commands until they land.
#include <cstdlib>
#include <cstring>

#include "game/match/match.h"
#include "game/match/matchlocal.h"

constinit ObjectList<DefenseRow> defenseMenu;
constinit ObjectList<ChatLine> chatLines;
int32_t weaponScroll[maxPlayers];
int32_t defenseScroll[maxPlayers];

void buildDefenseMenu() {}

DefenseRow* drawListBox(int)
{
    return nullptr;
}

void runWeaponList()
{
    panelState = panelIdle;
}

void runDefenseList(int)
{
    panelState = panelIdle;
}

void showResults()
{
    ++roundsPlayed;
}

void loadMessageFiles() {}
void addPhrase(const char*) {}
void addDeathLine(const char*) {}
void setQuote(const char*) {}

const char* deathMessage(int32_t)
{
    return "";
}

void resetDeathLine() {}
void addChatLine(const char*, uint32_t) {}
void expireChatLines() {}

const char* shotQuote()
{
    return "";
}

void clearQuote() {}

int hasQuote()
{
    return 0;
}

int issueCommand(const char* text, int)
{
    if (std::strncmp(text, "FIR", 3) == 0)
        panelState = panelFire;
    else if (std::strncmp(text, "BLA", 3) == 0)
        panelState = panelJump;
    else if (std::strncmp(text, "SKI", 3) == 0)
        panelState = panelTooSlow;
    else if (currentShip && std::strncmp(text, "ANG", 3) == 0)
        currentShip->angle = std::atoi(text + 3);
    else if (currentShip && std::strncmp(text, "POW", 3) == 0)
        currentShip->power = std::atoi(text + 3);
    return 1;
}
