/*
 * Reads signed decimal numbers from text without overflowing, and writes 64-bit values as
 * fixed-width hex. Both readers collect digits through addDigits, which builds an unsigned
 * magnitude and keeps scanning past an overflow so the end of the digits is still known. They then
 * pass the sign and magnitude to withinBounds, which converts to int64_t and applies the caller's
 * range. readNumberField requires the digits to fill the whole text, while readNumberPrefix stops
 * at the first non-digit.
 */
#include "common/textnumbers.h"

#include <cctype>
#include <cstdio>
#include <limits>

namespace {

// Adds the run of digits at text to a magnitude; false once it would pass what 64 bits hold,
// though the run is still read to its end. count receives how many digits there were.
bool addDigits(const char*& text, const char* stop, uint64_t& magnitude, size_t& count)
{
    // limit is the largest magnitude that can be multiplied by 10 without wrapping, and the second
    // test checks the added digit: 1844674407370955161 * 10 + 5 fits, but + 6 does not.
    constexpr uint64_t limit = std::numeric_limits<uint64_t>::max() / 10;
    bool fits = true;
    for (count = 0; text != stop && *text >= '0' && *text <= '9'; ++text, ++count) {
        const auto digit = static_cast<uint64_t>(*text - '0');
        if (magnitude > limit || magnitude * 10 > std::numeric_limits<uint64_t>::max() - digit)
            fits = false;
        // Once fits is false the magnitude stops changing, but text and count still advance to the
        // end of the run.
        if (fits)
            magnitude = magnitude * 10 + digit;
    }
    return fits;
}

// The signed number, if it lies within lowest..highest.
bool withinBounds(bool negative, uint64_t magnitude, int64_t lowest, int64_t highest, int64_t& value)
{
    constexpr uint64_t largest = static_cast<uint64_t>(std::numeric_limits<int64_t>::max());
    int64_t number = 0;
    if (!negative) {
        if (magnitude > largest)
            return false;
        number = static_cast<int64_t>(magnitude);
    } else {
        // A negative magnitude may be one past INT64_MAX; that value is set directly because
        // negating it as int64_t would overflow.
        if (magnitude > largest + 1)
            return false;
        number = magnitude == largest + 1 ? std::numeric_limits<int64_t>::min() : -static_cast<int64_t>(magnitude);
    }
    if (number < lowest || number > highest)
        return false;
    value = number;
    return true;
}

}

bool readNumberField(std::string_view text, const NumberField& field, int64_t& value)
{
    const bool negative = field.minusAllowed && !text.empty() && text.front() == '-';
    const char* digits = text.data() + (negative ? 1 : 0);
    const char* stop = text.data() + text.size();
    uint64_t magnitude = 0;
    size_t count = 0;
    const bool fits = addDigits(digits, stop, magnitude, count);
    // A maxDigits of 0 skips the length test; with maxDigits 2, "007" is rejected even though its
    // value is 7.
    if (digits != stop || count == 0 || (field.maxDigits && count > field.maxDigits) || !fits)
        return false;
    return withinBounds(negative, magnitude, field.lowest, field.highest, value);
}

bool readNumberPrefix(const char* text, int64_t lowest, int64_t highest, int64_t& value, const char** end)
{
    const char* at = text;
    while (std::isspace(static_cast<unsigned char>(*at)))
        ++at;
    const bool negative = *at == '-';
    if (*at == '-' || *at == '+')
        ++at;
    uint64_t magnitude = 0;
    size_t count = 0;
    // stop is nullptr, so only a non-digit, such as the terminating zero, ends the run.
    const bool fits = addDigits(at, nullptr, magnitude, count);
    if (end)
        *end = count ? at : text;
    return count && fits && withinBounds(negative, magnitude, lowest, highest, value);
}

std::string hex64(uint64_t value)
{
    // Sixteen digits plus the terminating zero that snprintf writes.
    char text[17];
    std::snprintf(text, sizeof text, "%016llx", static_cast<unsigned long long>(value));
    return text;
}
