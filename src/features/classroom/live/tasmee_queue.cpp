/*
 * Keeps a line of raised hands in order of arrival plus at most one floor holder, and turns both
 * into the status a student's computer exchanges as JSON. A student moves from the line to the
 * floor through grant, and statusFor works out state, position and turn number from where the id
 * is found. The student id is the only key, and raise and grant keep one id from standing in both
 * places.
 */
#include "features/classroom/live/tasmee_queue.h"

#include <algorithm>
#include <array>
#include <limits>

namespace zorva {
namespace {

// Gives 0 for a missing, unreadable or out-of-range number. The range is checked before narrowing
// to int, so 3000000000 reads as 0 and not as some other number.
int tasmeeQueueNumber(const Json& object, const char* key)
{
    const auto at = object.find(key);
    if (at == object.end())
        return 0;
    const std::optional<qint64> value = jsonLenientInt(*at);
    if (!value || *value < std::numeric_limits<int>::min() || *value > std::numeric_limits<int>::max())
        return 0;
    return int(*value);
}

// Indexed by VoiceFloorState when writing and reading, so the order must follow the enum and a new
// state needs an entry here.
const std::array<QString, 3> kTasmeeFloorStates{u"idle"_qs, u"waiting"_qs, u"onAir"_qs};

} // namespace

Json VoiceFloorStatus::toJson() const
{
    return Json{{"state", kTasmeeFloorStates.at(std::size_t(state))},
                {"position", position},
                {"sessionId", sessionId},
                {"voicePort", voicePort}};
}

VoiceFloorStatus VoiceFloorStatus::fromJson(const Json& value)
{
    VoiceFloorStatus status{VoiceFloorState::idle, 0, 0, 0};
    if (!value.is_object())
        return status;
    // A missing state becomes an empty string, which matches no name and leaves idle in place.
    const QString state = jsonString(value, "state").value_or(QString());
    for (std::size_t i = 0; i < kTasmeeFloorStates.size(); ++i)
        if (kTasmeeFloorStates[i] == state)
            status.state = VoiceFloorState(i);
    status.position = tasmeeQueueNumber(value, "position");
    status.sessionId = tasmeeQueueNumber(value, "sessionId");
    status.voicePort = tasmeeQueueNumber(value, "voicePort");
    return status;
}

void TasmeeQueue::raise(const QString& address, const QString& studentId, const QString& studentName)
{
    if (m_onAir && m_onAir->studentId == studentId)
        return;
    const QueuedStudent entry{studentId, studentName, address};
    const auto at = std::find_if(m_waiting.begin(), m_waiting.end(),
                                 [&](const QueuedStudent& queued) { return queued.studentId == studentId; });
    // Raising again keeps the place in line and replaces only the stored name and address.
    if (at != m_waiting.end())
        *at = entry;
    else
        m_waiting.push_back(entry);
}

void TasmeeQueue::lower(const QString& studentId)
{
    std::erase_if(m_waiting, [&](const QueuedStudent& queued) { return queued.studentId == studentId; });
    if (m_onAir && m_onAir->studentId == studentId)
        m_onAir.reset();
}

std::optional<QueuedStudent> TasmeeQueue::grant(const QString& studentId)
{
    const auto at = std::find_if(m_waiting.begin(), m_waiting.end(),
                                 [&](const QueuedStudent& queued) { return queued.studentId == studentId; });
    if (at == m_waiting.end())
        return std::nullopt;
    // Copied before the erase, which invalidates `at`.
    const QueuedStudent granted = *at;
    m_waiting.erase(at);
    // With A and C waiting and B on air, granting C leaves B, A in line.
    if (m_onAir)
        m_waiting.insert(m_waiting.begin(), *m_onAir);
    m_onAir = granted;
    ++m_turn;
    return granted;
}

void TasmeeQueue::clear()
{
    m_waiting.clear();
    m_onAir.reset();
}

VoiceFloorStatus TasmeeQueue::statusFor(const QString& studentId) const
{
    if (m_onAir && m_onAir->studentId == studentId)
        return {VoiceFloorState::onAir, 0, m_turn, VoiceFloorStatus::kVoicePort};
    for (std::size_t i = 0; i < m_waiting.size(); ++i)
        if (m_waiting[i].studentId == studentId)
            return {VoiceFloorState::waiting, int(i) + 1, 0, VoiceFloorStatus::kVoicePort};
    return {};
}

} // namespace zorva
