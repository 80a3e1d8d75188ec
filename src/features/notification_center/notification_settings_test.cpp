/*
 * Checks the reminder kinds' tables, the JSON form of a reminder configuration,
 * NotificationSettings and the nudge for adhkar sets left unfinished. Everything runs on a fake
 * storage, whose bools and values the tests fill before load() and inspect after the setters. The
 * two world structs wire the objects together; tests that need stored values insert them before
 * loading, because load() is what brings them into memory. The nudge tests also move a fake clock
 * to pass or stay within the delay.
 */
#include "features/notification_center/notification_settings.h"

#include "features/notification_center/unfinished_adhkar.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "utils/json.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/wait.h"

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;
using K = ReminderKind;

Json settingsJson(const char* text)
{
    return parseJson(QByteArray(text));
}

TEST(ReminderKinds, SectionsDefaultsAndNames)
{
    EXPECT_EQ(kindsInSection(ReminderSection::adhkar).size(), 10);
    EXPECT_EQ(kindsInSection(ReminderSection::quran).size(), 8);
    EXPECT_EQ(kindsInSection(ReminderSection::nawafil), (QList<K>{K::witr, K::duha, K::zawal}));
    EXPECT_EQ(kindsInSection(ReminderSection::fasting).size(), 7);
    EXPECT_EQ(kindsInSection(ReminderSection::occasions), QList<K>{K::occasions});
    // The default counts the notification center shows: on by default, per section.
    int on = 0;
    for (const K kind : allReminderKinds()) {
        // Names must survive the round trip, because the stored JSON uses them as keys.
        EXPECT_EQ(reminderKindFromName(toName(kind)), kind);
        on += defaultsOf(kind).on ? 1 : 0;
    }
    EXPECT_EQ(on, 20);
    EXPECT_EQ(defaultsOf(K::hawqala), (ReminderConfig{.on = false, .minutes = 660, .count = 1}));
    EXPECT_EQ(defaultsOf(K::dailyPortion).offset, 20);
    EXPECT_EQ(defaultsOf(K::witr), (ReminderConfig{.on = true, .minutes = 120}));
    EXPECT_EQ(editorOf(K::hawqala), ReminderEditor::countAndTime);
    EXPECT_EQ(reminderDeedByName("baqiyat"), ReminderDeed::baqiyat);
    // Names are matched with their exact case.
    EXPECT_FALSE(reminderDeedByName("Baqiyat"));
    EXPECT_TRUE(isRecited(ReminderDeed::ikhlas));
    EXPECT_EQ(defaultCountOf(ReminderDeed::salawat), 10);
}

TEST(ReminderConfigJson, InvalidValuesFallBackToTheDefaults)
{
    const ReminderConfig defaults = defaultsOf(K::hawqala);
    // Each text is wrong in one field, and {} has none, so the result must equal the defaults
    // entirely. Together with the valid text below they mark the limits: minutes 1439 passes and
    // 1440 does not, count 10 passes while 0 and 11 do not. 5.0 is refused because it is not
    // written as an integer.
    const char* invalid[] = {
        R"({"minutes": 1440})", R"({"count": 0})", R"({"count": 11})", R"({"offset": 25})",
        R"({"on": "true"})",    R"({"minutes": 5.0})", R"({"surahs": "x"})", R"({})",
    };
    for (const char* text : invalid)
        EXPECT_EQ(ReminderConfig::fromJson(settingsJson(text), defaults), defaults) << text;

    // Invalid lines are dropped one by one and do not use up a place. Surah 115 goes, then 1, 2
    // and 3 are kept and 4 and 5 fall beyond three lines. Of the deeds, a count of 100000 and an
    // unknown name go, leaving tahlil with 99999.
    const auto read = ReminderConfig::fromJson(
        settingsJson(R"({"on": true, "minutes": 1439, "count": 10, "offset": 30,
                   "surahs": [{"surah": 1, "minutes": 0}, {"surah": 115, "minutes": 0}, {"surah": 2, "minutes": 1},
                              {"surah": 3, "minutes": 2}, {"surah": 4, "minutes": 3}, {"surah": 5, "minutes": 4}],
                   "deeds": [{"deed": "istighfar", "count": 100000, "minutes": 1},
                             {"deed": "nothing", "count": 1, "minutes": 1},
                             {"deed": "tahlil", "count": 99999, "minutes": 1439}]})"),
        defaults);
    EXPECT_EQ(read, (ReminderConfig{true, 1439, 10, 30, {{1, 0}, {2, 1}, {3, 2}},
                                    {{ReminderDeed::tahlil, 99999, 1439}}}));
    // A list of only invalid lines is an empty list, not the defaults.
    const ReminderConfig withLines = defaults.withSurahs({{18, 600}});
    EXPECT_TRUE(ReminderConfig::fromJson(settingsJson(R"({"surahs": [{"surah": 0, "minutes": 0}]})"), withLines)
                    .surahs.isEmpty());
    // A missing key, unlike a list of invalid lines, keeps the default list.
    EXPECT_EQ(ReminderConfig::fromJson(settingsJson(R"({"on": true})"), withLines).surahs, withLines.surahs);
    // The written form reads back the same, keys in the documented order.
    EXPECT_EQ(ReminderConfig::fromJson(read.toJson(), defaults), read);
    EXPECT_EQ(jsonText(ReminderConfig{}.toJson()),
              R"({"on":false,"minutes":0,"count":1,"offset":0,"surahs":[],"deeds":[]})");
}

