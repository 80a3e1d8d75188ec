#pragma once
// How every journal screen runs a change and reports it, asks before a deletion
// and words dates and times. The adhkar deck runs its save-to-journal toggle
// through guardJournalChange too.

#include <QCoroTask>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace zorva {

// True when the change completed. A failure is logged, replaces any notice shown
// with the try-again message and never reaches the caller.
QCoro::Task<bool> guardJournalChange(QWidget* context, std::function<QCoro::Task<>()> change);
void showJournalSnack(QWidget* context, const QString& message);
// True only when the user pressed Delete.
QCoro::Task<bool> confirmJournalDelete(QWidget* context, QString message, QString title);
// "Today 9:00 AM", "Tomorrow …", "Yesterday …", else the date with its weekday and the time.
QString journalWhen(const QDateTime& time, const QDateTime& now, bool english);
QString journalWhen(const QDateTime& time, const QDateTime& now);
// The date alone: year, abbreviated month and day.
QString journalDate(const QDateTime& time, bool english);
QString journalDate(const QDateTime& time);

} // namespace zorva
