#include "common/textnumbers.h"

#include <gtest/gtest.h>
#include <limits>

namespace {

constexpr int64_t int64Min = std::numeric_limits<int64_t>::min();
constexpr int64_t int64Max = std::numeric_limits<int64_t>::max();

}

// Every reader of the programs is one of these rows' rules; the quirks they had stay rows here.
TEST(TextNumbers, WholeFieldsAreDigitsAloneWithinTheirBounds)
{
    struct Row {
        const char* text;
        NumberField field;
        bool read;
        int64_t value;
    };
    const Row rows[] = {
        {"42", {0, 100}, true, 42},
        {"-0", {0, 1}, true, 0},                     // a relay's /NG field took it, as from_chars does
        {"0000000000000000000080", {0, 65535}, true, 80},  // leading zeros are not digits that count
        {"-7", {-10, 10}, true, -7},
        {"-9223372036854775808", {int64Min, int64Max}, true, int64Min},
        {"9223372036854775807", {int64Min, int64Max}, true, int64Max},
        {"9223372036854775808", {int64Min, int64Max}, false, 0},
        {"99999999999999999999999", {0, int64Max}, false, 0},  // would overflow: refused, not wrapped
        {"101", {0, 100}, false, 0},
        {"-1", {0, 100}, false, 0},
        {"", {0, 100}, false, 0},
        {"-", {-10, 10}, false, 0},
        {"+5", {0, 100}, false, 0},
        {" 5", {0, 100}, false, 0},
        {"5 ", {0, 100}, false, 0},
        {"5x", {0, 100}, false, 0},
        {"0x10", {0, 100}, false, 0},
        {"-0", {0, 640, false}, false, 0},           // an input script's coordinates have no sign
        {"123456789", {0, 1000000000, false, 9}, true, 123456789},
        {"0000000001", {0, 100, false, 9}, false, 0},  // ... and at most nine digits
        {"-123456789012", {int64Min, int64Max, true, 12}, true, -123456789012},
        {"1234567890123", {int64Min, int64Max, true, 12}, false, 0},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int64_t value = -12345;
        EXPECT_EQ(readNumberField(row.text, row.field, value), row.read);
        EXPECT_EQ(value, row.read ? row.value : -12345);
    }
}

TEST(TextNumbers, PrefixesAreReadAsCReadsThemAndSayWhereTheyEnd)
{
    struct Row {
        const char* text;
        int64_t lowest;
        int64_t highest;
        bool read;
        int64_t value;
        size_t end;  // where reading stopped
    };
    const Row rows[] = {
        {"42", 0, 100, true, 42, 2},
        {" \t+42 rest", 0, 100, true, 42, 5},
        {"-3x", -5, 5, true, -3, 2},
        {"7", 8, 9, false, 0, 1},                // out of bounds: refused, the digits passed over
        {"", 0, 9, false, 0, 0},
        {"  -", -5, 5, false, 0, 0},             // no digit: nothing passed over, blanks included
        {"x1", 0, 9, false, 0, 0},
        {"99999999999999999999999 a", 0, int64Max, false, 0, 23},
        {"-9223372036854775808", int64Min, 0, true, int64Min, 20},
        {"4294967295", 0, 4294967295, true, 4294967295, 10},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.text);
        int64_t value = -12345;
        const char* end = nullptr;
        EXPECT_EQ(readNumberPrefix(row.text, row.lowest, row.highest, value, &end), row.read);
        EXPECT_EQ(value, row.read ? row.value : -12345);
        EXPECT_EQ(static_cast<size_t>(end - row.text), row.end);
    }
}

TEST(TextNumbers, SixtyFourBitsAreSixteenLowerCaseHexDigits)
{
    EXPECT_EQ(hex64(0), "0000000000000000");
    EXPECT_EQ(hex64(0xabcdef0123456789), "abcdef0123456789");
    EXPECT_EQ(hex64(std::numeric_limits<uint64_t>::max()), "ffffffffffffffff");
}
