/*
 * Recomputes the open flag on each refresh and chains the refreshes through a coroutine that
 * sleeps until the next boundary. m_generation ties them together: a refresh, the last listener
 * leaving and destruction each bump it, and a wake-up carrying an older number ends without
 * effect.
 */
#include "features/contests/contest_live.h"

#include "base/async.h"
#include "content/live/contest_week.h"
#include "utils/clock.h"

#include <QPointer>

#include <chrono>

namespace zorva {

ContestLive::ContestLive(Clock& clock, QObject* parent) : Observable(parent), m_clock(clock) {}

ContestLive::~ContestLive()
{
    ++m_generation;
}

ContestLive& ContestLive::instance()
{
    static ContestLive* live = new ContestLive(Clock::system());
    return *live;
}

void ContestLive::addListener()
{
    if (++m_listeners == 1)
        refresh();
}

void ContestLive::removeListener()
{
    if (m_listeners == 0)
        return;
    if (--m_listeners == 0)
        ++m_generation;
}

bool ContestLive::alertsOn(const QString& featureId) const
{
    return m_open && (featureId == u"zorva_contests" || featureId == u"challenges");
}

bool ContestLive::alertsOnAny(const QStringList& featureIds) const
{
    for (const QString& id : featureIds)
        if (alertsOn(id))
            return true;
    return false;
}

void ContestLive::refresh()
{
    const QDateTime now = m_clock.now();
    const ContestWeek week = ContestWeek::of(now);
    const bool open = week.isOpenAt(now);
    const QDateTime boundary = open ? week.closesAt() : week.next().opensAt();
    // From Thursday 12:00 to an opening at Friday 00:00 this gives 43,200,000 + 1,000 ms. The
    // extra second puts the wake-up past the boundary, so isOpenAt() is asked on its far side.
    const qint64 delay = std::max<qint64>(0, now.msecsTo(boundary) + 1000);
    const int generation = ++m_generation;
    fireAndForget(waitForBoundary(generation, delay), QStringLiteral("[contest] live boundary"));
    if (open != m_open) {
        m_open = open;
        notifyChanged();
    }
}

QCoro::Task<> ContestLive::waitForBoundary(int generation, qint64 delayMs)
{
    QPointer<ContestLive> self(this);
    co_await m_clock.sleep(std::chrono::milliseconds(delayMs));
    // self is tested first, as the members may be gone after the sleep.
    if (self && generation == m_generation && m_listeners > 0)
        refresh();
}

} // namespace zorva
