#pragma once
// Reminds once, five minutes after the user left an adhkar set before its last
// item, to finish it; cancelled when the user comes back in time or finishes the
// set. The same set is not nudged twice in a row ("notifications.adhkarReminded").

#include "features/notification_center/reminder_plan.h"
#include "utils/observable.h"

#include <optional>

namespace zorva {

class Clock;
class NotificationSettings;

class UnfinishedAdhkar : public Observable {
    Q_OBJECT
public:
    static constexpr qint64 kDelaySecs = 5 * 60;

    UnfinishedAdhkar(NotificationSettings& settings, Clock& clock, QObject* parent = nullptr);

    static UnfinishedAdhkar& instance();
    static void installInstance(UnfinishedAdhkar* nudge);

    // The deck reports its position: 0-based index of the current item of `total`.
    void at(int index, const QString& setId, const QString& title, int total);
    // The deck closed, or the window was hidden while the application keeps running.
    void left();
    // The kind was turned off.
    void reset();

    const std::optional<UnfinishedAdhkarReminder>& pending() const { return m_pending; }
    const std::optional<PlannedReminder>& planned() const { return m_planned; }

private:
    void finished(const QString& setId);
    void returned();
    QString plannedSet() const;

    NotificationSettings& m_settings;
    Clock& m_clock;
    std::optional<UnfinishedAdhkarReminder> m_pending;
    std::optional<PlannedReminder> m_planned;
    std::optional<QString> m_previousReminded;
};

} // namespace zorva
