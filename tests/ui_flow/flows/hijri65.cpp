// The calendar from the home screen: open it from the calendar card, step a month
// with the keys and back with Home, convert a date with the converter's pickers,
// and write down a yearly appointment pinned to the Hijri date a few minutes
// ahead, which shows on its day in the calendar's grid; then the application's
// clock is moved past its time and its reminder comes.

#include "app/home/calendar_card.h"
#include "app/home/home_shell.h"
#include "app/home/patterned_card.h"
#include "features/calendar/calendar_month_view.h"
#include "features/calendar/date_converter.h"
#include "features/calendar/hijri_calendar_screen.h"
#include "features/calendar_events/appointment_editor.h"
#include "features/calendar_events/appointment_widgets.h"
#include "flow_clock.h"
#include "flows/flow_support.h"
#include "widgets/zorva_navigator.h"

#include <QCalendarWidget>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QTimeEdit>
#include <QToolButton>

namespace hijri65_flow {

namespace {

using namespace zorva;
using namespace flow;

// The band holds cards of several kinds behind a common frame, so the search goes by the type of
// each frame's child. It gives null without a home screen or without a calendar card.
CalendarCard* homeCalendarCard()
{
    if (home())
        for (PatternedCard* card : home()->bandCards())
            if (auto* found = qobject_cast<CalendarCard*>(card->child()))
                return found;
    return nullptr;
}

// Qt matches a window's shortcuts only while that window is active, so the main window is
// activated before the key is sent.
void pressOn(QWidget* target, Qt::Key key)
{
    QApplication::setActiveWindow(mainWindow());
    QTest::keyClick(target, key);
    settle();
}

// A null root gives null instead of a crash. The conditions below rely on this: they pass
// topDialog() while a dialog may not be open yet, and simply try again.
template <typename T>
T* named(QWidget* root, const char* name)
{
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// A missing card or calendar ends the flow at once through the menu. The converter and the
// appointments are nested in conditions instead, so a failure there skips what depends on it and
// the rest still runs.
void calendarFlow()
{
    waitForHome();
    CalendarCard* card = homeCalendarCard();
    check(card != nullptr, QStringLiteral("the home screen shows the calendar card"));
    if (!card)
        return quitFromTheMenu();
    checkSoon([card] { return card->canOpen(); }, [] { return QStringLiteral("the calendar card can open"); });
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    HijriCalendarScreen* screen = nullptr;
    // The assignment is also the condition: the cast gives null while another screen is on top, so
    // the wait ends only when the calendar is there, and screen then holds it.
    checkSoon([&] { return (screen = homeNavigator() ? qobject_cast<HijriCalendarScreen*>(homeNavigator()->top()) : nullptr); },
              [] { return QStringLiteral("the calendar card opens the calendar"); });
    if (!screen)
        return quitFromTheMenu();
    checkSoon([screen] { return screen->state() == HijriCalendarScreen::State::shown; },
              [] { return QStringLiteral("the calendar content is read"); });
    settle();
    picture(QStringLiteral("calendar"));

    // Remembered before any key is pressed, as the month that Home must bring back.
    const int year = screen->shownYear();
    const int month = screen->shownMonth();
    pressOn(screen, Qt::Key_PageDown);
    // Month 12 has to turn into 1: 12 % 12 + 1 = 1, while 5 % 12 + 1 = 6.
    check(screen->shownMonth() == month % 12 + 1, QStringLiteral("Page Down shows the next month"));
    picture(QStringLiteral("calendar-next-month"));
    pressOn(screen, Qt::Key_Home);
    check(screen->shownYear() == year && screen->shownMonth() == month, QStringLiteral("Home comes back to this month"));

    // The converter: Gregorian input, year 2030, read as a Hijri date.
    auto* converter = screen->findChild<DateConverter*>();
    check(converter != nullptr, QStringLiteral("the calendar shows the date converter"));
    if (converter) {
        // The converter is expected to start with Hijri input, so one swap gives Gregorian input.
        // If the starting direction changed, the check below would fail.
        click(named<QToolButton>(converter, "converterSwap"), QStringLiteral("swap the converter's direction"));
        checkSoon([converter] { return !converter->hijriInput(); },
                  [] { return QStringLiteral("the converter takes a Gregorian date"); });
        QWidget* yearField = named<QWidget>(converter, "converterField2");
        check(yearField != nullptr, QStringLiteral("the converter has a year field"));
        if (yearField) {
            yearField->setFocus();
            QTest::mouseClick(yearField, Qt::LeftButton, {}, yearField->rect().center());
            QToolButton* row = nullptr;
            // The picker's rows are named after their value, so the row is found by year and not
            // by its place or its displayed digits.
            checkSoon([&] { return (row = topDialog() ? named<QToolButton>(topDialog(), "pickerRow-2030") : nullptr); },
                      [] { return QStringLiteral("the year picker lists 2030"); });
            picture(QStringLiteral("converter-year-picker"));
            if (row)
                click(row, QStringLiteral("the year 2030"));
            // Only the year is compared, because the flow leaves the day and month as they stood.
            checkSoon([converter] { return converter->chosenDay().year() == 2030; },
                      [] { return QStringLiteral("the converter shows a day of 2030"); });
            picture(QStringLiteral("converter-2030"));
        }
    }

    // A yearly appointment pinned to the Hijri date, due three minutes from now on
    // the application's clock (the next day's when that passes midnight).
    using namespace std::chrono_literals;
    // Read once, so that the date picker, the time picker and the grid checks all use the same
    // moment. At 23:58 due is 00:01 of the next day, which is why dueDay is taken from due and not
    // from today.
    const QDateTime due = appClock().now().addSecs(180);
    const QDate dueDay = due.date();
    click(named<QToolButton>(screen, "calendarAppointments"), QStringLiteral("the calendar's appointments button"));
    AppointmentsScreen* list = nullptr;
    checkSoon([&] { return (list = qobject_cast<AppointmentsScreen*>(homeNavigator()->top())); },
              [] { return QStringLiteral("the appointments screen opens"); });
    if (list) {
        // The add button is null until the appointments have been read, so waiting for it also
        // waits for the list.
        checkSoon([list] { return list->addButton() != nullptr; },
                  [] { return QStringLiteral("the appointments are read"); });
        click(static_cast<QPushButton*>(list->addButton()), QStringLiteral("add an appointment"));
        AppointmentForm* form = nullptr;
        checkSoon([&] { return (form = topDialog() ? topDialog()->findChild<AppointmentForm*>() : nullptr); },
                  [] { return QStringLiteral("the appointment editor opens"); });
        if (form) {
            // Kept because the date and time pickers open as dialogs above the editor: when
            // topDialog() is this pointer again, the picker has closed.
            ZorvaDialog* editor = topDialog();
            QTest::keyClicks(form->titleField(), QStringLiteral("Family visit"));
            click(named<QAbstractButton>(editor, "appointmentDateRow"), QStringLiteral("the date row"));
            QCalendarWidget* calendar = nullptr;
            checkSoon([&] { return (calendar = named<QCalendarWidget>(topDialog(), "appointmentDatePicker")); },
                      [] { return QStringLiteral("the date picker opens"); });
            if (calendar) {
                // Selecting a date in the widget does not confirm it; the button below hands the
                // day to the editor.
                calendar->setSelectedDate(dueDay);
                click(named<QAbstractButton>(topDialog(), "appointmentDateChosen"), QStringLiteral("the chosen day"));
            }
            // Without this wait the time row could be searched for in the date picker, which may
            // still be the top dialog, and not be found.
            checkSoon([&] { return topDialog() == editor; }, [] { return QStringLiteral("back in the editor"); });
            click(named<QAbstractButton>(topDialog(), "appointmentTimeRow"), QStringLiteral("the time row"));
            QTimeEdit* time = nullptr;
            checkSoon([&] { return (time = named<QTimeEdit>(topDialog(), "appointmentTimePicker")); },
                      [] { return QStringLiteral("the time picker opens"); });
            if (time) {
                // The seconds are dropped, so the appointment can be up to 59 seconds earlier than
                // due: set at 14:00:40, due is 14:03:40 and the time entered is 14:03, 140 seconds
                // ahead. At least 121 seconds remain in every case.
                time->setTime(QTime(due.time().hour(), due.time().minute()));
                click(named<QAbstractButton>(topDialog(), "appointmentTimeChosen"), QStringLiteral("the chosen time"));
            }
            checkSoon([&] { return topDialog() == editor; }, [] { return QStringLiteral("back in the editor"); });
            click(named<QAbstractButton>(topDialog(), "appointmentRepeat-yearly"), QStringLiteral("every year"));
            picture(QStringLiteral("appointment-editor"));
            click(named<QPushButton>(topDialog(), "appointmentFormSave"), QStringLiteral("save"));
        }
        // Exactly one tile is expected, so the flow needs a profile that starts without
        // appointments.
        checkSoon([list] { return list->tiles().size() == 1; },
                  [] { return QStringLiteral("the new appointment is listed"); });
        picture(QStringLiteral("appointments"));
        homeNavigator()->pop();
    }
    checkSoon([&] { return homeNavigator()->top() == screen; }, [] { return QStringLiteral("back to the calendar"); });
    // The grid can also show days of the neighbouring months. The inMonth test leaves those out,
    // so a due day that is visible only as such a filler day still makes the flow turn the page.
    const auto showsDueDay = [screen, dueDay] {
        auto* grid = screen->findChild<CalendarMonthGrid*>();
        if (grid)
            for (CalendarDayCell* cell : grid->cells())
                if (cell->day().date == dueDay && cell->day().inMonth)
                    return true;
        return false;
    };
    // Three minutes before midnight at a month's end, the appointment's day is in the next month.
    if (!showsDueDay())
        pressOn(screen, Qt::Key_PageDown);
    // The right month is already showing, so this looks for the mark instead of inMonth. The grid
    // and its cells are fetched again on each try, in case they are rebuilt when the appointment
    // arrives.
    checkSoon(
        [screen, dueDay] {
            auto* grid = screen->findChild<CalendarMonthGrid*>();
            if (grid)
                for (CalendarDayCell* cell : grid->cells())
                    if (cell->day().date == dueDay && cell->marks().contains(CalendarMark::appointment))
                        return true;
            return false;
        },
        [] { return QStringLiteral("the appointment's day carries the appointment mark"); });
    picture(QStringLiteral("calendar-with-appointment"));
    // Goes back to the current month in case the page was turned above; otherwise it changes
    // nothing.
    pressOn(screen, Qt::Key_Home);

    // Nothing comes before its time; past it, the reminder does.
    settle(1500);
    // Looks for the reminder's own widget, so some other open dialog does not fail the check.
    check(!(topDialog() && topDialog()->findChild<QWidget*>(QStringLiteral("appointmentReminders"))),
          QStringLiteral("no reminder before the appointment's time"));
    // The appointment was at most three minutes ahead when it was written down, so five minutes
    // pass it however little time the steps in between took.
    appClock().advance(5min);
    ZorvaDialog* reminder = nullptr;
    checkSoon([&] { return (reminder = topDialog()) && reminder->findChild<QWidget*>(QStringLiteral("appointmentReminders")); },
              [] { return QStringLiteral("moving the clock past its time brings the appointment's reminder"); });
    if (reminder) {
        settle();
        picture(QStringLiteral("appointment-reminder"));
        click(named<QAbstractButton>(reminder, "appointmentRemindersClose"), QStringLiteral("close the reminder"));
        // The reminder has to be gone before Escape is pressed, so that the key is meant for the
        // calendar and not for a dialog above it.
        checkSoon([] { return topDialog() == nullptr; }, [] { return QStringLiteral("the reminder closes"); });
    }
    pressOn(screen, Qt::Key_Escape);
    // A depth of 1 means that the home screen alone is left, so this also shows that no
    // appointments screen stayed behind.
    checkSoon([] { return homeNavigator()->depth() == 1; }, [] { return QStringLiteral("Escape closes the calendar"); });
    quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("hijri65", calendarFlow);

} // namespace hijri65_flow
