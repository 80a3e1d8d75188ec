/*
 * Checks the month arithmetic and then the monthly screen, whose cases run under both layout
 * directions with English or Arabic expectations. The fixture combines fake storage with a real
 * PrayerTimesService in a fixed zone, a fixed today, a city picker that answers at once and a save
 * chooser that records its calls. A case builds the screen, drives it by clicks, keys or settings,
 * lets events settle and compares its accessors, and in places its pixels, with values taken from
 * the service, the calendar table or literals. Unless a place is set beforehand the screen starts
 * on the city prompt, so such a case has to choose a city first. Screenshots are stored along the
 * way.
 */
#include "features/prayer_times/monthly_prayer_times_screen.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "features/prayer_times/prayer_ui_style.h"
#include "platform/umm_al_qura_calendar.h"
#include "support/test_paths.h"
#include "utils/arabic_digits.h"
#include "support/fake_prayer_storage.h"
#include "support/pictures.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_fonts.h"

#include <QAbstractButton>
#include <QCoroTimer>
#include <QDir>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QProcess>
#include <QTest>
#include <QTimeZone>

#include <unicode/locid.h>
#include <unicode/timezone.h>
#include <unicode/unistr.h>

#include <cstdlib>
#include <utility>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

TEST(PrayerMonth, ShiftingAndDays)
{
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    const AppHijri calendar(settings);
    struct Shift {
        PrayerMonth from;
        int delta;
        std::optional<PrayerMonth> to;
    };
    // Covers steps over one and several year ends: May 2026 plus 20 is 12 months to May 2027 and 8
    // more to January 2028. The Hijri rows fix the ends of the range, 1356/1 and 1500/12, beyond
    // which there is no month.
    const Shift shifts[] = {
        {{false, 2026, 1}, -1, PrayerMonth{false, 2025, 12}},
        {{false, 2026, 1}, -13, PrayerMonth{false, 2024, 12}},
        {{false, 2026, 12}, 1, PrayerMonth{false, 2027, 1}},
        {{false, 2026, 5}, 20, PrayerMonth{false, 2028, 1}},
        {{true, 1356, 1}, -1, std::nullopt},
        {{true, 1356, 2}, -1, PrayerMonth{true, 1356, 1}},
        {{true, 1500, 12}, 1, std::nullopt},
        {{true, 1447, 12}, 1, PrayerMonth{true, 1448, 1}},
    };
    for (const Shift& s : shifts)
        EXPECT_EQ(s.from.shifted(s.delta), s.to) << s.from.year << "/" << s.from.month << " " << s.delta;

    // 2028 is a leap year, so both the length and the last day depend on it.
    const QList<QDate> february = PrayerMonth{false, 2028, 2}.days(calendar);
    ASSERT_EQ(february.size(), 29);
    EXPECT_EQ(february.front(), QDate(2028, 2, 1));
    EXPECT_EQ(february.back(), QDate(2028, 2, 29));

    // Ramadan 1447 by the Umm al-Qura table, then with the user's offset of +1:
    // the same days fall one Gregorian day earlier.
    const PrayerMonth ramadan{true, 1447, 9};
    const QList<QDate> plain = ramadan.days(calendar);
    ASSERT_EQ(plain.size(), UmmAlQuraCalendar::daysInMonth(1447, 9).value());
    EXPECT_EQ(plain.front(), UmmAlQuraCalendar::toGregorian(1447, 9, 1).value());
    // The calendar object is deliberately the one from before: the check below passes only if it
    // reads the offset when asked, not when it was made.
    wait(settings.setHijriOffset(1));
    const QList<QDate> moved = ramadan.days(calendar);
    ASSERT_EQ(moved.size(), plain.size());
    for (qsizetype i = 0; i < plain.size(); ++i)
        EXPECT_EQ(moved[i], plain[i].addDays(-1));

    EXPECT_EQ((PrayerMonth{false, 2026, 3}.title(QStringLiteral("en"))), QStringLiteral("March 2026"));
    EXPECT_EQ((PrayerMonth{true, 1447, 9}.title(QStringLiteral("ar"))),
              UmmAlQuraCalendar::monthName(9, QStringLiteral("ar")) + QStringLiteral(" ١٤٤٧"));
}

