// The reading statistics section with the examples of its Part: what it shows
// for a profile that never read, for one page today, for reading time without a
// page, the time texts, the month buttons, and the Arabic digits.

#include "features/profile/quran_stats/quran_stats_section.h"

#include "features/khatmah/khatmah_store.h"
#include "features/profile/quran_stats/stats_charts.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/test_paths.h"
#include "support/screen_test.h"
#include "support/wait.h"
#include "utils/day_key.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_text.h"

#include <QAbstractButton>

#include <gtest/gtest.h>

namespace zorva {
namespace {

// Every date in the records below is chosen against this moment. March is the calendar's latest
// month, 13 is today's cell, and a count starting on 1 March spans 13 days.
const QDateTime kSectionNow(QDate(2024, 3, 13), QTime(15, 0));

// Puts one section under a shown window, feeds it a record at a pinned time, and reads back what
// it displays through tile(), badges() and findText(). Each test runs per text direction, so
// expected texts go through en().
class QuranStatsSectionTest : public test::ScreenTest {
protected:
    QString en(const char* english, const char* arabic) const
    {
        return rtl() ? QString::fromUtf8(arabic) : QString::fromUtf8(english);
    }

    // Rebuilds are queued, so the settle at the end has to run before anything is read back. A
    // call without khatmahs passes nullopt rather than zero. The window owns the section, and a
    // second call would replace both.
    QuranStatsSection& show(const QuranStatsRecord& record, std::optional<qint64> khatmahs = std::nullopt)
    {
        window = showWindow(QSize(640, 900));
        section = new QuranStatsSection(QStringLiteral("p1"), [this] { ++retries; }, clock, window.get());
        section->setGeometry(0, 0, 600, 2000);
        section->show();
        section->showRecord(record);
        section->setKhatmahsCompleted(khatmahs);
        test::settle();
        return *section;
    }

    // The value of the stat tile with this label.
    QString tile(const QString& label) const
    {
        // Tiles are looked up afresh on each call because a rebuild may replace them. An unknown
        // label gives a marker text, so a missing tile shows up as a readable mismatch instead of
        // a null dereference.
        for (const StatTile* tile : section->findChildren<StatTile*>())
            if (tile->labelText()->text() == label)
                return tile->valueText()->text();
        return QStringLiteral("<no tile>");
    }

    // Tests index this list by the order of the Badge enum: 0 is FirstKhatmah, 1 is TenKhatmahs.
    // Fetch it after settling.
    QList<const BadgeTile*> badges() const
    {
        QList<const BadgeTile*> found;
        for (const BadgeTile* badge : section->findChildren<BadgeTile*>())
            found << badge;
        return found;
    }

