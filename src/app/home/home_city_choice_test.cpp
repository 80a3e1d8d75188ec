/*
 * Drives a HomeShell and the city picker through a first choice of city, with storage and clock
 * faked. The fixture holds the services the shell is built on; the test then goes through empty
 * card, loaded catalogue, typed search, Return, stored place and shown times, each stage building
 * on the one before. It skips itself where the catalogue file is not there.
 */
#include "app/home/calendar_card.h"
#include "app/home/home_shell.h"
#include "app/home/moment_card.h"
#include "app/home/prayer_card.h"
#include "app/startup_report.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/city_picker.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/home_services.h"
#include "support/city_picker_fixture.h"
#include "support/pack_builder.h"
#include "support/screen_test.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"
#include "utils/build_info.h"
#include "widgets/handed_down.h"
#include "widgets/zorva_animation.h"

#include <QAbstractButton>
#include <QFileInfo>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QTimeZone>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::PickerRoot;
using test::typeInto;
using test::wait;

// A first-time user on the home screen with the catalogue set-up built: the
// card asks for a city, the picker (over the content root that the window hands
// down) finds it from part of its name, and the card then shows today's times
// and the countdown. Pictures of the picker and of
// the card go to <build>/screenshots for a person to look at.
class CityPickerHomeTest : public test::ScreenTest {
protected:
    // The shell is a child of the window, and both are held by unique_ptr. Deleting the shell
    // first takes it off the window's child list; the other way round, the window would delete it
    // and its own pointer would delete it again.
    void TearDown() override
    {
        shell.reset();
        window.reset();
        test::ScreenTest::TearDown();
    }

    // Members are built in the order they are declared: storage before the settings that refer to
    // it, and the zone before the service and the clock. The fixed zone and start time keep the
    // test independent of the machine's own.
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    PrayerAlertSettings alertSettings{storage};
    QTimeZone zone{"Asia/Riyadh"};
    PrayerTimesService service{settings, prayercalc::MethodTables::builtIn(), zone};
    test::FakeClock clock{QDateTime(QDate(2026, 12, 16), QTime(14, 30), zone)};
    StartupReport report;
    PrayerCard* card = nullptr;
    std::unique_ptr<QWidget> window;
    std::unique_ptr<HomeShell> shell;
};

TEST_P(CityPickerHomeTest, AFirstTimeUserChoosesTheCityByPartOfItsName)
{
    const QString assetsDir = QString::fromUtf8(buildinfo::packagedAssetsDir());
    if (!QFileInfo::exists(assetsDir + QStringLiteral("/assets/content/data/cities.json.gz")))
        GTEST_SKIP() << "set-up has not built the city catalogue";
    PickerRoot real(assetsDir);
    const QString language = rtl() ? QStringLiteral("ar") : QStringLiteral("en");
    wait(alertSettings.load());

    window = showWindow(QSize(1280, 800));
    new HandedDown<ContentRoot*>(&real.root, window.get());
    shell.reset(new HomeShell(
        test::homeServices(settings, service, clock, report,
                           {[&] {
                                // `card` is null until this factory runs, which is why it is
                                // asserted before its first use below.
                                card = new PrayerCard(settings, alertSettings);
                                card->setCityPicker([](QWidget* context) { return showCityPicker(context); });
                                return card;
                            },
                            [&] { return new CalendarCard(settings, [] { return true; }); },
                            [] { return new MomentCard; }}),
        window.get()));
    shell->setGeometry(window->rect());
    shell->show();
    test::settle();
    ASSERT_NE(card, nullptr);
    ASSERT_TRUE(card->showsChooseCity());

    // A spy records only signals emitted after it is connected, so it is made before the click
    // that opens the picker.
    QSignalSpy loaded(&CityCatalog::instance(), &CityCatalog::loadFinished);
    card->chooseCityButton()->click();
    test::settle();
    auto* picker = window->findChild<CityPicker*>();
    ASSERT_NE(picker, nullptr);
    ASSERT_TRUE(loaded.wait(60000));
    test::settle();
    EXPECT_GT(CityCatalog::instance().cityCount(), 130000);

    typeInto(picker->searchField(), rtl() ? QStringLiteral("مكة") : QStringLiteral("mecc"));
    ASSERT_FALSE(picker->rows().isEmpty());
    EXPECT_EQ(picker->rows()[0].first, rtl() ? QStringLiteral("مكة") : QStringLiteral("Mecca"));
    EXPECT_EQ(picker->rows()[0].second, rtl() ? QStringLiteral("السعودية") : QStringLiteral("Saudi Arabia"));
    ZorvaAnimationController::advanceClock(1000);
    test::settle();
    ASSERT_TRUE(window->grab().toImage().save(::test::screenshotPath(QStringLiteral("city_picker_%1.png").arg(language))));

    // No row is clicked: Return in the search field has to make the choice, with the expected city
    // already checked to be the first row.
    QTest::keyClick(picker->searchField(), Qt::Key_Return);
    test::settle();
    // Objects passed to deleteLater are destroyed here rather than at some later turn of the event
    // loop, before the catalogue is expected to be empty again.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_TRUE(settings.place().has_value());
    // The place is stored with its English name and a country code in both languages, though the
    // Arabic picker showed مكة and السعودية.
    EXPECT_EQ(settings.place()->name, QStringLiteral("Mecca"));
    EXPECT_EQ(settings.place()->country, QStringLiteral("SA"));
    EXPECT_EQ(CityCatalog::instance().cityCount(), 0);

    // The card shows today's six times and the countdown.
    clock.advanceAndSettle(std::chrono::seconds(1));
    ZorvaAnimationController::advanceClock(3000);
    test::settle();
    EXPECT_FALSE(card->showsChooseCity());
    ASSERT_TRUE(card->countdown().has_value());
    for (const PrayerCard::TileView& tile : card->tiles())
        EXPECT_NE(tile.time, QStringLiteral("--:--"));
    ASSERT_TRUE(window->grab().toImage().save(::test::screenshotPath(QStringLiteral("home_city_chosen_%1.png").arg(language))));
}

// A TEST_P runs only once it is instantiated; rtl() then picks the language, the typed text and
// the screenshot names for the run.
ZORVA_IN_BOTH_DIRECTIONS(CityPickerHomeTest);

} // namespace
} // namespace zorva
