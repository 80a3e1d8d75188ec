#pragma once
// The calendar screen's sections beside the month: the month's occasions, the
// next occasion with its countdown, the month in history with its event cards,
// and the dialogs of the day's details and of the sacred months.

#include "features/calendar/hijri_calendar_data.h"
#include "features/calendar/islamic_occasions.h"
#include "features/calendar/school_calendar.h"
#include "features/prayer_times/app_hijri.h"

#include <QCoroTask>
#include <QDateTime>
#include <QWidget>

namespace zorva {

class ZorvaDialog;

// The frame of the calendar's information dialogs: icon and title, an optional
// subtitle in the accent colour, the body, and a Close button that holds the focus.
QWidget* calendarDialogBody(ZorvaDialog& dialog, const QString& iconName, const QColor& accent, const QString& title,
                            const QString& subtitle, QWidget* body);

// "<day> <month> <year> AH" of an event, its day only when it has one.
QString historicEventDateLine(const HistoricEvent& event);

class CalendarOccasionsSection : public QWidget {
    Q_OBJECT
public:
    CalendarOccasionsSection(const QList<MonthOccasion>& occasions, QWidget* parent = nullptr);
};

class CalendarNextOccasionBar : public QWidget {
    Q_OBJECT
public:
    CalendarNextOccasionBar(const UpcomingOccasion& next, QWidget* parent = nullptr);
    QString countdownText() const { return m_countdown; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_countdown;
};

class HistoricEventCard : public QWidget {
    Q_OBJECT
public:
    explicit HistoricEventCard(const HistoricEvent& event, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void open();
    HistoricEvent m_event;
};

class CalendarEventsSection : public QWidget {
    Q_OBJECT
public:
    CalendarEventsSection(const QList<HistoricEvent>& events, QWidget* parent = nullptr);
};

// A day's dates, occasion, fasts, historic events and, when given, what the
// `extra` builder adds below them (the day's appointments).
class CalendarDayDetails : public QWidget {
    Q_OBJECT
public:
    using Extra = std::function<QWidget*(const QDate& day, QWidget* parent)>;
    // With a school calendar, the school events covering the day and their status at `now`.
    CalendarDayDetails(const HijriCalendarData& content, const AppHijri& hijri, const QDate& day,
                       const Extra& extra = nullptr, QWidget* parent = nullptr, const SchoolCalendar* school = nullptr,
                       const QDateTime& now = {});
    // The titles of its lines in order, for readers and tests.
    const QStringList& lineTitles() const { return m_lines; }

private:
    QStringList m_lines;
};

QCoro::Task<> showCalendarDay(QWidget* context, HijriCalendarPtr content, AppHijri hijri, QDate day,
                              CalendarDayDetails::Extra extra = nullptr,
                              std::optional<SchoolCalendar> school = std::nullopt);
QCoro::Task<> showSacredMonths(QWidget* context, int shownMonth);

} // namespace zorva
