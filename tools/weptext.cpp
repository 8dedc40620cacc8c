#include "tools/weptext.h"

#include <cstring>

#include "game/weapons/weapontable.h"

namespace {

// Upper bounds on text length, checked before the text is copied into the zeroed WeaponEntry
// fields.
enum : size_t { maxNameLength = 23, maxDescriptionLength = 127 };

// One parsed weapon block. line is its 'weapon:' line, used by finishWeapon's messages. The has
// flags tell an absent key from an empty or zero value, so a repeated key can be refused.
struct WeaponDraft {
    int line = 0;
    std::string name;
    bool hasDescription = false;
    std::string description;
    bool hasLaunch = false;
    int32_t launchType = 0;
    std::vector<std::vector<uint8_t>> rows;
};

// Carriage returns are stripped too, so text with CRLF line ends parses like LF text. All-blank
// text gives an empty string.
std::string trimmed(const std::string& text)
{
    size_t first = text.find_first_not_of(" \t\r");
    if (first == std::string::npos)
        return {};
    size_t last = text.find_last_not_of(" \t\r");
    return text.substr(first, last - first + 1);
}

// The game ends a name or description at its first zero and its font has no other control
// characters: such bytes would lie in the file unseen, and no decompiled text brings them back.
bool holdsControlCharacter(const std::string& text)
{
    for (char c : text)
        if (static_cast<unsigned char>(c) < 32)
            return true;
    return false;
}

bool parseWholeNumber(const std::string& text, int32_t low, int32_t high, int32_t* value)
{
    // The nine-digit cap keeps every accepted number below 2^31, so stoi cannot throw. The
    // digit-only test refuses signs and spaces, such as "+5" or "-1".
    if (text.empty() || text.size() > 9 || text.find_first_not_of("0123456789") != std::string::npos)
        return false;
    int32_t number = std::stoi(text);
    if (number < low || number > high)
        return false;
    *value = number;
    return true;
}

class WeaponTextParser {
public:
    bool parse(const std::string& text, std::vector<WeaponDraft>* weapons, std::string* error)
    {
        size_t start = 0;
        // Using <= parses a last line that has no newline. Text ending in '\n' yields one extra
        // empty line, which parseLine ignores.
        while (start <= text.size()) {
            size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            ++lineNumber;
            if (!parseLine(trimmed(text.substr(start, end - start)), weapons))
                break;
            start = end + 1;
        }
        // The last block has no following 'weapon:' line to trigger its check, so it is checked
        // here.
        if (fault.empty() && !weapons->empty())
            finishWeapon(weapons->back());
        // Counted only when no earlier fault was found; a list of 49 blocks, for example, reports
        // "the list has 49 weapons".
        if (fault.empty() && weapons->size() != size_t(weaponCount)) {
            fault = "the list has " + std::to_string(weapons->size()) + " weapons; a weapon file holds exactly " +
                    std::to_string(weaponCount);
        }
        *error = fault;
        return fault.empty();
    }

private:
    int lineNumber = 0;
    std::string fault;

    // Records the fault against the current line and returns false, so callers can write return
    // fail(...).
    bool fail(const std::string& what)
    {
        fault = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    }

    // Reports against the block's own 'weapon:' line rather than the current line. It stores the
    // fault itself, since it is not called through fail.
    bool finishWeapon(const WeaponDraft& weapon)
    {
        std::string where = "line " + std::to_string(weapon.line) + ": weapon '" + weapon.name + "' ";
        if (!weapon.hasLaunch)
            fault = where + "has no 'launch:' line";
        else if (weapon.rows.empty())
            fault = where + "has no 'row:' line";
        return fault.empty();
    }

