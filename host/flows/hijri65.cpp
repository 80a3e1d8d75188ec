// The calendar from the home screen: open it from the calendar card, step a month
// with the keys and back with Home, convert a date with the converter's pickers,
// and write down a yearly appointment pinned to the Hijri date, which shows on
// the day in the calendar's grid and among the upcoming appointments.

#include "app/home/calendar_card.h"
#include "app/home/home_shell.h"
#include "app/home/patterned_card.h"
#include "features/calendar/calendar_month_view.h"
#include "features/calendar/date_converter.h"
#include "features/calendar/hijri_calendar_screen.h"
#include "features/calendar_events/appointment_editor.h"
#include "features/calendar_events/appointment_widgets.h"
#include "flows/flow_support.h"
#include "widgets/zorva_navigator.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using namespace zorva;
using namespace flow;

// Tries the child of each patterned card on the home screen by its type and returns the first
// calendar card. Null when there is no home screen or no such card.
CalendarCard* homeCalendarCard()
{
    if (home())
        for (PatternedCard* card : home()->bandCards())
            if (auto* found = qobject_cast<CalendarCard*>(card->child()))
                return found;
    return nullptr;
}

// Activates the main window before sending the key, because Qt ties keyboard focus and shortcuts
// to the active window. It settles before returning, so callers read the screen's state right
// after it.
void pressOn(QWidget* target, Qt::Key key)
{
    QApplication::setActiveWindow(mainWindow());
    QTest::keyClick(target, key);
    settle();
}

// Null for a null root as well as for a missing child, so a caller can pass a screen or dialog
// that may not be there. T may be a base class: the year field is looked up as a plain QWidget.
template <typename T>
T* named(QWidget* root, const char* name)
{
    return root ? root->findChild<T*>(QString::fromLatin1(name)) : nullptr;
}