    // Declared before the window so that it is destroyed after it: the section keeps a reference
    // to the clock.
    test::FakeClock clock{kSectionNow};
    std::unique_ptr<QWidget> window;
    // Not owned here; the window deletes it as its child.
    QuranStatsSection* section = nullptr;
    int retries = 0;
};

// With the reading stats left at their defaults no reading card appears, only an untitled card
// followed by tasbih, adhkar and badges.
TEST_P(QuranStatsSectionTest, NeverReadButCountedTasbihAndAdhkar)
{
    QuranStatsRecord record;
    record.tasbihDays = {{"2024-03-12", 33}, {"2024-03-13", 99}};
    record.adhkarDays = {{"2024-03-01", 4}, {"2024-03-02", 2}};
    show(record, 1);
    EXPECT_EQ(section->cardTitles(),
              (QStringList{QString(), en("Tasbih", "التسبيح"), en("Adhkar", "الأذكار"), en("Badges", "الأوسمة")}));
    ASSERT_NE(section->findText(QStringLiteral("statsNotRead")), nullptr);
    // 132 taps over two days; 6 cards over the 13 days from 1 March to today.
    EXPECT_EQ(tile(en("Tasbih a day", "التسبيح في اليوم")), en("66", "٦٦"));
    EXPECT_EQ(tile(en("Longest tasbih streak (days)", "أطول مواظبة على التسبيح (أيام)")), en("2", "٢"));
    // The average divides by the days from the first entry through today, not by the days that
    // have entries: 6 / 13 = 0.46, shown as 0.5. Dividing by the two recorded days would give 3.
    EXPECT_EQ(tile(en("Adhkar a day", "الأذكار في اليوم")), en("0.5", "٠٫٥"));
    // The first khatmah badge is earned from the completed khatmahs alone.
    const QList<const BadgeTile*> shown = badges();
    ASSERT_EQ(shown.size(), 6);
    EXPECT_TRUE(shown[0]->isEarned());
    for (int i = 1; i < 6; ++i)
        EXPECT_FALSE(shown[i]->isEarned()) << i;
}

TEST_P(QuranStatsSectionTest, OnePageReadTodayOnly)
{
    QuranStatsRecord record;
    // The first number is pages, the second seconds. The totals and the first day are set by hand
    // to agree with this entry, since nothing here derives them.
    record.stats.days[dayKey(kSectionNow.date())] = DayReading{1, 0};
    record.stats.totalPages = 1;
    record.stats.firstDay = kSectionNow.date();
    show(record);
    EXPECT_EQ(section->cardTitles().mid(0, 5),
              (QStringList{en("Reading pace", "وتيرة القراءة"), en("Streak", "المواظبة"),
                           en("Last 30 days", "آخر ٣٠ يومًا"), en("When you read", "وقت قراءتك"),
                           en("Reading days", "أيام القراءة")}));
    section->setRange(QuranStatsSection::Range::Week);
    test::settle();
    // The week is cut at the first reading day: one page over one day gives 1, where a full seven
    // days would give about 0.1.
    EXPECT_EQ(tile(en("Pages a day", "صفحات في اليوم")), en("1", "١"));
    EXPECT_EQ(tile(en("Current streak (days)", "المواظبة الحالية (أيام)")), en("1", "١"));
    // 604 pages less the one already read leaves 603, at one page a day.
    EXPECT_EQ(section->findText(QStringLiteral("statsFinish"))->text(),
              en("At your current pace you'll finish the mushaf in about 603 days",
                 "بوتيرتك الحالية تختم المصحف بعد نحو ٦٠٣ أيام"));
    ASSERT_NE(section->monthGrid(), nullptr);
    EXPECT_TRUE(section->monthGrid()->isReadingDay(13));
    // The first reading day lies in this month: neither month button moves.
    EXPECT_FALSE(section->previousMonthButton()->isEnabled());
    EXPECT_FALSE(section->nextMonthButton()->isEnabled());
}

// Time without a page counts in some places and not in others: it feeds the minutes average (90 s
// is 1.5) and the chart's reading days, but neither the streak nor the calendar, which need a
// page. Without pages there is no pace to estimate from, so the finish line becomes an
// encouragement.
TEST_P(QuranStatsSectionTest, ReadingTimeWithoutAPage)
{
    QuranStatsRecord record;
    record.stats.days[dayKey(kSectionNow.date())] = DayReading{0, 90};
    record.stats.totalSeconds = 90;
    record.stats.firstDay = kSectionNow.date();
    show(record);
    EXPECT_EQ(tile(en("Minutes a day", "دقائق في اليوم")), en("1.5", "١٫٥"));
    EXPECT_EQ(tile(en("Current streak (days)", "المواظبة الحالية (أيام)")), en("0", "٠"));
    ASSERT_NE(section->chart(), nullptr);
    EXPECT_EQ(section->chart()->accessibleName(),
              en("Last 30 days, Pages: 0, reading days: 1.", "آخر ٣٠ يومًا، الصفحات: ٠، وأيام القراءة: ١."));
    EXPECT_FALSE(section->monthGrid()->isReadingDay(13));
    EXPECT_EQ(section->findText(QStringLiteral("statsFinish"))->text(),
              en("Read a little every day and your next khatmah's date will show here.",
                 "اقرأ قليلًا كل يوم ليظهر موعد ختمتك القادمة."));
    // In minutes the best day is chosen by seconds, shown at its rounded minutes.
    section->setUnit(QuranStatsSection::Unit::Minutes);
    test::settle();
    // Bars run from oldest to newest, so index 29 of the 30 is today.
    EXPECT_EQ(section->chart()->highlighted(), 29);
    ASSERT_NE(section->findText(QStringLiteral("statsBestDay")), nullptr);
    EXPECT_TRUE(section->findText(QStringLiteral("statsBestDay"))->text().endsWith(en("2 Minutes", "٢ الدقائق")));
}

// The finish estimate aims at the profile's active khatmah, from the khatmah store
// the root hands down: one page a day, with the khatmah at page 504 of 604, is a
// hundred days; a page further on it follows; another profile's store is not used.
TEST_P(QuranStatsSectionTest, TheFinishEstimateAimsAtTheActiveKhatmah)
{
    test::FakeToolData data;
    KhatmahStore store(data, clock);
    // The store loads asynchronously; it must be loaded before a khatmah is created in it.
    test::settle();
    ASSERT_TRUE(store.loaded());
    const std::optional<Khatmah> khatmah =
        test::wait(store.create(QStringLiteral("Ramadan"), 30, KhatmahPlan::even, 1, {}, KhatmahUnit::juz));
    ASSERT_TRUE(khatmah);
    test::wait(store.recordPage(khatmah->id, 504));

    QuranStatsRecord record;
    record.stats.days[dayKey(kSectionNow.date())] = DayReading{1, 0};
    record.stats.totalPages = 1;
    record.stats.firstDay = kSectionNow.date();
    // show() is not used here because the store has to be handed down from the window before the
    // section is shown and looks for it.
    window = showWindow(QSize(640, 900));
    new HandedDown<KhatmahStore*>(&store, window.get());
    section = new QuranStatsSection(QStringLiteral("p1"), [] {}, clock, window.get());
    section->setGeometry(0, 0, 600, 2000);
    section->show();
    section->showRecord(record);
    test::settle();
    EXPECT_EQ(section->findText(QStringLiteral("statsFinish"))->text(),
              en("At your current pace you'll finish “Ramadan” in about 100 days",
                 "بوتيرتك الحالية تُتمّ «Ramadan» بعد نحو ١٠٠ يوم"));
    ASSERT_TRUE(window->grab().toImage().save(::test::screenshotPath(
        QStringLiteral("quran_stats_khatmah_%1.png").arg(rtl() ? QStringLiteral("ar") : QStringLiteral("en")))));

    // No new record is passed: the section must follow the store's change by itself. 604 - 594
    // leaves 10 pages, so 10 days.
    test::wait(store.recordPage(khatmah->id, 594));
    test::settle();
    EXPECT_EQ(section->findText(QStringLiteral("statsFinish"))->text(),
              en("At your current pace you'll finish “Ramadan” in about 10 days",
                 "بوتيرتك الحالية تُتمّ «Ramadan» بعد نحو ١٠ أيام"));

    // The section still belongs to p1, so once the data moves to p2 the estimate falls back to the
    // whole mushaf, 604 - 1 = 603.
    data.switchTo(QStringLiteral("p2"));
    test::settle();
    EXPECT_EQ(section->findText(QStringLiteral("statsFinish"))->text(),
              en("At your current pace you'll finish the mushaf in about 603 days",
                 "بوتيرتك الحالية تختم المصحف بعد نحو ٦٠٣ أيام"));
}

TEST_P(QuranStatsSectionTest, TimeTextsAndRetry)
{
    EXPECT_EQ(QuranStatsSection::duration(7200, rtl()), en("2 h 0 min", "٢ س ٠ د"));
    // Seconds are rounded, not cut off: 59 s reads as a minute. Zero minutes stay visible after
    // whole hours, while a zero duration is a bare digit without a unit.
    EXPECT_EQ(QuranStatsSection::duration(59, rtl()), en("1 min", "١ د"));
    EXPECT_EQ(QuranStatsSection::duration(0, rtl()), en("0", "٠"));
    EXPECT_EQ(QuranStatsSection::duration(3660, rtl()), en("1 h 1 min", "١ س ١ د"));

    // Starts from a shown record so that the failure card has to replace existing content.
    show(QuranStatsRecord{});
    section->showFailed();
    test::settle();
    ASSERT_NE(section->retryButton(), nullptr);
    EXPECT_EQ(section->findText(QStringLiteral("statsFailed"))->text(),
              en("Couldn't load your reading statistics.", "تعذّر تحميل إحصائيات القراءة."));
    section->retryButton()->click();
    EXPECT_EQ(retries, 1);
}

// Reading began in January and today is in March, so exactly two steps back are possible. The
// buttons are fetched again after every settle, as each step rebuilds the section.
TEST_P(QuranStatsSectionTest, MonthButtonsStopAtTheFirstMonthAndThisMonth)
{
    QuranStatsRecord record;
    record.stats.days["2024-01-20"] = DayReading{3, 60};
    record.stats.totalPages = 3;
    record.stats.firstDay = QDate(2024, 1, 20);
    show(record);
    EXPECT_TRUE(section->previousMonthButton()->isEnabled());
    EXPECT_FALSE(section->nextMonthButton()->isEnabled());
    section->previousMonthButton()->click();
    test::settle();
    // The month is held as its first day.
    EXPECT_EQ(section->month(), QDate(2024, 2, 1));
    section->previousMonthButton()->click();
    test::settle();
    EXPECT_EQ(section->month(), QDate(2024, 1, 1));
    EXPECT_FALSE(section->previousMonthButton()->isEnabled());
    EXPECT_TRUE(section->nextMonthButton()->isEnabled());
    EXPECT_TRUE(section->monthGrid()->isReadingDay(20));
    EXPECT_EQ(section->monthGrid()->accessibleName(),
              en("January 2024: 1 reading days.", "يناير ٢٠٢٤: أيام القراءة ١."));
}

TEST_P(QuranStatsSectionTest, BadgesAndChipsInTheInterfaceDigits)
{
    QuranStatsRecord record;
    record.stats.totalPages = 906;
    // 360000 s is exactly 100 hours; the run of 30 and the 10 khatmahs also sit right on their
    // badges' limits, so reaching a limit is enough. The day map stays empty because badges use
    // only totals, the best run and the khatmah count.
    record.stats.totalSeconds = 360000;
    record.stats.bestRun = 30;
    record.stats.firstDay = QDate(2023, 1, 1);
    show(record, 10);
    const QList<const BadgeTile*> shown = badges();
    ASSERT_EQ(shown.size(), 6);
    for (const BadgeTile* badge : shown)
        EXPECT_TRUE(badge->isEarned()) << badge->labelText()->text().toStdString();
    EXPECT_EQ(shown[1]->labelText()->text(), en("10 khatmahs", "١٠ ختمات"));
    ASSERT_EQ(section->rangeChips().size(), 3);
    EXPECT_EQ(section->rangeChips()[0]->text(), en("Last 7 days", "آخر ٧ أيام"));
    EXPECT_EQ(section->rangeChips()[1]->text(), en("Last 30 days", "آخر ٣٠ يومًا"));
    // Month is the range a new section starts with.
    EXPECT_TRUE(section->rangeChips()[1]->isChecked());
    // Another range is chosen by its chip, and only rebuilds.
    section->rangeChips()[2]->click();
    test::settle();
    EXPECT_EQ(section->range(), QuranStatsSection::Range::Lifetime);
    EXPECT_TRUE(section->rangeChips()[2]->isChecked());
}

// Supplies the direction parameter that rtl() reads; TEST_P bodies do not run without an
// instantiation.
ZORVA_IN_BOTH_DIRECTIONS(QuranStatsSectionTest);

} // namespace
} // namespace zorva
