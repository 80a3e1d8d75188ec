#include "support/fake_clock.h"

#include <QCoroSignal>

namespace zorva::test {

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    const QDateTime deadline = m_now.addMSecs(duration.count());
    ++m_sleepers;
    emit sleepStarted();
    while (m_now < deadline)
        co_await qCoro(this, &FakeClock::moved);
    --m_sleepers;
}

void FakeClock::setNow(const QDateTime& now)
{
    m_now = now;
    emit moved();
}

void FakeClock::advanceAndSettle(std::chrono::milliseconds duration)
{
    advance(duration);
    settle();
}

} // namespace zorva::test
