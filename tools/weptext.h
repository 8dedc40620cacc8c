// The readable weapon list and its compilation into a weapon file ("default.wep").
//
// The text holds exactly 50 weapon blocks, in the order of the weapon list. A line whose first
// non-blank character is '#' is a comment; blank lines are ignored. Each block starts with a
// `weapon:` line and holds `key: value` lines:
//
//   # the free basic shot
//   weapon: Missile
//   description: ^8A plain shot that makes a ^3small explosion^8.
//   launch: 0
//   row: Fly, Small Explosion
//
//   weapon:       the name, at most 23 characters (the game shows the first 15, keeps 17)
//   description:  optional, at most 127 characters; '^' + digit colour codes welcome
//   launch:       the launch type, 0 to 10
//   row:          one to ten rows, one per Skyburn: up to 8 effect names from the effect table
//                 (or raw codes 0..255) separated by commas. Terminate is added when a row has
//                 fewer than 8 steps and is not written by hand.
//
// In the file every byte is complemented; the 32-byte head is zero, unused rows and the rest of
// each row hold Terminate, and the price field holds the computed price. The game ignores the
// head and recomputes prices, so these choices only make the file canonical: decompiling a file
// this compiler wrote and compiling the text again gives the same bytes.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

// On error returns false, leaves fileBytes alone and error names the line and the fault.
bool compileWeaponText(const std::string& text, std::vector<uint8_t>* fileBytes, std::string* error);

// The readable text of a weapon file's 50 weapons (missing bytes count as zero in the image).
std::string decompileWeaponFile(const std::vector<uint8_t>& fileBytes);
