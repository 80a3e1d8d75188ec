#pragma once
// The reminders' view of the khatmah store: each khatmah's daily reminder
// minute and today's goal, and the active khatmah, following the store.

#include "features/notification_center/reminder_sources.h"

#include <QPointer>

namespace zorva {

class KhatmahStore;
struct Khatmah;

ReminderKhatmah reminderKhatmahOf(const Khatmah& khatmah);

class KhatmahReminderSource final : public ReminderKhatmahSource {
    Q_OBJECT
public:
    explicit KhatmahReminderSource(KhatmahStore& store, QObject* parent = nullptr);
    QList<ReminderKhatmah> khatmahs() const override;
    std::optional<ReminderKhatmah> active() const override;

private:
    QPointer<KhatmahStore> m_store;
};

} // namespace zorva