// The member order matters: alerts and settings keep using storage, so it is built first and
// destroyed last. These settings have no host hooks.
struct SettingsWorld {
    test::FakePrayerStorage storage;
    PrayerAlertSettings alerts{storage};
    NotificationSettings settings{storage, alerts};
};

TEST(NotificationSettings, LoadDecodesAndSwitchesPrayerAlertsOnOnce)
{
    {
        SettingsWorld w;
        w.storage.bools.insert(NotificationSettings::kEnabledKey, true);
        w.storage.values.insert(NotificationSettings::kRemindersKey,
                                R"({"wird": {"minutes": 1300}, "nope": {}, "witr": 3, "zawal": {"on": true}})");
        w.storage.values.insert(NotificationSettings::kKeepRunningKey, "false");
        // The alerts load first, so that the settings' load can tell whether their master switch
        // was ever chosen.
        wait(w.alerts.load());
        wait(w.settings.load());
        EXPECT_TRUE(w.alerts.master()) << "never chosen, so it follows the notifications";
        EXPECT_EQ(w.settings.keepRunning(), false);
        // Only wird and zawal count: "nope" is no kind and the value of "witr" is not an object.
        EXPECT_EQ(w.settings.configs().size(), 2);
        EXPECT_EQ(w.settings.config(K::wird), defaultsOf(K::wird).withMinutes(1300));
        EXPECT_TRUE(w.settings.fires(K::zawal));
        EXPECT_EQ(w.settings.config(K::witr), defaultsOf(K::witr));
    }
    {
        SettingsWorld w;
        w.storage.bools.insert(NotificationSettings::kEnabledKey, true);
        // A stored false is a choice, unlike the missing key in the first block, so load() must
        // not switch the alerts on.
        w.storage.bools.insert(PrayerAlertSettings::kEnabledKey, false);
        w.storage.values.insert(NotificationSettings::kRemindersKey, "not json");
        wait(w.alerts.load());
        wait(w.settings.load());
        EXPECT_FALSE(w.alerts.master()) << "the user's own choice stays";
        EXPECT_TRUE(w.settings.configs().empty());
        EXPECT_EQ(w.settings.keepRunning(), std::nullopt);
    }
}

TEST(NotificationSettings, WritesOnlyWhatChanged)
{
    SettingsWorld w;
    wait(w.alerts.load());
    wait(w.settings.load());
    // Kinds that are on by default do not fire either, because fires() needs the master switch as
    // well.
    for (const K kind : allReminderKinds())
        EXPECT_FALSE(w.settings.fires(kind)) << "master switch off";
    // Equal to the effective configuration, so setConfig() returns before writing and the key
    // stays absent.
    wait(w.settings.setConfig(K::wird, defaultsOf(K::wird)));
    EXPECT_FALSE(w.storage.values.contains(NotificationSettings::kRemindersKey));
    wait(w.settings.setConfig(K::wird, defaultsOf(K::wird).withMinutes(5)));
    wait(w.settings.setConfig(K::morningAdhkar, defaultsOf(K::morningAdhkar).withOn(false)));
    wait(w.settings.setConfig(K::wird, defaultsOf(K::wird)));
    // Back at its defaults, wird stays stored; kinds appear in declaration order.
    EXPECT_EQ(w.storage.values.value(NotificationSettings::kRemindersKey),
              R"({"morningAdhkar":{"on":false,"minutes":0,"count":1,"offset":0,"surahs":[],"deeds":[]},)"
              R"("wird":{"on":true,"minutes":1200,"count":1,"offset":0,"surahs":[],"deeds":[]}})");
    wait(w.settings.setEnabled(true));
    EXPECT_TRUE(w.alerts.master());
    EXPECT_EQ(w.storage.bools.value(NotificationSettings::kEnabledKey), true);
    EXPECT_TRUE(w.settings.fires(K::wird));
    EXPECT_FALSE(w.settings.fires(K::morningAdhkar));
}

