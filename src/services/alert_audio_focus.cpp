/*
 * Keeps a count of alert leases and a chain of focus operations, so that players step aside and
 * carry on one operation at a time. acquire() raises the count and queues yieldAll(); the lease's
 * ready() waits for that operation's completion. Releasing the last lease starts a timer, which
 * queues resumeAll() when it fires. Each operation checks the count again when it runs, since
 * leases may have come or gone while it waited.
 */
#include "services/alert_audio_focus.h"

#include "base/async.h"
#include "base/log.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"
#include "utils/completion.h"

namespace zorva {

namespace {
// Everything is taken by value because the coroutine outlives the call that starts it: its frame
// keeps both completions and the operation alive across the waits.
QCoro::Task<> runQueued(std::shared_ptr<Completion> previous, std::shared_ptr<Completion> done,
                        std::function<QCoro::Task<>()> operation)
{
    co_await waitFor(previous);
    try {
        co_await operation();
    } catch (...) {
        // Player failures are handled inside; anything else must not stall the chain.
        logLine(QStringLiteral("alert focus: ") + errorText(std::current_exception()));
    }
    // Reached after a failure too; otherwise the next operation and a lease's ready() would wait
    // for ever.
    done->complete();
}
} // namespace

AlertFocusLease::AlertFocusLease(AlertAudioFocus& focus, std::shared_ptr<Completion> ready)
    : m_focus(&focus), m_ready(std::move(ready))
{
}

QCoro::Task<> AlertFocusLease::ready() const
{
    return waitFor(m_ready);
}

void AlertFocusLease::release()
{
    // The destructor calls this as well, so without the flag an explicit release would lower the
    // count twice.
    if (m_released)
        return;
    m_released = true;
    if (m_focus)
        m_focus->releaseLease();
}

AlertAudioFocus::AlertAudioFocus(Clock& clock, QObject* parent)
    : QObject(parent), m_clock(clock), m_resumeTimer(std::make_unique<ClockTimer>()), m_chain(Completion::done())
{
}

// Defined here because the header only declares ClockTimer, and destroying the unique_ptr needs
// the full type.
AlertAudioFocus::~AlertAudioFocus() = default;

AlertAudioFocus& AlertAudioFocus::instance()
{
    static AlertAudioFocus focus(Clock::system());
    return focus;
}

void AlertAudioFocus::registerTarget(AlertFocusTarget* target)
{
    if (!m_registered.contains(target))
        m_registered.append(target);
}

void AlertAudioFocus::unregisterTarget(AlertFocusTarget* target)
{
    // The lists hold raw pointers, so a target must unregister before it is destroyed. Loops in
    // progress work on copies and check m_registered before each call.
    m_registered.removeAll(target);
    m_yielded.removeAll(target);
}

bool AlertAudioFocus::isResumePending() const
{
    return m_resumeTimer->isActive();
}

std::unique_ptr<AlertFocusLease> AlertAudioFocus::acquire()
{
    // Counted at once, not when the yield runs, so a resume already in the queue sees the new
    // lease and does nothing.
    ++m_leases;
    m_resumeTimer->stop();
    QPointer<AlertAudioFocus> self(this);
    auto ready = enqueue([self]() -> QCoro::Task<> {
        return self ? self->yieldAll() : waitFor(Completion::done());
    });
    return std::unique_ptr<AlertFocusLease>(new AlertFocusLease(*this, std::move(ready)));
}

void AlertAudioFocus::releaseLease()
{
    --m_leases;
    // With two leases the first release goes from 2 to 1 and stops here; the second reaches 0 and
    // starts the 800 ms delay.
    if (m_leases > 0)
        return;
    QPointer<AlertAudioFocus> self(this);
    m_resumeTimer->start(m_clock, kResumeDelay, [self] {
        if (!self)
            return;
        self->enqueue([self]() -> QCoro::Task<> { return self ? self->resumeAll() : waitFor(Completion::done()); });
    });
}

std::shared_ptr<Completion> AlertAudioFocus::enqueue(std::function<QCoro::Task<>()> operation)
{
    // The place in the chain is taken now, though the operation starts later, so the order is that
    // of the enqueue() calls.
    auto previous = m_chain;
    auto done = std::make_shared<Completion>();
    m_chain = done;
    // Started from the event loop, as a queued operation is: the caller finishes its
    // own step first (a lease released at once then finds nothing to yield).
    QMetaObject::invokeMethod(
        this, [previous, done, operation = std::move(operation)] { runQueued(previous, done, operation); },
        Qt::QueuedConnection);
    return done;
}

QCoro::Task<> AlertAudioFocus::yieldAll()
{
    if (m_leases == 0)
        co_return;
    // A copy, because players may register or unregister while a call is awaited.
    const QList<AlertFocusTarget*> targets = m_registered;
    for (AlertFocusTarget* target : targets) {
        if (!m_registered.contains(target))
            continue;
        // Noted before the call, so a player that fails or times out is still asked to carry on.
        // If a second alert comes within the delay, the player is still listed from the first and
        // is not added twice.
        if (!m_yielded.contains(target))
            m_yielded.append(target);
        std::function<QCoro::Task<>()> stepAside = [target] { return target->yieldToAlert(); };
        co_await callPlayer(std::move(stepAside), QStringLiteral("step aside"));
    }
}

QCoro::Task<> AlertAudioFocus::resumeAll()
{
    // A new alert holds the focus; m_yielded is left as it is for the resume after that alert.
    if (m_leases > 0)
        co_return;
    const QList<AlertFocusTarget*> targets = std::exchange(m_yielded, {});
    for (AlertFocusTarget* target : targets) {
        // A player unregistered during an earlier resume is not resumed (and may be gone).
        if (!m_registered.contains(target))
            continue;
        std::function<QCoro::Task<>()> carryOn = [target] { return target->resumeAfterAlert(); };
        co_await callPlayer(std::move(carryOn), QStringLiteral("carry on"));
    }
}

QCoro::Task<> AlertAudioFocus::callPlayer(std::function<QCoro::Task<>()> call, QString verb)
{
    // Timeouts and failures are logged and not thrown, so the loops go on to the next player.
    // Three players that never answer delay ready() by about 3 × 2000 ms, or 6 seconds.
    const LimitResult result = co_await runWithinLimit(m_clock, kPlayerLimit, std::move(call));
    if (result.outcome == LimitOutcome::TimedOut) {
        logLine(QStringLiteral("alert focus: a player did not %1 within %2").arg(verb, limitText(kPlayerLimit)));
    } else if (result.outcome == LimitOutcome::Failed) {
        logLine(QStringLiteral("alert focus: a player did not %1: %2").arg(verb, errorText(result.error)));
        logThrownType(QStringLiteral("alert-focus"), result.error);
    }
}

} // namespace zorva
