#include "server/relay/relaylocal.h"

void MatchLog::add(std::string_view message)
{
    if (overflowed)
        return;
    if (text.size() + message.size() + 1 > maxMatchLogBytes) {
        // Nobody can catch up from a log with a hole in it: give the memory back at once.
        overflowed = true;
        std::string().swap(text);
        return;
    }
    text.append(message);
    text.push_back('\0');
}

std::vector<std::string> MatchLog::messages() const
{
    std::vector<std::string> all;
    for (size_t start = 0; start < text.size();) {
        const size_t end = text.find('\0', start);
        all.emplace_back(text, start, end - start);
        start = end + 1;
    }
    return all;
}
