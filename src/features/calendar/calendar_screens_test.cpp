/*
 * Drives the Hijri calendar screen, the date converter and the occasions screen as real widgets in
 * a window, against small placeholder content, a fake clock and temporary directories. The fixture
 * writes the content before a test runs, and a test moves the clock or adds further files before
 * it builds the screen that reads them. Loading and saving are asynchronous, so the tests wait on
 * a state, a dialog or a stored value before they look at widgets. Expected texts come in pairs,
 * Arabic and English, chosen by the direction the test runs in. One test at the end needs no
 * window and checks the listing of upcoming occasions directly.
 */
#include "features/calendar/calendar_month_view.h"
#include "features/calendar/calendar_sections.h"
#include "features/calendar/date_converter.h"
#include "features/calendar/hijri_calendar_screen.h"
#include "features/calendar/islamic_occasions.h"
#include "features/calendar/school_calendar_layer.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/calendar/hijri_calendar_reset_test.h"
#include "features/calendar_events/appointment_editor.h"
#include "features/calendar_events/appointment_widgets.h"
#include "features/calendar_events/calendar_event_store.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "platform/umm_al_qura_calendar.h"
#include "services/settings_store.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_tool_data.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_selectable_text.h"
#include "widgets/zorva_message.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_text.h"

#include <QPushButton>
#include "widgets/zorva_choice.h"
#include <QTest>
#include <QToolButton>

namespace zorva {
namespace {

// Neutral placeholder content: one occasion, two fast rules, one ban and one event.
const char* const kCalendar = R"({
  "occasions": [{"id": "o", "month": 9, "day": 10, "type": "eid", "name_ar": "مناسبة", "name_en": "An occasion"},
                {"id": "f", "month": 9, "day": 20, "type": "fast", "name_ar": "صيام", "name_en": "A fast",
                 "desc_ar": "وصف", "desc_en": "A description", "virtue_ar": "فضل", "virtue_en": "A virtue"}],
  "events": [{"month": 9, "day": 12, "year": 2, "name_ar": "حدث", "name_en": "An event", "desc_ar": "نص", "desc_en": "Text",
              "source_ar": "مصدر", "source_en": "Source"},
             {"month": 9, "year": 8, "name_ar": "حدث بلا يوم", "name_en": "Undated event"}],
  "fasting": [{"id": "mon_thu", "rule": "weekday", "weekdays": [1, 4], "name_ar": "يومان", "name_en": "Two weekdays"},
              {"id": "white_days", "rule": "monthDays", "days": [13, 14, 15], "name_ar": "أيام", "name_en": "Some days"}],
  "noFast": [{"month": 9, "day": 14, "reason_ar": "لا", "reason_en": "Not today"}]
})";

// The result of toGregorian is dereferenced unchecked, so callers must pass a day that the table
// holds; the 30th of a month of 29 days does not qualify.
QDateTime noonOf(int hijriYear, int hijriMonth, int hijriDay)
{
    return QDateTime(*UmmAlQuraCalendar::toGregorian(hijriYear, hijriMonth, hijriDay), QTime(12, 0));
}

// Members are built in the order they are declared and the later ones use the earlier: the paths
// need the directory, the registry needs the paths, and the root needs all three. Moving a
// declaration can hand a constructor something not yet built.
class CalendarScreensTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        // Called at both ends of a test, so that calendar data kept from one test does not answer
        // for the content of the next. The test that starts from missing content depends on this.
        HijriCalendarDataTestAccess::forgetKept();
        dir.write(QStringLiteral("assets/assets/content/data/hijri_calendar.json"), QByteArray(kCalendar));
    }
    void TearDown() override
    {
        WindowScreenTest::TearDown();
        HijriCalendarDataTestAccess::forgetKept();
    }

    // The calendar pushed over a home route, as the home card opens it.
    HijriCalendarScreen* open(QSize size = QSize(700, 900), const ContentRoot* from = nullptr)
    {
        // The screen is pushed over an empty home page, so the navigator has a depth of 2 and
        // Escape has somewhere to go back to.
        auto* navigator = new ZorvaNavigator;
        navigator->setHome(new QWidget, QStringLiteral("/"));
        showInWindow(navigator, {}, size);
        // A null from means the fixture's own root. The appointment hooks and the settings store
        // are left at their defaults, so screens opened here have no appointments and no
        // remembered layer.
        auto* screen = new HijriCalendarScreen(HijriCalendarScreen::Services{from ? from : &root, settings, clock});
        // The wait that follows ends on leaving the loading state and not on reaching shown, so a
        // screen that fails to load also returns promptly. Its result is dropped; a test that
        // depends on the outcome checks state() itself.
        navigator->push(screen, QStringLiteral("hijri_calendar"));
        (void)QTest::qWaitFor([screen] { return screen->state() != HijriCalendarScreen::State::loading; }, 10000);
        test::settle();
        return screen;
    }
    // The event is built by hand because the tests must be able to mark a press as an auto-repeat.
    // It is sent straight to the target, which therefore needs no focus, and sendEvent returns
    // after delivery, so an event on the stack is enough.
    void press(QWidget* target, int key, bool autoRepeat = false)
    {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier, QString(), autoRepeat);
        QCoreApplication::sendEvent(target, &event);
        test::settle();
    }
    // Gives an empty string when no such text exists, so a comparison with a non-empty expectation
    // fails cleanly and no null pointer is followed. The parameter hides the fixture's member of
    // the same name.
    QString textOf(const QWidget* root, const char* name) const
    {
        const auto* text = root->findChild<ZorvaText*>(QString::fromLatin1(name));
        return text ? text->text() : QString();
    }
    // Takes the picture in the current theme and again in the dark one, then leaves the
    // application in the Zorva palette. The theme change can rebuild parts of a screen, so look
    // child widgets up again after this call and do not keep earlier pointers.
    void shootBoth(const QString& name)
    {
        test::settle();
        shoot(name);
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
        test::settle();
        shoot(name + QStringLiteral("_dark"));
        ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
        test::settle();
    }

    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    // The public key comes from a key pair generated for this fixture, so it differs from one test
    // to the next.
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    // 9 Ramadan 1446, a Sunday.
    test::FakeClock clock{noonOf(1446, 9, 9)};
};

