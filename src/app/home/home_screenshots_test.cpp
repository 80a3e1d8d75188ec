// The home screen as a user first sees it, with the real cards and real prayer
// times for Makkah, rendered to PNG files under the build tree
// (<build>/screenshots/home_<language>_<width>x<height>.png) for a person to
// look at, and checked for what a picture alone would hide: every card laid out
// on screen and every text drawn without a missing glyph.

#include "app/home/calendar_card.h"
#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/patterned_card.h"
#include "app/home/prayer_card.h"
#include "app/home/service_card.h"
#include "app/startup_report.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/daily_moment.h"
#include "features/prayer_times/prayer_day.h"
#include "features/prayer_times/prayer_format.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "features/prayer_times/sky_backdrop.h"
#include "support/contrast.h"
#include "support/home_services.h"
#include "support/paint_recorder.h"
#include "support/test_paths.h"
#include "support/drawn_text.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/screen_test.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_animation.h"
#include "widgets/zorva_text.h"

#include <QApplication>
#include <QDir>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

const QTimeZone kRiyadh("Asia/Riyadh");

class HomeScreenshotsTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        test::ScreenTest::SetUp();
        wait(settings.setPlace({QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262,
                                QStringLiteral("مكة المكرمة"), QStringLiteral("ar")}));
        wait(alertSettings.load());
    }

    void TearDown() override
    {
        shell.reset();
        window.reset();
        test::ScreenTest::TearDown();
    }

    HomeShell& build(QSize size)
    {
        shell.reset();
        window = showWindow(size);
        shell.reset(new HomeShell(
            test::homeServices(settings, service, clock, report,
                               {[this] { return prayerCard = new PrayerCard(settings, alertSettings); },
                                [this] { return new CalendarCard(settings, [] { return true; }); },
                                [] { return new MomentCard; }}),
            window.get()));
        shell->setGeometry(QRect(QPoint(0, 0), size));
        shell->show();
        test::settle();
        // The sky picture loads and fades in on the animation clock.
        ZorvaAnimationController::advanceClock(3000);
        test::settle();
        return *shell;
    }

    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerAlertSettings alertSettings{storage};
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), kRiyadh};
    // A winter afternoon between dhuhr and asr.
    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(14, 30), kRiyadh)};
    StartupReport report;
    PrayerCard* prayerCard = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<HomeShell> shell;
};

TEST_P(HomeScreenshotsTest, EveryCardWithRealTimesAndNoMissingGlyph)
{
    const QString language = rtl() ? QStringLiteral("ar") : QStringLiteral("en");

    for (const QSize size : {QSize(1280, 800), QSize(1600, 1000), QSize(1900, 1000)}) {
        const std::string name = QStringLiteral("%1 %2x%3").arg(language).arg(size.width()).arg(size.height()).toStdString();
        HomeShell& home = build(size);
        const QImage image = window->grab().toImage();
        const QString file = ::test::screenshotPath(
            QStringLiteral("home_%1_%2x%3.png").arg(language).arg(size.width()).arg(size.height()));
        ASSERT_TRUE(image.save(file)) << file.toStdString();

        // Today's times for the city reach the prayer card's strip.
        const std::optional<PrayerData>& day = home.prayerDay().data();
        ASSERT_TRUE(day.has_value()) << name;
        ASSERT_NE(prayerCard, nullptr);
        const QList<PrayerCard::TileView> tiles = prayerCard->tiles();
        ASSERT_EQ(tiles.size(), 6) << name;
        for (const PrayerCard::TileView& tile : tiles)
            EXPECT_EQ(tile.time, formatClock(day->times.at(tile.event), language)) << name;
        EXPECT_EQ(prayerCard->sky()->shownScene(), skySceneAt(clock.now(), *day)) << name;

        // Three band cards and a card for each of the fifteen categories, each with room on screen.
        ASSERT_EQ(home.bandCards().size(), 3) << name;
        for (const PatternedCard* card : home.bandCards())
            EXPECT_TRUE(card->isVisible() && card->width() > 100 && card->height() > 100) << name;
        ASSERT_EQ(home.serviceCards().size(), 15) << name;
        for (const ServiceCard* card : home.serviceCards())
            EXPECT_TRUE(card->isVisible() && card->width() > 100 && card->height() > 50) << name;

        // The moment card's caption and title keep their size: the tile gives way first.
        for (const MomentHalf* half : home.findChildren<MomentHalf*>())
            EXPECT_DOUBLE_EQ(half->textScale(), 1.0) << name << " " << half->width() << "x" << half->height();

        // Every shown text is drawn by a real font, glyph for glyph.
        for (const ZorvaText* text : home.findChildren<ZorvaText*>()) {
            if (!text->isVisibleTo(&home) || text->text().trimmed().isEmpty())
                continue;
            const test::DrawnText drawn = test::drawnText(text->text(), text->textStyle().font());
            EXPECT_FALSE(drawn.missingGlyph) << name << ": " << text->text().toStdString();
        }
    }
}

// The side cards' dates and captions read as body text on the card's ground, in a
// light theme and a dark one, and the pattern behind the cards crosses none of
// their letters: measured on the window's picture, line by line.
TEST_P(HomeScreenshotsTest, TheSideCardsTextsReadOnAGroundThePatternKeepsClearOf)
{
    const QString language = rtl() ? QStringLiteral("ar") : QStringLiteral("en");
    for (const ZorvaPalette palette : {ZorvaPalette::Zorva, ZorvaPalette::Dark}) {
        ZorvaEduTheme::themeDataFor(palette).applyTo(*qApp);
        build(QSize(1280, 800));
        const QImage picture = window->grab().toImage();
        ASSERT_TRUE(picture.save(::test::screenshotPath(
            QStringLiteral("home_side_cards_%1_%2.png").arg(language, toName(palette)))));
        QList<std::pair<const QWidget*, QList<QRectF>>> cards;
        // The band's cards lie on a scaled stage, outside the shell's widget tree.
        for (QWidget* widget : QApplication::allWidgets()) {
            if (!widget->isVisible())
                continue;
            if (const auto* calendar = qobject_cast<CalendarCard*>(widget))
                cards.append({calendar, calendar->textPlates()});
            else if (const auto* half = qobject_cast<MomentHalf*>(widget))
                cards.append({half, half->textPlates()});
        }
        ASSERT_EQ(cards.size(), 3);
        int lines = 0;
        for (const auto& [card, plates] : cards) {
            EXPECT_GE(plates.size(), 2) << card->metaObject()->className();
            for (const QRectF& plate : plates) {
                ++lines;
                // Inside the plate's rounded corners.
                const double corner = plate.height() * 0.3;
                const QRect line = test::onWindow(card, plate.adjusted(corner, 1, -corner, -1))
                                       .toAlignedRect()
                                       .adjusted(1, 1, -1, -1);
                const ::test::DrawnInk drawn = ::test::drawnInk(picture, line);
                SCOPED_TRACE(QStringLiteral("%1 %2 %3 at %4,%5: %6 on %7")
                                 .arg(toName(palette), language, QString::fromLatin1(card->metaObject()->className()))
                                 .arg(line.x())
                                 .arg(line.y())
                                 .arg(drawn.ink.name(), drawn.ground.name())
                                 .toStdString());
                EXPECT_GE(drawn.ratio, 4.5);
                EXPECT_EQ(::test::strayPixels(picture, line, drawn.ground, drawn.ink), 0);
            }
        }
        EXPECT_GE(lines, 7);
    }
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
}

ZORVA_IN_BOTH_DIRECTIONS(HomeScreenshotsTest);

} // namespace
} // namespace zorva