class MonthlyPrayerTimesTest : public test::ScreenTest {
protected:
    void TearDown() override
    {
        // The screen is a child of the window but also held by its own pointer. If the window went
        // first it would delete the screen, and the pointer would then delete it a second time.
        screen.reset();
        window.reset();
        test::ScreenTest::TearDown();
    }

    // Returns the Arabic text when the case runs right to left, otherwise the English one.
    QString en(const char* english, const char* arabic) const { return QString::fromUtf8(rtl() ? arabic : english); }
    QString language() const { return rtl() ? QStringLiteral("ar") : QStringLiteral("en"); }

    // Makes a new window and screen from the fixture's members. The picker and the chooser read
    // `mecca` and `saveTo` when they are called, so a case can still change these after building,
    // while `today` is copied here.
    MonthlyPrayerTimesScreen& build()
    {
        window = showWindow(QSize(1280, 1400));
        screen = std::make_unique<MonthlyPrayerTimesScreen>(
            MonthlyPrayerTimesScreen::Services{
                settings, alertSettings,
                [this](const PrayerPlace& place, const QDate& first, int count) {
                    return service.days(place, first, count);
                },
                today, [this](QWidget*) -> QCoro::Task<std::optional<PrayerPlace>> { co_return mecca; },
                [this](QWidget*, QString name) -> QCoro::Task<std::optional<QString>> {
                    ++chooserCalls;
                    suggested = name;
                    // Even a wait of zero goes through the event loop, so the first save is still
                    // pending when a case asks for a second one. Without it the export might be
                    // over before the overlap could be tested.
                    co_await QCoro::sleepFor(std::chrono::milliseconds(0));
                    co_return saveTo;
                },
                {}},
            window.get());
        // The window has no layout for the screen, so its geometry is set by hand here and again
        // after each resize in the cases.
        screen->setGeometry(window->rect());
        screen->show();
        test::settle();
        return *screen;
    }

    // The order of the members matters: the settings are made from the storage, and the service
    // from the settings and the zone. Members are destroyed in reverse, so the screen and the
    // window go before what they use.
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerAlertSettings alertSettings{storage};
    QTimeZone zone{"Asia/Riyadh"};
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), zone};
    QDate today{2026, 12, 16};
    PrayerPlace mecca{"Mecca", "SA", 21.42664, 39.82563, QStringLiteral("مكة"), QStringLiteral("ar")};
    test::TempDir dir;
    std::optional<QString> saveTo;
    QString suggested;
    int chooserCalls = 0;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<MonthlyPrayerTimesScreen> screen;
};

