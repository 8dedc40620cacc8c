// The game's binary files store their numbers little-endian, whatever the machine that reads
// or writes them.
#pragma once

#include <cstdint>

inline int32_t readLittle32(const uint8_t* bytes)
{
    return static_cast<int32_t>(uint32_t(bytes[0]) | uint32_t(bytes[1]) << 8 |
                                uint32_t(bytes[2]) << 16 | uint32_t(bytes[3]) << 24);
}

inline void writeLittle32(uint8_t* to, int32_t value)
{
    const uint32_t bits = static_cast<uint32_t>(value);
    for (int i = 0; i < 4; ++i)
        to[i] = static_cast<uint8_t>(bits >> (8 * i));
}
