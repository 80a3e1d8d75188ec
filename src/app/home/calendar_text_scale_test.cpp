// The calendar opened from the home's calendar card keeps room for larger text:
// its two-column breakpoint, its day cells, the converter's picker rows and an
// appointment's countdown grow with the desktop's text scale, the one the home
// itself reads. A larger text scale is a desktop setting read at start-up, so
// that case runs in a process of its own started with it.

#include "app/home/calendar_card.h"

#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/calendar/calendar_month_view.h"
#include "features/calendar/hijri_calendar_reset_test.h"
#include "features/calendar/hijri_calendar_screen.h"
#include "features/calendar_events/appointment_widgets.h"
#include "features/calendar_events/calendar_event_store.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "support/dialogs.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_tool_data.h"
#include "support/pack_builder.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_navigator.h"

#include <QGuiApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QScreen>
#include <QTest>
#include <QToolButton>

#include <cmath>

namespace zorva {
namespace {

// Neutral placeholder content: one occasion is enough for the calendar to show.
const char* const kCalendar = R"({
  "occasions": [{"id": "o", "month": 9, "day": 10, "type": "eid", "name_ar": "مناسبة", "name_en": "An occasion"}],
  "events": [], "fasting": [], "noFast": []
})";

class CalendarTextScaleTest : public test::WindowScreenTest {
protected:
    void SetUp() override
    {
        WindowScreenTest::SetUp();
        data.active = QStringLiteral("p1");
        HijriCalendarDataTestAccess::forgetKept();
        dir.write(QStringLiteral("assets/assets/content/data/hijri_calendar.json"), QByteArray(kCalendar));
        store = std::make_unique<CalendarEventStore>(data, clock, AppHijri(settings));
        test::settle();
    }
    void TearDown() override
    {
        WindowScreenTest::TearDown();
        store.reset();
        HijriCalendarDataTestAccess::forgetKept();
    }

    // The calendar as a user reaches it: a click on the home's calendar card, on a
    // window whose root hands down the content and the appointments.
    HijriCalendarScreen* openFromTheCard(QSize size)
    {
        auto* navigator = new ZorvaNavigator;
        showInWindow(navigator, {}, size);
        new HandedDown<ContentRoot*>(&root, window.get());
        CalendarEventStore* appointments = store.get();
        new HandedDown<CalendarAppointmentHooks>(
            CalendarAppointmentHooks{
                .loaded = [appointments] { return appointments->isLoaded(); },
                .hasAny = [appointments](const QDate& day) { return appointments->hasAny(day); },
                .upcomingSection = [appointments](const QDateTime& now, QWidget* parent) {
                    return upcomingAppointmentsSection(*appointments, now, parent);
                },
                .dayExtra = {},
                .openAppointments = {},
                .changes = appointments},
            window.get());
        auto* card = new CalendarCard(settings, [] { return true; });
        navigator->setHome(card, QStringLiteral("/"));
        card->showMoment(std::nullopt, QDateTime::currentDateTime());
        test::settle();
        QTest::mouseClick(card, Qt::LeftButton);
        test::settle();
        auto* screen = qobject_cast<HijriCalendarScreen*>(navigator->top());
        if (screen)
            (void)QTest::qWaitFor([screen] { return screen->state() != HijriCalendarScreen::State::loading; }, 10000);
        test::settle();
        return screen;
    }

    // An appointment ten days ahead, so the upcoming section shows a countdown of a number and its unit.
    void addAppointmentAhead()
    {
        CalendarEvent event;
        event.title = QStringLiteral("Placeholder");
        event.calendar = EventCalendar::gregorian;
        const QDate day = QDate::currentDate().addDays(10);
        event.year = day.year();
        event.month = day.month();
        event.day = day.day();
        ASSERT_TRUE(test::wait(store->add(event)).has_value());
    }

