/*
 * Shows due reminders in rounds: a round takes everything due, posts a notice unless the window is
 * known to be in front, and runs the dialogs one after the other. m_showing keeps a second round
 * from starting while dialogs are open; what falls due meanwhile stays in the collector until the
 * round ends and asks again.
 */
#include "app/reminders/reminder_host.h"

#include "app/reminders/in_app_reminders.h"
#include "base/async.h"
#include "base/log.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"

#include <QPointer>

namespace zorva {

std::optional<ReminderNotice> reminderNotice(const QList<std::shared_ptr<const JournalReminder>>& journal,
                                             const QList<std::shared_ptr<const AppointmentReminder>>& appointments)
{
    const AppLocalizations& l10n = AppLocalizations::of();
    // Journal reminders speak for themselves: appointments due with them are not mentioned.
    if (journal.size() == 1) {
        const JournalReminder& only = *journal.first();
        return ReminderNotice{only.isFollowUp() ? l10n.remindersTaskStillWaiting() : l10n.remindersTaskNotDone(),
                              only.text().value_or(QString())};
    }
    if (journal.size() > 1)
        return ReminderNotice{l10n.remindersTasksNotDone(), QString()};
    if (appointments.size() == 1)
        return ReminderNotice{l10n.remindersAppointmentToday(), appointments.first()->title()};
    if (appointments.size() > 1)
        return ReminderNotice{l10n.remindersAppointmentsComing(), QString()};
    return std::nullopt;
}

ReminderHost::ReminderHost(InAppReminders& reminders, AppShell& shell, ReminderPresenters presenters, QWidget* parent)
    : RootChainLink(parent), m_reminders(reminders), m_shell(shell), m_presenters(std::move(presenters))
{
    // The collector's first check ran in its constructor, before this connection existed, so what
    // it found then is picked up by the queued call.
    connect(&m_reminders, &Observable::changed, this, &ReminderHost::onDue);
    // After the first frame: the rest of the chain is built by then.
    QMetaObject::invokeMethod(this, &ReminderHost::onDue, Qt::QueuedConnection);
}

void ReminderHost::onDue()
{
    if (m_showing || !m_reminders.hasDue())
        return;
    // Set before present() starts, because a QCoro task runs at once up to its first suspension.
    m_showing = true;
    fireAndForget(present(), QStringLiteral("[reminders] not shown"));
}

QCoro::Task<> ReminderHost::present()
{
    // The widget can be destroyed while a dialog is awaited, so self is tested after each wait
    // before a member is used.
    QPointer<ReminderHost> self(this);
    QList<std::shared_ptr<const JournalReminder>> journal;
    QList<std::shared_ptr<const AppointmentReminder>> appointments;
    for (const ReminderPtr& reminder : m_reminders.takeDue()) {
        // Any kind other than Journal is taken as an appointment, so a new kind needs its own
        // branch here.
        if (reminder->kind() == InAppReminder::Kind::Journal)
            journal.append(std::static_pointer_cast<const JournalReminder>(reminder));
        else
            appointments.append(std::static_pointer_cast<const AppointmentReminder>(reminder));
    }
    notifyOutOfSight(journal, appointments);

    std::exception_ptr failure;
    // One try covers both dialogs: when the journal's fails, the appointments taken with it are
    // skipped for this round.
    try {
        if (!journal.isEmpty() && m_presenters.journal)
            co_await m_presenters.journal(this, journal);
        if (self && !appointments.isEmpty() && m_presenters.appointments)
            co_await m_presenters.appointments(this, appointments);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self)
        co_return;
    // A failed dialog must not stop the next reminders from showing.
    m_showing = false;
    if (failure)
        logLine(QStringLiteral("[reminders] not shown: ") + errorText(failure));
    // What fell due while the dialogs were open comes next.
    onDue();
}

void ReminderHost::notifyOutOfSight(const QList<std::shared_ptr<const JournalReminder>>& journal,
                                    const QList<std::shared_ptr<const AppointmentReminder>>& appointments)
{
    // Only a known true returns early; false and an unknown state (nullopt) both go on to the
    // notice.
    if (m_shell.windowInFront() == std::optional<bool>(true))
        return;
    if (const std::optional<ReminderNotice> notice = reminderNotice(journal, appointments))
        fireAndForget(m_shell.notify(notice->title, notice->body), QStringLiteral("[reminders] notice not posted"));
}

} // namespace zorva
