/*
 * Keeps the set of banned addresses read from a text file with one address per line, where "#"
 * starts a comment and blank lines are skipped. loadBanList reads and checks the whole file into a
 * fresh set and swaps it in only when every line parses, so a failed load keeps the previous list.
 * Loading and isBanned both turn IPv4-mapped IPv6 addresses into plain IPv4, so either form
 * matches. An empty path loads nothing and succeeds.
 */
#include "server/relay/relaylocal.h"

#include <fstream>
#include <set>

namespace {

// Far more addresses than anyone bans by hand; a larger file is a mistake.
constexpr std::streamoff maxBanFileBytes = 1024 * 1024;

std::set<asio::ip::address> bannedAddresses;

std::string trimmed(std::string line)
{
    const size_t comment = line.find('#');
    if (comment != std::string::npos)
        line.erase(comment);
    const char* blanks = " \t\r";
    const size_t first = line.find_first_not_of(blanks);
    if (first == std::string::npos)
        return {};
    return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

}

asio::ip::address plainAddress(const asio::ip::address& address)
{
    if (address.is_v6() && address.to_v6().is_v4_mapped())
        return asio::ip::make_address_v4(asio::ip::v4_mapped, address.to_v6());
    return address;
}

bool loadBanList(const std::string& path)
{
    if (path.empty())
        return true;
    std::ifstream file(path, std::ios::binary | std::ios::ate);
    if (!file) {
        logError("cannot read the ban file %s", path.c_str());
        return false;
    }
    // The file was opened at its end, so tellg gives its size.
    if (file.tellg() > maxBanFileBytes) {
        logError("the ban file %s is larger than %lld bytes", path.c_str(),
                 static_cast<long long>(maxBanFileBytes));
        return false;
    }
    // Back to the start before reading lines.
    file.seekg(0);
    // A file read again replaces the list, and a bad one leaves it as it was.
    std::set<asio::ip::address> addresses;
    std::string line;
    int lineNumber = 0;
    while (std::getline(file, line)) {
        ++lineNumber;
        const std::string text = trimmed(line);
        if (text.empty())
            continue;
        std::error_code error;
        const asio::ip::address address = asio::ip::make_address(text, error);
        if (error) {
            logError("ban file %s, line %d: not an IPv4 or IPv6 address: %.80s", path.c_str(), lineNumber,
                     text.c_str());
            return false;
        }
        addresses.insert(plainAddress(address));
    }
    bannedAddresses.swap(addresses);
    logInfo("%zu banned addresses", bannedAddresses.size());
    return true;
}

bool isBanned(const asio::ip::address& address)
{
    return bannedAddresses.count(plainAddress(address)) > 0;
}

void resetBanList()
{
    bannedAddresses.clear();
}