TEST_P(CalendarScreensTest, KeysStepMonthsBothWaysAndHomeComesBack)
{
    HijriCalendarScreen* screen = open();
    ASSERT_EQ(screen->state(), HijriCalendarScreen::State::shown);
    EXPECT_EQ(screen->shownYear(), 1446);
    EXPECT_EQ(screen->shownMonth(), 9);
    EXPECT_EQ(screen->selectedDay(), clock.now().date());
    EXPECT_EQ(screen->findChild<QPushButton*>(u"calendarToday"_qs), nullptr) << "no Today action on this month";

    // A key to press, whether it counts as held down, and the month that must be shown afterwards.
    // The steps build on one another, so changing one row shifts the expectations of the rows
    // after it.
    struct Step {
        int key;
        bool autoRepeat;
        int year, month;
    };
    // Forward goes left in Arabic and right in English.
    const int forward = rtl() ? Qt::Key_Left : Qt::Key_Right;
    const int backward = rtl() ? Qt::Key_Right : Qt::Key_Left;
    // From month 9 the first four steps reach 10, 11, 12 and then month 1 of 1447, which covers
    // the turn of the year; one step back crosses it again to month 12 of 1446. Held-down presses
    // step just as first presses do.
    const Step steps[] = {
        {Qt::Key_PageDown, false, 1446, 10}, {Qt::Key_PageDown, true, 1446, 11}, {forward, false, 1446, 12},
        {forward, true, 1447, 1},            {backward, false, 1446, 12},        {Qt::Key_PageUp, true, 1446, 11},
        {Qt::Key_Home, true, 1446, 11},      // Home acts on key-down only
    };
    for (const Step& s : steps) {
        press(screen, s.key, s.autoRepeat);
        EXPECT_EQ(screen->shownYear(), s.year) << s.key;
        EXPECT_EQ(screen->shownMonth(), s.month) << s.key;
    }
    EXPECT_FALSE(screen->selectedDay().has_value()) << "stepping away clears the selection";
    // The Today action was absent on the current month and must exist now, two months away from
    // it.
    EXPECT_NE(screen->findChild<QPushButton*>(u"calendarToday"_qs), nullptr);
    shootBoth(QStringLiteral("calendar_dhu_al_qidah"));

    // The same key that was ignored as a repeat now returns to the month of the clock, and it
    // restores the selection that stepping had cleared.
    press(screen, Qt::Key_Home);
    EXPECT_EQ(screen->shownMonth(), 9);
    EXPECT_EQ(screen->selectedDay(), clock.now().date());

    auto* navigator = ZorvaNavigator::of(screen);
    // A repeated Escape must leave the page in place, so a key still held from closing something
    // else does not also close the calendar. The depth stays 2 until a first press brings it to 1.
    press(screen, Qt::Key_Escape, true);
    EXPECT_EQ(navigator->depth(), 2) << "Escape acts on key-down only";
    press(screen, Qt::Key_Escape);
    EXPECT_EQ(navigator->depth(), 1);
}

TEST_P(CalendarScreensTest, SteppingStopsAtTheEndsOfTheTable)
{
    // The clock is moved before open(), because the screen takes its first month from it. The
    // months that can be shown run from the first of 1357 to the last of 1499, one year inside
    // each end of the range the converter offers.
    clock.setNow(noonOf(1357, 1, 5));
    HijriCalendarScreen* screen = open();
    ASSERT_EQ(screen->shownYear(), 1357);
    auto* previous = screen->findChild<QToolButton*>(u"calendarPrevious"_qs);
    ASSERT_NE(previous, nullptr);
    EXPECT_FALSE(previous->isEnabled());
    // The key has to respect the same limit as the disabled button, since it does not pass through
    // that button.
    press(screen, Qt::Key_PageUp);
    EXPECT_EQ(screen->shownYear(), 1357);
    EXPECT_EQ(screen->shownMonth(), 1);
    auto* next = screen->findChild<QToolButton*>(u"calendarNext"_qs);
    ASSERT_TRUE(next->isEnabled());
    next->click();
    test::settle();
    EXPECT_EQ(screen->shownMonth(), 2);

    clock.setNow(noonOf(1499, 12, 5));
    // Builds a new navigator and screen for the new date; the pointers found in the first screen
    // are not used after this.
    screen = open();
    EXPECT_FALSE(screen->findChild<QToolButton*>(u"calendarNext"_qs)->isEnabled());
    press(screen, Qt::Key_PageDown);
    EXPECT_EQ(screen->shownYear(), 1499);
    EXPECT_EQ(screen->shownMonth(), 12);
    press(screen, Qt::Key_PageUp);
    EXPECT_EQ(screen->shownMonth(), 11);
}