TEST_P(MonthlyPrayerTimesTest, TheMonthOfTheCityWithTodayMarkedAndSavedAsPng)
{
    MonthlyPrayerTimesScreen& view = build();
    EXPECT_TRUE(view.showsChooseCity());
    // Runs the whole path of a city choice: picker, stored place, change signal, refresh. The
    // table is there only after the events have settled.
    view.chooseCityButton()->click();
    test::settle();
    ASSERT_FALSE(view.showsChooseCity());
    EXPECT_EQ(view.titleText(), en("December 2026", "ديسمبر ٢٠٢٦"));
    // No middle dot beside Arabic-Indic digits, where it reads as a zero.
    EXPECT_EQ(view.cardTitle(), en("Mecca · December 2026", "مكة، ديسمبر ٢٠٢٦"));
    ASSERT_EQ(view.rows().size(), 31);
    int todays = 0;
    for (const auto& row : view.rows()) {
        todays += row.today ? 1 : 0;
        EXPECT_FALSE(row.computed);
        // Each cell is the day's time as the service computes it, by formatClock.
        const std::optional<PrayerData> data = service.load(mecca, QDateTime(row.date, QTime(12, 0), zone));
        ASSERT_TRUE(data.has_value());
        EXPECT_EQ(row.times[2], formatClock(data->times.at(PrayerEvent::dhuhr), language()));
    }
    // The count and the index belong together: exactly one row is marked, and it is index 15, the
    // 16th, as rows start at the 1st.
    EXPECT_EQ(todays, 1);
    EXPECT_TRUE(view.rows()[15].today);
    EXPECT_EQ(view.rows()[15].gregorian, en("16 December", "١٦ ديسمبر"));
    EXPECT_EQ(view.rows()[15].weekday, en("Wednesday", "الأربعاء"));
    EXPECT_TRUE(view.noteText().isEmpty());

    ASSERT_TRUE(window->grab().toImage().save(::test::screenshotPath(QStringLiteral("monthly_%1.png").arg(language()))));

    // Navigation: the keys, the bounds, and the calendar choice going back to today's month.
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.month(), (PrayerMonth{false, 2027, 1}));
    // The key that leads back depends on the layout: Left when reading left to right, Right when
    // reading right to left.
    QTest::keyClick(&view, rtl() ? Qt::Key_Right : Qt::Key_Left);
    EXPECT_EQ(view.month(), (PrayerMonth{false, 2026, 12}));
    // Moves away to March 2027 first, so the next check tells a return to today's month from a
    // conversion of the month on view.
    view.go(3);
    view.hijriButton()->click();
    const HijriDate h = *UmmAlQuraCalendar::fromGregorian(today);
    EXPECT_EQ(view.month(), (PrayerMonth{true, h.year, h.month}));
    // Jumps straight to the last supported month. From 1448/7, for example, it takes 52 * 12 + 5 =
    // 629 steps; one more, tried by key below, must change nothing.
    view.go((1500 - h.year) * 12 + (12 - h.month));
    EXPECT_EQ(view.month(), (PrayerMonth{true, 1500, 12}));
    EXPECT_FALSE(view.nextButton()->isEnabled());
    QTest::keyClick(&view, Qt::Key_PageDown);
    EXPECT_EQ(view.month(), (PrayerMonth{true, 1500, 12}));
    QTest::keyClick(&view, Qt::Key_Home);
    EXPECT_EQ(view.month(), (PrayerMonth{true, h.year, h.month}));
    view.gregorianButton()->click();
    EXPECT_EQ(view.month(), (PrayerMonth{false, 2026, 12}));

    // An adhan shift of +5 for dhuhr moves every dhuhr cell; sunrise stays.
    const QStringList dhuhrBefore = [&] {
        // Holds two entries per row, dhuhr and then sunrise, so the sunrise of row i is at 2 * i +
        // 1, which is index 7 for row 3.
        QStringList out;
        for (const auto& row : view.rows())
            out << row.times[2] << row.times[1];
        return out;
    }();
    // Written to the storage behind the settings' back and then loaded, so the new shift reaches
    // the open screen through the change signal. The offset is in minutes, hence the 300 seconds
    // below.
    storage.values.insert(QStringLiteral("prayerAlerts.configs"), QStringLiteral(R"({"dhuhr":{"offset":5}})"));
    wait(alertSettings.load());
    for (qsizetype i = 0; i < view.rows().size(); ++i) {
        const auto& row = view.rows()[i];
        const std::optional<PrayerData> data = service.load(mecca, QDateTime(row.date, QTime(12, 0), zone));
        EXPECT_EQ(row.times[2], formatClock(data->times.at(PrayerEvent::dhuhr).addSecs(300), language()));
        EXPECT_EQ(row.times[1], dhuhrBefore[i * 2 + 1]);
    }

    // Save: one export for two quick requests, a valid PNG with ".png" added.
    saveTo = dir.path(QStringLiteral("table"));
    // Both calls run up to their first suspension immediately, which is why the button can be
    // checked without waiting. The second finds a save in progress and ends without opening the
    // chooser, so the count stays at 1.
    QCoro::Task<> first = view.save();
    QCoro::Task<> second = view.save();
    EXPECT_FALSE(view.saveButton()->isEnabled());
    wait(std::move(second));
    wait(std::move(first));
    EXPECT_EQ(chooserCalls, 1);
    EXPECT_EQ(suggested, QStringLiteral("zorva-prayer-times-2026-12.png"));
    EXPECT_TRUE(view.saveButton()->isEnabled());
    const QString png = dir.path(QStringLiteral("table.png"));
    ASSERT_TRUE(QFileInfo::exists(png));
    QProcess check;
    // Needs the pngcheck tool on the machine. If it cannot be started, waitForFinished() returns
    // false and the case fails there.
    check.start(QStringLiteral("pngcheck"), {png});
    ASSERT_TRUE(check.waitForFinished(20000));
    EXPECT_EQ(check.exitCode(), 0) << check.readAll().toStdString();
    const QImage saved(png);
    // The image is rendered at three times the card's size: a card 1100 wide is saved 3300 wide.
    EXPECT_EQ(saved.width(), view.tableCard()->width() * 3);
}

