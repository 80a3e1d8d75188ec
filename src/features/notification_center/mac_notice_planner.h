#pragma once
// Keeps the host's plan of desktop notifications equal to the alert moments and
// reminders of the next 24 hours (at most 64, one per alert moment), so that they
// arrive while the window is closed. The in-app hosts withdraw the same ids when
// they show an alert or reminder themselves.

#include "features/notification_center/reminder_plan.h"
#include "features/prayer_alerts/prayer_alert.h"
#include "platform/mac_notification_access.h"
#include "utils/observable.h"

#include <QCoroTask>

#include <functional>
#include <optional>
#include <vector>

namespace zorva {

class Clock;

struct NoticeText {
    QString title;
    QString body;
};
using AlertNoticeText = std::function<NoticeText(const PrayerAlert&)>;
using ReminderNoticeText = std::function<NoticeText(const PlannedReminder&)>;

inline constexpr int kMaxPlannedNotices = 64;
inline constexpr qint64 kNoticeWindowSecs = 86400;

QList<MacNotice> planMacNotices(const AlertNoticeText& alertText, const std::vector<PrayerAlert>& alerts,
                                const QDateTime& now, const ReminderNoticeText& reminderText,
                                const QList<PlannedReminder>& reminders);

class MacNoticePlanner : public QObject {
    Q_OBJECT
public:
    MacNoticePlanner(MacNotificationAccess& access, ObservableValue<std::vector<PrayerAlert>>& alerts,
                     ObservableValue<QList<PlannedReminder>>& reminders, Clock& clock, QObject* parent = nullptr);

    void setTexts(AlertNoticeText alertText, ReminderNoticeText reminderText);
    void replan();
    void dispose();
    bool isSending() const { return m_sending; }

private:
    QCoro::Task<> send();

    MacNotificationAccess& m_access;
    ObservableValue<std::vector<PrayerAlert>>& m_alerts;
    ObservableValue<QList<PlannedReminder>>& m_reminders;
    Clock& m_clock;
    AlertNoticeText m_alertText;
    ReminderNoticeText m_reminderText;
    std::optional<QList<MacNotice>> m_lastSent;
    bool m_sending = false;
    bool m_again = false;
    bool m_disposed = false;
    QList<QMetaObject::Connection> m_connections;
};

} // namespace zorva