TEST_P(CalendarScreensTest, TheGridMarksTheDaysOfTheContent)
{
    HijriCalendarScreen* screen = open();
    const auto* grid = screen->findChild<CalendarMonthGrid*>();
    ASSERT_NE(grid, nullptr);
    // A day without a cell answers with an appointment mark, which nothing in this test can
    // produce. A missing cell thus fails the checks for an empty list as well as those for a given
    // mark.
    const auto marksOn = [&](int day) {
        const CalendarDayCell* cell = grid->cellOn(*UmmAlQuraCalendar::toGregorian(1446, 9, day));
        return cell ? cell->marks() : QList<CalendarMark>{CalendarMark::appointment};
    };
    // The 10th is also a Monday, which the weekday rule covers, yet the occasion is its sole mark.
    EXPECT_EQ(marksOn(10), (QList<CalendarMark>{CalendarMark::occasion}));
    EXPECT_EQ(marksOn(12), (QList<CalendarMark>{CalendarMark::event}));
    // Ramadan is fasted as the obligation: neither the white days nor a Monday (the 17th)
    // offers a voluntary fast in it.
    EXPECT_TRUE(marksOn(13).isEmpty());
    EXPECT_TRUE(marksOn(15).isEmpty());
    EXPECT_TRUE(marksOn(17).isEmpty());
    // The 14th is one of the three days of the monthDays rule as well, but the ban is what shows.
    EXPECT_EQ(marksOn(14), (QList<CalendarMark>{CalendarMark::noFast}));
    // An ordinary day stays unmarked: the event that has a month but no day must not land on the
    // first.
    EXPECT_TRUE(marksOn(1).isEmpty());
    const CalendarDayCell* today = grid->cellOn(clock.now().date());
    ASSERT_NE(today, nullptr);
    EXPECT_TRUE(today->isToday());
    // Ramadan 1446 began on 1 March 2025, so both day numbers are 9 here and the text cannot show
    // which of the two comes first.
    EXPECT_EQ(today->accessibleName(), rtl() ? u"٩، ٩، اليوم"_qs : u"9, 9, Today"_qs);

    const auto* header = screen->findChild<CalendarMonthHeader*>();
    EXPECT_EQ(header->hijriLabel(), rtl() ? u"رمضان ١٤٤٦ هـ"_qs : u"Ramadan 1446 AH"_qs);
    // 1 to 29 March 2025.
    EXPECT_EQ(header->gregorianLabel(), rtl() ? QStringLiteral("مارس ٢٠٢٥ م") : QStringLiteral("March 2025 CE"));
    // The badge belongs to the sacred months, and Ramadan is not one of them; Rajab, in a later
    // test, does have it.
    EXPECT_EQ(header->sacredBadge(), nullptr);

    // Next-occasion bar: the occasion on the 10th is tomorrow.
    EXPECT_EQ(textOf(screen, "calendarNextOccasionCountdown"), rtl() ? u"غدًا"_qs : u"Tomorrow"_qs);
    EXPECT_NE(screen->findChild<QWidget*>(u"calendarEventsSection"_qs), nullptr);
    shootBoth(QStringLiteral("calendar_narrow"));

    // In Shawwal the same days are voluntary fasts again: 13 and 15 Shawwal 1446 (a Friday
    // and a Sunday) are white days, 16 Shawwal is a Monday.
    press(screen, Qt::Key_PageDown);
    ASSERT_EQ(screen->shownMonth(), 10);
    // The grid is looked up again, since both the pictures and the step to another month may have
    // replaced the one found earlier.
    const auto* shawwal = screen->findChild<CalendarMonthGrid*>();
    for (const int day : {13, 15, 16}) {
        const CalendarDayCell* cell = shawwal->cellOn(*UmmAlQuraCalendar::toGregorian(1446, 10, day));
        ASSERT_NE(cell, nullptr) << day;
        EXPECT_EQ(cell->marks(), (QList<CalendarMark>{CalendarMark::fast})) << day;
    }
}

// The same click has two results, decided by the width of the window: at 700 pixels the day opens
// in a dialog, at 1200 its details fill a panel beside the grid.
TEST_P(CalendarScreensTest, ATapOpensTheDayInANarrowWindowAndFillsThePanelInAWideOne)
{
    HijriCalendarScreen* screen = open();
    const QDate banned = *UmmAlQuraCalendar::toGregorian(1446, 9, 14);
    auto* cell = screen->findChild<CalendarMonthGrid*>()->cellOn(banned);
    ASSERT_NE(cell, nullptr);
    QTest::mouseClick(cell, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) != nullptr; }, 5000));
    EXPECT_EQ(screen->selectedDay(), banned);
    const auto* details = test::topDialog(window.get())->findChild<CalendarDayDetails*>();
    ASSERT_NE(details, nullptr);
    // The whole list is compared, so the reason for the ban must stand alone, without the fast
    // that the monthDays rule would give the 14th.
    EXPECT_EQ(details->lineTitles(), QStringList{rtl() ? u"لا"_qs : u"Not today"_qs});
    shootBoth(QStringLiteral("calendar_day_dialog"));
    test::topDialog(window.get())->dismiss();
    test::settle();

    screen = open(QSize(1200, 900));
    ASSERT_TRUE(screen->isWide());
    // 15 Ramadan, a white day and (in 1446) a Saturday: no voluntary fast is listed.
    const QDate whiteDay = *UmmAlQuraCalendar::toGregorian(1446, 9, 15);
    QTest::mouseClick(screen->findChild<CalendarMonthGrid*>()->cellOn(whiteDay), Qt::LeftButton);
    test::settle();
    // The absence of a dialog is checked first, so that the details found next can only be those
    // of the panel.
    EXPECT_EQ(test::topDialog(window.get()), nullptr);
    EXPECT_EQ(screen->findChild<CalendarDayDetails*>()->lineTitles(),
              QStringList{rtl() ? u"لا مناسبة في هذا اليوم"_qs : u"Nothing to observe on this day"_qs});
    // 13 Ramadan, a white day and a Thursday, lists neither fast.
    const QDate thursday = *UmmAlQuraCalendar::toGregorian(1446, 9, 13);
    // Guards the premise of the checks below: this day has to match both the weekday rule and the
    // monthDays rule, or the absence of the two names would prove little.
    ASSERT_EQ(thursday.dayOfWeek(), 4);
    QTest::mouseClick(screen->findChild<CalendarMonthGrid*>()->cellOn(thursday), Qt::LeftButton);
    test::settle();
    const QStringList thursdayLines = screen->findChild<CalendarDayDetails*>()->lineTitles();
    EXPECT_FALSE(thursdayLines.contains(rtl() ? u"يومان"_qs : u"Two weekdays"_qs));
    EXPECT_FALSE(thursdayLines.contains(rtl() ? u"أيام"_qs : u"Some days"_qs));
    shootBoth(QStringLiteral("calendar_wide"));
}

