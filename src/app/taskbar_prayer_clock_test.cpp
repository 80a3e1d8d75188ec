/*
 * Drives the taskbar clock and its line-building function with a hand-moved clock and a fake host,
 * and compares the exact texts the host receives. The fixture puts real settings objects over fake
 * storage; a test changes a setting or moves the clock, then sent() lets the queued work finish
 * and returns the host calls as one list. The day loader notes the date of each request, so a test
 * can tell how often a day was computed. Times are built in local time, because the day boundary
 * under test is local midnight.
 */
#include "app/taskbar_prayer_clock.h"

#include "app/tray_prayer_countdown.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_prayer_storage.h"
#include "support/print_qt.h"
#include "support/temp_dir.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using namespace std::chrono_literals;

// A moment in March 2026 in the machine's own zone. Callers turn it into UTC for the fake clock,
// so local(1, 14, 6, 40) still reads as 14:06:40 whatever zone the test runs in.
QDateTime local(int day, int hour, int minute, int second = 0, int ms = 0)
{
    return QDateTime(QDate(2026, 3, day), QTime(hour, minute, second, ms), Qt::LocalTime);
}

// Member order matters: the store is built on the clock, the settings on the store and the shell
// on the host. The object from makeClock() refers to these members, and its loader writes to
// loads, so it must be gone before the fixture is.
class TaskbarPrayerClockTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The installed catalogue outlives a single test, so English is set here and TearDown puts
        // Arabic back.
        installAppLocalizations(QLocale(QStringLiteral("en")));
        host.reply(QStringLiteral("menuBarClock"), QVariant());
        host.reply(QStringLiteral("hideMenuBarClock"), QVariant());
        test::wait(settings.load());
        test::wait(settings.setLocale(QLocale(QStringLiteral("en"))));
        test::wait(prayers.load());
    }
    void TearDown() override
    {
        installAppLocalizations(QLocale(QStringLiteral("ar")));
        ZorvaEduTheme::setLanguage(QStringLiteral("ar"));
    }

    // A day with asr at 15:30 and the next day's fajr at 05:00.
    std::unique_ptr<TaskbarPrayerClock> makeClock()
    {
        // The day holds asr and the next fajr only, so the countdown runs to Asr before 15:30 and
        // to Fajr from then on. Both times follow the date of the moment passed in, which makes a
        // load after midnight visible in the text.
        return std::make_unique<TaskbarPrayerClock>(
            settings, prayers, alerts, shell, clock,
            [this](const PrayerPlace&, const QDateTime& now) -> std::optional<PrayerData> {
                loads << now.date();
                PrayerData day;
                day.times[PrayerEvent::asr] = QDateTime(now.date(), QTime(15, 30), Qt::LocalTime);
                day.nextFajr = QDateTime(now.date().addDays(1), QTime(5, 0), Qt::LocalTime);
                return day;
            });
    }
    void shiftAsr(int minutes)
    {
        // The shift is written to storage and loaded from there, so the settings object itself
        // reports the change. With 5, asr moves from 15:30 to 15:35.
        storage.values.insert(PrayerAlertSettings::kConfigsKey,
                              QStringLiteral("{\"asr\":{\"offset\":%1}}").arg(minutes));
        test::wait(alerts.load());
    }
    void choosePlace() { test::wait(prayers.setPlace(PrayerPlace{QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4, 39.8})); }
    void removePlace()
    {
        // The place is taken out of storage first; the second load then finds none.
        storage.values.remove(PrayerSettings::kPlaceKey);
        test::wait(prayers.load(true));
    }
    QStringList sent()
    {
        // Host calls go out asynchronously, so the queue is run before reading them. The list goes
        // back to the start of the test: expected lists must repeat the earlier texts.
        test::settle();
        QStringList texts;
        for (const auto& call : host.calls())
            if (call.method == QLatin1String("menuBarClock"))
                texts << call.argument.toMap().value(QStringLiteral("title")).toString();
            else if (call.method == QLatin1String("hideMenuBarClock"))
                texts << QStringLiteral("<hidden>");
        return texts;
    }

    // 14:06:40 is 1 h 23 min 20 s before asr, hence the 01:23:20 in the first texts below.
    test::FakeClock clock{local(1, 14, 6, 40).toUTC()};
    test::TempDir dir;
    SettingsStore store{dir.path(), clock};
    AppSettings settings{store, [] { return QStringLiteral("en_US"); }};
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    test::FakeHost host;
    AppShell shell{host.appEnd()};
    QList<QDate> loads;
};

