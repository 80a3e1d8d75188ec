#pragma once
// The reminders that the per-profile stores produce (journal tasks, appointments)
// and the interface through which InAppReminders reads them.

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>
#include <optional>

namespace zorva {

class Observable;

// One reminder that falls due at `at`. A later reminder with the same identity
// replaces an earlier one.
class InAppReminder {
public:
    enum class Kind { Journal, Appointment };

    InAppReminder(QDateTime at, QString identity) : m_at(std::move(at)), m_identity(std::move(identity)) {}
    virtual ~InAppReminder() = default;

    virtual Kind kind() const = 0;
    const QDateTime& at() const { return m_at; }
    const QString& identity() const { return m_identity; }

private:
    QDateTime m_at;
    QString m_identity;
};

// A journal task that is still open at its due time, or an hour later (the
// follow-up). The journal store may derive from it to carry its due record.
class JournalReminder : public InAppReminder {
public:
    JournalReminder(QDateTime at, QString identity, std::optional<QString> text, bool followUp)
        : InAppReminder(std::move(at), std::move(identity)), m_text(std::move(text)), m_followUp(followUp)
    {
    }
    Kind kind() const override { return Kind::Journal; }
    // The task's text; absent while the journal is locked.
    const std::optional<QString>& text() const { return m_text; }
    bool isFollowUp() const { return m_followUp; }

private:
    std::optional<QString> m_text;
    bool m_followUp;
};

// An appointment whose reminder time has come. The calendar store may derive from
// it to carry the appointment itself.
class AppointmentReminder : public InAppReminder {
public:
    AppointmentReminder(QDateTime at, QString identity, QString title)
        : InAppReminder(std::move(at), std::move(identity)), m_title(std::move(title))
    {
    }
    Kind kind() const override { return Kind::Appointment; }
    const QString& title() const { return m_title; }

private:
    QString m_title;
};

using ReminderPtr = std::shared_ptr<const InAppReminder>;

// A per-profile store that produces reminders.
class InAppReminderSource {
public:
    virtual ~InAppReminderSource() = default;

    // Notifies when the records or the profile change.
    virtual Observable& reminderNotifier() = 0;

    // The profile whose records the source holds, if any.
    virtual std::optional<QString> ownerProfileId() const = 0;
    // The records of that profile are loaded.
    virtual bool isLoaded() const = 0;
    // Up to when this profile's reminders were already taken; stored with its records.
    virtual std::optional<QDateTime> remindedUntil() const = 0;
    // The reminders due strictly after `from` and at or before `to`.
    virtual QList<ReminderPtr> remindersBetween(const QDateTime& from, const QDateTime& to) const = 0;
    // The earliest reminder time strictly after `time`.
    virtual std::optional<QDateTime> nextReminderAfter(const QDateTime& time) const = 0;
    // Records `time` as remindedUntil unless the stored one is later.
    virtual QCoro::Task<> markReminded(QDateTime time) = 0;
};

} // namespace zorva