TEST(NotificationSettings, StartupDefaultRespectsAnEarlierChoice)
{
    // Only the world's storage and alerts are used; the settings under test are a second object
    // with host hooks over the same storage.
    SettingsWorld w;
    int enables = 0;
    bool chosen = true; // chosen under some account scope
    NotificationSettings settings(w.storage, w.alerts,
                                  NotificationHostHooks{
                                      .loginItem = []() -> QCoro::Task<NotificationHostHooks::LoginItem> {
                                          // Reports "off" even after setLoginItem was called. The
                                          // third run below is therefore stopped by the stored
                                          // marker alone, not by the login item's state.
                                          co_return NotificationHostHooks::LoginItem{};
                                      },
                                      .setLoginItem = [&enables](bool, bool) -> QCoro::Task<bool> {
                                          ++enables;
                                          co_return true;
                                      },
                                      .storedInAnyScope = [&chosen](const QString&) { return chosen; },
                                  });
    wait(settings.load());
    wait(settings.applyStartupDefault());
    EXPECT_EQ(enables, 0);
    EXPECT_EQ(w.storage.bools.value(NotificationSettings::kStartupDefaultAppliedKey), true);
    // Without the marker the next run reaches the check for an earlier choice again, which now
    // finds none.
    w.storage.bools.remove(NotificationSettings::kStartupDefaultAppliedKey);
    chosen = false;
    wait(settings.applyStartupDefault());
    EXPECT_EQ(enables, 1);
    wait(settings.applyStartupDefault());
    EXPECT_EQ(enables, 1) << "applied once";
}

struct NudgeWorld {
    test::FakeClock clock{QDateTime(QDate(2026, 3, 4), QTime(9, 0))};
    test::FakePrayerStorage storage;
    PrayerAlertSettings alerts{storage};
    NotificationSettings settings{storage, alerts};
    UnfinishedAdhkar nudge{settings, clock};
    NudgeWorld()
    {
        // Loading comes before enabling, since load() would overwrite m_enabled from the storage.
        // With notifications off, no kind fires.
        wait(alerts.load());
        wait(settings.load());
        wait(settings.setEnabled(true));
    }
    std::optional<QString> plannedSet() const
    {
        if (!nudge.planned())
            return std::nullopt;
        // std::get throws if the planned message holds another kind of body, so a wrong message
        // fails the test.
        return std::get<UnfinishedAdhkarReminder>(nudge.planned()->message.body).setId;
    }
    // Opens the set at an item and leaves it. The index counts from zero: with a total of 10,
    // index 9 is the last item.
    void leave(const QString& set, int index, int total = 10)
    {
        nudge.at(index, set, set, total);
        nudge.left();
    }
};

TEST(UnfinishedAdhkar, NudgesOnceForASetLeftBeforeItsEnd)
{
    NudgeWorld w;
    w.leave("A", 9);
    EXPECT_FALSE(w.nudge.planned()) << "left at the last item";
    w.leave("A", 8);
    ASSERT_EQ(w.plannedSet(), "A");
    EXPECT_EQ(w.nudge.planned()->at, w.clock.now().addSecs(300));
    EXPECT_EQ(w.storage.values.value(NotificationSettings::kAdhkarRemindedKey), "A");
    // Left again after the nudge came: A was the last set nudged.
    w.clock.advance(std::chrono::minutes(6));
    w.nudge.at(4, "A", "A", 10);
    w.nudge.left();
    EXPECT_EQ(w.nudge.planned()->at, w.clock.now().addSecs(-60)) << "the delivered nudge stays";
    // B within five minutes of A replaces A's nudge.
    w.leave("B", 1);
    EXPECT_EQ(w.plannedSet(), "B");
}

TEST(UnfinishedAdhkar, ReturningInTimeCancelsAndFinishingForgets)
{
    NudgeWorld w;
    // An earlier set's record, there to show that a cancelled nudge puts back what it replaced.
    w.storage.values.insert(NotificationSettings::kAdhkarRemindedKey, "Z");
    w.leave("A", 2);
    // Three of the five minutes have passed, so coming back to A still withdraws the nudge.
    w.clock.advance(std::chrono::minutes(3));
    w.nudge.at(3, "A", "A", 10);
    test::settle();
    EXPECT_FALSE(w.nudge.planned());
    EXPECT_EQ(w.storage.values.value(NotificationSettings::kAdhkarRemindedKey), "Z") << "record restored";
    w.nudge.left();
    EXPECT_EQ(w.plannedSet(), "A") << "can be nudged again";
    w.nudge.at(9, "A", "A", 10); // returned in time, then finished
    test::settle();
    EXPECT_FALSE(w.nudge.planned());
    EXPECT_EQ(w.storage.values.value(NotificationSettings::kAdhkarRemindedKey), "Z");
    // Finishing a set that holds the record clears it.
    w.leave("B", 1);
    // The nudge for B is now past its time, so it can no longer be withdrawn. Finishing B removes
    // the record, where finishing A in time had brought back Z.
    w.clock.advance(std::chrono::minutes(6));
    w.nudge.at(9, "B", "B", 10);
    test::settle();
    EXPECT_FALSE(w.nudge.planned());
    EXPECT_FALSE(w.storage.values.contains(NotificationSettings::kAdhkarRemindedKey));

    // With the kind off the progress is dropped.
    wait(w.settings.setConfig(ReminderKind::unfinishedAdhkar, defaultsOf(ReminderKind::unfinishedAdhkar).withOn(false)));
    w.leave("C", 1);
    EXPECT_FALSE(w.nudge.planned());
    EXPECT_FALSE(w.nudge.pending());
}

} // namespace
} // namespace zorva