// Each step leans on the screen the one before it left on top. Without the calendar card or the
// calendar screen the flow quits early; a missing converter, picker row or appointment form skips
// only the steps inside its own block.
void calendarFlow()
{
    waitForHome();
    CalendarCard* card = homeCalendarCard();
    check(card != nullptr, QStringLiteral("the home screen shows the calendar card"));
    if (!card)
        return quitFromTheMenu();
    // Waited for because the click below is sent once and not repeated.
    checkSoon([card] { return card->canOpen(); }, [] { return QStringLiteral("the calendar card can open"); });
    QTest::mouseClick(card, Qt::LeftButton, {}, card->rect().center());
    HijriCalendarScreen* screen = nullptr;
    // The condition assigns `screen` while testing it, so the pointer is set when the wait
    // succeeds and null when it runs out. The navigator is asked again at each try.
    checkSoon([&] { return (screen = homeNavigator() ? qobject_cast<HijriCalendarScreen*>(homeNavigator()->top()) : nullptr); },
              [] { return QStringLiteral("the calendar card opens the calendar"); });
    if (!screen)
        return quitFromTheMenu();
    checkSoon([screen] { return screen->state() == HijriCalendarScreen::State::shown; },
              [] { return QStringLiteral("the calendar content is read"); });
    settle();
    picture(QStringLiteral("calendar"));

    // Kept before any key is pressed: the check after Home compares both year and month with
    // these.
    const int year = screen->shownYear();
    const int month = screen->shownMonth();
    pressOn(screen, Qt::Key_PageDown);
    // Wraps at the year's end: month 5 gives 5 % 12 + 1 = 6, and month 12 gives 0 + 1 = 1.
    check(screen->shownMonth() == month % 12 + 1, QStringLiteral("Page Down shows the next month"));
    picture(QStringLiteral("calendar-next-month"));
    pressOn(screen, Qt::Key_Home);
    check(screen->shownYear() == year && screen->shownMonth() == month, QStringLiteral("Home comes back to this month"));

    // The converter: Gregorian input, year 2030, read as a Hijri date.
    auto* converter = screen->findChild<DateConverter*>();
    check(converter != nullptr, QStringLiteral("the calendar shows the date converter"));
    if (converter) {
        // One click has to end in Gregorian input, so the flow counts on the converter opening
        // with Hijri input.
        click(named<QToolButton>(converter, "converterSwap"), QStringLiteral("swap the converter's direction"));
        checkSoon([converter] { return !converter->hijriInput(); },
                  [] { return QStringLiteral("the converter takes a Gregorian date"); });
        QWidget* yearField = named<QWidget>(converter, "converterField2");
        check(yearField != nullptr, QStringLiteral("the converter has a year field"));
        if (yearField) {
            yearField->setFocus();
            QTest::mouseClick(yearField, Qt::LeftButton, {}, yearField->rect().center());
            QToolButton* row = nullptr;
            // The picker opens as a dialog, so the row is looked for under the top dialog and not
            // under the converter. Until a dialog is there the condition is false and the wait
            // goes on.
            checkSoon([&] { return (row = topDialog() ? named<QToolButton>(topDialog(), "pickerRow-2030") : nullptr); },
                      [] { return QStringLiteral("the year picker lists 2030"); });
            picture(QStringLiteral("converter-year-picker"));
            if (row)
                click(row, QStringLiteral("the year 2030"));
            checkSoon([converter] { return converter->chosenDay().year() == 2030; },
                      [] { return QStringLiteral("the converter shows a day of 2030"); });
            picture(QStringLiteral("converter-2030"));
        }
    }

    // A yearly appointment pinned to today's Hijri date, from the appointments screen.
    click(named<QToolButton>(screen, "calendarAppointments"), QStringLiteral("the calendar's appointments button"));
    AppointmentsScreen* list = nullptr;
    checkSoon([&] { return (list = qobject_cast<AppointmentsScreen*>(homeNavigator()->top())); },
              [] { return QStringLiteral("the appointments screen opens"); });
    if (list) {
        checkSoon([list] { return list->addButton() != nullptr; },
                  [] { return QStringLiteral("the appointments are read"); });
        click(static_cast<QPushButton*>(list->addButton()), QStringLiteral("add an appointment"));
        AppointmentForm* form = nullptr;
        checkSoon([&] { return (form = topDialog() ? topDialog()->findChild<AppointmentForm*>() : nullptr); },
                  [] { return QStringLiteral("the appointment editor opens"); });
        if (form) {
            // Typed key by key, so the field receives key events as it would from a keyboard.
            QTest::keyClicks(form->titleField(), QStringLiteral("Family visit"));
            // Only the title and the repeat are set. The date stays as the form proposes it, and
            // the check on today's cell further down holds only when that is today.
            click(named<QAbstractButton>(topDialog(), "appointmentRepeat-yearly"), QStringLiteral("every year"));
            picture(QStringLiteral("appointment-editor"));
            click(named<QPushButton>(topDialog(), "appointmentFormSave"), QStringLiteral("save"));
        }
        // Exactly one tile: the flow counts on starting without appointments, and one kept from an
        // earlier run would fail this check.
        checkSoon([list] { return list->tiles().size() == 1; },
                  [] { return QStringLiteral("the new appointment is listed"); });
        picture(QStringLiteral("appointments"));
        homeNavigator()->pop();
    }
    // Compares pointers, so it must be the very screen opened at the start; `screen` is used again
    // below.
    checkSoon([&] { return homeNavigator()->top() == screen; }, [] { return QStringLiteral("back to the calendar"); });
    checkSoon(
        [screen] {
            // Grid and cells are looked up anew at each try, so no cell pointer is kept while the
            // month is redrawn. Without a grid or a cell for today the condition is simply false.
            auto* grid = screen->findChild<CalendarMonthGrid*>();
            CalendarDayCell* today = nullptr;
            if (grid)
                for (CalendarDayCell* cell : grid->cells())
                    if (cell->isToday())
                        today = cell;
            return today && today->marks().contains(CalendarMark::appointment);
        },
        [] { return QStringLiteral("today's cell carries the appointment mark"); });
    picture(QStringLiteral("calendar-with-appointment"));
    pressOn(screen, Qt::Key_Escape);
    // A depth of 1 leaves only the home page on the navigator's stack.
    checkSoon([] { return homeNavigator()->depth() == 1; }, [] { return QStringLiteral("Escape closes the calendar"); });
    quitFromTheMenu();
}

} // namespace

ZORVA_UI_FLOW("hijri65", calendarFlow);
