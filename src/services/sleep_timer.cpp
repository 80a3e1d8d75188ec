#include "services/sleep_timer.h"

#include "base/async.h"
#include "base/log.h"
#include "utils/argument_error.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"

#include <QPointer>

namespace zorva {

SleepTimer::SleepTimer(Clock& clock, QObject* parent)
    : Observable(parent),
      m_clock(clock),
      m_fireTimer(std::make_unique<ClockTimer>()),
      m_tickTimer(std::make_unique<ClockTimer>())
{
}

SleepTimer::~SleepTimer() = default;

namespace {
SleepTimer* g_installedSleepTimer = nullptr;
}

SleepTimer& SleepTimer::instance()
{
    if (g_installedSleepTimer)
        return *g_installedSleepTimer;
    static SleepTimer timer(Clock::system());
    return timer;
}

void SleepTimer::installInstance(SleepTimer* timer)
{
    g_installedSleepTimer = timer;
}

void SleepTimer::start(int minutes)
{
    if (minutes < kMinMinutes || minutes > kMaxMinutes)
        throw ArgumentError(QStringLiteral("minutes"),
                            QStringLiteral("minutes must be %1 to %2").arg(kMinMinutes).arg(kMaxMinutes),
                            QString::number(minutes));
    stopTimers();
    m_endTime = m_clock.now().addSecs(qint64(minutes) * 60);
    m_fireTimer->start(m_clock, std::chrono::minutes(minutes), [this] { fireNow(); });
    m_tickTimer->startPeriodic(m_clock, std::chrono::seconds(1), [this] { notifyChanged(); });
    notifyChanged();
}

void SleepTimer::cancel()
{
    if (!m_endTime)
        return;
    stopTimers();
    notifyChanged();
}

std::optional<std::chrono::milliseconds> SleepTimer::remaining() const
{
    if (!m_endTime)
        return std::nullopt;
    return std::chrono::milliseconds(std::max<qint64>(0, m_clock.now().msecsTo(*m_endTime)));
}

void SleepTimer::registerTarget(SleepTimerTarget* target)
{
    if (!m_targets.contains(target))
        m_targets.append(target);
}

void SleepTimer::unregisterTarget(SleepTimerTarget* target)
{
    m_targets.removeAll(target);
}

void SleepTimer::dispose()
{
    m_disposed = true;
    stopTimers();
    m_targets.clear();
}

void SleepTimer::stopTimers()
{
    m_fireTimer->stop();
    m_tickTimer->stop();
    m_endTime.reset();
}

void SleepTimer::fireNow()
{
    const QDateTime end = *m_endTime;
    stopTimers();
    if (!m_disposed)
        notifyChanged();
    const qint64 lateMs = end.msecsTo(m_clock.now());
    if (lateMs > std::chrono::milliseconds(kLateLimit).count())
        return;
    fireAndForget(stopPlayers(), QStringLiteral("sleep timer"));
}

QCoro::Task<> SleepTimer::stopPlayers()
{
    QPointer<SleepTimer> self(this);
    const QList<SleepTimerTarget*> targets = m_targets;
    for (SleepTimerTarget* target : targets) {
        // One that unregistered while an earlier player stopped may be gone.
        if (!self || !self->m_targets.contains(target))
            continue;
        std::exception_ptr failure;
        try {
            co_await target->sleep();
        } catch (...) {
            failure = std::current_exception();
        }
        if (failure) {
            logLine(QStringLiteral("sleep timer: a player did not stop: ") + errorText(failure));
            logThrownType(QStringLiteral("sleep-timer"), failure);
        }
    }
}

} // namespace zorva