TEST(TaskbarPrayerLinesTest, TheCountdownRoundsUpToWholeSecondsAndNamesThePrayer)
{
    const QDate friday(2026, 3, 6);
    PrayerData day;
    day.times = {{PrayerEvent::dhuhr, QDateTime(friday, QTime(12, 10))}, {PrayerEvent::asr, QDateTime(friday, QTime(15, 30))}};
    day.nextFajr = QDateTime(friday.addDays(1), QTime(4, 59));
    const QDateTime asr = day.times[PrayerEvent::asr];
    const PrayerCountdownConfigs none;
    const AppLocalizationsEn en;
    // 1.5 s left is shown as 2 s, and 5025 s further down is 1 h 23 min 45 s.
    EXPECT_EQ(taskbarPrayerLines(none, day, en, QStringLiteral("en"), asr.addMSecs(-1500)),
              (TaskbarPrayerLine{QStringLiteral("00:00:02"), QStringLiteral("Asr")}));
    EXPECT_EQ(taskbarPrayerLines(none, day, en, QStringLiteral("en"), asr.addSecs(-5025)),
              (TaskbarPrayerLine{QStringLiteral("01:23:45"), QStringLiteral("Asr")}));
    EXPECT_EQ(taskbarPrayerLines(none, day, en, QStringLiteral("en"), QDateTime(friday, QTime(11, 0))),
              (TaskbarPrayerLine{QStringLiteral("01:10:00"), QStringLiteral("Jumu'ah")}));
    // At the adhan the clock moves on to the next day's fajr.
    EXPECT_EQ(taskbarPrayerLines(none, day, en, QStringLiteral("en"), asr),
              (TaskbarPrayerLine{QStringLiteral("13:29:00"), QStringLiteral("Fajr")}));
    // After isha the next day's fajr carries fajr's shift.
    const PrayerCountdownConfigs fajrLater{{PrayerEvent::fajr, {.offset = 3}}};
    // Fajr moves from 04:59 to 05:02, which is 13 h 32 min after 15:30.
    EXPECT_EQ(taskbarPrayerLines(fajrLater, day, en, QStringLiteral("en"), asr).value().countdown,
              QStringLiteral("13:32:00"));
    EXPECT_EQ(taskbarPrayerLines(none, day, AppLocalizationsAr(), QStringLiteral("ar"), asr.addSecs(-5025)),
              (TaskbarPrayerLine{QStringLiteral("٠١:٢٣:٤٥"), QStringLiteral("العصر")}));
    EXPECT_FALSE(taskbarPrayerLines(none, PrayerData{}, en, QStringLiteral("en"), asr)) << "no day, no countdown";
}

TEST_F(TaskbarPrayerClockTest, OffNothingIsSentAndSwitchingOffHidesOnce)
{
    choosePlace();
    auto taskbar = makeClock();
    EXPECT_TRUE(sent().isEmpty());

    test::wait(settings.setTaskbarPrayerClock(true));
    EXPECT_EQ(sent(), QStringList{QStringLiteral("Asr 01:23:20")});
    EXPECT_TRUE(taskbar->isShown());
    test::wait(settings.setTaskbarPrayerClock(false));
    // Three ticks would fall into these 3 s if the timer were still running.
    clock.advanceAndSettle(3s);
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("Asr 01:23:20"), QStringLiteral("<hidden>")}));
}

