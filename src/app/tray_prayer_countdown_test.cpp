/*
 * Checks the countdown in three layers: the pure functions for the next adhan and its texts, the
 * component with a source made by the test, and the component over real settings objects. The
 * component tests share one pattern: change the source, a setting or the fake clock, call settle()
 * to run the queued sends, then compare the titles the fake host has collected since the start of
 * the test. Without settle() a status would still be waiting in the event loop. Most days used
 * here are Friday 6 March 2026 in UTC, so the results do not depend on the machine's zone.
 */
#include "app/tray_prayer_countdown.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "l10n/app_localizations.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_prayer_storage.h"
#include "support/wait.h"

#include <QCoreApplication>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeClock;
using test::FakeHost;

// Friday 6 March 2026, with the next day's fajr.
PrayerData fridayTimes()
{
    const QDate friday(2026, 3, 6);
    const auto at = [&](int hour, int minute) { return QDateTime(friday, QTime(hour, minute), Qt::UTC); };
    PrayerData day;
    // Sunrise and midnight are in the data although neither is an adhan; the lookup has to pass
    // over them. Next fajr is 04:59, one minute off today's 05:00, so a test can tell the two
    // apart.
    day.times = {{PrayerEvent::fajr, at(5, 0)},  {PrayerEvent::sunrise, at(6, 20)}, {PrayerEvent::dhuhr, at(12, 10)},
                 {PrayerEvent::asr, at(15, 30)}, {PrayerEvent::maghrib, at(18, 5)}, {PrayerEvent::isha, at(19, 35)},
                 {PrayerEvent::midnight, at(23, 50)}};
    day.nextFajr = QDateTime(friday.addDays(1), QTime(4, 59), Qt::UTC);
    return day;
}

// Moments on the same date and in the same zone as fridayTimes(), so they can be compared with its
// entries directly.
QDateTime onFriday(int hour, int minute, int second = 0)
{
    return QDateTime(QDate(2026, 3, 6), QTime(hour, minute, second), Qt::UTC);
}

