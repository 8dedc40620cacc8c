// Numbers in text as every program reads and writes them: bounded, never overflowing.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

// How a number that is a whole field may look.
struct NumberField {
    int64_t lowest;
    int64_t highest;
    bool minusAllowed = true;
    size_t maxDigits = 0;  // 0: as many as the bounds allow
};
// The whole of text is the number: a '-' where allowed, then decimal digits and nothing else
// (no blanks, no '+'), from lowest to highest.
bool readNumberField(std::string_view text, const NumberField& field, int64_t& value);

// The number at the start of text, as C's strtol reads it: white space skipped, a sign, then
// the digits up to the first other character. False when there is no digit (end is then text)
// or the number lies outside lowest..highest (end is then past its digits).
bool readNumberPrefix(const char* text, int64_t lowest, int64_t highest, int64_t& value,
                      const char** end = nullptr);

// Sixteen lower-case hex digits, as records and hash messages carry 64 bits.
std::string hex64(uint64_t value);
