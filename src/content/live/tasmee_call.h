#pragma once
// One voice call of read to a teacher, from joining a ticket's channel to its
// end. It drives a CallEngine, keeps a TasmeeCallStatus that it replaces on every
// change (observers hear changed()), ends the call by itself when joining takes
// over 20 s, when nobody comes within 45 s of joining, or when the engine reports
// a refusal, a lost connection or a departed peer, and releases the engine on
// dispose.

#include "content/live/call_engine.h"
#include "utils/clock_timer.h"
#include "utils/observable.h"

#include <QDateTime>

#include <chrono>
#include <memory>
#include <optional>

namespace zorva {

class Clock;

enum class TasmeeCallPhase { idle, joining, waiting, connected, ended };
enum class TasmeeCallEnd { hungUp, peerLeft, connectionLost, refused, joinTimedOut, peerNeverCame, failed };
QString toName(TasmeeCallPhase phase);
QString toName(TasmeeCallEnd end);

struct TasmeeCallStatus {
    TasmeeCallPhase phase = TasmeeCallPhase::idle;
    bool muted = false;
    bool microphoneLost = false;
    CallQuality quality = CallQuality::unknown;
    std::optional<TasmeeCallEnd> ended;
    std::optional<QDateTime> connectedAt;

    bool operator==(const TasmeeCallStatus&) const = default;
};

class TasmeeCall : public Observable {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kJoinLimit{20};
    static constexpr std::chrono::seconds kPeerWait{45};

    TasmeeCall(std::unique_ptr<CallEngine> engine, Clock& clock, QObject* parent = nullptr);
    ~TasmeeCall() override;

    const TasmeeCallStatus& status() const { return m_status; }
    TasmeeCallPhase phase() const { return m_status.phase; }

    // Failures end the call with `failed`; only a second join throws
    // CallStateError "a call is joined once".
    QCoro::Task<> join(TasmeeCallTicket ticket);
    QCoro::Task<> hangUp();
    // Only while joining, waiting or connected; an engine failure reaches the caller.
    QCoro::Task<> setMuted(bool muted);
    QCoro::Task<QList<CallDevice>> speakers();
    QCoro::Task<QList<CallDevice>> microphones();
    QCoro::Task<> useSpeaker(CallDevice device);
    QCoro::Task<> useMicrophone(CallDevice device);
    // No notification afterwards; the engine is released in the background.
    void dispose();

private:
    void onEvent(const CallEvent& event);
    void arm(std::chrono::milliseconds duration, TasmeeCallEnd reason);
    void end(TasmeeCallEnd reason);
    void set(TasmeeCallStatus status);

    std::unique_ptr<CallEngine> m_engine;
    Clock& m_clock;
    TasmeeCallStatus m_status;
    ClockTimer m_timer;
    QMetaObject::Connection m_events;
    bool m_disposed = false;
};

} // namespace zorva
