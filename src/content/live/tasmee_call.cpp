/*
 * Takes a call through joining, waiting, connected and ended on top of an engine it owns. Engine
 * events and a single timer move the phase, and every status change goes through set(), which
 * notifies observers until the call is disposed. Each ending runs through end(), where the first
 * reason stays and the engine is told to leave. join() works once, and dispose() hands the engine
 * to a coroutine that can finish releasing it after the call object is gone.
 */
#include "content/live/tasmee_call.h"

#include "base/async.h"
#include "base/log.h"
#include "utils/clock.h"

#include <QPointer>

namespace zorva {

namespace {

// The engine outlives its call by the length of its own release.
QCoro::Task<> tasmeeReleaseEngine(std::unique_ptr<CallEngine> engine)
{
    CallEngine* raw = engine.get();
    // The engine sits in this coroutine's frame, so it is deleted only after dispose() has
    // finished or thrown.
    QCoro::Task<> releasing = raw->dispose();
    co_await std::move(releasing);
}

// Holds a guarded pointer because the engine may be released before or while it leaves. A failure
// is only logged, since the call has already ended by then.
QCoro::Task<> tasmeeLeaveEngine(QPointer<CallEngine> engine)
{
    if (!engine)
        co_return;
    try {
        QCoro::Task<> leaving = engine->leave();
        co_await std::move(leaving);
    } catch (...) {
        logLine(u"tasmee call: leaving: "_qs + errorText(std::current_exception()));
    }
}

} // namespace

QString toName(TasmeeCallPhase phase)
{
    switch (phase) {
    case TasmeeCallPhase::idle: return u"idle"_qs;
    case TasmeeCallPhase::joining: return u"joining"_qs;
    case TasmeeCallPhase::waiting: return u"waiting"_qs;
    case TasmeeCallPhase::connected: return u"connected"_qs;
    case TasmeeCallPhase::ended: return u"ended"_qs;
    }
    return u"idle"_qs;
}

QString toName(TasmeeCallEnd end)
{
    switch (end) {
    case TasmeeCallEnd::hungUp: return u"hungUp"_qs;
    case TasmeeCallEnd::peerLeft: return u"peerLeft"_qs;
    case TasmeeCallEnd::connectionLost: return u"connectionLost"_qs;
    case TasmeeCallEnd::refused: return u"refused"_qs;
    case TasmeeCallEnd::joinTimedOut: return u"joinTimedOut"_qs;
    case TasmeeCallEnd::peerNeverCame: return u"peerNeverCame"_qs;
    case TasmeeCallEnd::failed: return u"failed"_qs;
    }
    return u"failed"_qs;
}

TasmeeCall::TasmeeCall(std::unique_ptr<CallEngine> engine, Clock& clock, QObject* parent)
    : Observable(parent), m_engine(std::move(engine)), m_clock(clock)
{
}

TasmeeCall::~TasmeeCall()
{
    if (!m_disposed)
        dispose();
}

// After dispose() the status is still stored, but observers hear nothing more.
void TasmeeCall::set(TasmeeCallStatus status)
{
    m_status = std::move(status);
    if (!m_disposed)
        notifyChanged();
}

QCoro::Task<> TasmeeCall::join(TasmeeCallTicket ticket)
{
    // No path leads back to idle, so a second join() throws even after the call has ended.
    if (m_status.phase != TasmeeCallPhase::idle)
        throw CallStateError("a call is joined once");
    if (!m_engine)
        co_return;
    TasmeeCallStatus next = m_status;
    next.phase = TasmeeCallPhase::joining;
    set(next);
    // Connected before the engine starts joining, so events raised during the join are not missed.
    m_events = connect(m_engine.get(), &CallEngine::happened, this, &TasmeeCall::onEvent);
    arm(kJoinLimit, TasmeeCallEnd::joinTimedOut);
    // The call may be destroyed while the engine is joining; the guard keeps the failure path from
    // touching it.
    QPointer<TasmeeCall> self(this);
    try {
        QCoro::Task<> joining = m_engine->join(std::move(ticket));
        co_await std::move(joining);
    } catch (...) {
        // The ticket stays out of the line: the error names the step only.
        logLine(u"tasmee call: could not join: "_qs + errorText(std::current_exception()));
        // If the join limit has already ended the call, this changes nothing and joinTimedOut
        // stays.
        if (self)
            self->end(TasmeeCallEnd::failed);
    }
}

QCoro::Task<> TasmeeCall::hangUp()
{
    end(TasmeeCallEnd::hungUp);
    co_return;
}

// There is one timer, so a new limit replaces the running one: the wait for the peer takes over
// from the join limit.
void TasmeeCall::arm(std::chrono::milliseconds duration, TasmeeCallEnd reason)
{
    m_timer.stop();
    m_timer.start(m_clock, duration, [this, reason] { end(reason); });
}

void TasmeeCall::onEvent(const CallEvent& event)
{
    if (m_status.phase == TasmeeCallPhase::ended || m_disposed)
        return;
    TasmeeCallStatus next = m_status;
    switch (event.kind) {
    case CallEvent::Kind::joined:
        next.phase = TasmeeCallPhase::waiting;
        set(next);
        arm(kPeerWait, TasmeeCallEnd::peerNeverCame);
        return;
    case CallEvent::Kind::peerJoined:
        m_timer.stop();
        next.phase = TasmeeCallPhase::connected;
        // A second peerJoined keeps the first start time.
        if (!next.connectedAt)
            next.connectedAt = m_clock.now();
        set(next);
        return;
    case CallEvent::Kind::peerLeft: end(TasmeeCallEnd::peerLeft); return;
    case CallEvent::Kind::connectionLost: end(TasmeeCallEnd::connectionLost); return;
    case CallEvent::Kind::refused: end(TasmeeCallEnd::refused); return;
    case CallEvent::Kind::microphoneLost:
        next.microphoneLost = true;
        set(next);
        return;
    case CallEvent::Kind::microphoneBack:
        // Without an earlier loss there is no change to report, so observers are not notified.
        if (!m_status.microphoneLost)
            return;
        next.microphoneLost = false;
        set(next);
        return;
    case CallEvent::Kind::qualityChanged:
        next.quality = event.quality;
        set(next);
        return;
    }
}

void TasmeeCall::end(TasmeeCallEnd reason)
{
    // The first reason wins: a peerLeft that arrives after hangUp() leaves the reason at hungUp.
    if (m_status.phase == TasmeeCallPhase::ended)
        return;
    m_timer.stop();
    TasmeeCallStatus next = m_status;
    next.phase = TasmeeCallPhase::ended;
    next.ended = reason;
    set(next);
    // Leaving is not awaited, because end() also runs from the timer and from event handling.
    if (m_engine && !m_disposed)
        fireAndForget(tasmeeLeaveEngine(QPointer<CallEngine>(m_engine.get())), u"tasmee call: leaving"_qs);
}

QCoro::Task<> TasmeeCall::setMuted(bool muted)
{
    const TasmeeCallPhase phase = m_status.phase;
    if (phase == TasmeeCallPhase::idle || phase == TasmeeCallPhase::ended || !m_engine)
        co_return;
    QPointer<TasmeeCall> self(this);
    QCoro::Task<> muting = m_engine->setMuted(muted);
    co_await std::move(muting);
    // The mute is recorded only once the engine has accepted it; if the engine throws, the status
    // stays as it was.
    if (!self)
        co_return;
    // The status is copied after the wait, so changes that events made meanwhile are kept.
    TasmeeCallStatus next = m_status;
    next.muted = muted;
    set(next);
}

QCoro::Task<QList<CallDevice>> TasmeeCall::speakers()
{
    // The engine pointer is empty once dispose() has moved it out, and the device methods below
    // check it for the same reason.
    if (!m_engine)
        throw CallStateError("not joined");
    QCoro::Task<QList<CallDevice>> listing = m_engine->speakers();
    const QList<CallDevice> devices = co_await std::move(listing);
    co_return devices;
}

QCoro::Task<QList<CallDevice>> TasmeeCall::microphones()
{
    if (!m_engine)
        throw CallStateError("not joined");
    QCoro::Task<QList<CallDevice>> listing = m_engine->microphones();
    const QList<CallDevice> devices = co_await std::move(listing);
    co_return devices;
}

QCoro::Task<> TasmeeCall::useSpeaker(CallDevice device)
{
    if (!m_engine)
        throw CallStateError("not joined");
    QCoro::Task<> choosing = m_engine->useSpeaker(device.id);
    co_await std::move(choosing);
}

QCoro::Task<> TasmeeCall::useMicrophone(CallDevice device)
{
    if (!m_engine)
        throw CallStateError("not joined");
    QCoro::Task<> choosing = m_engine->useMicrophone(device.id);
    co_await std::move(choosing);
}

// Runs at most once, by hand or from the destructor. The flag is set first to silence
// notifications, then the timer and the event connection go, so nothing calls back into this
// object while the engine is released. The phase is left as it was.
void TasmeeCall::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_timer.stop();
    disconnect(m_events);
    if (m_engine)
        fireAndForget(tasmeeReleaseEngine(std::move(m_engine)), u"tasmee call: releasing the engine"_qs);
}

} // namespace zorva
