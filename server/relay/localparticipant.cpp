/*
 * Runs a participant inside the process. State is its Outlet: it keeps every message the relay
 * sends and queues the participant's leave on hang-up. send feeds bytes through a MessageFramer
 * into participantMessage. After each call that could close someone, settleLeaves runs
 * participantLeft for every queued participant, so lobby and game code never lose a participant
 * during their own call. passRelayTime moves a ManualClock in steps of at most one second,
 * sweeping and settling after each.
 */
#include "server/relay/relaylocal.h"

#include <algorithm>

namespace {

// Closed participants whose leaving is still to come: skyrelay posts it to its loop, and
// here it follows once the call that closed them has returned.
std::vector<Participant*> leavesToCome;

void settleLeaves()
{
    // Rechecks the queue on each pass, so leaves queued by participantLeft itself are also settled
    // here.
    while (!leavesToCome.empty()) {
        Participant* leaving = leavesToCome.front();
        leavesToCome.erase(leavesToCome.begin());
        participantLeft(*leaving);
    }
}

}

struct LocalParticipant::State final : Outlet {
    Participant participant{*this};
    MessageFramer framer;
    std::vector<std::string> received;

    void send(std::string_view message) override { received.emplace_back(message); }
    void finishSending() override {}
    void hangUp() override { leavesToCome.push_back(&participant); }
};

LocalParticipant::LocalParticipant(const std::string& address) : state(std::make_unique<State>())
{
    // A refused arrival leaves present false, so every later send and hangUp does nothing.
    participantArrives(state->participant, asio::ip::make_address(address));
    settleLeaves();
}

LocalParticipant::~LocalParticipant()
{
    hangUp();
    // The participant is about to be freed: no queued leave may point at it.
    std::erase(leavesToCome, &state->participant);
}

void LocalParticipant::send(std::string_view bytes)
{
    Participant& participant = state->participant;
    if (!participant.present)
        return;
    participant.heard();
    // The callback runs once for each complete message; feed returns false when a message passes
    // the length limit.
    const bool framed = state->framer.feed(bytes.data(), bytes.size(), [&participant](std::string_view message) {
        participantMessage(participant, message);
    });
    if (!framed)
        participant.close("sent a message longer than 511 characters");
    settleLeaves();
}

void LocalParticipant::say(std::string_view message)
{
    // The trailing NUL ends the message for the framer.
    send(std::string(message) + '\0');
}

void LocalParticipant::hangUp()
{
    Participant& participant = state->participant;
    if (!participant.present)
        return;
    // A participant already leaving keeps the reason it was given.
    participant.close(participant.isLeaving() ? participant.closeReason().c_str() : "closed the connection");
    settleLeaves();
}

std::vector<std::string> LocalParticipant::take()
{
    // Leaves the buffer empty, so the next take returns only newer messages.
    return std::exchange(state->received, {});
}

bool LocalParticipant::isClosed() const
{
    return !state->participant.present || !state->participant.isOpen();
}

const std::string& LocalParticipant::closeReason() const
{
    return state->participant.closeReason();
}

void passRelayTime(ManualClock& clock, std::chrono::milliseconds span)
{
    while (span.count() > 0) {
        // 2500 ms passes as 1000, 1000 and 500, with a sweep after each.
        const auto step = std::min<std::chrono::milliseconds>(span, std::chrono::seconds(1));
        clock.advance(step);
        span -= step;
        sweepRelay();
        settleLeaves();
    }
}
