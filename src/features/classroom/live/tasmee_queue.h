#pragma once
// The raised hands of a live tasmee on the teacher's computer and who holds the
// floor, and the floor as one student sees it.

#include "utils/json.h"

#include <QString>

#include <optional>
#include <vector>

namespace zorva {

enum class VoiceFloorState { idle, waiting, onAir };

struct VoiceFloorStatus {
    static constexpr int kVoicePort = 47613;

    VoiceFloorState state = VoiceFloorState::idle;
    // From 1 while waiting; 0 otherwise.
    int position = 0;
    // The turn number while on air; 0 otherwise.
    int sessionId = 0;
    int voicePort = kVoicePort;

    Json toJson() const;
    // Lenient: an unknown state is idle, numbers that do not read are 0.
    static VoiceFloorStatus fromJson(const Json& value);
    bool operator==(const VoiceFloorStatus&) const = default;
};

struct QueuedStudent {
    QString studentId;
    QString studentName;
    // The student computer's address as the teacher's server saw it; may be empty.
    QString address;
    bool operator==(const QueuedStudent&) const = default;
};

class TasmeeQueue {
public:
    void raise(const QString& address, const QString& studentId, const QString& studentName);
    void lower(const QString& studentId);
    // The granted student; none when the id is not waiting. Whoever held the
    // floor goes to the front of the line.
    std::optional<QueuedStudent> grant(const QString& studentId);
    // The floor becomes free; the student does not go back into the line.
    void release() { m_onAir.reset(); }
    // Keeps the turn counter: turn numbers never repeat.
    void clear();
    VoiceFloorStatus statusFor(const QString& studentId) const;

    std::vector<QueuedStudent> waiting() const { return m_waiting; }
    const std::optional<QueuedStudent>& onAir() const { return m_onAir; }
    int turn() const { return m_turn; }

private:
    std::vector<QueuedStudent> m_waiting;
    std::optional<QueuedStudent> m_onAir;
    int m_turn = 0;
};

} // namespace zorva
