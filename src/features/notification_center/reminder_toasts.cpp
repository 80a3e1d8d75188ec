#include "features/notification_center/reminder_toasts.h"

namespace zorva {

ReminderToasts::ReminderToasts(Clock& clock, QObject* parent) : Observable(parent), m_clock(clock) {}

ReminderToasts::~ReminderToasts()
{
    dispose();
}

bool ReminderToasts::drop(const QString& id)
{
    m_timers.erase(id); // a cancelled timer can never remove a newer toast of the same id
    const qsizetype before = m_shown.size();
    m_shown.removeIf([&id](const ReminderToast& toast) { return toast.id == id; });
    return m_shown.size() < before;
}

void ReminderToasts::show(ReminderToast toast)
{
    const QString id = toast.id;
    drop(id);
    m_shown.append(std::move(toast));
    while (m_shown.size() > kMaxShown)
        drop(m_shown.first().id);
    auto timer = std::make_unique<ClockTimer>();
    timer->start(m_clock, kLifetime, [this, id] { dismiss(id); });
    m_timers[id] = std::move(timer);
    notifyChanged();
}

void ReminderToasts::dismiss(const QString& id)
{
    if (drop(id))
        notifyChanged();
}

void ReminderToasts::dispose()
{
    m_timers.clear();
}

} // namespace zorva
