#include "app/home/home_shell.h"
#include "app/home/prayer_card.h"
#include "app/home/service_card.h"
#include "app/startup_report.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/paint_recorder.h"
#include "support/home_services.h"
#include "support/contrast.h"
#include "support/screen_test.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/zorva_text.h"

#include <QApplication>

#include <QTimeZone>

#include <gtest/gtest.h>

#include <chrono>
#include <vector>

namespace zorva {
namespace {

using test::wait;

class QuietCard : public HomeBandCard {
public:
    void showMoment(const std::optional<PrayerData>&, const QDateTime&) override {}
};

// Minutes after midnight of a clock text as the card shows it ("5:49 PM", "٥:٤٩ م"), or -1.
int minutesOfClock(const QString& text)
{
    int hour = 0, minute = 0;
    bool inMinutes = false, digits = false;
    for (const QChar c : text) {
        if (c == u':') {
            inMinutes = true;
        } else if (c.digitValue() >= 0) {
            digits = true;
            (inMinutes ? minute : hour) = (inMinutes ? minute : hour) * 10 + c.digitValue();
        }
    }
    if (!digits || !inMinutes)
        return -1;
    const bool pm = text.contains(u"PM") || text.endsWith(u"م");
    return (hour % 12 + (pm ? 12 : 0)) * 60 + minute;
}

// A user in London on a winter evening, the home screen built as the program
// builds it with the prayer card, on a computer set to London's zone.
class HomePrayerTimesTest : public test::ScreenTest {
protected:
    void SetUp() override
    {
        ScreenTest::SetUp();
        wait(alertSettings.load());
        wait(settings.setMethod(prayercalc::PrayerCalcMethod::muslimWorldLeague));
    }
    void TearDown() override
    {
        shell.reset();
        window.reset();
        ScreenTest::TearDown();
    }

    // The home on this computer's zone and clock: London's unless given others.
    void build(const PrayerTimesService* on = nullptr, Clock* at = nullptr)
    {
        shell.reset();
        window = showWindow(QSize(1400, 900));
        shell = std::make_unique<HomeShell>(
            test::homeServices(settings, on ? *on : service, at ? *at : static_cast<Clock&>(clock), report,
                               {[this] { return card = new PrayerCard(settings, alertSettings); },
                                [] { return new QuietCard; }, [] { return new QuietCard; }}),
            window.get());
        shell->setGeometry(window->rect());
        shell->show();
        test::settle();
    }

    // The countdown panel lies on a scaled stage, outside the card's widget tree.
    static QString shown(const char* name)
    {
        QStringList texts;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* text = qobject_cast<ZorvaText*>(widget);
                text && text->objectName() == QLatin1String(name) && !text->isHidden())
                texts << text->text();
        return texts.size() == 1 ? texts.front() : QString();
    }

    static inline const PrayerPlace kLondon{QStringLiteral("London"), QStringLiteral("GB"), 51.5074, -0.1278,
                                            QStringLiteral("لندن"), QStringLiteral("ar")};
    QTimeZone zone{"Europe/London"};
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerAlertSettings alertSettings{storage};
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), zone};
    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(18, 15), zone)};
    StartupReport report;
    PrayerCard* card = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<HomeShell> shell;
};