TEST(NextPrayerAdhan, TheFirstShiftedAdhanAfterNowThenTheNextDaysFajr)
{
    const PrayerData day = fridayTimes();
    // One shift forward and one back. Fajr's applies to today's 05:00, giving 04:56, and also to
    // tomorrow's 04:59, giving 04:55.
    const PrayerCountdownConfigs shifts{{PrayerEvent::asr, {.offset = 10}}, {PrayerEvent::fajr, {.offset = -4}}};
    struct Case {
        QDateTime now;
        PrayerCountdownConfigs configs;
        std::optional<NextPrayerAdhan> next;
    };
    // The two cases around 15:30 show which time counts. Without a shift, asr is over at 15:30
    // sharp and maghrib is next; with 10 minutes added, asr is still ahead at 15:35, because its
    // shown time is 15:40.
    const Case cases[] = {
        {onFriday(4, 0), {}, NextPrayerAdhan{onFriday(5, 0), PrayerEvent::fajr, true}},
        {onFriday(4, 0), shifts, NextPrayerAdhan{onFriday(4, 56), PrayerEvent::fajr, true}},
        {onFriday(6, 0), {}, NextPrayerAdhan{onFriday(12, 10), PrayerEvent::dhuhr, true}}, // sunrise is no adhan
        {onFriday(15, 30), {}, NextPrayerAdhan{onFriday(18, 5), PrayerEvent::maghrib, true}}, // strictly after now
        {onFriday(15, 35), shifts, NextPrayerAdhan{onFriday(15, 40), PrayerEvent::asr, true}},
        {onFriday(20, 0), {}, NextPrayerAdhan{day.nextFajr, PrayerEvent::fajr, false}},
        {onFriday(20, 0), shifts, NextPrayerAdhan{day.nextFajr.addSecs(-4 * 60), PrayerEvent::fajr, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.now.toString(Qt::ISODate).toStdString());
        EXPECT_EQ(nextPrayerAdhan(c.configs, day, c.now), c.next);
    }
    // At 06:00 dhuhr would be next; with its entry gone the lookup goes on to asr instead of
    // giving up.
    PrayerData noDhuhr = day;
    noDhuhr.times.erase(PrayerEvent::dhuhr);
    EXPECT_EQ(nextPrayerAdhan({}, noDhuhr, onFriday(6, 0))->event, PrayerEvent::asr) << "a missing time is skipped";
    EXPECT_FALSE(nextPrayerAdhan({}, PrayerData{}, onFriday(6, 0))) << "a day that could not be computed";
}

TEST(NextPrayerAdhan, FridaysDhuhrIsJumuahByTheWeekdayOfItsOwnTime)
{
    EXPECT_EQ(prayerNameKey(PrayerEvent::dhuhr, onFriday(12, 10)), u"jumua");
    EXPECT_EQ(prayerNameKey(PrayerEvent::dhuhr, onFriday(12, 10).addDays(1)), u"dhuhr");
    EXPECT_EQ(prayerNameKey(PrayerEvent::asr, onFriday(15, 30)), u"asr");
    // 23:30 UTC on Thursday is already Friday in Riyadh.
    const QDateTime lateThursday(QDate(2026, 3, 5), QTime(23, 30), Qt::UTC);
    EXPECT_EQ(prayerNameKey(PrayerEvent::dhuhr, lateThursday), u"dhuhr");
    // The same instant as the line before, read as 02:30 on Friday in Riyadh. The key follows the
    // zone the time carries, so the caller's choice of zone decides the name.
    EXPECT_EQ(prayerNameKey(PrayerEvent::dhuhr, lateThursday.toTimeZone(QTimeZone("Asia/Riyadh"))), u"jumua");
}

// Puts the mark into the text, "> " for the next prayer and two spaces for the rest, so one list
// comparison covers both order and marking.
QStringList lineTexts(const TrayPrayerStatus& status)
{
    QStringList texts;
    for (const PrayerStatusTime& line : status.times)
        texts << (line.next ? u"> "_qs : u"  "_qs) + line.text;
    return texts;
}

TEST(TrayPrayerStatusTest, BeforeFridaysDhuhrTheStatusNamesJumuah)
{
    // 69 and a half minutes are left until 12:10, rounded up to 70. That is under 100, so the
    // title stays in minutes while the tooltip shows 1:10.
    const auto status = trayPrayerStatus({}, fridayTimes(), AppLocalizationsEn(), u"en"_qs, onFriday(11, 0, 30));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->title, u"70m");
    EXPECT_EQ(status->tooltip, u"Zorva\nJumu'ah Prayer in 1:10");
    EXPECT_EQ(lineTexts(*status), (QStringList{u"  Fajr\t5:00 AM"_qs, u"  Sunrise\t6:20 AM"_qs,
                                               u"> Jumu'ah\t12:10 PM"_qs, u"  Asr\t3:30 PM"_qs,
                                               u"  Maghrib\t6:05 PM"_qs, u"  Isha\t7:35 PM"_qs}));
    EXPECT_EQ(status->nextChange, onFriday(11, 1)) << "when 70 minutes become 69";

    const auto arabic = trayPrayerStatus({}, fridayTimes(), AppLocalizationsAr(), u"ar"_qs, onFriday(11, 0, 30));
    ASSERT_TRUE(arabic);
    // Digits and suffix both change with the language, and the line for index 2 is dhuhr's, under
    // its Friday name.
    EXPECT_EQ(arabic->title, u"٧٠د");
    EXPECT_EQ(arabic->tooltip, u"زورفا\nصلاة الجمعة بعد ١:١٠");
    EXPECT_EQ(arabic->times[2].text, u"صلاة الجمعة\t١٢:١٠ م");
}

TEST(TrayPrayerStatusTest, AfterIshaItCountsToTomorrowsFajrAndMarksNoLine)
{
    // From 21:00 to 04:59 there are 479 minutes: 7.98 hours, so the title rounds to 8h while the
    // tooltip keeps the exact 7:59.
    const auto status = trayPrayerStatus({}, fridayTimes(), AppLocalizationsEn(), u"en"_qs, onFriday(21, 0));
    ASSERT_TRUE(status);
    EXPECT_EQ(status->title, u"8h"); // 479 minutes
    EXPECT_EQ(status->tooltip, u"Zorva\nFajr Prayer in 7:59");
    for (const PrayerStatusTime& line : status->times)
        EXPECT_FALSE(line.next) << line.text.toStdString();
    EXPECT_EQ(status->times.first().text, u"Fajr\t5:00 AM") << "today's fajr stays in the list";
}

