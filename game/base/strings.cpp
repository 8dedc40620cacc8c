/*
 * Keeps the game's numbered texts in one fixed table and copies the one asked for, with its
 * trailing blanks, into a single shared buffer. Text from other players is turned into printable
 * escapes, byte by byte. The help page is a static list of lines handed out as a span that stays
 * valid for the whole run.
 */
#include "game/base/strings.h"

#include <algorithm>
#include <cstring>

namespace {

// The ids are not contiguous: a number with no entry (13 or 23, for example) makes loadText give
// an empty string.
struct TextEntry {
    int id;
    const char* text;
    // Spaces appended after the text by loadText; text 26, for example, comes back followed by 5
    // blanks.
    int trailingBlanks;  // keeps successive texts of a scroller apart
};

// Searched front to back on every call, and the first entry with a matching id wins, so the order
// of entries matters only if an id were repeated.
constexpr TextEntry textTable[] = {
    {1, "Remote", 0},
    {2, " ^8is selecting a ^1WEAPON^8.", 0},
    {3, " ^8is selecting a ^3DEFENSE^8.", 0},
    {4, " ^8is changing the ^9POWER ^8setting.", 0},
    {5, " ^8is changing the ^2ANGLE ^8setting.", 0},
    {6, " ^8is ^4EXPLORING ^8the playfield.", 0},
    {7, " ^8is ^4EXPLORING ^8the playfield.", 0},
    {8, " IS TYPING IN A QUOTE.", 0},
    // The relay's announcements of a newer release, kept out of the chat at start-up.
    {9, "A newer release of Skyburns SE is out.", 0},
    {10, "Get the newer release of Skyburns SE before your next match.", 0},
    // A carried defense's own name line and description, by kind.
    {11, "Bounce    80", 0},
    {12, "^8When a Skyburn hits this defense, it ^2BOUNCES ^8off of it.", 0},
    {14, "Shield    40", 0},
    {15, "^8With this defense, all damage done is cut in ^3HALF^8.", 0},
    {16, "Absorb   120", 0},
    {17, "^8This defense ^3ABSORBS ^8any Skyburn that touches it.", 0},
    {18, "Repel    100", 0},
    {19, "^8This defense ^5PUSHES ^8Skyburns away from it.", 0},
    {20, "Evade     80", 0},
    {21, "^8Your ship will spring off of the planet to ^6AVOID ^8a Skyburn.", 0},
    {22, "ROUND ", 0},
    {24, "ROUND ", 0},
    {25, " RESULTS", 0},
    {26, "CURRENT STANDINGS:", 5},
    {27, "FINAL STANDINGS:", 5},
    {28, "DO YOU REALLY WANT TO QUIT?  Y: YES, ANY OTHER KEY: NO", 0},
    {36, " ^8has left the game.", 0},
    {37, "^2Money: ^8", 0},
    {38, "^3Defense Strength: ^8", 0},
    {39, "^1Health: ^8", 0},
    {40, "^2Ship Power: ^8", 0},
    {41, "^3Ship Angle: ^8", 0},
    {42, "^8Click on the ^1Weapons ^8to pick a weapon.  Then, pick an ^2Angle^8, and pick a "
         "^3Power^8.  Then click on ^9FIRE^8!!", 14},
    {45, "MOVE THE MOUSE LEFT AND RIGHT TO ADJUST THE ANGLE IN WHICH THE SHIP WILL FIRE OR "
         "BLAST OFF (ARROW KEYS: LEFT AND RIGHT BY 1, UP AND DOWN BY 10).  CLICK TO SET "
         "IT.....", 90},
    {47, "MOVE THE MOUSE LEFT AND RIGHT TO ADJUST THE POWER OF THE SHIP (ARROW KEYS: LEFT AND "
         "RIGHT BY 1, UP AND DOWN BY 10).  THIS AFFECTS THE VELOCITY OF THE SKYBURNS FIRED "
         "FROM THE SHIP.  IT ALSO AFFECTS HOW FAST THE SHIP WILL GO WHEN IT BLASTS OFF.  "
         "CLICK TO SET IT.....", 90},
    {48, "^8I am ^3TOO SLOW!", 0},
    // The defense list: name lines with the price right-aligned in 23 characters.
    {49, "Repel               100", 0},
    {50, "^8This defense ^5PUSHES ^8Skyburns away from it.", 10},
    {51, "Bounce               80", 0},
    {52, "^8When a Skyburn hits this defense, it ^2BOUNCES ^8off of it.", 10},
    {53, "Shield               40", 0},
    {54, "^8With this defense, all damage done is cut in ^3HALF^8.", 10},
    {55, "Absorb              120", 0},
    {56, "^8This defense ^3ABSORBS ^8any Skyburn that touches it.", 10},
    {57, "Evade                80", 0},
    {58, "^8Your ship will spring off of the planet to ^6AVOID ^8a Skyburn.", 10},
    {59, "Cancel", 0},
    {60, "^1CANCEL: ^8Keep previous defense.", 10},
    {62, "Explore", 0},
    {64, "Pick A Defense", 0},
    {65, "Pick A Weapon", 0},
    {66, "Firing Angle", 0},
    {68, "Fire Power", 0},
    {69, "Jump", 0},
    {70, "Fire!", 0},
    {71, "Pick A Defense", 0},
    {72, "Firing Angle", 0},
    {74, "You have been disconnected.  Press ESC.", 0},
    {77, "SELECT WEAPON", 0},
    {78, "SELECT DEFENSE", 0},
    {79, "Weapon Files", 0},
    {80, "Open Weapon File", 0},
    {85, "Player ", 0},
    {86, "You must have at least 2 players to play, we suggest 4 or more for real fun!\n"
         "If you are playing by yourself, use several dumb, average, smart, or killer computer "
         "players....", 0},
    {88, "PLAYER", 0},
    {90, "Sorry, Skyburns allows a maximum of 10 players.", 0},
    // Internet start-up status.
    {91, "Contacting Server...", 0},
    {92, "Contacting Skyburns Server", 0},
    {93, "Waiting for other players", 0},
    {94, "Socket busy or server down.  Retrying...", 0},
    {96, "Here we go!", 0},
    {97, "You were disconnected!", 0},
    // The lists' answer to a click on what the player cannot pay for.
    {98, "^3NOT ENOUGH MONEY ^8for that one.", 20},
    {101, "^1Loaded: ^8", 0},
    {102, "EXPLORING: MOVE THE MOUSE TO LOOK, TAB: WHOLE FIELD, CLICK: BACK TO THE PANEL", 0},
};

// 511 characters plus the terminator. loadText clamps both the text and its blanks to this size.
constexpr size_t textBufferSize = 512;
char textBuffer[textBufferSize];

}

