/*
 * Keeps a time-sorted list of notices and hands each to the post callback once its time has come.
 * A new plan or a withdrawal changes the list and re-arms one timer for the front entry; when it
 * fires, due notices are posted and the timer is set again. Posted ids go into a separate table,
 * which tells a withdrawal that it came too late.
 */
#include "planned_notices.h"

#include "utils/clock.h"

#include <algorithm>

namespace zorva::host {

namespace {
constexpr qint64 kPostedMemoryMs = 48LL * 3600 * 1000;
constexpr qint64 kMaxWaitMs = 60'000;
} // namespace

PlannedNotices::PlannedNotices(Clock& clock, Post post, QObject* parent)
    : QObject(parent), m_clock(clock), m_post(std::move(post))
{
}

void PlannedNotices::plan(const QVariant& argument)
{
    const QDateTime now = m_clock.now();
    // Only the waiting notices go; the posted ids stay, so a withdrawal after a new plan can still
    // answer true.
    m_pending.clear();
    for (const QVariant& entry : argument.toMap().value(QStringLiteral("notices")).toList()) {
        const QVariantMap map = entry.toMap();
        const QString id = map.value(QStringLiteral("id")).toString();
        bool ok = false;
        const qint64 ms = map.value(QStringLiteral("at")).toLongLong(&ok);
        if (id.isEmpty() || !ok)
            continue;
        const QDateTime at = QDateTime::fromMSecsSinceEpoch(ms);
        if (!(now < at))
            continue;
        m_pending.push_back(Notice{id, at, map.value(QStringLiteral("title")).toString(),
                                   map.value(QStringLiteral("body")).toString()});
    }
    // postDue() and arm() look only at the front, so the earliest must stand there; equal times
    // keep the order of the plan.
    std::stable_sort(m_pending.begin(), m_pending.end(),
                     [](const Notice& a, const Notice& b) { return a.at < b.at; });
    arm();
}

bool PlannedNotices::withdraw(const QVariant& argument)
{
    const QStringList ids = argument.toMap().value(QStringLiteral("ids")).toStringList();
    std::erase_if(m_pending, [&ids](const Notice& notice) { return ids.contains(notice.id); });
    arm();
    return std::any_of(ids.begin(), ids.end(), [this](const QString& id) { return m_posted.contains(id); });
}

QStringList PlannedNotices::pendingIds() const
{
    QStringList ids;
    for (const Notice& notice : m_pending)
        ids << notice.id;
    return ids;
}

void PlannedNotices::postDue()
{
    const QDateTime now = m_clock.now();
    for (auto it = m_posted.begin(); it != m_posted.end();) {
        if (it.value().msecsTo(now) > kPostedMemoryMs)
            it = m_posted.erase(it);
        else
            ++it;
    }
    while (!m_pending.empty() && !(now < m_pending.front().at)) {
        // Copied and removed before the callback runs, so the list is already consistent if the
        // callback reaches back into this object.
        const Notice notice = m_pending.front();
        m_pending.erase(m_pending.begin());
        m_posted.insert(notice.id, now);
        m_post(notice.title, notice.body);
    }
    arm();
}

void PlannedNotices::arm()
{
    m_timer.stop();
    if (m_pending.empty())
        return;
    // Re-checked at least once a minute, so a clock change or a sleep is caught up.
    const qint64 wait = std::clamp<qint64>(m_clock.now().msecsTo(m_pending.front().at), 1, kMaxWaitMs);
    // A notice 90 s ahead first waits 60 s, finds nothing due and is armed again for 30 s; an
    // overdue one waits 1 ms.
    m_timer.start(m_clock, std::chrono::milliseconds(wait), [this] { postDue(); });
}

} // namespace zorva::host
