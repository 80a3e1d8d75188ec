/*
 * Checks which alerts prayerAlertsForDay gives for a day of prayer times and a set of settings,
 * and which sound goes with an alert. AlertDayFixture supplies loaded settings on fake storage, a
 * test changes them or the day's times, and the alerts are then compared as short text lines or
 * looked up one by one. The first test pins the full default list in order, the second the edges
 * of a single prayer, the third the sounds, the clip and the key.
 */
#include "features/prayer_alerts/prayer_alert.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"

#include "support/fake_prayer_storage.h"
#include "support/prayer_test_day.h"
#include "support/wait.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using E = PrayerEvent;

// "kind event HH:mm n", with "-1"/"+1" after the time for another calendar day than `day`.
QStringList alertSummary(const std::vector<PrayerAlert>& alerts, const QDate& day)
{
    QStringList lines;
    for (const PrayerAlert& alert : alerts) {
        // Positive when the alert falls after `day`, negative when before: an alert at 22:00 on
        // the eve of `day` gives -1 and prints as "22:00-1".
        const qint64 shift = day.daysTo(alert.time.date());
        // A minus sign comes with the number itself, so a plus is the one sign added by hand. `n`
        // goes through its own arg() call, because the overload with several arguments takes
        // strings.
        lines << QStringLiteral("%1 %2 %3%4 %5")
                     .arg(toName(alert.kind), toName(alert.event), alert.time.toString(QStringLiteral("HH:mm")),
                          shift == 0 ? QString() : QStringLiteral("%1%2").arg(shift > 0 ? "+" : "").arg(shift))
                     .arg(alert.n);
    }
    return lines;
}

// Settings on fake storage, with the master switch on and the shared offset off. The offset of one
// prayer can then be edited without the expected times of the others moving.
struct AlertDayFixture {
    test::FakePrayerStorage storage;
    // Built from `storage`, so it has to be declared after it: members are constructed in order of
    // declaration and destroyed in reverse.
    PrayerAlertSettings settings{storage};
    AlertDayFixture()
    {
        // The stored state is loaded first and the two switches are set on top of it, one finished
        // step at a time.
        wait(settings.load());
        wait(settings.setMaster(true));
        wait(settings.setOffsetApplyAll(false));
    }
    void edit(E prayer, const std::function<void(PrayerAlertConfig&)>& change)
    {
        // Reads the whole config, lets `change` touch a few fields and writes it back, so that
        // fields a case doesn't mention keep their defaults.
        PrayerAlertConfig config = settings.config(prayer);
        change(config);
        wait(settings.setConfig(prayer, config));
    }
};

TEST(PrayerAlertsForDay, DefaultsGiveReminderAdhanIqamahAndEndPerPrayer)
{
    AlertDayFixture f;
    // In order of time and compared unsorted, so the order of the result is part of the check. The
    // last number is the lead in minutes: "windowEnd fajr 06:05 15" announces an end at 06:20. Asr
    // has an asrIkhtiyar line here in place of a windowEnd.
    const QStringList expected = {
        "preAdhan fajr 04:50 10",      "adhan fajr 05:00 0",         "iqamah fajr 05:25 0",
        "windowEnd fajr 06:05 15",     "preAdhan dhuhr 11:50 10",    "adhan dhuhr 12:00 0",
        "iqamah dhuhr 12:20 0",        "windowEnd dhuhr 15:15 15",   "preAdhan asr 15:20 10",
        "adhan asr 15:30 0",           "iqamah asr 15:50 0",         "asrIkhtiyar asr 17:15 15",
        "preAdhan maghrib 17:50 10",   "adhan maghrib 18:00 0",      "iqamah maghrib 18:10 0",
        "windowEnd maghrib 19:05 15",  "preAdhan isha 19:20 10",     "adhan isha 19:30 0",
        "iqamah isha 19:50 0",         "windowEnd isha 23:15 15",
    };
    const auto alerts = prayerAlertsForDay(test::prayerDayOn(test::kPrayerWednesday), f.settings);
    EXPECT_EQ(alertSummary(alerts, test::kPrayerWednesday), expected);
    // A pure function: the same inputs give equal alerts one for one.
    EXPECT_EQ(prayerAlertsForDay(test::prayerDayOn(test::kPrayerWednesday), f.settings), alerts);

    // The master switch overrules the settings of the single prayers, which are still on at this
    // point.
    wait(f.settings.setMaster(false));
    EXPECT_TRUE(prayerAlertsForDay(test::prayerDayOn(test::kPrayerWednesday), f.settings).empty());
}

