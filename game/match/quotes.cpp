// Quotes that go with a shot, and the lines shown beside a destroyed ship: the two message files,
// the lists they fill, the pending quote and the choice of a message.
#include "game/match/match.h"
#include "game/match/matchlocal.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "game/base/strings.h"
#include "platform/paths.h"

constinit ObjectList<MessageLine> phrases;
constinit ObjectList<MessageLine> deathLines;

namespace {

enum : int32_t {
    // A file line is read with room for 63 characters, its newline included, and the last
    // character read is dropped: a message holds at most 62, and a longer line goes on as the
    // next message.
    lineRoom = 63,
    // Neither file nor relay may grow a list without end.
    messageBound = 4096,
    messageFileBound = 1 << 20,
};

char currentQuote[sizeof MessageLine::text];

void addMessage(ObjectList<MessageLine>* list, const char* text, bool inFront)
{
    if (list->count >= messageBound)
        return;
    MessageLine* line = inFront ? list->addHead() : list->addTail();
    std::snprintf(line->text, sizeof line->text, "%s", text);
}

// The file's bytes with each CR LF pair made one line break, as a text-mode read sees them.
bool readMessageFile(const char* name, std::string* text)
{
    FILE* file = std::fopen(dataFilePath(name).c_str(), "rb");
    if (!file)
        return false;
    // Only what the file holds is taken, up to the bound.
    std::string bytes;
    char chunk[4096];
    size_t got = 0;
    while (bytes.size() < messageFileBound && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        bytes.append(chunk, std::min(got, messageFileBound - bytes.size()));
    std::fclose(file);
    text->clear();
    for (size_t i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\r' && i + 1 < bytes.size() && bytes[i + 1] == '\n')
            continue;
        text->push_back(bytes[i]);
    }
    return true;
}

// Each message goes in front of the one before, so the list holds the file in reverse.
void loadMessages(const char* name, ObjectList<MessageLine>* list)
{
    std::string text;
    if (!readMessageFile(name, &text)) {
        std::fprintf(stderr, "Couldn't open %s\n", name);
        return;
    }
    size_t at = 0;
    while (at < text.size()) {
        size_t length = 0;
        while (length < size_t(lineRoom) && at + length < text.size()) {
            ++length;
            if (text[at + length - 1] == '\n')
                break;
        }
        // The character that ends a line goes with it (its newline, or the one at the cut); a
        // last line with no newline keeps all of its own.
        const bool endsFile = at + length == text.size() && text[at + length - 1] != '\n'
            && length < size_t(lineRoom);
        std::string message = text.substr(at, endsFile ? length : length - 1);
        addMessage(list, message.c_str(), true);
        at += length;
    }
}

// Walks steps nodes on from the first, going round after the last.
const char* messageAt(const ObjectList<MessageLine>& list, uint32_t steps)
{
    const MessageLine* line = list.head;
    for (uint32_t i = 0; i < steps; ++i)
        line = line->next ? line->next : list.head;
    return line->text;
}

} // namespace

void loadMessageFiles()
{
    loadMessages("phrases.cfg", &phrases);
    loadMessages("death.cfg", &deathLines);
    clearQuote();
}

void addPhrase(const char* text)
{
    addMessage(&phrases, text, false);
}

void addDeathLine(const char* text)
{
    addMessage(&deathLines, text, false);
}

void setQuote(const char* text)
{
    std::snprintf(currentQuote, sizeof currentQuote, "%s", text);
}

void clearQuote()
{
    currentQuote[0] = '\0';
}

int hasQuote()
{
    return currentQuote[0] != '\0';
}

// Only the firing machine chooses, and the quote travels with the shot, so the runtime's own
// generator serves and the match's stays untouched.
const char* shotQuote()
{
    if (hasQuote() || phrases.count == 0)
        return currentQuote;
    return messageAt(phrases, static_cast<uint32_t>(std::rand()) % uint32_t(phrases.count));
}

// Every machine draws the same line from the match's generator, so nothing need be sent.
const char* deathMessage(int32_t player)
{
    if (player < 0 || player >= maxPlayers)
        return "";
    if (players[player].inGame == 0) {
        std::snprintf(currentQuote, sizeof currentQuote, "%s%s", players[player].name,
                      loadText(textHasLeftTheGame));
        return currentQuote;
    }
    if (deathLines.count == 0)
        return "";
    return messageAt(deathLines, static_cast<uint32_t>(gameRandom(deathLines.count)));
}

void resetDeathLine()
{
    clearQuote();
}

void resetQuotes()
{
    phrases.clear();
    deathLines.clear();
    clearQuote();
}
