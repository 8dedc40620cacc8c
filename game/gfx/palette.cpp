// Text palette files: three header tokens, then 768 decimal components.
#include "game/gfx/shape.h"

#include "game/base/fatal.h"
#include "game/sound/archive.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>

namespace {

const int paletteBytes = 768;
const int headerTokens = 3;
const int longestToken = 19;

// Reads whitespace-separated tokens from the entry the archive lookup positioned, never past
// its size. A longer token is cut into pieces of longestToken characters.
struct TokenReader {
    std::FILE* file;
    int32_t bytesLeft;

    int nextChar()
    {
        if (bytesLeft <= 0)
            return EOF;
        bytesLeft--;
        return std::fgetc(file);
    }

    bool next(char (&token)[longestToken + 1])
    {
        int c = nextChar();
        while (c != EOF && std::isspace(c))
            c = nextChar();
        if (c == EOF)
            return false;
        int length = 0;
        while (c != EOF && !std::isspace(c)) {
            token[length++] = static_cast<char>(c);
            if (length == longestToken)
                break;
            c = nextChar();
        }
        token[length] = '\0';
        return true;
    }
};

// Plain decimal conversion; anything that is not a number reads as 0. Components outside
// 0..255 are clamped so the 6-bit form always stays within 0..63.
int componentValue(const char* token)
{
    const long value = std::strtol(token, nullptr, 10);
    return value < 0 ? 0 : value > 255 ? 255 : static_cast<int>(value);
}

uint8_t* loadPalette(const char* name, int divisor)
{
    const int32_t entryBytes = archiveFind(name);
    if (entryBytes <= 0)
        fatalFileError(name, "Could LoadPal2",
                       archiveLists(name) ? FileFault::damaged : FileFault::missing);
    TokenReader reader{archiveDataFile(), entryBytes};
    // Zero-filled, so a short file leaves the components it lacks at 0.
    auto* palette = static_cast<uint8_t*>(std::calloc(paletteBytes, 1));
    if (palette == nullptr)
        fatalError(name, "Could Not Allocate Memory", fatalStatus);
    char token[longestToken + 1];
    for (int i = 0; i < headerTokens; i++) {
        if (!reader.next(token))
            return palette;
    }
    for (int i = 0; i < paletteBytes && reader.next(token); i++)
        palette[i] = static_cast<uint8_t>(componentValue(token) / divisor);
    return palette;
}

} // namespace

uint8_t* loadPalette6(const char* name)
{
    return loadPalette(name, 4);
}

uint8_t* loadPalette8(const char* name)
{
    return loadPalette(name, 1);
}
