// Command texts, one a line, applied to a running match as the relay's commands are: every
// tag, hostile arguments, the set-up words that must not re-deal a running match. A leading
// '@' line plays the same commands before the match starts, where the set-up words count.
#include "fuzz/fuzzmatch.h"
#include "game/match/match.h"
#include "game/base/matchdata.h"

#include <string>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    setUpFuzzMatch();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    std::string_view rest(reinterpret_cast<const char*>(data), size);
    if (rest.starts_with("@\n")) {
        matchState.gameState = gameTitle;
        rest.remove_prefix(2);
    }
    while (!rest.empty()) {
        const size_t end = rest.find('\n');
        const std::string text(rest.substr(0, end));
        issueCommand(text.c_str(), 0);
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    restoreFuzzMatch();
    return 0;
}
