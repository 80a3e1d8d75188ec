#include "support/fake_clock.h"

#include <algorithm>

namespace zorva::test {

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    const CountedSleep counted(m_sleepers);
    // Named: an awaited temporary that owns a QDateTime is destroyed twice by some GCC releases.
    ParkedSleeps<QDateTime>::Until until = m_sleeps.until(m_now.addMSecs(duration.count()), m_now);
    co_await until;
}

void FakeClock::setNow(const QDateTime& now)
{
    m_now = now;
    m_sleeps.reach(m_now);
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
