#include "server/relay/relaylocal.h"

#include <map>

namespace {

// What one address may still do. A connection's own allowances start full each time it
// connects; these do not, so reconnecting gains nothing.
struct AddressRecord {
    int openConnections = 0;
    RelayTime refusalLoggedAt;
    int refusalsUnlogged = 0;
    Allowance connections;
    Allowance newGames;
    Allowance lobbyLines;
    Allowance seatClaims;
};

// A LAN party behind one router connects ten lobbies and ten games at once; after that a
// person connects a few times a minute at most.
constexpr double connectionsAtOnce = 30;
// A game announced stays for minutes: a few at once, then a couple a minute, is all that
// the people behind one address could play.
constexpr double newGamesAtOnce = 5;
constexpr double newGamesPerSecond = 2.0 / 60;
// Everything the lobby users behind one address say together; each of them has a couple
// of lines a second on his own.
constexpr double lobbyLinesAtOnce = 20;
constexpr double lobbyLinesPerSecond = 5;
// A player whose connection drops comes back once or twice; a guesser of seat secrets would
// need billions of claims, and gets a few an hour however often he reconnects.
constexpr double seatClaimsAtOnce = 5;
constexpr double seatClaimsPerSecond = 1.0 / 600;

// Addresses with open connections are at most --max-connections; the rest are here only
// until their allowances fill up again, which takes minutes at most. An attacker with a
// great many networks could still outrun that: past this, newcomers wait for room.
constexpr size_t maxAddressRecords = 65536;

std::map<AddressKey, AddressRecord> records;

// A client refused at once may come straight back: one line for each would let it fill the
// log's disk at its own pace.
constexpr auto refusalLogSpacing = std::chrono::seconds(10);
RelayTime crowdedLoggedAt;
int crowdedUnlogged = 0;

void logRefusal(RelayTime& loggedAt, int& unlogged, const std::string& address, const char* why)
{
    const RelayTime now = relayNow();
    if (loggedAt != RelayTime() && now - loggedAt < refusalLogSpacing) {
        ++unlogged;
        return;
    }
    if (unlogged > 0)
        logInfo("refused %s: %s (and %d more refusals in the last %lld seconds)", address.c_str(), why, unlogged,
                static_cast<long long>(std::chrono::duration_cast<std::chrono::seconds>(now - loggedAt).count()));
    else
        logInfo("refused %s: %s", address.c_str(), why);
    loggedAt = now;
    unlogged = 0;
}

double connectionsPerSecond()
{
    return relayOptions.connectionsPerSecond;
}

double connectionBurst()
{
    return std::max(connectionsAtOnce, connectionsPerSecond());
}

// A record with nothing open and every allowance full is the same as no record.
bool isIdle(const AddressRecord& record)
{
    return record.openConnections == 0 && record.connections.isFull() && record.newGames.isFull()
        && record.lobbyLines.isFull() && record.seatClaims.isFull();
}

}

AddressKey addressKey(const asio::ip::address& address)
{
    AddressKey key{};
    if (address.is_v4()) {
        key = asio::ip::make_address_v6(asio::ip::v4_mapped, address.to_v4()).to_bytes();
    } else {
        // One IPv6 subscriber holds a whole /64: counting single addresses would give him
        // billions of allowances.
        const asio::ip::address_v6::bytes_type bytes = address.to_v6().to_bytes();
        std::copy(bytes.begin(), bytes.begin() + 8, key.begin());
    }
    return key;
}

bool admitConnection(const AddressKey& key, const std::string& address)
{
    auto found = records.find(key);
    if (found == records.end()) {
        if (records.size() >= maxAddressRecords) {
            forgetIdleAddresses();
            if (records.size() >= maxAddressRecords) {
                logRefusal(crowdedLoggedAt, crowdedUnlogged, address, "too many addresses are still counted");
                return false;
            }
        }
        found = records.emplace(key, AddressRecord{}).first;
        AddressRecord& fresh = found->second;
        fresh.connections.start(connectionsPerSecond(), connectionBurst());
        fresh.newGames.start(newGamesPerSecond, newGamesAtOnce);
        fresh.lobbyLines.start(lobbyLinesPerSecond, lobbyLinesAtOnce);
        fresh.seatClaims.start(seatClaimsPerSecond, seatClaimsAtOnce);
    }
    AddressRecord& record = found->second;
    const char* refusal = nullptr;
    if (record.openConnections >= relayOptions.maxPerAddress)
        refusal = "too many connections at once from that address";
    else if (!record.connections.take())
        refusal = "that address connects too often";
    if (refusal) {
        logRefusal(record.refusalLoggedAt, record.refusalsUnlogged, address, refusal);
        return false;
    }
    ++record.openConnections;
    return true;
}

void addressDisconnected(const AddressKey& key)
{
    const auto found = records.find(key);
    if (found != records.end())
        --found->second.openConnections;
}

bool addressMayAnnounce(const AddressKey& key)
{
    const auto found = records.find(key);
    return found != records.end() && found->second.newGames.take();
}

bool addressMayTalk(const AddressKey& key)
{
    const auto found = records.find(key);
    return found != records.end() && found->second.lobbyLines.take();
}

bool addressMayClaimSeat(const AddressKey& key)
{
    const auto found = records.find(key);
    return found != records.end() && found->second.seatClaims.take();
}

void forgetIdleAddresses()
{
    std::erase_if(records, [](const auto& entry) { return isIdle(entry.second); });
}

void resetAddresses()
{
    records.clear();
    crowdedLoggedAt = RelayTime();
    crowdedUnlogged = 0;
}
