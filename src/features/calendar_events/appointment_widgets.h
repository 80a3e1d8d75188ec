#pragma once
// The user's appointments on screen: the tile every list uses, the upcoming
// section of the calendar, a day's appointments in its details, the screen with
// its upcoming and past tabs, the dialog in which due reminders come up, and the
// shared steps that report a change or confirm a deletion.

#include "features/calendar_events/calendar_event_store.h"

#include <QCoroTask>
#include <QDateTime>
#include <QTimer>
#include <QWidget>

#include <functional>

class QStackedLayout;

namespace zorva {

namespace AppointmentActions {
// A short message at the foot of the window; one already showing goes first.
void say(QWidget* context, const QString& text);
// Runs the change; a failure is logged and told, never thrown. True on success.
QCoro::Task<bool> guard(QWidget* context, std::function<QCoro::Task<>()> action);
// Asks first, then removes the appointment. True when it was removed.
QCoro::Task<bool> remove(QWidget* context, CalendarEventStore* store, CalendarEvent event);
} // namespace AppointmentActions

class AppointmentTile : public QWidget {
    Q_OBJECT
public:
    AppointmentTile(const AppHijri& hijri, const CalendarEvent& event, const QDate& day, const QDateTime& now,
                    std::function<void()> tapped = nullptr, std::function<void()> deleted = nullptr,
                    QWidget* parent = nullptr);
    const CalendarEvent& event() const { return m_event; }
    QString countdownText() const { return m_countdown; }
    QWidget* deleteButton() const { return m_delete; }

protected:
    // event() above is the appointment; the toolkit's event(QEvent*) keeps its name too.
    using QWidget::event;
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    CalendarEvent m_event;
    QString m_countdown;
    std::function<void()> m_tapped;
    QWidget* m_delete = nullptr;
};

// The calendar's section of the next five appointments; nothing when none is ahead
// or the store has not loaded.
QWidget* upcomingAppointmentsSection(CalendarEventStore& store, const QDateTime& now, QWidget* parent);
// A day's appointments with the button that adds one on that day.
QWidget* dayAppointments(CalendarEventStore& store, const QDate& day, QWidget* parent);

class AppointmentsScreen : public QWidget {
    Q_OBJECT
public:
    explicit AppointmentsScreen(CalendarEventStore& store, QWidget* parent = nullptr);
    int currentTab() const { return m_tab; }
    void showTab(int tab);
    QList<AppointmentTile*> tiles() const;
    QWidget* addButton() const { return m_add; }

protected:
    void changeEvent(QEvent* event) override;

private:
    void rebuild();
    CalendarEventStore& m_store;
    QTimer m_timer;
    bool m_rebuildQueued = false;
    int m_tab = 0;
    QWidget* m_body = nullptr;
    QWidget* m_add = nullptr;
};

QCoro::Task<> openAppointments(QWidget* context);
QCoro::Task<> showAppointmentReminders(QWidget* context, QList<DueAppointment> reminders);
// The root's store, found through any widget under it.
CalendarEventStore* appointmentStoreOf(const QWidget* context);

} // namespace zorva
