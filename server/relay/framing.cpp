/*
 * Holds an unfinished message's bytes, refusing any that would pass maxMessageLength.
 */
#include "server/relay/relaylocal.h"

bool MessageFramer::keepPartial(const char* bytes, size_t count)
{
    if (partial.size() + count > maxMessageLength)
        return false;
    partial.append(bytes, count);
    return true;
}
