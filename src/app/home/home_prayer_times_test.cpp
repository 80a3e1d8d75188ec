#include "app/home/home_shell.h"
#include "app/home/prayer_card.h"
#include "app/home/service_card.h"
#include "app/startup_report.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/home_services.h"
#include "support/contrast.h"
#include "support/screen_test.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "widgets/zorva_text.h"

#include <QApplication>

#include <QTimeZone>

#include <gtest/gtest.h>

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

ZORVA_IN_BOTH_DIRECTIONS(HomePrayerTimesTest);

} // namespace
} // namespace zorva