TEST_F(TaskbarPrayerClockTest, ItTicksTwentyMillisecondsAfterEachWholeSecond)
{
    // At 14:06:40.700 there are 1:23:19.300 left, rounded up to 01:23:20. The next tick is due 320
    // ms later, so the two steps below stop 1 ms short of it and then on it.
    clock.setNow(local(1, 14, 6, 40, 700).toUTC());
    choosePlace();
    test::wait(settings.setTaskbarPrayerClock(true));
    auto taskbar = makeClock();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("Asr 01:23:20")});
    clock.advanceAndSettle(319ms); // 14:06:41.019
    EXPECT_EQ(sent().size(), 1);
    clock.advanceAndSettle(1ms); // 14:06:41.020
    EXPECT_EQ(sent().last(), QStringLiteral("Asr 01:23:19"));
    clock.advanceAndSettle(1000ms);
    EXPECT_EQ(sent().last(), QStringLiteral("Asr 01:23:18"));
    EXPECT_EQ(loads.size(), 1) << "the day is computed once";
}

TEST_F(TaskbarPrayerClockTest, RemovingThePlaceHidesAndChoosingOneAgainRestarts)
{
    choosePlace();
    test::wait(settings.setTaskbarPrayerClock(true));
    auto taskbar = makeClock();
    removePlace();
    EXPECT_FALSE(taskbar->isShown());
    clock.advanceAndSettle(2s);
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("Asr 01:23:20"), QStringLiteral("<hidden>")}));
    // The fake clock stands at 14:06:42 by now, so the new countdown starts at 01:23:18 and not
    // where the old one stopped.
    choosePlace();
    EXPECT_EQ(sent().last(), QStringLiteral("Asr 01:23:18"));
}

TEST_F(TaskbarPrayerClockTest, AfterMidnightTheDayIsComputedAgain)
{
    clock.setNow(local(1, 23, 59, 59).toUTC());
    choosePlace();
    test::wait(settings.setTaskbarPrayerClock(true));
    auto taskbar = makeClock();
    EXPECT_EQ(sent().last(), QStringLiteral("Fajr 05:00:01"));
    // This lands on 00:00:00.020 of 2 March, the first tick of the new date. One second later
    // 15:29:58.980 are left to that day's asr, shown as 15:29:59.
    clock.advanceAndSettle(1020ms);
    clock.advanceAndSettle(1000ms);
    EXPECT_EQ(loads, (QList<QDate>{QDate(2026, 3, 1), QDate(2026, 3, 2)}));
    EXPECT_EQ(sent().last(), QStringLiteral("Asr 15:29:59")) << "the new day's data";
}

TEST_F(TaskbarPrayerClockTest, ATickWhileTheHostHasNotAnsweredSendsNothingMore)
{
    choosePlace();
    test::wait(settings.setTaskbarPrayerClock(true));
    auto taskbar = makeClock(); // its first text is on its way
    QEvent change(QEvent::LanguageChange);
    QCoreApplication::sendEvent(taskbar.get(), &change); // restarts while the write waits
    // The restart would produce the same text, as the clock has not moved, so the number of calls
    // is what tells.
    EXPECT_EQ(sent().size(), 1);
}

TEST_F(TaskbarPrayerClockTest, AnAdhanShiftRestartsTheClockWithTheShiftedTime)
{
    choosePlace();
    test::wait(settings.setTaskbarPrayerClock(true));
    auto taskbar = makeClock();
    EXPECT_EQ(sent(), QStringList{QStringLiteral("Asr 01:23:20")});
    // Five more minutes to wait turn 01:23:20 into 01:28:20.
    shiftAsr(5);
    EXPECT_EQ(sent(), (QStringList{QStringLiteral("Asr 01:23:20"), QStringLiteral("Asr 01:28:20")}));
    EXPECT_EQ(loads.size(), 2) << "a settings change computes the day again";
}

} // namespace
} // namespace zorva