// ICU's long name of a zone without summer time, in a language.
QString icuZoneName(const char* zoneId, const char* language)
{
    // createTimeZone() passes ownership to the caller. For an id it does not know it returns the
    // unknown zone, not null.
    std::unique_ptr<icu::TimeZone> zone(icu::TimeZone::createTimeZone(icu::UnicodeString::fromUTF8(zoneId)));
    icu::UnicodeString name;
    zone->getDisplayName(false, icu::TimeZone::LONG, icu::Locale(language), name);
    std::string utf8;
    name.toUTF8String(utf8);
    return QString::fromStdString(utf8);
}

TEST_P(MonthlyPrayerTimesTest, TheTableNamesTheZoneWhoseClockItsTimesAreIn)
{
    // The service works in Riyadh's time, whatever zone this computer is in.
    ASSERT_NE(zone, QTimeZone::systemTimeZone()) << "the case needs another zone than the machine's";
    MonthlyPrayerTimesScreen& view = build();
    view.chooseCityButton()->click();
    test::settle();
    ASSERT_FALSE(view.showsChooseCity());
    // The expected name is fetched from ICU directly, so it does not come from the QTimeZone call
    // that zoneLabel() itself makes.
    const QString name = icuZoneName("Asia/Riyadh", rtl() ? "ar" : "en");
    ASSERT_FALSE(name.isEmpty());
    EXPECT_EQ(view.zoneText(), rtl() ? u"الأوقات بتوقيت "_qs + name + u" (\u2066UTC+٠٣:٠٠\u2069)"_qs
                                     : u"Times in "_qs + name + u" (UTC+03:00)"_qs);
    // The zone is on the table itself, so the saved image names it too.
    const QImage withZone = view.tableCard()->grab().toImage();
    ASSERT_TRUE(withZone.save(::test::screenshotPath(QStringLiteral("monthly_zone_%1.png").arg(language()))));
}

// The month bar is one row on a wide window; on a narrow one "This month" and the
// calendar choice wrap under the month and its arrows, inside the window.
TEST_P(MonthlyPrayerTimesTest, TheMonthBarWrapsOnANarrowWindow)
{
    MonthlyPrayerTimesScreen& view = build();
    view.chooseCityButton()->click();
    test::settle();
    ASSERT_FALSE(view.showsChooseCity());
    // The buttons sit in different parents, so their positions are mapped to the screen before
    // they are compared.
    const auto place = [&view](QWidget* widget) { return QRect(widget->mapTo(&view, QPoint(0, 0)), widget->size()); };
    QRect previous = place(view.previousButton());
    QRect thisMonth = place(view.thisMonthButton());
    QRect hijri = place(view.hijriButton());
    // Counts as the same row if the centres are less than half a button height apart, as the
    // widgets of a row need not be equally tall.
    EXPECT_LT(std::abs(thisMonth.center().y() - previous.center().y()), previous.height() / 2);
    EXPECT_LT(std::abs(hijri.center().y() - previous.center().y()), previous.height() / 2);

    window->resize(380, 900);
    view.setGeometry(window->rect());
    test::settle();
    // The rectangles are copies from before the resize and have to be taken again.
    previous = place(view.previousButton());
    const QRect next = place(view.nextButton());
    hijri = place(view.hijriButton());
    const QRect gregorian = place(view.gregorianButton());
    EXPECT_EQ(next.center().y(), previous.center().y()) << "the arrows stay beside the month";
    EXPECT_GT(hijri.top(), previous.bottom()) << "the calendar choice wraps under the month";
    EXPECT_EQ(gregorian.center().y(), hijri.center().y());
    for (const QRect& r : {previous, next, hijri, gregorian, place(view.thisMonthButton())}) {
        EXPECT_GE(r.left(), 0);
        // QRect::right() is the last pixel inside the rectangle, so the largest value that still
        // fits is the width minus 1.
        EXPECT_LE(r.right(), view.width() - 1);
    }
    ASSERT_TRUE(view.grab(QRect(0, 0, view.width(), 260))
                    .save(::test::screenshotPath(QStringLiteral("monthly_narrow_bar_%1.png").arg(language()))));
}

