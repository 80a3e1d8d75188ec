#pragma once
// When the journal reminds of a due task: at its due time and once more an hour
// later, while it stays open. Works from the clear due times while locked.

#include <QDateTime>
#include <QList>
#include <QString>

#include <optional>

namespace zorva {

struct JournalDue {
    QDateTime time;
    std::optional<QString> taskId; // none while the journal is locked
    std::optional<QString> text;
    bool operator==(const JournalDue&) const = default;
    QString identity() const;
};

struct JournalTaskReminder {
    QDateTime at;
    JournalDue due;
    bool isRepeat = false;
    bool operator==(const JournalTaskReminder&) const = default;
    QString identity() const { return QStringLiteral("journal:") + due.identity(); }
};

class JournalTaskReminders {
public:
    static constexpr qint64 kRepeatAfterSecs = 3600;
    // Reminders at t with from < t <= to: dues in order, each on time before its repeat.
    static QList<JournalTaskReminder> between(const QList<JournalDue>& dues, const QDateTime& from,
                                              const QDateTime& to);
    static std::optional<QDateTime> nextAfter(const QList<JournalDue>& dues, const QDateTime& moment);
};

} // namespace zorva