    bool parseLine(const std::string& line, std::vector<WeaponDraft>* weapons)
    {
        if (line.empty() || line[0] == '#')
            return true;
        size_t colon = line.find(':');
        if (colon == std::string::npos)
            return fail("expected 'key: value', found '" + line + "'");
        const std::string key = trimmed(line.substr(0, colon));
        const std::string value = trimmed(line.substr(colon + 1));

        if (key == "weapon") {
            // The previous block is checked first, so its missing launch or row is reported before
            // any excess in the count.
            if (!weapons->empty() && !finishWeapon(weapons->back()))
                return false;
            if (weapons->size() == size_t(weaponCount))
                return fail("more than " + std::to_string(weaponCount) + " weapons");
            if (value.empty())
                return fail("the weapon has no name");
            if (holdsControlCharacter(value))
                return fail("the name holds a control character");
            if (value.size() > maxNameLength)
                return fail("the name '" + value + "' has " + std::to_string(value.size()) +
                            " characters; at most 23 fit");
            WeaponDraft weapon;
            weapon.line = lineNumber;
            weapon.name = value;
            weapons->push_back(weapon);
            return true;
        }
        // The key is checked before the weapon list, so an unknown key before the first block is
        // reported as unknown.
        if (key != "description" && key != "launch" && key != "row")
            return fail("unknown key '" + key + "' (expected weapon, description, launch or row)");
        if (weapons->empty())
            return fail("'" + key + ":' comes before the first 'weapon:' line");
        WeaponDraft& weapon = weapons->back();

        if (key == "description") {
            if (weapon.hasDescription)
                return fail("a second description for weapon '" + weapon.name + "'");
            if (value.size() > maxDescriptionLength)
                return fail("the description has " + std::to_string(value.size()) +
                            " characters; at most 127 fit");
            if (holdsControlCharacter(value))
                return fail("the description holds a control character");
            weapon.hasDescription = true;
            weapon.description = value;
            return true;
        }
        if (key == "launch") {
            if (weapon.hasLaunch)
                return fail("a second launch type for weapon '" + weapon.name + "'");
            if (!parseWholeNumber(value, 0, 10, &weapon.launchType))
                return fail("the launch type '" + value + "' is not a number from 0 to 10");
            weapon.hasLaunch = true;
            return true;
        }
        // The limit is checked before parsing, so the eleventh row fails even when its own text is
        // valid.
        if (weapon.rows.size() == size_t(weaponRowCount))
            return fail("more than 10 rows in weapon '" + weapon.name + "'");
        std::vector<uint8_t> row;
        if (!parseRow(value, &row))
            return false;
        weapon.rows.push_back(row);
        return true;
    }

    // Splits on commas. An empty item, whether from ",,", a trailing comma or an empty value,
    // fails. Each item is looked up as an effect name first; a negative result falls back to a raw
    // number from 0 to 255. Terminate is refused whether it is given by name or by number. The
    // length is checked only after the whole row is parsed, so the message gives the full count,
    // such as 9.
    bool parseRow(const std::string& value, std::vector<uint8_t>* row)
    {
        size_t start = 0;
        while (start <= value.size()) {
            size_t comma = value.find(',', start);
            if (comma == std::string::npos)
                comma = value.size();
            const std::string item = trimmed(value.substr(start, comma - start));
            if (item.empty())
                return fail("an empty effect in the row (a stray comma, or no effects at all)");
            int32_t code = effectCodeByName(item);
            if (code < 0 && !parseWholeNumber(item, 0, 255, &code))
                return fail("unknown effect name '" + item + "'");
            if (code == stepTerminate)
                return fail("Terminate is added at the end of a row by itself and ends the weapon "
                            "when written");
            row->push_back(static_cast<uint8_t>(code));
            start = comma + 1;
        }
        if (row->size() > size_t(weaponRowLength))
            return fail("a row holds at most 8 effects; this one has " + std::to_string(row->size()));
        return true;
    }
};

} // namespace