// In a narrow window the day opens in a dialog over the window, away from the
// calendar's page: its appointments still come from the store the root hands
// down, and "Add an appointment" there opens the editor.
TEST_P(CalendarScreensTest, TheDayDialogOfANarrowWindowAddsAnAppointment)
{
    test::FakeToolData data;
    data.active = QStringLiteral("p1");
    // The store is a local, and the hooks below capture it by reference, so the window that uses
    // them must be gone before this test returns.
    CalendarEventStore store(data, clock, AppHijri(settings));
    test::settle();
    ASSERT_TRUE(store.isLoaded());
    auto* navigator = new ZorvaNavigator;
    // Parented to the navigator, which deletes it, and in place before the screen is pushed, so
    // that widgets below the navigator can find the store.
    new HandedDown<CalendarEventStore*>(&store, navigator);
    navigator->setHome(new QWidget, QStringLiteral("/"));
    showInWindow(navigator, {}, QSize(700, 900));
    // The hooks are how the screen reaches appointments without holding the store itself:
    // questions about a day, builders for two pieces of interface, and the object that reports
    // changes. The empty openAppointments and the null settings store leave those two features
    // out.
    auto* screen = new HijriCalendarScreen(HijriCalendarScreen::Services{
        .root = &root,
        .settings = settings,
        .clock = clock,
        .appointments = CalendarAppointmentHooks{
            .loaded = [&store] { return store.isLoaded(); },
            .hasAny = [&store](const QDate& day) { return store.hasAny(day); },
            .upcomingSection = [&store](const QDateTime& now, QWidget* parent) {
                return upcomingAppointmentsSection(store, now, parent);
            },
            .dayExtra = [&store](const QDate& day, QWidget* parent) { return dayAppointments(store, day, parent); },
            .openAppointments = {},
            .changes = &store},
        .store = nullptr});
    navigator->push(screen, QStringLiteral("hijri_calendar"));
    ASSERT_TRUE(QTest::qWaitFor([screen] { return screen->state() != HijriCalendarScreen::State::loading; }, 10000));
    test::settle();
    // Confirms that the window counts as narrow; in a wide one the click would open no dialog.
    ASSERT_FALSE(screen->isWide());

    const QDate day = *UmmAlQuraCalendar::toGregorian(1446, 9, 14);
    QTest::mouseClick(screen->findChild<CalendarMonthGrid*>()->cellOn(day), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) != nullptr; }, 5000));
    ZorvaDialog* dayDialog = test::topDialog(window.get());
    auto* add = dayDialog->findChild<QPushButton*>(QStringLiteral("dayAppointmentsAdd"));
    ASSERT_NE(add, nullptr);
    ASSERT_TRUE(add->isEnabled());
    QTest::mouseClick(add, Qt::LeftButton, {}, add->rect().center());
    test::settle();
    ZorvaDialog* editor = test::topDialog(window.get());
    // The editor opens above the day's dialog, so the topmost dialog must now be a different one.
    ASSERT_NE(editor, dayDialog) << "the add button opened nothing";
    EXPECT_NE(editor->findChild<AppointmentForm*>(), nullptr);
    // Dismissed from the top down, the editor before the dialog it was opened from.
    editor->dismiss();
    test::settle();
    dayDialog->dismiss();
    test::settle();
    // Destroys the widgets while the store still exists. Left to TearDown, they would outlive this
    // local and keep hooks and a handed-down pointer that lead nowhere.
    window.reset();
    test::settle();
}

TEST_P(CalendarScreensTest, MissingContentOffersARetryAndLeavesTheKeysAlone)
{
    // A second, empty directory with its own paths, registry and root stands in for the fixture's,
    // whose SetUp has already written the content.
    test::TempDir empty;
    ContentPaths nothing = ContentPaths::under(empty.path(QStringLiteral("u")), empty.path(QStringLiteral("m")));
    ContentRegistry none{nothing};
    ContentRoot bare{nothing, none, test::TestKeyPair::generate().publicHex, empty.path(QStringLiteral("assets"))};
    HijriCalendarScreen* screen = open(QSize(700, 900), &bare);
    EXPECT_EQ(screen->state(), HijriCalendarScreen::State::failed);
    auto* message = screen->findChild<ZorvaMessage*>(u"calendarFailed"_qs);
    ASSERT_NE(message, nullptr);
    EXPECT_EQ(message->messageText()->text(), en("The calendar could not be read.", "تعذّرت قراءة التقويم."));
    // With nothing loaded a step must have no effect, so the month stays at 9, that of the clock.
    press(screen, Qt::Key_PageDown);
    EXPECT_EQ(screen->shownMonth(), 9);
    shootBoth(QStringLiteral("calendar_unreadable"));

    // The file appears only now, and the retry must pick it up in the same screen without the page
    // being opened again.
    empty.write(QStringLiteral("assets/assets/content/data/hijri_calendar.json"), QByteArray(kCalendar));
    // The pictures' theme change built the body again.
    message = screen->findChild<ZorvaMessage*>(u"calendarFailed"_qs);
    ASSERT_NE(message, nullptr);
    message->actionButton()->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->state() == HijriCalendarScreen::State::shown; }, 5000));
}

