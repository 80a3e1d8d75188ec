/*
 * Declares a widget that keeps an appointment as separate draft fields, and a coroutine that shows
 * it in a dialog and reports the outcome as a bool. A caller passes an existing event to change
 * it, or a day to start a new one from. The setters then adjust the draft, and save() runs as a
 * coroutine, with isSaving() exposing its busy flag.
 */
#pragma once
// The form in which the user writes a new appointment or changes or deletes one.

#include "features/calendar_events/calendar_event_store.h"

#include <QCoroTask>
#include <QWidget>

class QLineEdit;
class QPlainTextEdit;

namespace zorva {

class AppointmentForm : public QWidget {
    Q_OBJECT
public:
    AppointmentForm(CalendarEventStore& store, std::optional<CalendarEvent> existing, std::optional<QDate> day,
                    std::function<void(bool)> closed, QWidget* parent = nullptr);

    QLineEdit* titleField() const { return m_titleField; }
    QDate date() const { return m_date; }
    void setDate(const QDate& date);
    void setMinute(std::optional<int> minute);
    void setCalendar(EventCalendar calendar);
    void setRepeat(EventRepeat repeat);
    void setRemind(bool remind);
    void setLead(EventLead lead);
    // The appointment the form describes now.
    CalendarEvent built() const;
    QCoro::Task<> save();
    bool isSaving() const { return m_saving; }

protected:
    void changeEvent(QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void rebuild();
    QCoro::Task<> pickDate();
    QCoro::Task<> pickTime();
    QCoro::Task<> removeIt();

    // Kept by reference, so the store has to outlive the form.
    CalendarEventStore& m_store;
    // Empty while a new appointment is being written.
    std::optional<CalendarEvent> m_existing;
    std::function<void(bool)> m_closed;
    QString m_title;
    QString m_note;
    QDate m_date;
    EventCalendar m_calendar = EventCalendar::hijri;
    EventRepeat m_repeat = EventRepeat::none;
    bool m_remind = true;
    EventLead m_lead = EventLead::atTime;
    // Minutes after midnight, so 600 stands for ten in the morning; nullopt leaves the appointment
    // without a time of day.
    std::optional<int> m_minute;
    int m_icon = 0;
    int m_color = 0;
    bool m_saving = false;
    bool m_rebuildQueued = false;
    bool m_titleInvalid = false;
    QWidget* m_body = nullptr;
    QLineEdit* m_titleField = nullptr;
    QPlainTextEdit* m_noteField = nullptr;
};

namespace AppointmentEditor {
// True when the dialog closed after a save or a deletion.
QCoro::Task<bool> open(QWidget* context, std::optional<QDate> date = std::nullopt,
                       std::optional<CalendarEvent> existing = std::nullopt);
} // namespace AppointmentEditor

} // namespace zorva
