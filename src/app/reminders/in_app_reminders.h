#pragma once
// Collects the reminders of the per-profile stores that have fallen due since
// they were last taken, and arms a timer for the next one. The reminder host shows
// what it collected.

#include "app/reminders/in_app_reminder.h"
#include "utils/observable.h"

#include <QHash>
#include <QMetaObject>

#include <chrono>
#include <memory>
#include <vector>

namespace zorva {

class Clock;
class ClockTimer;

class InAppReminders : public Observable {
    Q_OBJECT
public:
    // The check runs at least this often while a next reminder is known.
    static constexpr std::chrono::milliseconds kMaxWait{60'000};

    // Listens to every source and runs the first check at once.
    InAppReminders(QList<InAppReminderSource*> sources, Clock& clock, QObject* parent = nullptr);
    ~InAppReminders() override;

    bool hasDue() const { return !m_due.empty(); }
    // The due reminders, earliest first; the list is emptied.
    QList<ReminderPtr> takeDue();

    // Stops the timer and stops listening to the sources.
    void dispose();

    // One reminder per identity, the latest (the first met on equal times), in the
    // order each identity was first met.
    static QList<ReminderPtr> latestOfEach(const QList<ReminderPtr>& reminders);

private:
    struct SourceState {
        std::optional<QString> owner;
        std::optional<QDateTime> takenAt;
    };
    struct Due {
        ReminderPtr reminder;
        InAppReminderSource* source;
    };

    void check();
    bool checkSource(InAppReminderSource* source, const QDateTime& now, std::optional<QDateTime>& next);

    QList<InAppReminderSource*> m_sources;
    Clock& m_clock;
    QHash<InAppReminderSource*, SourceState> m_states;
    std::vector<Due> m_due;
    std::unique_ptr<ClockTimer> m_timer;
    QList<QMetaObject::Connection> m_connections;
    bool m_busy = false;
};

} // namespace zorva