bool compileWeaponText(const std::string& text, std::vector<uint8_t>* fileBytes, std::string* error)
{
    std::vector<WeaponDraft> weapons;
    if (!WeaponTextParser().parse(text, &weapons, error))
        return false;

    // Zero-filled, so the head and any field bytes past the copied text stay zero before the
    // complement.
    std::vector<uint8_t> image(size_t(weaponFileSize), 0);
    for (size_t index = 0; index < weapons.size(); ++index) {
        const WeaponDraft& weapon = weapons[index];
        WeaponEntry entry = {};
        std::memcpy(entry.name, weapon.name.data(), weapon.name.size());
        std::memcpy(entry.description, weapon.description.data(), weapon.description.size());
        entry.launchType = weapon.launchType;
        // Every row is filled with Terminate before the drafts are copied over it. A row of three
        // effects therefore ends in Terminate, and each unused row starts with it.
        std::memset(entry.rows, stepTerminate, sizeof entry.rows);
        for (size_t r = 0; r < weapon.rows.size(); ++r)
            std::memcpy(entry.rows[r], weapon.rows[r].data(), weapon.rows[r].size());
        // Set last, so weaponPrice receives the finished entry.
        entry.price = weaponPrice(entry);
        std::memcpy(image.data() + weaponHeadSize + weaponEntrySize * index, &entry, sizeof entry);
    }
    // The complement covers the head too, so its zero bytes become 255 in the file.
    for (uint8_t& byte : image)
        byte = static_cast<uint8_t>(255 - byte);
    *fileBytes = std::move(image);
    return true;
}

namespace {

// Text from a fixed field of a file we may not have written: bounded, on one line.
std::string fieldText(const char* field, size_t size)
{
    // strnlen stops at the field size, so an unterminated field cannot run past it. Control bytes
    // become '?' to keep each value on its single line.
    std::string text(field, strnlen(field, size));
    for (char& c : text) {
        if (static_cast<unsigned char>(c) < 32)
            c = '?';
    }
    // Trimmed because the parser trims values, and any edge blanks would not survive compiling
    // anyway.
    return trimmed(text);
}

std::string stepName(uint8_t code)
{
    // Codes outside the table, codes without a name, and Terminate come out as numbers, which
    // parseRow reads back through its numeric fallback.
    if (code < effectCodeCount && code != stepTerminate && effectTable[code].name[0])
        return effectTable[code].name;
    return std::to_string(code);
}

} // namespace

std::string decompileWeaponFile(const std::vector<uint8_t>& fileBytes)
{
    std::vector<uint8_t> image(size_t(weaponFileSize), 0);
    // A file shorter than the image leaves the remaining image bytes at zero, and bytes beyond
    // weaponFileSize are ignored.
    for (size_t i = 0; i < image.size() && i < fileBytes.size(); ++i)
        image[i] = static_cast<uint8_t>(255 - fileBytes[i]);

    std::string text = "# Skyburns weapon list: 50 weapons, compiled with \"sbtool wep compile\".\n"
                       "# Keys: weapon, description, launch (0-10), row (up to 8 effects, 10 rows).\n";
    for (int index = 0; index < weaponCount; ++index) {
        WeaponEntry entry;
        std::memcpy(&entry, image.data() + weaponHeadSize + weaponEntrySize * index, sizeof entry);
        text += "\nweapon: " + fieldText(entry.name, sizeof entry.name) + "\n";
        std::string description = fieldText(entry.description, sizeof entry.description);
        if (!description.empty())
            text += "description: " + description + "\n";
        text += "launch: " + std::to_string(entry.launchType) + "\n";
        for (const auto& row : entry.rows) {
            // Rows stop at the first one that begins with Terminate, so any row after it is not
            // printed.
            if (row[0] == stepTerminate)
                break;
            text += "row: ";
            // A row ends at its first Terminate or after weaponRowLength steps, whichever comes
            // first.
            for (int step = 0; step < weaponRowLength && row[step] != stepTerminate; ++step)
                text += (step ? ", " : "") + stepName(row[step]);
            text += "\n";
        }
    }
    return text;
}