// The calendar shown is told by its tint alone: the selected segment carries no
// check mark, so its ink spans the label as it does when the other calendar is
// shown. On a wide window the bar and the table keep to a grid page's width
// (seven tenths of the space, between 1100 and 1440) and stand centred.
TEST_P(MonthlyPrayerTimesTest, TheCalendarChoiceHasNoCheckMarkAndThePageKeepsToTheGridWidth)
{
    MonthlyPrayerTimesScreen& view = build();
    QTest::mouseClick(view.chooseCityButton(), Qt::LeftButton);
    test::settle();
    ASSERT_FALSE(view.showsChooseCity());
    // The columns where the segment's label (and any mark) is drawn, on its own ground.
    const auto inkColumns = [&view](QAbstractButton* segment) {
        const QImage image = view.grab(QRect(segment->mapTo(&view, QPoint(0, 0)), segment->size())).toImage();
        // Sampled near the top edge, above the label, to get the segment's own fill, be it tinted
        // or plain.
        const QColor ground = image.pixelColor(image.width() / 2, 3);
        int first = -1;
        int last = -1;
        // Leaves out half the height at either side and a quarter at top and bottom, so that the
        // outline and rounded ends do not count as ink. In a segment of 100 by 40 it scans x from
        // 20 to 79 and y from 10 to 29.
        for (int x = image.height() / 2; x < image.width() - image.height() / 2; ++x)
            for (int y = image.height() / 4; y < image.height() * 3 / 4; ++y) {
                const QColor c = image.pixelColor(x, y);
                // The differences of the three channels are added up, and a sum of 90 or less is
                // taken as ground, which ignores the faint edges of the letters.
                if (std::abs(c.red() - ground.red()) + std::abs(c.green() - ground.green())
                        + std::abs(c.blue() - ground.blue()) > 90) {
                    first = first < 0 ? x : first;
                    last = x;
                }
            }
        return std::pair{first, last};
    };
    QAbstractButton* gregorian = view.gregorianButton();
    ASSERT_TRUE(gregorian->isChecked());
    const auto selected = inkColumns(gregorian);
    ASSERT_TRUE(view.grab(QRect(gregorian->parentWidget()->mapTo(&view, QPoint(0, 0)), gregorian->parentWidget()->size()))
                    .save(::test::screenshotPath(QStringLiteral("monthly_calendars_%1.png").arg(language()))));
    QTest::mouseClick(view.hijriButton(), Qt::LeftButton);
    test::settle();
    ASSERT_TRUE(view.month().hijri);
    ASSERT_FALSE(gregorian->isChecked());
    const auto plain = inkColumns(gregorian);
    // Without any ink both ends would stay at -1 and the span would be 0, so the comparison below
    // could pass without a label having been drawn.
    ASSERT_GE(plain.first, 0);
    // Compares the width of the ink, not its position, because a check mark would widen the span
    // while the label may move. Two columns are allowed for smoothing on the two different
    // grounds.
    EXPECT_LE(std::abs((selected.second - selected.first) - (plain.second - plain.first)), 2)
        << "the selected Gregorian segment draws " << selected.second - selected.first << " columns of ink against "
        << plain.second - plain.first << " unselected";
    QTest::mouseClick(gregorian, Qt::LeftButton);
    test::settle();
    EXPECT_FALSE(view.month().hijri);

    window->resize(1800, 1400);
    view.setGeometry(window->rect());
    test::settle();
    const QRect card(view.tableCard()->mapTo(&view, QPoint(0, 0)), view.tableCard()->size());
    // 1800 - 32 leaves 1768, and seven tenths of that is 1237 after cutting. This lies between the
    // two limits, so the proportion itself is tested and not a bound.
    const int available = view.width() - 32; // the screen's margins of 16
    EXPECT_EQ(card.width(), int(0.7 * available));
    EXPECT_LE(std::abs(card.center().x() - view.width() / 2), 1);
    const QRect bar(view.previousButton()->mapTo(&view, QPoint(0, 0)), view.previousButton()->size());
    EXPECT_GE(bar.left(), card.left());
    EXPECT_LE(bar.right(), card.right());
    ASSERT_TRUE(view.grab(QRect(0, 0, view.width(), 400))
                    .save(::test::screenshotPath(QStringLiteral("monthly_wide_%1.png").arg(language()))));
}

