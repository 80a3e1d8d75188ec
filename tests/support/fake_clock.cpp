#include "support/fake_clock.h"

#include <QMetaObject>

#include <algorithm>

namespace zorva::test {

namespace {

// Suspends until the clock has reached the deadline. Each sleep is woken at most
// once: a signal wait resumes through a queued call, and a clock moved twice
// before the loop turns would queue a second resume into a sleep already over.
struct UntilDeadline {
    FakeClock* clock;
    QDateTime deadline;
    bool await_ready() const noexcept { return clock->now() >= deadline; }
    void await_suspend(std::coroutine_handle<> sleeper) { clock->park(deadline, sleeper); }
    void await_resume() const noexcept {}
};

} // namespace

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    const QDateTime deadline = m_now.addMSecs(duration.count());
    ++m_sleepers;
    // Named: an awaited temporary that owns a QDateTime is destroyed twice by some GCC releases.
    UntilDeadline until{this, deadline};
    co_await until;
    --m_sleepers;
}

void FakeClock::park(const QDateTime& deadline, std::coroutine_handle<> sleeper)
{
    m_parked.push_back({deadline, sleeper});
}

void FakeClock::setNow(const QDateTime& now)
{
    m_now = now;
    const auto due = std::stable_partition(m_parked.begin(), m_parked.end(),
                                           [&](const Parked& p) { return p.deadline > m_now; });
    // The clock is the context of each resume: one destroyed before the loop turns
    // takes its queued resumes with it, so no sleep wakes into a dead clock.
    for (auto it = due; it != m_parked.end(); ++it)
        QMetaObject::invokeMethod(this, [sleeper = it->sleeper] { sleeper.resume(); }, Qt::QueuedConnection);
    m_parked.erase(due, m_parked.end());
}

void FakeClock::advanceAndSettle(std::chrono::milliseconds duration)
{
    advance(duration);
    settle();
}

void FakeClock::runUntil(const QDateTime& target)
{
    while (m_now < target)
        advanceAndSettle(std::chrono::milliseconds(std::min<qint64>(5000, m_now.msecsTo(target))));
}

void FakeClock::wakeAt(const QDateTime& target)
{
    setNow(target);
    settle();
}

} // namespace zorva::test