// Placeholder school dates around 9 March 2025 (the fixture's clock): one over, one
// under way with two days left, one tomorrow, an estimated holiday and the year's end.
const char* const kSchoolCalendar = R"({"events": [
  {"id": "end", "kind": "end", "start": "2025-06-26", "names": {"ar": "نهاية", "en": "Year ends"}},
  {"id": "past", "kind": "other", "start": "2025-02-01", "end": "2025-02-05", "names": {"ar": "مضى", "en": "Gone"}},
  {"id": "now", "kind": "start", "start": "2025-03-08", "end": "2025-03-11", "names": {"ar": "جارٍ", "en": "Under way"}},
  {"id": "tomorrow", "kind": "other", "start": "2025-03-10", "names": {"ar": "غدًا", "en": "Tomorrow"}},
  {"id": "holiday", "kind": "holiday", "start": "2025-03-20", "end": "2025-03-29", "estimated": true,
   "names": {"ar": "إجازة", "en": "Holiday"}}]})";

TEST_P(CalendarScreensTest, TheSchoolLayerSwitchesOnAndOffAndIsRemembered)
{
    dir.write(u"assets/assets/calendar/school_calendar.json"_qs, QByteArray(kSchoolCalendar));
    // The settings live in the test's own directory, and loading is awaited so that the screen can
    // read the stored layer setting as it opens.
    SettingsStore store{dir.path(u"settings"_qs), clock};
    test::wait(store.ensureLoaded());
    // Does what open() does, with two differences: it passes the settings store, and the window is
    // 1400 pixels high. It reads the store afresh on each call, which is what the reopening near
    // the end of the test relies on.
    const auto openWithStore = [&] {
        auto* navigator = new ZorvaNavigator;
        navigator->setHome(new QWidget, QStringLiteral("/"));
        showInWindow(navigator, {}, QSize(700, 1400));
        auto* screen = new HijriCalendarScreen(HijriCalendarScreen::Services{&root, settings, clock, {}, &store});
        navigator->push(screen, QStringLiteral("hijri_calendar"));
        (void)QTest::qWaitFor([screen] { return screen->state() == HijriCalendarScreen::State::shown; }, 10000);
        test::settle();
        return screen;
    };
    // Collects the dates of the cells that carry at least one school event, in the order of the
    // cells. A day shared by two events appears once.
    const auto schoolMarked = [](HijriCalendarScreen* screen) {
        QList<QDate> days;
        for (CalendarDayCell* cell : screen->findChild<CalendarMonthGrid*>()->cells())
            if (!cell->schoolMark().events.isEmpty())
                days << cell->day().date;
        return days;
    };

    HijriCalendarScreen* screen = openWithStore();
    EXPECT_EQ(screen->schoolLayer(), nullptr) << "off with no stored setting";
    EXPECT_EQ(screen->findChild<SchoolCalendarSection*>(), nullptr);
    EXPECT_TRUE(schoolMarked(screen).isEmpty());
    EXPECT_EQ(screen->findChild<QWidget*>(u"calendarLegendSchool"_qs), nullptr);

    auto* layers = screen->findChild<QToolButton*>(u"calendarLayers"_qs);
    ASSERT_NE(layers, nullptr);
    EXPECT_EQ(layers->toolTip(), en("Calendar layers", "طبقات التقويم"));
    layers->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) != nullptr; }, 5000));
    auto* toggle = test::topDialog(window.get())->findChild<ZorvaSwitch*>(u"calendarSchoolLayerSwitch"_qs);
    ASSERT_NE(toggle, nullptr);
    EXPECT_FALSE(toggle->isChecked());
    test::settle();
    shootBoth(QStringLiteral("calendar_layers"));
    // Looked up again because the pictures have changed the theme since it was found.
    toggle = test::topDialog(window.get())->findChild<ZorvaSwitch*>(u"calendarSchoolLayerSwitch"_qs);
    toggle->click();
    EXPECT_TRUE(toggle->isChecked()) << "the row follows at once, inside the open dialog";
    // The layer is on in the screen at once, while the setting reaches the store later; that is
    // why the first is asserted directly and the second is awaited.
    ASSERT_NE(screen->schoolLayer(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return store.readBool(HijriCalendarScreen::kSchoolLayerKey); }, 5000));

    SchoolCalendarSection* section = nullptr;
    // The section and its cards arrive once the school file has been read, so the lookup is
    // repeated inside the wait until there are cards.
    ASSERT_TRUE(QTest::qWaitFor([&] {
        section = screen->findChild<SchoolCalendarSection*>();
        return section && !section->cards().isEmpty();
    }, 5000));
    QStringList shown;
    QStringList statuses;
    for (SchoolEventCard* card : section->cards()) {
        shown << card->schoolEvent().id;
        statuses << card->statusText();
    }
    // The file lists the year's end first, so this order shows that the section sorts by date. The
    // past event ended in February and is left out, and the year's end, in June, would be the
    // fourth.
    EXPECT_EQ(shown, (QStringList{u"now"_qs, u"tomorrow"_qs, u"holiday"_qs})) << "the first three not yet over";
    // Counted from 9 March: the event under way ends on the 11th, 2 days on; the next starts on
    // the 10th, 1 day on; the holiday starts on the 20th, 11 days on.
    EXPECT_EQ(statuses, (QStringList{en("Under way · ends in 2 days", "جارية، تنتهي بعد يومين"), en("In 1 day", "بعد يوم"),
                                     en("In 11 days", "بعد ١١ يومًا")}));
    EXPECT_NE(section->findChild<QWidget*>(u"schoolEstimatedNote"_qs), nullptr);
    // Days 8 to 11 come from the event under way and 20 to 29 from the holiday, both ends
    // included. The event of the 10th falls inside the first stretch and adds no day, and the
    // February and June dates lie outside the month shown.
    EXPECT_EQ(schoolMarked(screen), (QList<QDate>{QDate(2025, 3, 8), QDate(2025, 3, 9), QDate(2025, 3, 10), QDate(2025, 3, 11),
                                                  QDate(2025, 3, 20), QDate(2025, 3, 21), QDate(2025, 3, 22), QDate(2025, 3, 23),
                                                  QDate(2025, 3, 24), QDate(2025, 3, 25), QDate(2025, 3, 26), QDate(2025, 3, 27),
                                                  QDate(2025, 3, 28), QDate(2025, 3, 29)}))
        << "Ramadan 1446 runs from 1 to 29 March 2025";
    const CalendarDayCell* tenth = screen->findChild<CalendarMonthGrid*>()->cellOn(QDate(2025, 3, 10));
    // An event without an end date lasts one day, so the 10th both starts and ends one, even
    // though the longer event runs across it.
    EXPECT_TRUE(tenth->schoolMark().starts && tenth->schoolMark().ends);
    EXPECT_TRUE(tenth->accessibleName().contains(en("Tomorrow", "غدًا")));
    EXPECT_NE(screen->findChild<QWidget*>(u"calendarLegendSchool"_qs), nullptr);
    test::topDialog(window.get())->dismiss();
    test::settle();
    shootBoth(QStringLiteral("calendar_school_layer"));

    // Every event, the past one included, in the dialog of all.
    section = screen->findChild<SchoolCalendarSection*>();
    auto* all = section->findChild<QPushButton*>(u"schoolCalendarShowAll"_qs);
    ASSERT_NE(all, nullptr);
    all->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) != nullptr; }, 5000));
    const QList<SchoolEventCard*> listed = test::topDialog(window.get())->findChildren<SchoolEventCard*>();
    ASSERT_EQ(listed.size(), 5);
    // The past event comes first here, ahead of the entry that opens the file, so this dialog is
    // in date order too.
    EXPECT_EQ(listed.first()->statusText(), en("Over", "انتهت"));
    EXPECT_NE(listed.first()->graphicsEffect(), nullptr) << "a past event is drawn faded";
    test::settle();
    shootBoth(QStringLiteral("calendar_school_all"));
    test::topDialog(window.get())->dismiss();
    test::settle();

    // Opened again later: the layer starts on.
    screen = openWithStore();
    // The layer is on as soon as the screen is open, from the stored setting, whereas the calendar
    // behind it is loaded afterwards and has to be awaited.
    ASSERT_NE(screen->schoolLayer(), nullptr);
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->schoolCalendar() != nullptr; }, 5000));

    screen->setSchoolLayer(false);
    test::settle();
    EXPECT_EQ(screen->schoolLayer(), nullptr);
    EXPECT_EQ(screen->findChild<SchoolCalendarSection*>(), nullptr);
    EXPECT_TRUE(schoolMarked(screen).isEmpty());
    // The fallback is true, so the wait ends only when false has really been stored; a missing
    // value would not satisfy it.
    ASSERT_TRUE(QTest::qWaitFor([&] { return !store.readBool(HijriCalendarScreen::kSchoolLayerKey, true); }, 5000));
}