TEST(PrayerAlertsForDay, EdgesOfOnePrayer)
{
    // One row of the table: `arrange` changes settings, times or both before the alerts are worked
    // out.
    struct Case {
        const char* name;
        E prayer;
        std::function<void(AlertDayFixture&, PrayerData&)> arrange;
        QStringList expected; // the prayer's alerts only
    };
    // In the first case maghrib moves from 18:00 to 17:30, the very moment asr's preferred time
    // ends. The two ends become one alert, a windowEnd 15 minutes ahead at 17:15, and no
    // asrIkhtiyar remains.
    const Case cases[] = {
        {"maghrib shifted -30 ends asr at its preferred end, as windowEnd", E::asr,
         [](AlertDayFixture& f, PrayerData&) { f.edit(E::maghrib, [](auto& c) { c.offset = -30; }); },
         {"preAdhan asr 15:20 10", "adhan asr 15:30 0", "iqamah asr 15:50 0", "windowEnd asr 17:15 15"}},
        {"reminders after the adhan stop before sunrise", E::fajr,
         [](AlertDayFixture& f, PrayerData& d) {
             // Reminders every 30 minutes after 05:00 would come at 05:30, 06:00 and 06:30, but
             // just the first lies before this sunrise. The end alert moves along with it, to
             // 05:40 less 15 minutes, which is 05:25.
             d.times[E::sunrise] = test::prayerAt(test::kPrayerWednesday, 5, 40);
             f.edit(E::fajr, [](auto& c) { c.post = 30; c.postCount = 3; c.pre = 0; });
         },
         {"adhan fajr 05:00 0", "windowEnd fajr 05:25 15", "iqamah fajr 05:25 0", "postAdhan fajr 05:30 30"}},
        {"reminders before an early fajr fall on the previous day", E::fajr,
         [](AlertDayFixture& f, PrayerData& d) {
             // Five reminders 60 minutes apart start 300 minutes before 03:00, at 22:00 the
             // evening before. The one at 00:00 already belongs to the day itself and so has no
             // "-1".
             d.times[E::fajr] = test::prayerAt(test::kPrayerWednesday, 3, 0);
             f.edit(E::fajr, [](auto& c) { c.pre = 60; c.preCount = 5; c.iqamahCountdown = false;
                                           c.prayerEndCountdown = false; });
         },
         {"preAdhan fajr 22:00-1 300", "preAdhan fajr 23:00-1 240", "preAdhan fajr 00:00 180",
          "preAdhan fajr 01:00 120", "preAdhan fajr 02:00 60", "adhan fajr 03:00 0"}},
        {"adhan off keeps the rest", E::dhuhr,
         [](AlertDayFixture& f, PrayerData&) { f.edit(E::dhuhr, [](auto& c) { c.adhanAlert = false; }); },
         {"preAdhan dhuhr 11:50 10", "iqamah dhuhr 12:20 0", "windowEnd dhuhr 15:15 15"}},
        {"event off removes everything", E::dhuhr,
         [](AlertDayFixture& f, PrayerData&) { wait(f.settings.setEvent(E::dhuhr, false)); }, {}},
        {"an end 15 minutes after the adhan gives no end alert", E::isha,
         [](AlertDayFixture& f, PrayerData& d) {
             // The end alert would be due at 19:45 less 15 minutes, the moment of the adhan at
             // 19:30, and is left out. The iqamah at 19:50 stays, although it comes after this
             // end.
             d.times[E::midnight] = test::prayerAt(test::kPrayerWednesday, 19, 45);
             f.edit(E::isha, [](auto& c) { c.pre = 0; });
         },
         {"adhan isha 19:30 0", "iqamah isha 19:50 0"}},
        {"a reminder after maghrib and the iqamah at one moment", E::maghrib,
         [](AlertDayFixture& f, PrayerData&) { f.edit(E::maghrib, [](auto& c) { c.post = 10; c.pre = 0; }); },
         {"adhan maghrib 18:00 0", "postAdhan maghrib 18:10 10", "iqamah maghrib 18:10 0",
          "windowEnd maghrib 19:05 15"}},
        {"no maghrib end: no end alert, iqamah kept", E::maghrib,
         [](AlertDayFixture& f, PrayerData& d) {
             // A null time stands for an unknown end. The iqamah counts from the shifted adhan:
             // 18:00 plus 5 is 18:05, plus 7 is 18:12.
             d.maghribEnd = QDateTime();
             f.edit(E::maghrib, [](auto& c) { c.pre = 0; c.offset = 5; c.iqama = 7; });
         },
         {"adhan maghrib 18:05 0", "iqamah maghrib 18:12 0"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture and a new day per case, so that nothing one case arranges reaches the
        // next.
        AlertDayFixture f;
        PrayerData day = test::prayerDayOn(test::kPrayerWednesday);
        c.arrange(f, day);
        std::vector<PrayerAlert> mine;
        for (const PrayerAlert& alert : prayerAlertsForDay(day, f.settings)) {
            // A change to one prayer can alter the alerts of its neighbours, so the list is cut
            // down to the prayer the case is about.
            if (alert.event == c.prayer)
                mine.push_back(alert);
        }
        QStringList got = alertSummary(mine, test::kPrayerWednesday);
        QStringList expected = c.expected;
        // Alerts of one moment have no meaningful order.
        got.sort();
        // Both lists are sorted as text, which lets the table above be written in any order.
        expected.sort();
        EXPECT_EQ(got, expected);
    }
}

TEST(PrayerAlertsForDay, SoundsFollowTheDayAndTheChoice)
{
    AlertDayFixture f;
    // The same choice has to give a different recording on Friday than on Wednesday, which the
    // checks on `friday` and `wednesday` below compare.
    f.edit(E::dhuhr, [](auto& c) { c.adhanSound = QStringLiteral("announce"); });
    f.edit(E::isha, [](auto& c) { c.adhanSound = QStringLiteral("my:0badf00d"); c.alertSoundOn = true;
                                  c.tone = QStringLiteral("alarm_3"); });
    // With the full adhan off, the isha adhan below is expected to carry a clip of 28 seconds.
    wait(f.settings.setFullAdhan(false));
    // The two markers have to be switched on here, as the default list in the first test has none.
    wait(f.settings.setEvent(E::lastThird, true));
    wait(f.settings.setEvent(E::sunrise, true));

    const auto find = [](const std::vector<PrayerAlert>& alerts, PrayerAlertKind kind, E event) {
        const auto it = std::find_if(alerts.begin(), alerts.end(),
                                     [&](const PrayerAlert& a) { return a.kind == kind && a.event == event; });
        // A check that ends the function can't be used in a lambda that returns a value, so a
        // missing alert is recorded as a failure and an empty alert is returned instead of reading
        // past the end.
        EXPECT_NE(it, alerts.end());
        return it == alerts.end() ? PrayerAlert{} : *it;
    };
    const auto friday = prayerAlertsForDay(test::prayerDayOn(test::kPrayerFriday), f.settings);
    const auto wednesday = prayerAlertsForDay(test::prayerDayOn(test::kPrayerWednesday), f.settings);

    const PrayerAlertSound jumuaNow = BundledAlertSound{"assets/sounds/announce/now_jumua.mp3"};
    const PrayerAlertSound dhuhrNow = BundledAlertSound{"assets/sounds/announce/now_dhuhr.mp3"};
    EXPECT_EQ(find(friday, PrayerAlertKind::adhan, E::dhuhr).sound, jumuaNow);
    EXPECT_EQ(find(wednesday, PrayerAlertKind::adhan, E::dhuhr).sound, dhuhrNow);
    // The Friday recording replaces the one for dhuhr and no other: asr on the same Friday keeps
    // its own.
    EXPECT_EQ(find(friday, PrayerAlertKind::preAdhan, E::dhuhr).sound,
              PrayerAlertSound(BundledAlertSound{"assets/sounds/pre/soon_jumua.mp3"}));
    EXPECT_EQ(find(friday, PrayerAlertKind::preAdhan, E::asr).sound,
              PrayerAlertSound(BundledAlertSound{"assets/sounds/pre/soon_asr.mp3"}));

    // A sound of the user's own is expected with its id and the path of a bundled adhan beside it.
    const PrayerAlert isha = find(wednesday, PrayerAlertKind::adhan, E::isha);
    EXPECT_EQ(isha.sound, PrayerAlertSound(OwnAlertSound{"my:0badf00d", "assets/sounds/adhan/makkah.mp3"}));
    EXPECT_EQ(isha.clip, std::chrono::seconds(28));
    // Isha has its alert sound switched on with a chosen tone, so its iqamah plays that tone,
    // while the unedited asr gets the chime.
    EXPECT_EQ(find(wednesday, PrayerAlertKind::iqamah, E::isha).sound,
              PrayerAlertSound(BundledAlertSound{"assets/sounds/alarm/alarm_3.mp3"}));
    EXPECT_EQ(find(wednesday, PrayerAlertKind::iqamah, E::asr).sound,
              PrayerAlertSound(BundledAlertSound{"assets/sounds/alarm/chime.mp3"}));
    EXPECT_EQ(find(wednesday, PrayerAlertKind::adhan, E::fajr).sound,
              PrayerAlertSound(BundledAlertSound{"assets/sounds/extra/tathweeb.mp3"}));
    EXPECT_EQ(find(wednesday, PrayerAlertKind::marker, E::lastThird).sound,
              PrayerAlertSound(BundledAlertSound{"assets/sounds/extra/last_third.mp3"}));
    EXPECT_EQ(find(wednesday, PrayerAlertKind::marker, E::sunrise).sound,
              PrayerAlertSound(BundledAlertSound{"assets/sounds/alarm/chime.mp3"}));
    // The clip belongs to the adhan of isha and not to the reminder before it.
    EXPECT_FALSE(find(wednesday, PrayerAlertKind::preAdhan, E::isha).clip);

    const PrayerAlert marker = find(wednesday, PrayerAlertKind::marker, E::lastThird);
    // The key joins kind, event, time in milliseconds since the epoch and `n`, which is 0 for a
    // marker. The last third falls at 01:20, past midnight.
    EXPECT_EQ(marker.key(), QStringLiteral("marker|lastThird|%1|0")
                                .arg(QDateTime(QDate(2026, 3, 5), QTime(1, 20), Qt::UTC).toMSecsSinceEpoch()));
}

} // namespace
} // namespace zorva
