#include "widgets/zorva_date_picker.h"

#include "theme/zorva_icons.h"
#include "widgets/zorva_style.h"

#include <QCalendarWidget>
#include <QEvent>
#include <QTextCharFormat>
#include <QToolButton>

namespace zorva {

namespace {

// The grid's day and header colours, and the month arrows in the app's icons
// pointing the way the months run; again whenever the theme changes.
void restyleDatePicker(QCalendarWidget& calendar)
{
    const ZorvaScheme scheme(calendar.palette());
    // Qt paints the Western weekend red; here every day reads alike.
    QTextCharFormat day;
    day.setForeground(scheme.ink);
    for (int weekday = Qt::Monday; weekday <= Qt::Sunday; ++weekday)
        calendar.setWeekdayTextFormat(Qt::DayOfWeek(weekday), day);
    QTextCharFormat head;
    head.setForeground(scheme.hint);
    calendar.setHeaderTextFormat(head);
    const bool rtl = calendar.locale().textDirection() == Qt::RightToLeft;
    const struct {
        const char* name;
        bool back;
    } arrows[] = {{"qt_calendar_prevmonth", true}, {"qt_calendar_nextmonth", false}};
    for (const auto& arrow : arrows) {
        if (auto* button = calendar.findChild<QToolButton*>(QLatin1String(arrow.name)))
            button->setIcon(ZorvaIcons::icon(arrow.back != rtl ? QStringLiteral("chevron_left")
                                                                : QStringLiteral("chevron_right"),
                                             scheme.onPrimary, 24));
    }
}

class DatePickerThemeFollower : public QObject {
public:
    explicit DatePickerThemeFollower(QCalendarWidget* calendar) : QObject(calendar), m_calendar(calendar) {}

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (watched == m_calendar && event->type() == QEvent::PaletteChange)
            restyleDatePicker(*m_calendar);
        return false;
    }

private:
    QCalendarWidget* m_calendar;
};

} // namespace

QCalendarWidget* zorvaDatePicker(const QLocale& locale, QDate first, QDate last, QDate selected, QWidget* parent)
{
    auto* calendar = new QCalendarWidget(parent);
    // The locale first: it moves the first day of the week, and a selection made
    // before it stays on the old grid's cell, a day or two before the date.
    calendar->setLocale(locale);
    calendar->setFirstDayOfWeek(locale.firstDayOfWeek());
    calendar->setMinimumDate(first);
    calendar->setMaximumDate(last);
    calendar->setSelectedDate(selected);
    calendar->setVerticalHeaderFormat(QCalendarWidget::NoVerticalHeader);
    calendar->setLayoutDirection(locale.textDirection());

    restyleDatePicker(*calendar);
    calendar->installEventFilter(new DatePickerThemeFollower(calendar));
    return calendar;
}

} // namespace zorva