TEST_P(CalendarScreensTest, AnEmptySchoolCalendarSaysNoDatesAhead)
{
    dir.write(u"assets/assets/calendar/school_calendar.json"_qs, QByteArray(R"({"events": []})"));
    SettingsStore store{dir.path(u"settings"_qs), clock};
    test::wait(store.ensureLoaded());
    // Stored before the screen is built, so the layer is on from the start and no dialog is needed
    // to switch it.
    test::wait(store.writeBool(HijriCalendarScreen::kSchoolLayerKey, true));
    auto* navigator = new ZorvaNavigator;
    navigator->setHome(new QWidget, QStringLiteral("/"));
    showInWindow(navigator, {}, QSize(700, 1400));
    auto* screen = new HijriCalendarScreen(HijriCalendarScreen::Services{&root, settings, clock, {}, &store});
    navigator->push(screen, QStringLiteral("hijri_calendar"));
    ZorvaText* none = nullptr;
    // The assignment inside the condition keeps the widget once it appears, ready for the checks
    // below.
    ASSERT_TRUE(QTest::qWaitFor([&] { return (none = screen->findChild<ZorvaText*>(u"schoolCalendarNone"_qs)) != nullptr; }, 10000));
    EXPECT_EQ(none->text(), en("No school dates ahead in the published calendar.", "لا مواعيد دراسية قادمة في التقويم المنشور."));
    EXPECT_EQ(screen->findChild<QPushButton*>(u"schoolCalendarShowAll"_qs), nullptr);
}

