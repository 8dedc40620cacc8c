/*
 * Loads a seat's weapon table from a complemented, little-endian weapon file, taken either from
 * the archive or from disk, and derives what the game shows from it. Both loaders read the whole
 * file first and then call applyWeaponFile. It flips the bytes into the seat's weaponImage, picks
 * the smoke weapon, and then reprices each entry before formatWeaponLine overwrites the name with
 * the list line. That order matters because the line prints the price. weaponEntry views the image
 * in place, so the pricing and the step scans all read the loaded bytes directly.
 */
#include "game/weapons/weapontable.h"

#include <bit>
#include <cstdio>
#include <cstring>
#include <vector>

#include "game/base/matchdata.h"
#include "game/sound/archive.h"

// Indexed by step code, each entry gives a name, its units, and whether those units add to a row's
// sum or multiply it. The fourteen empty entries are codes 24 to 37. weaponPrice never looks them
// up, since it skips every code above lastPublicStep.
const EffectInfo effectTable[effectCodeCount] = {
    {"Tiny Explosion", 2, priceAdds},
    {"Small Explosion", 5, priceAdds},
    {"Medium Explosion", 10, priceAdds},
    {"Large Explosion", 30, priceAdds},
    {"Massive Explosion", 60, priceAdds},
    {"Small Blast", 5, priceAdds},
    {"Medium Blast", 10, priceAdds},
    {"Large Blast", 30, priceAdds},
    {"Massive Blast", 60, priceAdds},
    {"Straight Burrow", 10, priceAdds},
    {"AntiZira Burrow", 10, priceAdds},
    {"Walk", 25, priceAdds},
    {"Large Napalm", 20, priceAdds},
    {"Small Fire", 10, priceAdds},
    {"Large Fire", 20, priceAdds},
    {"Heat Seek", 2, priceMultiplies},
    {"Small Terraform", 10, priceAdds},
    {"Large Terraform", 20, priceAdds},
    {"Kick Ships Off Planet", 5, priceAdds},
    {"Splitting Burrow", 2, priceMultiplies},
    {"Splitting Burrow (L)", 3, priceMultiplies},
    {"Orbit", 20, priceAdds},
    {"Smoke Bomb", 10, priceAdds},
    {"Fly", 0, priceAdds},
    {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {}, {},
    {"Terminate", 0, 0},
};

// Weapon files are read by laying the record over the file's bytes, which are little-endian.
static_assert(std::endian::native == std::endian::little);

namespace {

enum : int32_t {
    // Four digits, the width of the price column in the list line.
    maxPrice = 9999,
    // Dollars a unit of the effect table costs. At a dollar a unit the dearest weapon cost an
    // eighth of the starting money, and players ended a round as rich as they began it.
    dollarsPerUnit = 4,
};

bool isSeat(int player)
{
    return player >= 0 && player < maxPlayers;
}

// Undoes the file's complement over the start of the seat's image, then derives what the game
// shows: the smoke weapon, every price and every list line. Bytes past size keep what they held.
void applyWeaponFile(int player, const uint8_t* fileBytes, size_t size)
{
    uint8_t* image = players[player].weaponImage;
    // A file shorter than the image rewrites only its own length. An empty one rewrites nothing
    // but still reprices and reformats every entry.
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<uint8_t>(255 - fileBytes[i]);
    findSmokeWeapon(player);
    for (int index = 0; index < weaponCount; ++index) {
        WeaponEntry& entry = *weaponEntry(player, index);
        entry.price = weaponPrice(entry);
        // Cuts the name to 17 characters, so strnlen in formatWeaponLine finds its end inside the
        // field.
        entry.name[weaponNameLength] = 0;
        formatWeaponLine(entry, index);
    }
}

bool isPlainShot(const WeaponEntry& entry)
{
    // The free shot: first row Fly, Small Explosion, end, and a second row that is empty from its
    // start; later rows are not looked at.
    return entry.rows[0][0] == stepFly && entry.rows[0][1] == stepSmallExplosion &&
           entry.rows[0][2] == stepTerminate && entry.rows[1][0] == stepTerminate;
}

} // namespace

int32_t effectCodeByName(const std::string& name)
{
    for (int32_t code = 0; code < effectCodeCount; ++code) {
        // Unnamed codes are skipped, so an empty name matches nothing and yields -1.
        if (effectTable[code].name[0] && name == effectTable[code].name)
            return code;
    }
    return -1;
}

WeaponEntry* weaponEntry(int player, int index)
{
    // Entries lie 240 bytes apart after a 32-byte head; index 3 starts at byte 32 + 720 = 752.
    return reinterpret_cast<WeaponEntry*>(players[player].weaponImage + weaponHeadSize +
                                          weaponEntrySize * index);
}

void loadWeaponFile(int player)
{
    if (!isSeat(player))
        return;
    int32_t size = archiveFind("default.wep");
    if (size <= 0)
        return;
    if (size > weaponImageSize) {
        std::fprintf(stderr, "default.wep is %d bytes, more than the %d a weapon table holds; "
                             "the weapons were not loaded\n", size, int(weaponImageSize));
        return;
    }
    // The whole entry is read before the image is touched, so a short read leaves the table
    // unchanged.
    std::vector<uint8_t> bytes(static_cast<size_t>(size));
    if (std::fread(bytes.data(), 1, bytes.size(), archiveDataFile()) != bytes.size()) {
        std::fprintf(stderr, "default.wep is cut short in smash.wad; the weapons were not loaded\n");
        return;
    }
    applyWeaponFile(player, bytes.data(), bytes.size());
}

bool loadWeaponFileFromDisk(int player, const std::string& path, std::string* error)
{
    if (!isSeat(player)) {
        *error = "There is no seat " + std::to_string(player) + " to load weapons into.";
        return false;
    }
    FILE* file = std::fopen(path.c_str(), "rb");
    if (!file) {
        *error = "Cannot open the weapon file " + path + ".";
        return false;
    }
    // One byte more than fits tells an over-long file from one that fills the image exactly.
    std::vector<uint8_t> bytes(size_t(weaponImageSize) + 1);
    size_t got = std::fread(bytes.data(), 1, bytes.size(), file);
    // The error flag is taken before fclose, because the stream cannot be queried after it is
    // closed.
    bool failed = std::ferror(file) != 0;
    std::fclose(file);
    if (failed) {
        *error = "Cannot read the weapon file " + path + ".";
        return false;
    }
    // A file of exactly weaponImageSize bytes is accepted; only the arrival of the extra byte
    // rejects it.
    if (got > size_t(weaponImageSize)) {
        *error = "The weapon file " + path + " is too long: a weapon file holds at most " +
                 std::to_string(weaponImageSize) + " bytes.";
        return false;
    }
    applyWeaponFile(player, bytes.data(), got);
    return true;
}

int32_t weaponPrice(const WeaponEntry& entry)
{
    // Eight multiplying steps in a row and ten such rows overflow 32 bits, so sum wide and cap.
    int64_t total = 0;
    // Every row is priced, including rows after one that starts with the end; such a row adds mult
    // 1 × sum 0 = 0.
    for (const auto& row : entry.rows) {
        int64_t mult = 1;
        int64_t sum = 0;
        for (uint8_t code : row) {
            if (code == stepTerminate)
                break;
            // Internal codes and any byte above 38 cost nothing and never index effectTable.
            if (code > lastPublicStep)
                continue;
            const EffectInfo& effect = effectTable[code];
            if (effect.priceKind == priceMultiplies) {
                mult *= effect.priceUnits;
                // A multiplier first lifts a small sum to 10, so order matters. Fly, Heat Seek,
                // Large Explosion gives 10 then 40, × 2 = 80 units, or 320 dollars. Fly, Large
                // Explosion, Heat Seek gives 30 × 2 = 60 units.
                if (sum < 10)
                    sum = 10;
            } else {
                sum += effect.priceUnits;
            }
        }
        total += mult * sum;
    }
    // The plain shot is free whatever its sum came to.
    if (isPlainShot(entry))
        return 0;
    total *= dollarsPerUnit;
    return total > maxPrice ? maxPrice : static_cast<int32_t>(total);
}

void formatWeaponLine(WeaponEntry& entry, int index)
{
    std::string line = std::to_string(index + 1);
    // Numbers 1 to 9 get two blanks and 10 and above one, so every name starts in the same column.
    line += index + 1 <= 9 ? "  " : " ";
    line.append(entry.name, strnlen(entry.name, weaponNameLength));
    // Pads or cuts to 18 characters. Entry 0, "Missile", priced 240, becomes "1  Missile" plus 8
    // blanks, a blank and " 240". That makes 23 characters, copied with the zero into the 24-byte
    // name.
    line.resize(18, ' ');
    line += ' ';
    // Clamping keeps "%4d" to four characters, so the line never outgrows the name field.
    int32_t price = entry.price < 0 ? 0 : entry.price > maxPrice ? maxPrice : entry.price;
    char priceText[12];
    std::snprintf(priceText, sizeof priceText, "%4d", price);
    line += priceText;
    std::memcpy(entry.name, line.c_str(), weaponLineLength + 1);
}

namespace {

// Whether a step of the weapon's rows, before each row's end, passes test.
template <typename Test>
bool anyStep(const WeaponEntry& weapon, Test test)
{
    for (const auto& row : weapon.rows) {
        // Unlike weaponPrice, the scan stops at the first row that starts with the end.
        if (row[0] == stepTerminate)
            break;
        for (const uint8_t code : row) {
            if (code == stepTerminate)
                break;
            if (test(code))
                return true;
        }
    }
    return false;
}

} // namespace

bool weaponHarms(const WeaponEntry& weapon)
{
    return anyStep(weapon, [](uint8_t code) {
        // Codes 0 to 8 (explosions and blasts) and 11 to 14 (Walk, Large Napalm, Small and Large
        // Fire).
        return code <= stepMassiveBlast || (code >= stepWalk && code <= stepLargeFire);
    });
}

bool weaponDigs(const WeaponEntry& weapon)
{
    return anyStep(weapon, [](uint8_t code) {
        return code == stepStraightBurrow || code == stepAntiZiraBurrow
               || code == stepSplittingBurrow || code == stepSplittingBurrowLarge;
    });
}

void findSmokeWeapon(int player)
{
    // Stays 0 when no entry has Smoke Bomb as its first row's second step; otherwise the first
    // such entry wins.
    players[player].smokeWeapon = 0;
    for (int index = 0; index < weaponCount; ++index) {
        if (weaponEntry(player, index)->rows[0][1] == stepSmokeBomb) {
            players[player].smokeWeapon = index;
            return;
        }
    }
}