TEST(TrayPrayerStatusTest, AnAdhanShiftMovesItsLineAndTheCountdown)
{
    // Seven minutes move asr from 15:30 to 15:37. The menu line and the countdown must agree,
    // since both take the shifted time.
    const PrayerCountdownConfigs asrLater{{PrayerEvent::asr, {.offset = 7}}};
    const auto plain = trayPrayerStatus({}, fridayTimes(), AppLocalizationsEn(), u"en"_qs, onFriday(15, 0));
    const auto shifted = trayPrayerStatus(asrLater, fridayTimes(), AppLocalizationsEn(), u"en"_qs, onFriday(15, 0));
    ASSERT_TRUE(plain && shifted);
    EXPECT_EQ(plain->title, u"30m");
    EXPECT_EQ(shifted->title, u"37m");
    EXPECT_EQ(shifted->tooltip, u"Zorva\nAsr Prayer in 0:37");
    EXPECT_EQ(plain->times[3].text, u"Asr\t3:30 PM");
    EXPECT_EQ(shifted->times[3].text, u"Asr\t3:37 PM");
    EXPECT_TRUE(shifted->times[3].next);
    // Between the computed and the shifted adhan, asr is still ahead.
    const auto between = trayPrayerStatus(asrLater, fridayTimes(), AppLocalizationsEn(), u"en"_qs, onFriday(15, 33));
    // At 15:33 the computed adhan is three minutes past, but the shown one is four minutes ahead.
    EXPECT_EQ(between->title, u"4m");
}