TEST_P(CalendarScreensTest, TheSacredMonthsDialogMarksTheShownMonth)
{
    // Month 7 is Rajab, a sacred month, so the header carries the badge that opens the dialog.
    clock.setNow(noonOf(1446, 7, 3));
    HijriCalendarScreen* screen = open();
    auto* badge = screen->findChild<QToolButton*>(u"calendarSacredBadge"_qs);
    ASSERT_NE(badge, nullptr);
    badge->click();
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) != nullptr; }, 5000));
    const QList<ZorvaText*> rows = test::topDialog(window.get())->findChildren<ZorvaText*>();
    QStringList current;
    for (const ZorvaText* row : rows)
        if (row->objectName() == u"sacredMonthCurrent")
            current << row->text();
    // Comparing the collected list, and not just one row, also fails if a second month were marked
    // as the current one.
    EXPECT_EQ(current, QStringList{rtl() ? u"رجب"_qs : u"Rajab"_qs});
    shootBoth(QStringLiteral("calendar_sacred_months"));
}

TEST_P(CalendarScreensTest, TheConverterClampsPicksToTheTable)
{
    DateConverter converter(AppHijri(settings), clock);
    EXPECT_TRUE(converter.hijriInput());
    EXPECT_EQ(converter.chosenDay(), clock.now().date());
    EXPECT_EQ(converter.resultText(), rtl() ? u"٩ مارس ٢٠٢٥ م"_qs : u"9 March 2025 CE"_qs);
    // Hijri years 1356 to 1500, both included: 1500 - 1356 + 1 = 145.
    EXPECT_EQ(converter.items(DateConverter::Field::year).size(), 145);
    EXPECT_EQ(converter.items(DateConverter::Field::day).size(), 29) << "Ramadan 1446 has 29 days";

    // Picking 1356 on a day early in another year's Muharram lands before the
    // pickable range: the first pickable day, 4 Muharram 1356, is chosen.
    converter.pick(DateConverter::Field::month, 1);
    converter.pick(DateConverter::Field::day, 1);
    converter.pick(DateConverter::Field::year, 1356);
    EXPECT_EQ(converter.chosenDay(), QDate(1937, 3, 17));
    EXPECT_EQ(converter.currentValue(DateConverter::Field::day), 4);

    converter.swap();
    EXPECT_FALSE(converter.hijriInput());
    // Gregorian years 1937 to 2077, both included, make 141.
    EXPECT_EQ(converter.items(DateConverter::Field::year).size(), 141);
    converter.pick(DateConverter::Field::year, 2025);
    converter.pick(DateConverter::Field::month, 3);
    // The 31st is picked while March is chosen, since February has no such day. Going to February
    // then cuts it to the 28th, and in 2024, a leap year, to the 29th.
    converter.pick(DateConverter::Field::day, 31);
    converter.pick(DateConverter::Field::month, 2);
    EXPECT_EQ(converter.chosenDay(), QDate(2025, 2, 28));
    converter.pick(DateConverter::Field::year, 2024);
    converter.pick(DateConverter::Field::month, 3);
    converter.pick(DateConverter::Field::day, 31);
    converter.pick(DateConverter::Field::month, 2);
    EXPECT_EQ(converter.chosenDay(), QDate(2024, 2, 29));
    converter.pick(DateConverter::Field::month, 12);
    converter.pick(DateConverter::Field::day, 20);
    // 20 December 2077 lies past the end of the range, so the last pickable day, 13 November, is
    // chosen; month and day both move, not just the year.
    converter.pick(DateConverter::Field::year, 2077);
    EXPECT_EQ(converter.chosenDay(), QDate(2077, 11, 13));
    converter.swap();
    converter.swap();
    EXPECT_EQ(converter.chosenDay(), QDate(2077, 11, 13)) << "swapping never moves the day";

    // A 30th picked into a month of 29 days becomes the 29th.
    converter.goToToday();
    converter.swap();
    // The loop leaves the last month of each length in these two. Zero means none was found, which
    // works because months count from 1.
    int longMonth = 0;
    int shortMonth = 0;
    for (int m = 1; m <= 12; ++m)
        (*UmmAlQuraCalendar::daysInMonth(1446, m) == 30 ? longMonth : shortMonth) = m;
    ASSERT_TRUE(longMonth && shortMonth);
    // Returning to today put the converter in 1446, the year whose month lengths were just read;
    // the picks below rely on that.
    converter.pick(DateConverter::Field::month, longMonth);
    converter.pick(DateConverter::Field::day, 30);
    ASSERT_EQ(converter.currentValue(DateConverter::Field::day), 30);
    converter.pick(DateConverter::Field::month, shortMonth);
    EXPECT_EQ(converter.currentValue(DateConverter::Field::day), 29);
}

TEST_P(CalendarScreensTest, TheConverterPickerOpensOnTheChosenValue)
{
    auto* converter = new DateConverter(AppHijri(settings), clock);
    showInWindow(converter, Qt::AlignTop, QSize(560, 900));
    // Switches the input to Gregorian, so that the year field offers 1937 to 2077 and 2000 can be
    // picked.
    converter->swap();
    converter->pick(DateConverter::Field::year, 2000);
    test::settle();
    auto* field = converter->findChild<QWidget*>(u"converterField2"_qs);
    ASSERT_NE(field, nullptr);
    QTest::mouseClick(field, Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([&] { return test::topDialog(window.get()) != nullptr; }, 5000));
    test::settle();
    ZorvaDialog* dialog = test::topDialog(window.get());
    auto* chosen = dialog->findChild<QToolButton*>(u"pickerRow-2000"_qs);
    ASSERT_NE(chosen, nullptr);
    auto* first = dialog->findChild<QToolButton*>(u"pickerRow-1937"_qs);
    // 2000 is row 63 of the list from 1937: the list starts three rows above it.
    EXPECT_EQ(chosen->mapTo(dialog, QPoint()).y() - first->mapTo(dialog, QPoint()).y(), 63 * 48);
    auto* list = dialog->findChild<QWidget*>(u"pickerList"_qs);
    // Measured against the visible list and not its contents, this shows the scroll position:
    // three rows above the chosen one put it at 144 pixels.
    EXPECT_EQ(chosen->mapTo(list, QPoint()).y(), 3 * 48);
    shoot(QStringLiteral("converter_year_picker"));
    // The row just above the chosen one, so it is already in view.
    dialog->findChild<QToolButton*>(u"pickerRow-1999"_qs)->click();
    test::settle();
    EXPECT_EQ(converter->chosenDay().year(), 1999);
}

