// Secrets and challenges both servers hand out: 128 bits from the system's generator as 32
// lowercase hex digits, which nobody on the network can guess.
#pragma once

#include <cstdint>
#include <random>
#include <string>

inline std::string randomHex128()
{
    static const char hex[] = "0123456789abcdef";
    std::random_device device;
    std::string text;
    for (int word = 0; word < 4; ++word) {
        const uint32_t bits = device();
        for (int shift = 28; shift >= 0; shift -= 4)
            text += hex[(bits >> shift) & 15];
    }
    return text;
}
