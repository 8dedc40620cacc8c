/*
 * Tracks every connected participant and routes what they say. participantArrives admits and
 * registers a connection. participantMessage sends each message to lobby, game or watcher code by
 * role, or to helloMessage before a role is set. participantLeft undoes the role and the
 * registration. A participant goes from open to leaving (closeAfterWrites) to closed (close), and
 * deliver writes only while open. sweepRelay, once a second, closes leaving participants after
 * their grace and silent ones after silenceSeconds; they leave the set only in participantLeft.
 */
#include "server/relay/relaylocal.h"
#include "common/protocoltags.h"

#include <unordered_set>

namespace {

// A refused client gets this long to take its refusal before it is closed anyway.
constexpr auto refusalGrace = std::chrono::seconds(2);

// Raw pointers to participants owned by their connections; an entry stays until participantLeft or
// resetRelay.
std::unordered_set<Participant*> participants;

// Before a client says what it is, it may name itself, ask for sender marks, and then join
// the lobby or a game; or it is the master server checking that this relay is here.
void helloMessage(Participant& participant, std::string_view message)
{
    if (tags::begins(message, tags::playerName)) {
        std::string_view given = tags::after(message, tags::playerName);
        // Leading blanks are trimmed first, so a name of only blanks becomes "Unnamed".
        while (!given.empty() && given.front() == ' ')
            given.remove_prefix(1);
        participant.name = sanitizedText(given, maxNameLength);
        if (participant.name.empty())
            participant.name = "Unnamed";
    } else if (message == tags::senderMarks) {
        participant.wantsSenderMarks = true;
    } else if (message == tags::lobbyJoin) {
        lobbyJoin(participant);
    } else if (tags::begins(message, tags::joinGame)) {
        gameJoin(participant, tags::after(message, tags::joinGame));
    } else if (tags::begins(message, tags::claimSeat)) {
        gameRejoin(participant, tags::after(message, tags::claimSeat));
    } else if (tags::begins(message, tags::watchGame)) {
        watchGame(participant, tags::after(message, tags::watchGame));
    } else if (tags::begins(message, tags::masterChallenge)) {
        const std::string answer = challengeAnswer(tags::after(message, tags::masterChallenge));
        // When the answer is empty nothing is sent, but the connection still closes.
        if (!answer.empty())
            participant.deliver(answer);
        participant.closeAfterWrites("was the master server's challenge");
    }
}

}

void Participant::deliver(std::string_view message)
{
    if (state == State::open)
        outlet.send(message);
}

void Participant::close(const char* why)
{
    if (state == State::closed)
        return;
    state = State::closed;
    reason = std::string(why);  // why may be the leaving reason itself
    logInfo("%s disconnected: %s", who().c_str(), reason.c_str());
    outlet.hangUp();
}

void Participant::closeAfterWrites(const char* why)
{
    // Only an open participant starts leaving, so the first reason given is the one kept.
    if (state != State::open)
        return;
    state = State::leaving;
    reason = why;
    leavingSince = relayNow();
    outlet.finishSending();
}

std::string Participant::who() const
{
    switch (role) {
    case Role::lobbyUser:
        return "lobby user " + std::to_string(lobbyNumber) + " \"" + name + "\" (" + address + ")";
    case Role::gameInstance:
        return "player \"" + name + "\" (" + address + ")";
    case Role::watcher:
        return "watcher \"" + name + "\" (" + address + ")";
    case Role::unknown:
        break;
    }
    return address;
}

void Participant::sweep(RelayTime now)
{
    if (state == State::leaving) {
        // A refused client is closed at the first sweep more than two seconds after
        // closeAfterWrites.
        if (now - leavingSince > refusalGrace)
            close(reason.c_str());
        return;
    }
    // Lobby users and players still waiting for others send nothing while idle; everyone
    // else keeps talking ("W" every few seconds in a match).
    const bool mustTalk = role == Role::unknown || role == Role::watcher || (role == Role::gameInstance && seat >= 0);
    // With silenceSeconds 30 and the last message at second 0, the close comes at the first sweep
    // past second 30.
    if (state == State::open && mustTalk && now - lastHeard > std::chrono::seconds(relayOptions.silenceSeconds)) {
        const std::string why = "silent for " + std::to_string(relayOptions.silenceSeconds) + " seconds";
        close(why.c_str());
    }
}

bool participantArrives(Participant& participant, const asio::ip::address& from)
{
    const asio::ip::address plain = plainAddress(from);
    participant.address = plain.to_string();
    // Checked before admitConnection, so a connection refused here is never counted against its
    // address.
    if (static_cast<int>(participants.size()) >= relayOptions.maxConnections) {
        logInfo("refused %s: already %d connections", participant.address.c_str(), relayOptions.maxConnections);
        return false;
    }
    participant.addressKey = addressKey(plain);
    if (!admitConnection(participant.addressKey, participant.address))
        return false;
    participant.present = true;
    participants.insert(&participant);
    logInfo("connection from %s", participant.address.c_str());
    // A banned client is still admitted and registered, so it receives lobbyBanned before it is
    // closed.
    if (isBanned(plain)) {
        participant.deliver(tags::lobbyBanned);
        participant.closeAfterWrites("banned");
    }
    return true;
}

void participantMessage(Participant& participant, std::string_view message)
{
    // Messages from a leaving or closed participant are ignored.
    if (!participant.isOpen())
        return;
    switch (participant.role) {
    case Role::lobbyUser:
        lobbyMessage(participant, message);
        return;
    case Role::gameInstance:
        gameMessage(participant, message);
        return;
    case Role::watcher:
        watcherMessage(participant, message);
        return;
    case Role::unknown:
        break;
    }
    helloMessage(participant, message);
}

void participantLeft(Participant& participant)
{
    // Returns at once for a participant never admitted or already gone, so a second call changes
    // nothing.
    if (!participant.present)
        return;
    if (participant.role == Role::lobbyUser)
        lobbyLeave(participant);
    else if (participant.role == Role::gameInstance)
        gameLeave(participant);
    else if (participant.role == Role::watcher)
        watcherLeave(participant);
    participant.present = false;
    addressDisconnected(participant.addressKey);
    participants.erase(&participant);
}

void sweepRelay()
{
    const RelayTime now = relayNow();
    // Closing here is safe: participants leave the set only later, once this has returned.
    for (Participant* participant : participants)
        participant->sweep(now);
    expireEmptyGames(now);
    expireHeldSeats(now);
    forgetIdleAddresses();
}

void resetRelay()
{
    // Clearing present makes any later participantLeft for these participants do nothing.
    for (Participant* participant : participants)
        participant->present = false;
    participants.clear();
    resetLobby();
    resetGames();
    resetAddresses();
    resetBanList();
}
