/*
 * Supplies the machine's time and passes sleeps on to TimerSleeps, set up with precise timers.
 */
#include "utils/clock.h"

#include "base/timer_sleeps.h"

namespace zorva {

Clock& Clock::system()
{
    static SystemClock clock;
    return clock;
}

QDateTime SystemClock::now() const
{
    return QDateTime::currentDateTime();
}

qint64 SystemClock::nowMs() const
{
    return QDateTime::currentMSecsSinceEpoch();
}

SystemClock::SystemClock(QObject* parent) : Clock(parent), m_sleeps(std::make_unique<TimerSleeps>(Qt::PreciseTimer)) {}

// Defined here because the header only declares TimerSleeps, and unique_ptr needs the full type to
// delete it.
SystemClock::~SystemClock() = default;

QCoro::Task<> SystemClock::sleep(std::chrono::milliseconds duration)
{
    return m_sleeps->sleep(duration);
}

} // namespace zorva
