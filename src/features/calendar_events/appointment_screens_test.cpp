/*
 * Drives the appointment screen, editor, date picker and reminder dialog through real widgets,
 * with a fake clock and fake storage behind a real event store. Each test opens the screen through
 * a navigator that hands the store down, acts on buttons or on the form, and lets pending work
 * settle before it looks at widgets or at the stored record. Widgets are found by object name, so
 * renaming one in the widgets breaks the tests here.
 */
#include "features/calendar_events/appointment_editor.h"
#include "features/calendar_events/appointment_widgets.h"

#include "features/prayer_times/prayer_settings.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_tool_data.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "base/async.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QCalendarWidget>
#include <QTableView>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace zorva {
namespace {

// The countdown texts expected below are worked out from this moment, 08:00 on 9 March 2025.
const QDateTime kAppointmentMorning(QDate(2025, 3, 9), QTime(8, 0));

class AppointmentScreensTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // Built anew for each test, so no events carry over from one to the next.
        store = std::make_unique<CalendarEventStore>(data, clock, AppHijri(settings));
        test::settle();
    }
    void TearDown() override
    {
        // The base tears down while the store still exists, because the appointments screen holds
        // a reference to it.
        WindowScreenTest::TearDown();
        store.reset();
    }
    // The appointments screen pushed over a home route that hands the store down.
    AppointmentsScreen* open()
    {
        navigator = new ZorvaNavigator;
        // Code under the navigator finds the store through this object; without it
        // openAppointments would return without pushing a screen.
        new HandedDown<CalendarEventStore*>(store.get(), navigator);
        navigator->setHome(new QWidget);
        showInWindow(navigator, {}, QSize(760, 900));
        // The task finishes only when the pushed screen is done, so it is started without waiting
        // and the screen is picked up after settling.
        fireAndForget(openAppointments(navigator->top()), QStringLiteral("test"));
        test::settle();
        return qobject_cast<AppointmentsScreen*>(navigator->top());
    }
    CalendarEvent add(QString title, QDate day, std::optional<int> minute = std::nullopt)
    {
        CalendarEvent e;
        e.title = std::move(title);
        e.calendar = EventCalendar::hijri;
        // The pinned date is stored in Hijri terms, so the Gregorian day is converted first. The
        // result is read without a check, so the day has to be one that the conversion covers.
        const auto h = AppHijri(settings).fromDate(day);
        e.year = h->year;
        e.month = h->month;
        e.day = h->day;
        e.minuteOfDay = minute;
        return test::wait(store->add(e)).value();
    }
    // Dialogs open from coroutines, so one may appear some time after the click. The wait ends
    // after five seconds at the latest, and the result is null if no dialog came.
    ZorvaDialog* waitDialog()
    {
        (void)QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000);
        test::settle();
        return test::topDialog(window.get());
    }
    void shootBoth(const QString& name)
    {
        test::settle();
        shoot(name);
        // The palette belongs to the whole application, so it is put back below; otherwise later
        // steps would run in the dark theme.
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        test::settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
        test::settle();
    }

    test::FakePrayerStorage prayerStorage;
    PrayerSettings settings{prayerStorage};
    test::FakeClock clock{kAppointmentMorning};
    test::FakeToolData data;
    // Declared after the settings, clock and data it is built from, so it is destroyed before
    // them.
    std::unique_ptr<CalendarEventStore> store;
    ZorvaNavigator* navigator = nullptr;
};

TEST_P(AppointmentScreensTest, TheEditorSavesAYearlyHijriAppointment)
{
    AppointmentsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    ASSERT_NE(screen->findChild<ZorvaMessage*>(u"appointmentsEmpty"_qs), nullptr);
    ASSERT_NE(screen->addButton(), nullptr);
    // The click starts the editor as a detached coroutine, hence the wait for its dialog.
    static_cast<QPushButton*>(screen->addButton())->click();
    ZorvaDialog* dialog = waitDialog();
    ASSERT_NE(dialog, nullptr);
    auto* form = dialog->findChild<AppointmentForm*>();
    ASSERT_NE(form, nullptr);
    EXPECT_EQ(form->date(), kAppointmentMorning.date()) << "a new appointment starts today";

    // An empty title is refused with its message.
    dialog->findChild<QPushButton*>(u"appointmentFormSave"_qs)->click();
    test::settle();
    ASSERT_NE(dialog->findChild<ZorvaText*>(u"appointmentTitleError"_qs), nullptr);
    // The refused save must not have reached the store either.
    EXPECT_TRUE(store->record().events.isEmpty());

    form->titleField()->setText(u"Visit"_qs);
    form->setRepeat(EventRepeat::yearly);
    // The form reacts to the setter at once, so the hint can be found without settling.
    EXPECT_NE(dialog->findChild<ZorvaText*>(u"appointmentRepeatHint"_qs), nullptr);
    // 600 minutes after midnight, which is 10:00.
    form->setMinute(10 * 60);
    form->setLead(EventLead::dayBefore);
    shootBoth(QStringLiteral("appointment_editor"));
    fireAndForget(form->save(), QStringLiteral("test"));
    // The form closes its own dialog after saving, so a change of the topmost dialog marks the end
    // of the save.
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) != dialog; }, 5000));
    ASSERT_EQ(store->record().events.size(), 1);
    const CalendarEvent saved = store->record().events.first();
    EXPECT_EQ(saved.title, "Visit");
    EXPECT_EQ(saved.calendar, EventCalendar::hijri);
    EXPECT_EQ(saved.repeat, EventRepeat::yearly);
    EXPECT_EQ(saved.lead, EventLead::dayBefore);
    // 9 March 2025 was 9 Ramadan 1446.
    EXPECT_EQ(std::tuple(saved.year, saved.month, saved.day), std::tuple(1446, 9, 9));
    // Lets the screen rebuild from the store's change before its tiles are counted.
    test::settle();
    ASSERT_EQ(screen->tiles().size(), 1);
    shootBoth(QStringLiteral("appointments_upcoming"));
}

