/*
 * Passes the store's playedClosesAt() on to the reminders and repeats its change signal; once the
 * store is destroyed, the answer is none.
 */
#include "features/contests/contest_reminder_source.h"

#include "features/contests/contest_store.h"

namespace zorva {

ContestReminderSource::ContestReminderSource(ContestStore& store, QObject* parent)
    : ReminderContestSource(parent), m_store(&store)
{
    connect(&store, &Observable::changed, this, &ContestReminderSource::changed);
}

std::optional<QDateTime> ContestReminderSource::playedClosesAt() const
{
    return m_store ? m_store->playedClosesAt() : std::nullopt;
}

} // namespace zorva
