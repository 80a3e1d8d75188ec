#pragma once
// The reminders' view of the contest store: when the week of the profile's last
// finished attempt closes, following the store.

#include "features/notification_center/reminder_sources.h"

#include <QPointer>

namespace zorva {

class ContestStore;

class ContestReminderSource final : public ReminderContestSource {
    Q_OBJECT
public:
    explicit ContestReminderSource(ContestStore& store, QObject* parent = nullptr);
    std::optional<QDateTime> playedClosesAt() const override;

private:
    QPointer<ContestStore> m_store;
};

} // namespace zorva
