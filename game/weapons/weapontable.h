// Weapon definitions: the weapon table each seat keeps in its weaponImage, the weapon file
// "default.wep" it is loaded from, pricing and the lines of the weapon list.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

enum : int32_t {
    weaponCount = 50,                  // weapons in a file and in the table
    weaponHeadSize = 32,               // bytes ahead of the first entry
    weaponEntrySize = 240,
    weaponFileSize = weaponHeadSize + weaponCount * weaponEntrySize,  // 12032
    remoteWeaponIndex = 50,            // the spare entry that holds a remote player's shot
    weaponRowCount = 10,
    weaponRowLength = 8,
    weaponNameLength = 17,             // name characters kept at load
    weaponLineLength = 23,             // the list line that replaces the name after load
    effectCodeCount = 39,              // effectTable covers codes 0..38
};

// The effect step codes a weapon file may hold. Codes 24 to 37 are internal steps that only
// the launcher writes; they have no name here and cost nothing.
enum EffectStep : uint8_t {
    stepTinyExplosion = 0,
    stepSmallExplosion = 1,
    stepMediumExplosion = 2,
    stepLargeExplosion = 3,
    stepMassiveExplosion = 4,
    stepSmallBlast = 5,
    stepMediumBlast = 6,
    stepLargeBlast = 7,
    stepMassiveBlast = 8,
    stepStraightBurrow = 9,
    stepAntiZiraBurrow = 10,
    stepWalk = 11,
    stepLargeNapalm = 12,
    stepSmallFire = 13,
    stepLargeFire = 14,
    stepHeatSeek = 15,
    stepSmallTerraform = 16,
    stepLargeTerraform = 17,
    stepKickShips = 18,
    stepSplittingBurrow = 19,
    stepSplittingBurrowLarge = 20,
    stepOrbit = 21,
    stepSmokeBomb = 22,
    stepFly = 23,
    lastPublicStep = 23,
    stepTerminate = 38,  // "&"
};

// One weapon, 240 bytes, as stored in the file and in weaponImage.
struct WeaponEntry {
    char name[24];           // file: the name; after load: the list line
    char description[128];   // zero-terminated, may hold colour codes
    int32_t price;           // computed at load, 0..9999
    int32_t launchType;      // 0..10
    uint8_t rows[weaponRowCount][weaponRowLength];  // one step list per Skyburn
};
static_assert(sizeof(WeaponEntry) == weaponEntrySize);
static_assert(offsetof(WeaponEntry, description) == 24);
static_assert(offsetof(WeaponEntry, price) == 152);
static_assert(offsetof(WeaponEntry, launchType) == 156);
static_assert(offsetof(WeaponEntry, rows) == 160);

enum : int32_t { priceAdds = 1, priceMultiplies = 2 };

struct EffectInfo {
    char name[24];       // empty for the internal codes
    int32_t priceUnits;
    int32_t priceKind;   // priceAdds or priceMultiplies; 0 for unnamed codes
};

// Indexed by code 0..38; the names are the weapon authors' vocabulary.
extern const EffectInfo effectTable[effectCodeCount];

// The code whose effect name is name (exact), or -1.
int32_t effectCodeByName(const std::string& name);

// Entry index (0..50) of a seat's weapon table.
WeaponEntry* weaponEntry(int player, int index);

// Fills a seat's table from the archive's "default.wep". A missing entry keeps the table as it
// was; so does a file longer than the weapon image or one that cannot be read (with a message
// on standard error).
void loadWeaponFile(int player);
// The same from a weapon file on disk (the setup dialog's own choice). On failure the table is
// untouched and error says why.
bool loadWeaponFileFromDisk(int player, const std::string& path, std::string* error);

// The price of one weapon, 0..9999; the plain fly-and-small-explosion shot is free.
int32_t weaponPrice(const WeaponEntry& entry);
// Rewrites the name field into the list line: number, name, right-aligned price.
void formatWeaponLine(WeaponEntry& entry, int index);
// Whether any Skyburn of the weapon explodes, blasts, burns or walks into a ship; smoke, rock,
// kicks and bare burrows only move ships and ground.
bool weaponHarms(const WeaponEntry& weapon);
// Whether a Skyburn of the weapon tunnels through rock (the diggers).
bool weaponDigs(const WeaponEntry& weapon);
// Sets the seat's smokeWeapon: the first weapon whose first row smokes in its second step.
void findSmokeWeapon(int player);
