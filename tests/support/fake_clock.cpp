#include "support/fake_clock.h"

#include "utils/completion.h"

#include <memory>

namespace zorva::test {

QCoro::Task<> FakeClock::sleep(std::chrono::milliseconds duration)
{
    const QDateTime deadline = m_now.addMSecs(duration.count());
    ++m_sleepers;
    emit sleepStarted();
    while (m_now < deadline) {
        // Not an await on moved() itself: a signal wait resumes through a queued call,
        // and a clock moved twice before the loop turns would queue a second resume
        // into a wait that has already ended. A completion fires once.
        auto moved = std::make_shared<Completion>();
        connect(this, &FakeClock::moved, moved.get(), [done = moved.get()] { done->complete(); });
        co_await waitFor(moved);
    }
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