TEST_P(MonthlyPrayerTimesTest, TimetableDaysAndComputedDays)
{
    // Stored before the screen is built, so it opens on the table without the city prompt.
    wait(settings.setPlace(mecca));
    // A timetable for the 1st to the 10th of December.
    std::map<int, prayercalc::PrayerDayTable::Minutes> days;
    // The values are minutes after midnight: 300 is 05:00 and 720 is 12:00, the dhuhr time looked
    // for in the first row further down.
    for (int d = 1; d <= 10; ++d)
        days[prayercalc::PrayerDayTable::keyOf(QDate(2026, 12, d))] = {300, 360, 720, 900, 1040, 1130};
    // No source is set here: the note below appears only if activating a timetable also makes it
    // the source in use.
    wait(settings.activateTimetable(PrayerTimetable(prayercalc::PrayerDayTable(days), QStringLiteral("Mosque"))));
    MonthlyPrayerTimesScreen& view = build();
    ASSERT_EQ(view.rows().size(), 31);
    EXPECT_EQ(view.noteText(), en("The times are from your mosque's timetable; days marked * are outside it and computed.",
                                  "الأوقات من جدول مسجدك، والأيام المعلَّمة بـ * خارجه فأوقاتها محسوبة."));
    for (const auto& row : view.rows()) {
        // The table ends on the 10th, so rows 11 to 31 are computed, and the star in the Gregorian
        // cell has to agree with the flag.
        EXPECT_EQ(row.computed, row.date.day() > 10) << row.date.toString().toStdString();
        EXPECT_EQ(row.gregorian.endsWith(QStringLiteral(" *")), row.date.day() > 10);
    }
    EXPECT_EQ(view.rows()[0].times[2], formatClock(QDateTime(QDate(2026, 12, 1), QTime(12, 0), zone), language()));

    view.go(1); // January: outside the timetable
    EXPECT_EQ(view.noteText(), en("This month is outside your mosque's timetable, so its times are computed.",
                                  "هذا الشهر خارج جدول مسجدك، فأوقاته محسوبة."));
    for (const auto& row : view.rows())
        EXPECT_FALSE(row.computed);

    // The computed source: no note, no stars, even with a timetable stored.
    view.go(-1);
    wait(settings.setSource(PrayerTimesSource::computed));
    EXPECT_TRUE(view.noteText().isEmpty());
    for (const auto& row : view.rows())
        EXPECT_FALSE(row.computed);
}

// The Hijri column follows the user's offset as the month does: in a Hijri month
// the n-th row is day n of it, and in a Gregorian month each cell is the table's
// Hijri date of the next day for an offset of +1 (of two days earlier for -2).
TEST_P(MonthlyPrayerTimesTest, TheHijriColumnFollowsTheUsersOffset)
{
    wait(settings.setPlace(mecca));
    for (const int offset : {1, -2}) {
        wait(settings.setHijriOffset(offset));
        MonthlyPrayerTimesScreen& view = build();
        ASSERT_FALSE(view.rows().isEmpty());
        for (const auto& row : view.rows()) {
            const HijriDate h = *UmmAlQuraCalendar::fromGregorian(row.date.addDays(offset));
            EXPECT_EQ(row.hijri, arabicDigits(h.day, rtl()) + u' ' + UmmAlQuraCalendar::monthName(h.month, language()))
                << "offset " << offset << " on " << row.date.toString(Qt::ISODate).toStdString();
        }

        view.hijriButton()->click();
        test::settle();
        // The new local hides the member of the same name already within its own initializer,
        // hence the explicit this->.
        const HijriDate today = *UmmAlQuraCalendar::fromGregorian(this->today.addDays(offset));
        ASSERT_EQ(view.month(), (PrayerMonth{true, today.year, today.month}));
        const QString monthName = UmmAlQuraCalendar::monthName(today.month, language());
        // Row i has to be day i + 1 of the shown month, which holds only if rows and Hijri cells
        // apply the same offset.
        for (qsizetype i = 0; i < view.rows().size(); ++i)
            EXPECT_EQ(view.rows()[i].hijri, arabicDigits(int(i) + 1, rtl()) + u' ' + monthName) << "offset " << offset;
        // One picture is enough, and a second under the same name would overwrite the first.
        if (offset == 1) {
            ASSERT_TRUE(window->grab().toImage().save(
                ::test::screenshotPath(QStringLiteral("monthly_hijri_offset_%1.png").arg(language()))));
        }
        // Needed before the next round: build() replaces the window first, and the old window
        // would take its child screen with it while the fixture's pointer still held it.
        screen.reset();
        window.reset();
    }
}

