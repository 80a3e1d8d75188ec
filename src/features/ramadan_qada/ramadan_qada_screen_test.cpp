// The make-up tracker's page over tool data in memory and the real calendar:
// the grid's columns, today's tile, a toggle stored and a failed one put back,
// and the past years opening their own tracker.

#include "features/ramadan_qada/ramadan_qada_screen.h"

#include "features/prayer_times/app_hijri.h"
#include "features/prayer_times/prayer_settings.h"
#include "base/async.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/fake_tool_data.h"
#include "support/shown_colour.h"
#include "support/wait.h"
#include "support/window_screen_test.h"
#include "widgets/motion.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_navigator.h"
#include "widgets/zorva_stat_strip.h"
#include "widgets/zorva_text.h"

#include <QTest>

#include <gtest/gtest.h>

namespace zorva {
namespace {

TEST(RamadanQadaGridTest, ColumnsFollowTheWidth)
{
    struct Row {
        double width;
        int columns;
        double tile;
    };
    // Two columns need 2 * 176 + 8 = 360 points, so 360 and 359 lie on either side of that step,
    // and 1280 = 7 * 176 + 6 * 8 is the least width for seven. By the same sum 2000 would hold
    // ten, but the count stops at seven, which share 2000 - 48. A width of 160 is narrower than
    // one tile and still gets one column.
    for (const Row row : {Row{1000, 5, 193.6}, Row{160, 1, 160}, Row{2000, 7, (2000 - 48) / 7.0}, Row{360, 2, 176},
                          Row{359, 1, 359}, Row{1280, 7, 176}}) {
        const RamadanQadaGridShape shape = ramadanQadaGridFor(row.width);
        EXPECT_EQ(shape.columns, row.columns) << row.width;
        EXPECT_NEAR(shape.tileWidth, row.tile, 1e-9) << row.width;
    }
}

// Each case runs left to right and right to left, which is why expected texts come as an English
// and Arabic pair.
class RamadanQadaScreenTest : public test::WindowScreenTest {
protected:
    RamadanQadaScreenTest() : settings(storage), hijri(settings) {}
    void TearDown() override
    {
        // The pages in the window refer to the data, calendar and clock below. Those members are
        // destroyed before the base class is, so the window has to go first.
        window.reset();
        WindowScreenTest::TearDown();
    }

    QStringList counts(const RamadanQadaScreen* screen) const
    {
        const auto* strip = screen->findChild<ZorvaStatStrip*>(QStringLiteral("qadaCounts"));
        return {strip->valueText(0)->text(), strip->valueText(1)->text()};
    }

    test::FakeToolData data;
    // The order of these three matters: the settings are built from the storage and the calendar
    // from the settings, and members are constructed in the order they are declared.
    test::FakePrayerStorage storage;
    PrayerSettings settings;
    AppHijri hijri;
    // The evening of 10 Ramadan 1446 (Umm al-Qura: 10 March 2025).
    test::FakeClock clock{QDateTime(QDate(2025, 3, 10), QTime(21, 0))};
};

TEST_P(RamadanQadaScreenTest, TheCurrentRamadanIsTrackedDayByDay)
{
    // One explicit mark is enough for the counts below: days without a mark count as fasted, so 29
    // days with one owed give 28 and 1.
    data.sections[{"p1", "ramadanQada"}] = Json::parse(R"({"years": {"1446": {"6": false}}})");
    auto* screen = new RamadanQadaScreen(data, hijri, clock);
    showInWindow(screen, {}, QSize(1000, 900));
    test::settle();
    ASSERT_TRUE(screen->isLoaded());
    ASSERT_EQ(screen->tiles().size(), 29);
    EXPECT_EQ(screen->today(), 10);
    for (const RamadanQadaDayTile* tile : screen->tiles())
        EXPECT_EQ(tile->isToday(), tile->day().day == 10);
    // With day 1 on 1 March, the clock's 10 March is day 10, the only tile marked as today.
    EXPECT_EQ(screen->tiles()[0]->day().date, QDate(2025, 3, 1));
    EXPECT_EQ(counts(screen), (QStringList{en("28", "٢٨"), en("1", "١")}));
    EXPECT_EQ(screen->tiles()[5]->accessibleName(),
              en("6 Ramadan, Thursday, 6 March. Marked as not fasted (owed). Click to mark as fasted.",
                 "٦ رمضان، الخميس، ٦ مارس. مُسجَّل غير صائم (قضاء). اضغط لتعليمه صائمًا."));
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(), en("Ramadan 1446 AH", "رمضان ١٤٤٦هـ"));
    shoot(QStringLiteral("ramadan_qada"));
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    shoot(QStringLiteral("ramadan_qada_dark"));
    // The palette is applied to the whole application, so it is put back before the case goes on.
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();

    screen->tiles()[2]->click();
    test::settle();
    // Index 2 is day 3. Its mark is added beside the one for day 6, and the days left alone are
    // still not written.
    EXPECT_EQ(data.stored("p1", "ramadanQada")["years"]["1446"], Json::parse(R"({"6": false, "3": false})"));
    EXPECT_EQ(counts(screen), (QStringList{en("27", "٢٧"), en("2", "٢")}));

    // Day 7 has no mark and so shows as fasted. The refused write must leave the tile and both
    // counts as they were and tell the user once.
    data.failUpdates = 1;
    screen->tiles()[6]->click();
    test::settle();
    EXPECT_TRUE(screen->tiles()[6]->day().fasted) << "the day the disk refused shows as before";
    EXPECT_EQ(counts(screen), (QStringList{en("27", "٢٧"), en("2", "٢")}));
    ASSERT_EQ(window->notices.size(), 1);
    EXPECT_EQ(window->notices[0], en("The day could not be saved. Try again.", "تعذّر حفظ اليوم. حاول مرة أخرى."));

