/*
 * Gives the process one clock: elapsed time counted from the clock's construction, with sleeps run
 * on coarse Qt timers.
 */
#include "mushafcore/reader_clock.h"

#include "base/timer_sleeps.h"

#include <QElapsedTimer>

namespace mushafcore {

namespace {

class SteadyReaderClock final : public ReaderClock {
public:
    SteadyReaderClock() { m_started.start(); }
    // Division drops the remainder, so 1999 ns reads as 1 µs.
    std::chrono::microseconds now() const override { return std::chrono::microseconds(m_started.nsecsElapsed() / 1000); }
    QCoro::Task<> sleep(std::chrono::milliseconds duration) override { return m_sleeps.sleep(duration); }

private:
    QElapsedTimer m_started;
    zorva::TimerSleeps m_sleeps{Qt::CoarseTimer};
};

} // namespace

ReaderClock& ReaderClock::steady()
{
    // Built on the first call, which is therefore time zero.
    static SteadyReaderClock clock;
    return clock;
}

} // namespace mushafcore