    // Every size that holds text, measured on the calendar opened from the card.
    void expectSizesAt(double scale)
    {
        const auto scaled = [scale](double length) { return static_cast<int>(std::lround(length * scale)); };
        addAppointmentAhead();
        // Between 900 and 900 times the scale: wide at the standard scale only.
        const int between = 900 + (scaled(900) - 900) / 2;
        HijriCalendarScreen* screen = openFromTheCard(QSize(scale > 1 ? between : 1000, 900));
        ASSERT_NE(screen, nullptr) << "the card opened no calendar";
        ASSERT_EQ(screen->state(), HijriCalendarScreen::State::shown);
        EXPECT_EQ(screen->isWide(), scale == 1) << "at " << screen->width() << " px";
        window->resize(scaled(900) + 40, 900);
        test::settle();
        EXPECT_TRUE(screen->isWide()) << "at " << screen->width() << " px";

        const QList<CalendarDayCell*> cells = screen->findChildren<CalendarDayCell*>();
        ASSERT_FALSE(cells.isEmpty());
        for (const CalendarDayCell* cell : cells)
            EXPECT_EQ(cell->height(), scaled(62)) << cell->objectName().toStdString();

        auto* countdown = screen->findChild<QWidget*>(QStringLiteral("appointmentCountdownBlock"));
        ASSERT_NE(countdown, nullptr) << "no upcoming appointment shown";
        EXPECT_EQ(countdown->maximumWidth(), scaled(96));
        EXPECT_LE(countdown->width(), scaled(96));
        shoot(QStringLiteral("calendar_text_scale_%1").arg(std::lround(scale * 100)));

        auto* dayField = screen->findChild<QWidget*>(QStringLiteral("converterField0"));
        ASSERT_NE(dayField, nullptr);
        QTest::mouseClick(dayField, Qt::LeftButton);
        ASSERT_TRUE(QTest::qWaitFor([this] { return test::topDialog(window.get()) != nullptr; }, 5000));
        test::settle();
        ZorvaDialog* picker = test::topDialog(window.get());
        const QList<QToolButton*> rows = picker->findChildren<QToolButton*>(QRegularExpression(u"^pickerRow-"_qs));
        ASSERT_GE(rows.size(), 29);
        for (const QToolButton* row : rows)
            EXPECT_EQ(row->height(), scaled(48)) << row->objectName().toStdString();
        shoot(QStringLiteral("calendar_text_scale_picker_%1").arg(std::lround(scale * 100)));
        picker->dismiss();
        test::settle();
    }

    test::TempDir dir;
    ContentPaths paths = ContentPaths::under(dir.path(QStringLiteral("user")), dir.path(QStringLiteral("machine")));
    ContentRegistry registry{paths};
    ContentRoot root{paths, registry, test::TestKeyPair::generate().publicHex, dir.path(QStringLiteral("assets"))};
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    test::FakeClock clock{QDateTime::currentDateTime()};
    test::FakeToolData data;
    std::unique_ptr<CalendarEventStore> store;
};

TEST_P(CalendarTextScaleTest, AtTheStandardTextScaleTheSizesAreTheirOwn)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 96) << "this process runs at a larger text";
    expectSizesAt(1);
}

// Run only by the test below, in a process started with the desktop's text at one and a half.
TEST_P(CalendarTextScaleTest, DISABLED_AtALargerTextScaleTheSizesGrowWithIt)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->logicalDotsPerInch(), 144) << "started without the larger text";
    expectSizesAt(1.5);
}

ZORVA_IN_BOTH_DIRECTIONS(CalendarTextScaleTest);

TEST(CalendarTextScale, ADesktopWithLargerTextGrowsTheCalendarsSizes)
{
    QProcess inner;
    inner.setProcessChannelMode(QProcess::MergedChannels);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("GTEST_SHARD_INDEX"));
    environment.remove(QStringLiteral("GTEST_TOTAL_SHARDS"));
    environment.remove(QStringLiteral("GTEST_SHARD_STATUS_FILE"));
    // A desktop whose text is one and a half times the standard (its font DPI at
    // 144) while its pixels keep a whole scale: Qt then gives the text scale to
    // the font DPI alone rather than turning it into a pixel scale.
    environment.insert(QStringLiteral("QT_FONT_DPI"), QStringLiteral("144"));
    environment.insert(QStringLiteral("QT_SCALE_FACTOR_ROUNDING_POLICY"), QStringLiteral("Floor"));
    inner.setProcessEnvironment(environment);
    inner.start(QCoreApplication::applicationFilePath(),
                {u"--gtest_also_run_disabled_tests"_qs,
                 u"--gtest_filter=*/CalendarTextScaleTest.DISABLED_AtALargerTextScaleTheSizesGrowWithIt/*"_qs});
    ASSERT_TRUE(inner.waitForFinished(240'000));
    const QString output = QString::fromLocal8Bit(inner.readAll());
    EXPECT_EQ(inner.exitCode(), 0) << output.toStdString();
    EXPECT_TRUE(output.contains(u"[  PASSED  ] 2 tests."_qs)) << output.toStdString();
}

} // namespace
} // namespace zorva