TEST_P(AppointmentScreensTest, TheDatePickerOpensOnTheFormsDate)
{
    AppointmentsScreen* screen = open();
    ASSERT_NE(screen, nullptr);
    static_cast<QPushButton*>(screen->addButton())->click();
    ZorvaDialog* dialog = waitDialog();
    ASSERT_NE(dialog, nullptr);
    auto* form = dialog->findChild<AppointmentForm*>();
    ASSERT_NE(form, nullptr);
    // A day other than the clock's, so a picker that opened on today would fail the check.
    form->setDate(QDate(2025, 3, 20));
    dialog->findChild<QToolButton*>(u"appointmentDateRow"_qs)->click();
    // The picker opens above the editor, so it has arrived once the topmost dialog is no longer
    // the editor.
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) != dialog; }, 5000));
    ZorvaDialog* picker = test::topDialog(window.get());
    auto* calendar = picker->findChild<QCalendarWidget*>(u"appointmentDatePicker"_qs);
    ASSERT_NE(calendar, nullptr);
    EXPECT_EQ(calendar->selectedDate(), QDate(2025, 3, 20));
    // The cell drawn as chosen is the form's day, not one of the old week's grid.
    auto* grid = calendar->findChild<QTableView*>();
    ASSERT_NE(grid, nullptr);
    const QModelIndexList chosen = grid->selectionModel()->selectedIndexes();
    ASSERT_EQ(chosen.size(), 1);
    EXPECT_EQ(chosen.first().data().toString(), QStringLiteral("20"));
    shootBoth(QStringLiteral("appointment_date_picker"));
}

TEST_P(AppointmentScreensTest, TilesCountTheDaysAndDeletingAsksFirst)
{
    // Added latest first; the checks below expect the tiles soonest first: Call, Bill, Exam.
    add(u"Exam"_qs, kAppointmentMorning.date().addDays(11));
    add(u"Bill"_qs, kAppointmentMorning.date().addDays(1));
    add(u"Call"_qs, kAppointmentMorning.date(), 8 * 60 + 30);
    AppointmentsScreen* screen = open();
    const QList<AppointmentTile*> tiles = screen->tiles();
    ASSERT_EQ(tiles.size(), 3);
    // 08:30 is 1800 seconds after the clock's 08:00, and (1800 + 59) / 60 gives 30.
    EXPECT_EQ(tiles[0]->countdownText(), en("In 30 minutes", "بعد ٣٠ دقيقة"));
    EXPECT_EQ(tiles[1]->countdownText(), en("Tomorrow", "غدًا"));
    // From two days on, a tile shows the number and its unit as two labels instead of one
    // countdown text.
    const auto* days = tiles[2]->findChild<ZorvaText*>(u"appointmentDays"_qs);
    const auto* unit = tiles[2]->findChild<ZorvaText*>(u"appointmentDaysUnit"_qs);
    ASSERT_TRUE(days && unit);
    EXPECT_EQ(days->text(), en("11", "١١"));
    EXPECT_EQ(unit->text(), en("days", "يومًا"));

    static_cast<QToolButton*>(tiles[1]->deleteButton())->click();
    ZorvaDialog* ask = waitDialog();
    ASSERT_NE(ask, nullptr);
    ask->findChild<QPushButton*>(u"appointmentDeleteCancel"_qs)->click();
    test::settle();
    EXPECT_EQ(store->record().events.size(), 3);

    // The tiles are fetched again because a rebuild of the screen replaces them and leaves old
    // pointers dangling.
    static_cast<QToolButton*>(screen->tiles()[1]->deleteButton())->click();
    ask = waitDialog();
    ask->findChild<QPushButton*>(u"appointmentDeleteConfirm"_qs)->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return store->record().events.size() == 2; }, 5000));
}

TEST_P(AppointmentScreensTest, TheReminderDialogNamesWhatCameDue)
{
    const CalendarEvent tomorrow = add(u"Trip"_qs, kAppointmentMorning.date().addDays(1));
    open();
    // A single reminder whose day is one after the clock's, which selects the "tomorrow" title.
    fireAndForget(showAppointmentReminders(navigator->top(), {{kAppointmentMorning, tomorrow, kAppointmentMorning.date().addDays(1)}}),
                  QStringLiteral("test"));
    ZorvaDialog* dialog = waitDialog();
    ASSERT_NE(dialog, nullptr);
    const auto* title = dialog->findChild<ZorvaText*>(u"appointmentRemindersTitle"_qs);
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->text(), en("An appointment tomorrow", "موعدٌ غدًا"));
    shootBoth(QStringLiteral("appointment_reminder"));
    dialog->dismiss();
    test::settle();

    // With two reminders the title is the general one, whatever their days are.
    fireAndForget(showAppointmentReminders(navigator->top(), {{kAppointmentMorning, tomorrow, kAppointmentMorning.date().addDays(1)},
                                                              {kAppointmentMorning, tomorrow, kAppointmentMorning.date()}}),
                  QStringLiteral("test"));
    dialog = waitDialog();
    EXPECT_EQ(dialog->findChild<ZorvaText*>(u"appointmentRemindersTitle"_qs)->text(),
              en("Appointments coming up", "مواعيد تنتظرك"));
    dialog->dismiss();
    test::settle();
}

// Parameterized tests don't run until they are instantiated, which happens here; en() then picks
// the expected English or Arabic text.
ZORVA_IN_BOTH_DIRECTIONS(AppointmentScreensTest);

} // namespace
} // namespace zorva
