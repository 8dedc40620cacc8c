// The list body read the way the lobby reads it: a record at every multiple of 309 below the
// length minus 10, each item ending at its 308th byte or an earlier zero byte.
#pragma once

#include <cstring>
#include <string>
#include <vector>

inline std::vector<std::string> itemsAsLobbyReads(const std::string& body)
{
    std::vector<std::string> items;
    for (std::size_t offset = 0; offset + 10 < body.size(); offset += 309) {
        const std::string record = body.substr(offset, 308);
        items.push_back(record.substr(0, std::strlen(record.c_str())));
    }
    return items;
}