TEST(TrayPrayerTitle, MinutesThenHours)
{
    const QDateTime adhan(QDate(2026, 3, 2), QTime(12, 0), Qt::UTC);
    struct Case {
        qint64 msBefore;
        int minutes;
        const char16_t* en;
        const char16_t* ar;
    };
    // The rows sit at the edges: truncation to whole seconds around 61 s, the switch from minutes
    // to hours at 100, and a half hour that rounds up at 150. The negative value stands for an
    // adhan that has already passed.
    const Case cases[] = {
        {59'000, 1, u"1m", u"١د"},
        {500, 1, u"1m", u"١د"},
        {60'999, 1, u"1m", u"١د"}, // truncated to 60 whole seconds
        {61'000, 2, u"2m", u"٢د"},
        {120'000, 2, u"2m", u"٢د"},
        {99 * 60'000, 99, u"99m", u"٩٩د"},
        {100 * 60'000, 100, u"2h", u"٢س"},
        {150 * 60'000, 150, u"3h", u"٣س"},
        {-5'000, 1, u"1m", u"١د"}, // never below one minute
    };
    const AppLocalizationsEn en;
    const AppLocalizationsAr ar;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.msBefore);
        const int minutes = trayMinutesLeft(adhan.addMSecs(-c.msBefore), adhan);
        EXPECT_EQ(minutes, c.minutes);
        EXPECT_EQ(trayTitle(minutes, en, u"en"_qs), QString::fromUtf16(c.en));
        EXPECT_EQ(trayTitle(minutes, ar, u"ar"_qs), QString::fromUtf16(c.ar));
    }
    // Three minutes shown become two when 120 s are left.
    EXPECT_EQ(trayNextChange(adhan, 3), adhan.addSecs(-120));
}

TEST(TrayPrayerTitle, TooltipNamesThePrayerAndHoursMinutes)
{
    EXPECT_EQ(trayTooltip(u"Asr Prayer"_qs, 65, AppLocalizationsEn(), u"en"_qs), u"Zorva\nAsr Prayer in 1:05");
    EXPECT_EQ(trayTooltip(u"صلاة العصر"_qs, 65, AppLocalizationsAr(), u"ar"_qs), u"زورفا\nصلاة العصر بعد ١:٠٥");
}

// A status source counting down to one adhan, as the real one does.
struct OneAdhan {
    // Tests keep this object and hand the countdown a lambda that refers to it, so changing adhan
    // or lineText afterwards takes effect at the next refresh.
    QDateTime adhan;
    QString lineText = u"Asr\t3:30 PM"_qs;
    std::optional<TrayPrayerStatus> operator()(const QDateTime& now) const
    {
        const AppLocalizationsEn en;
        const int minutes = trayMinutesLeft(now, adhan);
        return TrayPrayerStatus{trayTitle(minutes, en, u"en"_qs), trayTooltip(u"Asr Prayer"_qs, minutes, en, u"en"_qs),
                                {{true, lineText}}, trayNextChange(adhan, minutes)};
    }
};

// The clock starts at 15:26:30, so an adhan at 15:30 is three and a half minutes away and shows as
// 4m. No refresh happens by itself in these tests at first: with a given source the constructor
// sends nothing.
class TrayCountdownTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both calls get an empty answer. The tests look at what was asked of the host, not at
        // what it returned.
        host.reply(u"prayerStatus"_qs, QVariant());
        host.reply(u"clearPrayerStatus"_qs, QVariant());
    }
    QStringList titlesSent() const
    {
        QStringList titles;
        for (const auto& call : host.calls(u"prayerStatus"_qs))
            titles << call.argument.toMap().value(u"title"_qs).toString();
        return titles;
    }
    // Runs what is queued: the countdown's own steps and the host calls.
    void settle() { test::settle(); }

    FakeHost host;
    AppShell shell{host.appEnd()};
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(15, 26, 30), Qt::UTC)};
};

TEST_F(TrayCountdownTest, OneUpdatePerMinuteChangeAndNoneForTheSameText)
{
    OneAdhan source{QDateTime(QDate(2026, 3, 2), QTime(15, 30), Qt::UTC)};
    TrayPrayerCountdown tray(shell, clock, [&](const QDateTime& now) { return source(now); });
    tray.refresh();
    settle();
    EXPECT_EQ(titlesSent(), QStringList{u"4m"_qs});
    // One refresh leaves one sleep pending, here for 30,050 ms: 30 s to 15:27:00 and the 50 ms
    // margin.
    EXPECT_EQ(clock.sleepers(), 1);

    // A refresh that changes nothing sends nothing.
    tray.refresh();
    settle();
    EXPECT_EQ(titlesSent().size(), 1);

    // Inside the same minute count: no wake-up, nothing sent.
    clock.advance(std::chrono::seconds(20));
    settle();
    EXPECT_EQ(titlesSent().size(), 1);

    // 15:27:00.050 is 50 ms after the count dropped to 3.
    clock.advance(std::chrono::milliseconds(10'050));
    settle();
    EXPECT_EQ(titlesSent(), (QStringList{u"4m"_qs, u"3m"_qs}));
    // From 15:27:00.050 on, each wait comes to exactly 60,000 ms, so steps of one minute hit every
    // wake-up in turn.
    clock.advance(std::chrono::seconds(60));
    settle();
    clock.advance(std::chrono::seconds(60));
    settle();
    EXPECT_EQ(titlesSent(), (QStringList{u"4m"_qs, u"3m"_qs, u"2m"_qs, u"1m"_qs}));

    // A changed line of the menu is a new status even with the same title.
    source.lineText = u"Asr\t3:31 PM"_qs;
    tray.refresh();
    settle();
    EXPECT_EQ(titlesSent().size(), 5);
    const QVariantMap sent = host.calls(u"prayerStatus"_qs).last().argument.toMap();
    EXPECT_EQ(sent.value(u"tooltip"_qs).toString(), u"Zorva\nAsr Prayer in 0:01");
    const QVariantList times = sent.value(u"times"_qs).toList();
    ASSERT_EQ(times.size(), 1);
    EXPECT_EQ(times[0].toMap().value(u"text"_qs).toString(), u"Asr\t3:31 PM");
    EXPECT_TRUE(times[0].toMap().value(u"next"_qs).toBool());
}

TEST_F(TrayCountdownTest, NoPlaceClearsOnceAndAPlaceShowsAgain)
{
    bool placeSet = true;
    OneAdhan source{QDateTime(QDate(2026, 3, 2), QTime(15, 30), Qt::UTC)};
    TrayPrayerCountdown tray(shell, clock, [&](const QDateTime& now) -> std::optional<TrayPrayerStatus> {
        if (!placeSet)
            return std::nullopt;
        return source(now);
    });
    tray.refresh();
    settle();
    placeSet = false;
    // The first refresh clears the host and notes that nothing is shown; the second finds that
    // note and stays silent.
    tray.refresh();
    tray.refresh();
    settle();
    EXPECT_EQ(host.count(u"clearPrayerStatus"_qs), 1);
    EXPECT_FALSE(tray.shown());
    // No wake-up is pending without a place.
    clock.advance(std::chrono::minutes(5));
    settle();
    EXPECT_EQ(host.count(u"prayerStatus"_qs), 1);

    placeSet = true;
    // The clock is now at 15:31:30, past the old adhan, so a new one is set four minutes ahead.
    source.adhan = clock.now().addSecs(4 * 60);
    tray.refresh();
    settle();
    EXPECT_EQ(host.count(u"prayerStatus"_qs), 2);
    EXPECT_TRUE(tray.shown());
}

TEST_F(TrayCountdownTest, ANewerRefreshWinsOverAnUnsentStatus)
{
    // Counts the calls of the source, which refresh() makes at once. The first status has 10
    // minutes left and the second 5, so the title that arrives tells which refresh it came from.
    int calls = 0;
    TrayPrayerCountdown tray(shell, clock, [&](const QDateTime& now) {
        ++calls;
        OneAdhan source{now.addSecs(calls == 1 ? 600 : 300)};
        return source(now);
    });
    tray.refresh();
    // Both sends are queued when settle() runs; the first carries an older generation number and
    // is dropped.
    tray.refresh(); // before the first send finished
    settle();
    EXPECT_EQ(titlesSent(), QStringList{u"5m"_qs});
}

TEST_F(TrayCountdownTest, WaitsAtMostAMinute)
{
    // 300 minutes left put the next change 60 s away. With the margin that is 60,050 ms, which the
    // upper limit cuts to 60,000.
    OneAdhan source{clock.now().addSecs(5 * 3600)};
    TrayPrayerCountdown tray(shell, clock, [&](const QDateTime& now) { return source(now); });
    tray.refresh();
    settle();
    EXPECT_EQ(titlesSent(), QStringList{u"5h"_qs});
    // Far from the next change, it still wakes within a minute and sends what changed.
    clock.advance(std::chrono::seconds(30));
    // The source changes without a refresh, so nothing is sent until the pending wake-up 30 s
    // later. By then 60 of the 90 seconds are left, hence 1m.
    source.adhan = clock.now().addSecs(90);
    settle();
    EXPECT_EQ(titlesSent().size(), 1);
    clock.advance(std::chrono::seconds(30));
    settle();
    EXPECT_EQ(titlesSent(), (QStringList{u"5h"_qs, u"1m"_qs}));
}

// The component over real settings objects, with a fixed day of times.
class TrayCountdownWiringTest : public TrayCountdownTest {
protected:
    void SetUp() override
    {
        // The host's answers are set up in the base class, so its SetUp has to run as well.
        TrayCountdownTest::SetUp();
        installAppLocalizations(QLocale(u"en"_qs));
        clock.setNow(onFriday(15, 0));
        test::wait(prayers.setPlace(PrayerPlace{u"Makkah"_qs, u"SA"_qs, 21.4225, 39.8262}));
    }
    void TearDown() override { installAppLocalizations(QLocale(u"ar"_qs)); }
    // Replaces the whole stored value, so a shift left out of the new text is gone after the load.
    void setConfigs(const char* json)
    {
        storage.values.insert(PrayerAlertSettings::kConfigsKey, QString::fromUtf8(json));
        test::wait(alerts.load());
    }
    std::unique_ptr<TrayPrayerCountdown> make()
    {
        // The loader ignores place and moment and returns the fixed Friday, so any change in what
        // is sent comes from the settings, the language or the clock. This constructor refreshes
        // at once; tests need not call refresh().
        return std::make_unique<TrayPrayerCountdown>(
            shell, clock, PrayerSources{prayers, alerts, [](const PrayerPlace&, const QDateTime&) {
                                            return std::optional(fridayTimes());
                                        }});
    }
    QVariantMap lastSent() const { return host.calls(u"prayerStatus"_qs).last().argument.toMap(); }

    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
};

TEST_F(TrayCountdownWiringTest, TheAlertSettingsShiftMovesLineAndCountdownAndOtherChangesSendNothing)
{
    auto tray = make();
    settle();
    EXPECT_EQ(titlesSent(), QStringList{u"30m"_qs});
    const QVariantMap first = lastSent();
    EXPECT_EQ(first.value(u"times"_qs).toList()[3].toMap(),
              (QVariantMap{{u"text"_qs, u"Asr\t3:30 PM"_qs}, {u"next"_qs, true}}));

    // Asr moves to 15:35, so at 15:00 the title goes from 30m to 35m and the menu line moves with
    // it.
    setConfigs(R"({"asr":{"offset":5}})");
    settle();
    EXPECT_EQ(titlesSent(), (QStringList{u"30m"_qs, u"35m"_qs}));
    EXPECT_EQ(lastSent().value(u"tooltip"_qs).toString(), u"Zorva\nAsr Prayer in 0:35");
    EXPECT_EQ(lastSent().value(u"times"_qs).toList()[3].toMap().value(u"text"_qs).toString(), u"Asr\t3:35 PM");

    // An iqamah change moves nothing the status item shows.
    setConfigs(R"({"asr":{"offset":5,"iqama":30}})");
    settle();
    EXPECT_EQ(host.count(u"prayerStatus"_qs), 2);

    // The language reaches it as the catalogue's change event.
    installAppLocalizations(QLocale(u"ar"_qs));
    settle();
    EXPECT_EQ(titlesSent().last(), u"٣٥د");
}

TEST_F(TrayCountdownWiringTest, FiftyMillisecondsAfterTheAdhanItCountsToTheNextPrayer)
{
    // 59 s are left, shown as 1m. The next change is the adhan itself, so the wake-up is due after
    // 59,050 ms; the steps below stop 1 ms before it and then on it.
    clock.setNow(onFriday(15, 29, 1));
    auto tray = make();
    settle();
    EXPECT_EQ(titlesSent(), QStringList{u"1m"_qs});
    clock.advance(std::chrono::milliseconds(59'049));
    settle();
    EXPECT_EQ(titlesSent().size(), 1);
    clock.advance(std::chrono::milliseconds(1)); // 15:30:00.050
    settle();
    // Maghrib at 18:05 is 155 minutes away, 2.58 hours, which the title rounds to 3h.
    EXPECT_EQ(titlesSent(), (QStringList{u"1m"_qs, u"3h"_qs}));
    EXPECT_EQ(lastSent().value(u"tooltip"_qs).toString(), u"Zorva\nMaghrib Prayer in 2:35");
    const QVariantList times = lastSent().value(u"times"_qs).toList();
    EXPECT_FALSE(times[3].toMap().value(u"next"_qs).toBool());
    EXPECT_TRUE(times[4].toMap().value(u"next"_qs).toBool());
}

TEST_F(TrayCountdownWiringTest, RemovingThePlaceClearsOnceAndChoosingOneShowsAgain)
{
    auto tray = make();
    settle();
    storage.values.remove(PrayerSettings::kPlaceKey);
    test::wait(prayers.load(true));
    // This change triggers a refresh too, but the status was already cleared, so no second clear
    // goes out. The shift is kept and shows later as 31m.
    setConfigs(R"({"asr":{"offset":1}})"); // another change while no place is chosen
    settle();
    EXPECT_EQ(host.count(u"clearPrayerStatus"_qs), 1);
    EXPECT_FALSE(tray->shown());

    test::wait(prayers.setPlace(PrayerPlace{u"Makkah"_qs, u"SA"_qs, 21.4225, 39.8262}));
    settle();
    EXPECT_EQ(titlesSent(), (QStringList{u"30m"_qs, u"31m"_qs}));
    EXPECT_TRUE(tray->shown());
}

TEST_F(TrayCountdownWiringTest, TheDayIsAskedForAtNowInThePrayerDaysZoneNotInLocalTime)
{
    // A local time would have each comparison with a prayer time ask the zone file again.
    const QTimeZone riyadh("Asia/Riyadh");
    // Filled by the loader through a reference, so it is declared before the countdown and
    // outlives it.
    QList<QDateTime> asked;
    auto tray = std::make_unique<TrayPrayerCountdown>(
        shell, clock,
        PrayerSources{.prayerSettings = prayers,
                      .alertSettings = alerts,
                      .loadDay = [&asked](const PrayerPlace&, const QDateTime& now) {
                          asked.append(now);
                          return std::optional(fridayTimes());
                      },
                      .zone = riyadh});
    settle();
    ASSERT_FALSE(asked.isEmpty());
    for (const QDateTime& now : std::as_const(asked)) {
        // The zone has to be a real time zone rather than local time, and the instant must still
        // be the fake clock's.
        EXPECT_EQ(now.timeSpec(), Qt::TimeZone);
        EXPECT_EQ(now.timeZone(), riyadh);
        EXPECT_EQ(now.toMSecsSinceEpoch(), clock.nowMs());
    }
    // 15:00 UTC reads 18:00 in Riyadh, yet 30 minutes remain, as the distance is taken between
    // instants and not between clock readings.
    EXPECT_EQ(titlesSent(), QStringList{u"30m"_qs});
}

} // namespace
} // namespace zorva
