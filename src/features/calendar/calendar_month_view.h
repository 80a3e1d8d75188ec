#pragma once
// One Hijri month drawn: the header with its Hijri and Gregorian labels, the
// sacred-month badge and the step buttons; the week grid of day cells with their
// marks; and the legend of the marks. Built anew by the calendar screen on every
// change of its state.

#include "features/calendar/hijri_calendar_data.h"
#include "features/calendar/hijri_month_grid.h"
#include "features/calendar/school_calendar.h"

#include <QWidget>

#include <functional>

class QToolButton;

namespace zorva {

class ZorvaText;

enum class CalendarMark { occasion, fast, noFast, event, appointment };

// The school layer's view of one day: the school events covering it, and whether
// one of them starts or ends on it.
struct CalendarSchoolMark {
    QList<SchoolEvent> events;
    bool starts = false;
    bool ends = false;
    static CalendarSchoolMark of(const SchoolCalendar* calendar, const QDate& day);
};

QColor calendarMarkColor(CalendarMark mark, const QPalette& context);

// The Gregorian months the grid's own days span, with the year and era.
QString calendarGregorianLabel(const HijriMonthGrid& grid);

class CalendarMonthHeader : public QWidget {
    Q_OBJECT
public:
    using Action = std::function<void()>;
    CalendarMonthHeader(const HijriMonthGrid& grid, Action previous, Action next, Action sacredMonths,
                        QWidget* parent = nullptr);

    QToolButton* previousButton() const { return m_previous; }
    QToolButton* nextButton() const { return m_next; }
    QWidget* sacredBadge() const { return m_badge; }
    QString hijriLabel() const;
    QString gregorianLabel() const;

private:
    QToolButton* m_previous = nullptr;
    QToolButton* m_next = nullptr;
    QWidget* m_badge = nullptr;
    ZorvaText* m_hijri = nullptr;
    ZorvaText* m_gregorian = nullptr;
};

class CalendarDayCell : public QWidget {
    Q_OBJECT
public:
    CalendarDayCell(const HijriGridDay& day, bool today, bool selected, QList<CalendarMark> marks,
                    std::function<void(QDate)> tapped, QWidget* parent = nullptr);
    const HijriGridDay& day() const { return m_day; }
    bool isToday() const { return m_today; }
    bool isSelected() const { return m_selected; }
    const QList<CalendarMark>& marks() const { return m_marks; }
    const CalendarSchoolMark& schoolMark() const { return m_school; }
    void setSchoolMark(CalendarSchoolMark mark);
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    HijriGridDay m_day;
    bool m_today;
    bool m_selected;
    QList<CalendarMark> m_marks;
    CalendarSchoolMark m_school;
    std::function<void(QDate)> m_tapped;
};

class CalendarMonthGrid : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        HijriMonthGrid grid;
        const HijriCalendarData* content = nullptr;
        QDate today;
        std::optional<QDate> selected;
        std::function<bool(const QDate&)> hasAppointments;
        std::function<void(QDate)> tapped;
        // The school layer's calendar while it is on.
        const SchoolCalendar* school = nullptr;
    };
    explicit CalendarMonthGrid(Inputs inputs, QWidget* parent = nullptr);

    const QList<CalendarDayCell*>& cells() const { return m_cells; }
    CalendarDayCell* cellOn(const QDate& date) const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QList<CalendarDayCell*> m_cells;
    int m_rows = 0;
    int m_headerHeight = 0;
};

class CalendarLegend : public QWidget {
    Q_OBJECT
public:
    // The school entry comes last while the school layer is on.
    explicit CalendarLegend(bool withAppointments, QWidget* parent = nullptr, bool withSchool = false);
};

} // namespace zorva