// After the iqamah the bar under the countdown names isha at the time the row of
// times gives it, from just after the iqamah until the window ends.
TEST_P(HomePrayerTimesTest, TheBarUnderTheCountdownShowsIshaAtTheTimeOfTheRow)
{
    // Isha (the sun 17° below the horizon, no refraction) in London on 16 December 2026,
    // from PyEphem 4.1.4: 17:49:08 GMT.
    constexpr int kIshaReference = 17 * 60 + 49;
    wait(settings.setPlace(kLondon));
    build();
    ASSERT_NE(card, nullptr);
    for (const QTime moment : {QTime(18, 15), QTime(20, 0), QTime(22, 30)}) {
        clock.setNow(QDateTime(QDate(2026, 12, 16), moment, zone));
        test::settle();
        SCOPED_TRACE(moment.toString().toStdString());
        const auto tiles = card->tiles();
        ASSERT_EQ(tiles.size(), 6);
        ASSERT_EQ(tiles[5].event, PrayerEvent::isha);
        EXPECT_NEAR(minutesOfClock(tiles[5].time), kIshaReference, 1) << tiles[5].time.toStdString();
        EXPECT_EQ(shown("barStartLabel"), tiles[5].name);
        EXPECT_EQ(shown("barStartTime"), tiles[5].time);
    }
    ASSERT_TRUE(window->grab().toImage().save(
        ::test::screenshotPath(QStringLiteral("home_isha_window_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs))));
}

// The colour a text is drawn in.
QColor inkOf(const ZorvaText* text)
{
    const QColor set = text->textStyle().color;
    return set.isValid() ? set : text->palette().color(QPalette::WindowText);
}

// A theme switched while the program runs reaches every text at once: the service
// cards' names stay white on their pictures and the city prompt light on the sky,
// as they are after a start in that theme.
TEST_P(HomePrayerTimesTest, EveryHomeTextFollowsAThemeSwitchAtOnce)
{
    build();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->showsChooseCity());
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // The grid lies on a scaled stage, outside the shell's widget tree.
        QList<ServiceCard*> cards;
        for (QWidget* widget : QApplication::allWidgets())
            if (auto* service = qobject_cast<ServiceCard*>(widget))
                cards << service;
        ASSERT_GE(cards.size(), 10);
        for (ServiceCard* service : cards) {
            for (ZorvaText* title : service->findChildren<ZorvaText*>()) {
                if (!title->text().isEmpty()) {
                    EXPECT_EQ(inkOf(title), QColor(Qt::white)) << title->text().toStdString();
                }
            }
        }
        const QColor sky = PrayerCard::skyPalette().color(QPalette::Window);
        int prompts = 0;
        for (QWidget* widget : QApplication::allWidgets()) {
            auto* text = qobject_cast<ZorvaText*>(widget);
            if (text && text->text() == card->chooseCityMessage()) {
                ++prompts;
                EXPECT_GE(::test::contrast(inkOf(text), sky), 4.5) << inkOf(text).name().toStdString();
            }
        }
        EXPECT_EQ(prompts, 1);
    };
    check("at the start");
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    check("switched to dark");
    ASSERT_TRUE(window->grab().toImage().save(
        ::test::screenshotPath(QStringLiteral("home_switched_dark_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs))));
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();
    check("switched back to light");
    ASSERT_TRUE(window->grab().toImage().save(
        ::test::screenshotPath(QStringLiteral("home_switched_light_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs))));
}

// Every prayer tile's icon stands out from its tile (3:1, as a mark a user must make
// out) at the start and after each theme switch while the program runs, as it does
// after a start in that theme: measured on the tile's picture.
TEST_P(HomePrayerTimesTest, ThePrayerTilesIconsFollowAThemeSwitch)
{
    wait(settings.setPlace(kLondon));
    build();
    ASSERT_NE(card, nullptr);
    // The icons that read on their tiles, as the window draws them now.
    const auto readable = [&] {
        const QImage picture = window->grab().toImage();
        int icons = 0;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() != QLatin1String("prayerTileIcon") || !widget->isVisible())
                continue;
            const QRect at = test::onWindow(widget, QRectF(widget->rect())).toAlignedRect().adjusted(1, 1, -1, -1);
            icons += ::test::drawnInk(picture, at).ratio >= 3.0 ? 1 : 0;
        }
        return icons;
    };
    const auto check = [&](const char* when) {
        SCOPED_TRACE(when);
        // A switch reaches the tiles' widgets in no set order: give the window the frames it takes.
        (void)QTest::qWaitFor([&] { return readable() == 6; }, 3000);
        const QImage picture = window->grab().toImage();
        int icons = 0;
        for (QWidget* widget : QApplication::allWidgets()) {
            if (widget->objectName() != QLatin1String("prayerTileIcon") || !widget->isVisible())
                continue;
            ++icons;
            // The tile's face lies on a scaled stage, drawn through it into the window.
            const QRect at = test::onWindow(widget, QRectF(widget->rect())).toAlignedRect().adjusted(1, 1, -1, -1);
            ASSERT_EQ(picture.devicePixelRatio(), 1.0);
            const ::test::DrawnInk drawn = ::test::drawnInk(picture, at);
            EXPECT_GE(drawn.ratio, 3.0) << at.x() << "," << at.y() << ": " << drawn.ink.name().toStdString()
                                        << " on " << drawn.ground.name().toStdString();
        }
        EXPECT_EQ(icons, 6);
    };
    check("at the start");
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Dark).applyTo(*qApp);
    test::settle();
    check("switched to dark");
    ASSERT_TRUE(window->grab().toImage().save(
        ::test::screenshotPath(QStringLiteral("home_tiles_switched_dark_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs))));
    ZorvaEduTheme::themeDataFor(ZorvaPalette::Zorva).applyTo(*qApp);
    test::settle();
    check("switched back to light");
}

// Cairo chosen on a computer whose clock keeps UTC: the times are the computer's, and
// the card says so beside the city; London on a computer in London's zone says nothing more.
TEST_P(HomePrayerTimesTest, TimesInAnotherZoneThanTheCitysSayWhoseTheyAre)
{
    wait(settings.setPlace(kLondon));
    build();
    EXPECT_EQ(card->placeText(), rtl() ? u"لندن"_qs : u"London"_qs);

    const QTimeZone utc = QTimeZone::utc();
    const PrayerTimesService onUtc{settings, prayercalc::MethodTables::builtIn(), utc};
    test::FakeClock utcClock{QDateTime(QDate(2026, 12, 16), QTime(12, 0), utc)};
    wait(settings.setMethod(prayercalc::PrayerCalcMethod::egyptian));
    wait(settings.setPlace(PrayerPlace{QStringLiteral("Cairo"), QStringLiteral("EG"), 30.0444, 31.2357,
                                       QStringLiteral("القاهرة"), QStringLiteral("ar")}));
    build(&onUtc, &utcClock);
    EXPECT_EQ(card->placeText(), rtl() ? u"القاهرة، الأوقات بتوقيت UTC"_qs : u"Cairo · times in UTC"_qs);
    // Fajr in Cairo on 16 December 2026 (the sun 19.5° below the horizon, no refraction),
    // from PyEphem 4.1.4: 03:11:11 UTC; the card gives it in UTC, as it says.
    const auto tiles = card->tiles();
    ASSERT_EQ(tiles.size(), 6);
    EXPECT_NEAR(minutesOfClock(tiles[0].time), 3 * 60 + 11, 2) << tiles[0].time.toStdString();
    ASSERT_TRUE(window->grab().toImage().save(
        ::test::screenshotPath(QStringLiteral("home_cairo_on_utc_%1.png").arg(rtl() ? u"ar"_qs : u"en"_qs))));
}

// Seconds of a countdown as the panel shows it ("04:12:09", "٠٤:١٢:٠٩"), or -1.
int secondsOfCountdown(const QString& text)
{
    QList<int> parts{0};
    for (const QChar c : text) {
        if (c == u':')
            parts.append(0);
        else if (c.digitValue() >= 0)
            parts.back() = parts.back() * 10 + c.digitValue();
        else
            return -1;
    }
    if (parts.size() != 3)
        return -1;
    return parts[0] * 3600 + parts[1] * 60 + parts[2];
}

QWidget* shownWidget(const char* name)
{
    for (QWidget* widget : QApplication::allWidgets())
        if (widget->objectName() == QLatin1String(name) && widget->isVisible())
            return widget;
    return nullptr;
}

// Cairo, where the clock went forward at the midnight that began Friday 24 April 2026
// (23:59:59 EET, then 01:00:00 EEST) and back an hour before the midnight that began
// Friday 30 October (23:59:59 EEST, then 23:00:00 EET). Second by second through both,
// the countdown loses exactly a second each tick, lands on the time its bar names
// (the zone's own rules, from the time zone database, turn the instant into a wall
// clock), and dhuhr becomes the Friday prayer at the local midnight, not an hour off.
TEST_P(HomePrayerTimesTest, TheCountdownKeepsTheSecondAcrossMidnightAndTheDaysTheClocksChange)
{
    const QTimeZone cairo("Africa/Cairo");
    ASSERT_TRUE(cairo.isValid());
    const PrayerTimesService inCairo{settings, prayercalc::MethodTables::builtIn(), cairo};
    wait(settings.setMethod(prayercalc::PrayerCalcMethod::egyptian));
    wait(settings.setPlace(PrayerPlace{QStringLiteral("Cairo"), QStringLiteral("EG"), 30.0444, 31.2357,
                                       QStringLiteral("القاهرة"), QStringLiteral("ar")}));
    const AppLocalizations& l10n = AppLocalizations::of();
    struct Tick {
        QDateTime utc;
        QTime wall;
        bool friday;
    };
    const auto at = [](int month, int day, int hour, int minute, int second) {
        return QDateTime(QDate(2026, month, day), QTime(hour, minute, second), Qt::UTC);
    };
    const std::vector<std::vector<Tick>> cases = {
        // Forward at the midnight.
        {{at(4, 23, 21, 59, 58), QTime(23, 59, 58), false},
         {at(4, 23, 21, 59, 59), QTime(23, 59, 59), false},
         {at(4, 23, 22, 0, 0), QTime(1, 0, 0), true},
         {at(4, 23, 22, 0, 1), QTime(1, 0, 1), true}},
        // Back an hour on Thursday evening, then the midnight of Friday.
        {{at(10, 29, 20, 59, 59), QTime(23, 59, 59), false},
         {at(10, 29, 21, 0, 0), QTime(23, 0, 0), false},
         {at(10, 29, 21, 0, 1), QTime(23, 0, 1), false}},
        {{at(10, 29, 21, 59, 59), QTime(23, 59, 59), false},
         {at(10, 29, 22, 0, 0), QTime(0, 0, 0), true},
         {at(10, 29, 22, 0, 1), QTime(0, 0, 1), true}},
    };
    for (const std::vector<Tick>& ticks : cases) {
        test::FakeClock cairoClock{ticks.front().utc.addSecs(-1)};
        build(&inCairo, &cairoClock);
        ASSERT_NE(card, nullptr);
        int last = -1;
        for (const Tick& tick : ticks) {
            cairoClock.runUntil(tick.utc);
            SCOPED_TRACE(tick.utc.toString(Qt::ISODate).toStdString());
            // The wall clock of the reference, as the user in Cairo reads it.
            ASSERT_EQ(tick.utc.toTimeZone(cairo).time(), tick.wall);
            const QString counter = shown("countdownCounter");
            const int left = secondsOfCountdown(counter);
            ASSERT_GT(left, 0) << counter.toStdString();
            if (last >= 0) {
                EXPECT_EQ(left, last - 1) << counter.toStdString();
            }
            last = left;
            // The bar's far edge is the minute the countdown runs out at.
            const QDateTime end = tick.utc.addSecs(left).toTimeZone(cairo);
            EXPECT_EQ(minutesOfClock(shown("barEndTime")), end.time().hour() * 60 + end.time().minute())
                << shown("barEndTime").toStdString() << " for " << counter.toStdString();
            const auto tiles = card->tiles();
            ASSERT_EQ(tiles.size(), 6);
            ASSERT_EQ(tiles[2].event, PrayerEvent::dhuhr);
            EXPECT_EQ(tiles[2].name, l10n.prayerName(tick.friday ? QStringLiteral("jumua") : QStringLiteral("dhuhr")));
        }
    }
}

// At rest, each second's tick paints the countdown again, every second, and nothing
// beyond the countdown's own place on the screen (the counter and, while there is
// one, the second countdown under it, which also counts the seconds): not the rest
// of the panel, not the column the panel lies in.
TEST_P(HomePrayerTimesTest, EachSecondRepaintsOnlyTheCountdown)
{
    wait(settings.setPlace(kLondon));
    build();
    window->resize(1600, 1000);
    shell->setGeometry(window->rect());
    // A moment well inside a phase: no title, colour or bar edge changes within these seconds.
    clock.setNow(QDateTime(QDate(2026, 12, 16), QTime(20, 0, 0), zone));
    test::settle();
    QWidget* counter = shownWidget("countdownCounter");
    ASSERT_NE(counter, nullptr);
    QWidget* secondary = shownWidget("countdownSecondary");
    QRectF place = test::onWindow(counter, QRectF(counter->rect()));
    if (secondary)
        place |= test::onWindow(secondary, QRectF(secondary->rect()));
    // With the few pixels each scaled stage adds around a change for antialiasing.
    const QRect around = place.adjusted(-6, -6, 6, 6).toAlignedRect();
    for (int second = 0; second < 5; ++second) {
        const QString before = shown("countdownCounter");
        const QString secondBefore = shown("countdownSecondary");
        test::PaintRecorder recorder;
        clock.advanceAndSettle(std::chrono::seconds(1));
        recorder.stop();
        SCOPED_TRACE(second);
        EXPECT_EQ(secondsOfCountdown(shown("countdownCounter")), secondsOfCountdown(before) - 1);
        int counterPaints = 0;
        int secondaryPaints = 0;
        for (const test::PaintRecorder::Paint& paint : std::as_const(recorder.paints)) {
            ASSERT_FALSE(paint.widget.isNull());
            counterPaints += paint.widget == counter;
            secondaryPaints += secondary && paint.widget == secondary;
            const QRect painted = test::onWindow(paint.widget, QRectF(paint.region)).toAlignedRect();
            EXPECT_TRUE(around.contains(painted))
                << paint.widget->metaObject()->className() << " " << paint.widget->objectName().toStdString()
                << " painted " << painted.x() << "," << painted.y() << " " << painted.width() << "x"
                << painted.height() << " beyond the countdown at " << around.x() << "," << around.y() << " "
                << around.width() << "x" << around.height();
        }
        EXPECT_EQ(counterPaints, 1);
        if (secondary) {
            EXPECT_EQ(secondaryPaints, shown("countdownSecondary") != secondBefore ? 1 : 0);
        }
    }
}

ZORVA_IN_BOTH_DIRECTIONS(HomePrayerTimesTest);

} // namespace
} // namespace zorva