const char* loadText(int id)
{
    // Emptied first, so an id with no entry returns "" rather than the previous call's text.
    textBuffer[0] = '\0';
    for (const TextEntry& entry : textTable) {
        if (entry.id != id)
            continue;
        // At most 511 characters are copied, which leaves room for the terminator.
        size_t length = std::min(std::strlen(entry.text), textBufferSize - 1);
        std::memcpy(textBuffer, entry.text, length);
        // The blanks get whatever room the text leaves. A 500-character text asking for 20 blanks
        // would get only 11, ending at index 511.
        size_t blanks = std::min(static_cast<size_t>(entry.trailingBlanks),
                                 textBufferSize - 1 - length);
        std::memset(textBuffer + length, ' ', blanks);
        textBuffer[length + blanks] = '\0';
        // Only the first matching entry is used.
        break;
    }
    // Always the same buffer. A caller that keeps a text across another loadText call must copy it
    // first.
    return textBuffer;
}

std::string printableText(const char* text)
{
    static const char hexDigits[] = "0123456789abcdef";
    std::string printable;
    // The text must be non-null and NUL-terminated; an empty text gives an empty string.
    for (const char* c = text; *c != '\0'; ++c) {
        // Cast to unsigned char so bytes of 0x80 and above compare as 128..255 rather than as
        // negative values.
        const auto byte = static_cast<unsigned char>(*c);
        // The backslash is escaped as well, so input that already reads like an escape cannot pass
        // for one; '\\' comes out as \x5c.
        if (byte >= 0x20 && byte < 0x7f && byte != '\\') {
            printable += *c;
        } else {
            printable += "\\x";
            // High nibble, then low nibble, in lowercase: byte 0x1b becomes \x1b and byte 0xe9
            // becomes \xe9.
            printable += hexDigits[byte >> 4];
            printable += hexDigits[byte & 15];
        }
    }
    return printable;
}

std::span<const char* const> helpPage()
{
    // Static storage, so the span returned below never dangles. Each empty string is a blank line
    // on the page.
    static constexpr const char* lines[] = {
        "HOW A TURN GOES",
        "The arrows point at the ship whose turn it is. In a hot-seat match",
        "the game names the next player and waits for a click.",
        "1. Weapon button: move the mouse up and down, or use the arrow keys,",
        "   Page Up, Page Down, Home, End; click or press Return to buy.",
        "2. Angle button: move the mouse left and right; the Left and Right",
        "   keys turn it by 1, Up and Down by 10. Click to set it.",
        "3. Power button: the same. Click to set it.",
        "4. Fire! launches the loaded weapon; Jump blasts off the planet.",
        "The defense button buys a defense that lasts the round.",
        "",
        "SEEING THE FIELD",
        "Click off the panel to explore: the view follows the mouse.",
        "Tab shows the whole field at once. A click returns to the panel.",
        "",
        "KEYS",
        "F1 this page   Esc quit (Y: yes)   S save snapshot.raw",
        "Alt+Enter window or full screen",
        "",
        "Damage earns money and points; money buys weapons and defenses.",
        "The last ship standing takes the round.",
        "",
        "Click or press a key to close this page.",
    };
    // The array converts to a span that covers every line.
    return lines;
}