// The card's title names the city. A Latin name with letters the interface face
// lacks is drawn whole in the Latin face (never "NishitŌkyŌ", its ō taken alone from
// another face), and the rest of the title stays in the interface face.
TEST_P(MonthlyPrayerTimesTest, ACityNameWithLettersTheFaceLacksIsDrawnWholeInTheLatinFace)
{
    const QString name = u"Nishitōkyō"_qs;
    // Replaces what the picker will return. No Arabic name is given, so the title is expected to
    // begin with the Latin one in both languages.
    mecca = PrayerPlace{.name = name, .country = u"JP"_qs, .lat = 35.73355, .lng = 139.54761};
    MonthlyPrayerTimesScreen& view = build();
    view.chooseCityButton()->click();
    test::settle();
    const QString title = view.cardTitle();
    ASSERT_TRUE(title.startsWith(name)) << title.toStdString();
    const QString rest = title.mid(name.size());
    QWidget* card = view.findChild<QWidget*>(u"monthlyTableCard"_qs);
    ASSERT_NE(card, nullptr);

    const QImage drawn = card->grab().toImage();
    // This padding and the height of 36 below repeat the card's own padding and title height, so
    // that just the title line is measured. They have to change along with the card.
    const int padding = 16;
    const int shown = ::test::inkWidth(drawn, QRect(padding, padding, card->width() - 2 * padding, 36));

    // Qt alone: the name in the Latin face and nothing else, the rest in the
    // interface face, side by side in the order they are seen.
    const QFont interface = prayerUiStyle(card->palette(), ZorvaTextRole::TitleMedium, Qt::black, 700).font();
    QFont latin(QString::fromLatin1(ZorvaFonts::kLatinWordFallback));
    latin.setPixelSize(interface.pixelSize());
    latin.setWeight(interface.weight());
    // Keeps Qt from borrowing missing letters from other fonts, so the reference shows this face
    // alone.
    latin.setStyleStrategy(QFont::NoFontMerging);
    const auto reference = [&](const QFont& nameFace) {
        QImage picture(1200, 80, QImage::Format_RGB32);
        picture.fill(Qt::white);
        QPainter painter(&picture);
        painter.setPen(Qt::black);
        painter.setLayoutDirection(GetParam());
        const int nameWidth = QFontMetrics(nameFace).horizontalAdvance(name);
        const int restWidth = QFontMetrics(interface).horizontalAdvance(rest);
        // The two parts are placed by hand in the order seen. With a name 90 wide and a rest of
        // 150, left to right puts the name at 20 and the rest at 110; right to left puts the rest
        // at 20 and the name at 170.
        const int restAt = rtl() ? 20 : 20 + nameWidth;
        const int nameAt = rtl() ? 20 + restWidth : 20;
        painter.setFont(nameFace);
        painter.drawText(QPoint(nameAt, 50), name);
        painter.setFont(interface);
        painter.drawText(QPoint(restAt, 50), rest);
        painter.end();
        return ::test::inkWidth(picture, picture.rect());
    };
    const int wholeInLatin = reference(latin);
    const int asQtMerges = reference(interface);
    // Checks the test itself: if both ways of drawing were about equally wide, the tolerance of 3
    // in the next check could not tell them apart.
    EXPECT_GT(std::abs(wholeInLatin - asQtMerges), 3) << "the two faces must be told apart";
    EXPECT_NEAR(shown, wholeInLatin, 3) << "merged: " << asQtMerges;
    ASSERT_TRUE(window->grab().toImage().save(::test::screenshotPath(QStringLiteral("monthly_macron_%1.png").arg(language()))));
}

ZORVA_IN_BOTH_DIRECTIONS(MonthlyPrayerTimesTest);

} // namespace
} // namespace zorva
