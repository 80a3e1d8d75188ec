#pragma once
// The link of the root chain that shows the in-app reminders when they fall due:
// journal reminders first, then appointment reminders, each in its own dialog.
// When the window is not in front it also posts one host notice.

#include "app/reminders/in_app_reminder.h"
#include "widgets/root_chain_link.h"

#include <QCoroTask>

#include <functional>
#include <optional>

namespace zorva {

class AppShell;
class InAppReminders;

// Shows the due reminders of one kind over `context` and completes when the
// dialog (and whatever it opened) has closed. Provided by the journal and the
// calendar; a kind without a presenter is not shown in a dialog.
struct ReminderPresenters {
    std::function<QCoro::Task<>(QWidget* context, QList<std::shared_ptr<const JournalReminder>>)> journal;
    std::function<QCoro::Task<>(QWidget* context, QList<std::shared_ptr<const AppointmentReminder>>)> appointments;
};

// The title and body of the one host notice for reminders that fell due while
// the window was out of sight; nothing when none is due.
struct ReminderNotice {
    QString title;
    QString body;
    bool operator==(const ReminderNotice&) const = default;
};
std::optional<ReminderNotice> reminderNotice(const QList<std::shared_ptr<const JournalReminder>>& journal,
                                             const QList<std::shared_ptr<const AppointmentReminder>>& appointments);

class ReminderHost : public RootChainLink {
    Q_OBJECT
public:
    ReminderHost(InAppReminders& reminders, AppShell& shell, ReminderPresenters presenters, QWidget* parent = nullptr);

    bool isShowing() const { return m_showing; }

private:
    void onDue();
    QCoro::Task<> present();
    void notifyOutOfSight(const QList<std::shared_ptr<const JournalReminder>>& journal,
                          const QList<std::shared_ptr<const AppointmentReminder>>& appointments);

    InAppReminders& m_reminders;
    AppShell& m_shell;
    ReminderPresenters m_presenters;
    bool m_showing = false;
};

} // namespace zorva