    // This page has already loaded once, so the case also covers a reload that fails: the title
    // falls back to the general one without a year.
    data.failReads = true;
    test::wait(screen->load());
    EXPECT_TRUE(screen->failed());
    EXPECT_EQ(screen->findChild<ZorvaText*>(QStringLiteral("pageTitle"))->text(), en("Ramadan Qada", "قضاء رمضان"));
}

TEST_P(RamadanQadaScreenTest, AToggledDaysBorderTakesItsNewColourOverAFade)
{
    auto* screen = new RamadanQadaScreen(data, hijri, clock);
    showInWindow(screen, {}, QSize(1000, 900));
    test::settle();
    ASSERT_TRUE(screen->isLoaded());
    RamadanQadaDayTile* tile = screen->tiles()[2];
    ASSERT_TRUE(tile->day().fasted);
    ASSERT_FALSE(tile->isToday());
    // The middle of the tile's top edge, where its border runs.
    const QPoint edge(tile->width() / 2, 0);
    // Sampled before the click, as the start of the fade and the colour to return to at the end.
    const QColor fasted = test::shownColour(tile, edge);

    QTest::mouseClick(tile, Qt::LeftButton);
    test::settle();
    // The day itself has already changed here, while the border is still to be followed through
    // its fade.
    ASSERT_FALSE(screen->tiles()[2]->day().fasted);
    ZorvaAnimationController::advanceClock(RamadanQadaDayTile::kColourMs / 2);
    const QColor halfway = test::shownColour(tile, edge);
    shoot(QStringLiteral("ramadan_qada_toggling"));
    // The first step was 100 ms and this one is 120, so 220 ms in all runs past the 200 ms fade
    // and the border has reached its final colour.
    ZorvaAnimationController::advanceClock(RamadanQadaDayTile::kColourMs / 2 + 20);
    const QColor owed = test::shownColour(tile, edge);
    // Owed is drawn in the error colour, stronger than the faint success colour.
    EXPECT_GT(owed.red() - owed.green(), fasted.red() - fasted.green() + 20);
    // A border that jumped would give a share close to one end. The wide band around one half
    // leaves room for rounding of the colours.
    const double share = test::shareAlong(halfway, fasted, owed);
    EXPECT_GT(share, 0.25) << qPrintable(halfway.name());
    EXPECT_LT(share, 0.75) << qPrintable(halfway.name());

    // Back again, at once while motion is reduced.
    Motion::instance().setReduceMotion(true);
    QTest::mouseClick(tile, Qt::LeftButton);
    test::settle();
    // The animation clock is not advanced after this second click, so an exact match shows that no
    // fade was needed.
    EXPECT_EQ(test::shownColour(tile, edge), fasted);
}

TEST_P(RamadanQadaScreenTest, PastYearsOpenTheirOwnTrackerWithoutToday)
{
    // 1446 is the current Ramadan on the fixture's clock and must stay out of the list, while 1443
    // has no marks at all and must still appear.
    data.sections[{"p1", "ramadanQada"}] =
        Json::parse(R"({"years": {"1445": {"2": false, "3": false}, "1443": {}, "1446": {}}})");
    auto* navigator = new ZorvaNavigator;
    showInWindow(navigator, {}, QSize(900, 800));
    navigator->setHome(new QWidget);
    auto* history = new RamadanQadaHistoryScreen(data, hijri, clock);
    navigator->push(history, QStringLiteral("ramadan_qada/history"));
    test::settle();
    ASSERT_TRUE(history->records().has_value());
    ASSERT_EQ(history->records()->size(), 2);
    EXPECT_EQ(history->records()->at(0).year, 1445);
    EXPECT_EQ(history->records()->at(1).year, 1443);
    shoot(QStringLiteral("ramadan_qada_history"));

    // Started without waiting for it, so the case can work on the year's page while that page is
    // open.
    fireAndForget(history->openYear(1445), QStringLiteral("open"));
    test::settle();
    auto* year = qobject_cast<RamadanQadaScreen*>(navigator->top());
    ASSERT_NE(year, nullptr);
    EXPECT_EQ(navigator->routeName(year), QStringLiteral("ramadan_qada/year"));
    // Ramadan 1445 has 30 days where 1446 has 29, so the tile count follows the year shown and not
    // the current one.
    EXPECT_EQ(year->tiles().size(), 30);
    EXPECT_EQ(year->today(), std::nullopt);
    // The way to the past years is left out on a page that was itself opened for a past year.
    EXPECT_EQ(year->findChild<QWidget*>(QStringLiteral("qadaPastYears")), nullptr);
    year->tiles()[1]->click();
    test::settle();
    navigator->pop();
    test::settle();
    ASSERT_TRUE(history->records().has_value());
    // The history shows the change after the pop without an explicit load here. Day 2 was owed and
    // is now fasted, and its mark is kept as true instead of being removed.
    EXPECT_EQ(history->records()->at(0).days, (std::vector<std::pair<int, bool>>{{2, true}, {3, false}}));

    // With the section gone there are no years to list, so the reload has to replace the rows with
    // the empty message.
    data.sections.clear();
    test::wait(history->load());
    EXPECT_NE(history->findChild<QWidget*>(QStringLiteral("qadaNoPastYears")), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Directions, RamadanQadaScreenTest, ::testing::Values(Qt::LeftToRight, Qt::RightToLeft),
                         test::directionName);

} // namespace
} // namespace zorva