TEST_P(CalendarScreensTest, OccasionsAreListedByTheirNextDate)
{
    // The occasion of the 10th is tomorrow; the fast of the 20th in 11 days.
    auto* screen = new IslamicOccasionsScreen(IslamicOccasionsScreen::Services{&root, settings, clock});
    showInWindow(screen, {}, QSize(700, 800));
    ASSERT_TRUE(QTest::qWaitFor([&] { return screen->state() == IslamicOccasionsScreen::State::shown; }, 5000));
    test::settle();
    ASSERT_EQ(screen->cards().size(), 2);
    // Reads the countdown from its accessible name, which therefore has to carry the same words as
    // the picture on screen.
    const auto countdown = [](QWidget* card) {
        return card->findChild<QWidget*>(u"occasionCountdown"_qs)->accessibleName();
    };
    EXPECT_EQ(countdown(screen->cards()[0]), en("Tomorrow", "غدًا"));
    EXPECT_EQ(countdown(screen->cards()[1]), rtl() ? u"بعد ١١ يومًا"_qs : u"In 11 days"_qs);
    shootBoth(QStringLiteral("occasions"));

    // A click opens the details; what the occasion is and its virtue can be selected and copied.
    QTest::mouseClick(screen->cards()[1], Qt::LeftButton, {}, QPoint(screen->cards()[1]->width() / 2, 12));
    test::settle();
    QStringList selectable;
    for (ZorvaSelectableText* detail : screen->findChildren<ZorvaSelectableText*>(u"occasionDetailText"_qs)) {
        // Texts that are not visible do not count, which limits the list to the details the click
        // has opened.
        if (!detail->isVisible())
            continue;
        selectable << detail->toPlainText();
        EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByMouse);
        EXPECT_TRUE(detail->textInteractionFlags() & Qt::TextSelectableByKeyboard);
    }
    EXPECT_EQ(selectable, (QStringList{en("A description", "وصف"), en("A virtue", "فضل")}));
    shoot(QStringLiteral("occasions_details"));

    // A day on: the first is today; two days later it has moved a year on.
    clock.setNow(clock.now().addDays(1));
    screen->refresh();
    EXPECT_EQ(countdown(screen->cards()[0]), en("Today", "اليوم"));
    clock.setNow(clock.now().addDays(1));
    screen->refresh();
    EXPECT_EQ(screen->cards()[0]->objectName(), u"occasion-f");
    EXPECT_EQ(countdown(screen->cards()[0]), rtl() ? u"بعد ٩ أيام"_qs : u"In 9 days"_qs);

    // A correction shows at once.
    test::wait(settings.setHijriOffset(1));
    test::settle();
    EXPECT_EQ(countdown(screen->cards()[0]), rtl() ? u"بعد ٨ أيام"_qs : u"In 8 days"_qs);
}

// Runs the parameterised tests above once per direction, which is what rtl() and en() answer to.
ZORVA_IN_BOTH_DIRECTIONS(CalendarScreensTest);

TEST(IslamicOccasions, UpcomingPassesOverADayTheMonthLacks)
{
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    const AppHijri hijri(settings);
    IslamicOccasion thirtieth;
    thirtieth.id = "thirtieth";
    thirtieth.nameAr = "x";
    // A month with 29 days this year and 30 the next, found in the table.
    int year = 1446;
    int month = 0;
    // Stops at the first month that fits, as a found month ends the condition. If none fits, month
    // stays 0 and the assertion below ends the test.
    for (int m = 1; m <= 12 && !month; ++m)
        if (*UmmAlQuraCalendar::daysInMonth(year, m) == 29 && *UmmAlQuraCalendar::daysInMonth(year + 1, m) == 30)
            month = m;
    ASSERT_NE(month, 0);
    thirtieth.month = month;
    thirtieth.day = 30;
    const QDateTime start(*UmmAlQuraCalendar::toGregorian(year, 1, 1), QTime(8, 0));
    const QList<UpcomingOccasion> list = IslamicOccasions::upcoming(hijri, {thirtieth}, start);
    ASSERT_EQ(list.size(), 1);
    // This year's month has no 30th, so the date must come from the next year. It must not slip to
    // the 29th or to the first of the following month.
    EXPECT_EQ(list[0].date, *UmmAlQuraCalendar::toGregorian(year + 1, month, 30));
    EXPECT_EQ(list[0].days, int(start.date().daysTo(list[0].date)));

    // At the end of the table there is no next year to fall back on.
    const QDateTime late(*UmmAlQuraCalendar::toGregorian(1500, 12, 1), QTime(8, 0));
    IslamicOccasion early = thirtieth;
    early.month = 1;
    early.day = 1;
    EXPECT_TRUE(IslamicOccasions::upcoming(hijri, {early}, late).isEmpty());
}

} // namespace
} // namespace zorva
