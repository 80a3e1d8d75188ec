/*
 * Exercises the prayer-alert settings against a fake store whose text values, booleans and write
 * count the tests set up and inspect directly. The usual path is to seed stored text, construct
 * the settings, wait for load() and read the getters; the setter tests go on to wait for each
 * change before looking at memory and store. Two tests open a second settings object over the same
 * store to show that what was written reads back equal. The helpers for countdown parsing, iqamah
 * delay and reminder leads are called without a store. The last test adds a feed server and a kept
 * sound list in a temporary folder.
 */
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_alerts/prayer_alert_sounds.h"
#include "utils/json.h"

#include "content/feeds/dashboard_sounds.h"
#include "content/feeds/feed_client.h"
#include "support/fake_prayer_storage.h"
#include "support/feed_server.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

// One stored JSON text and the countdown it must yield; the expected values run offset, iqama,
// iqamahCountdown, prayerEndCountdown.
struct CountdownCase {
    const char* stored;
    PrayerCountdownConfig expected;
};

TEST(PrayerAlertSettings, StoredConfigsFallBackFieldByField)
{
    // Offset 45 is clamped to 30, while iqama -1 stays because it selects the prayer's own delay;
    // -5 has no such meaning and becomes 0. Fractions are cut toward zero, so -7.8 gives -7 and
    // 12.6 gives 12. A wrong type counts as absent: the text "5" leaves the offset at 0 and the
    // number 1 leaves the switch on. The 1e300 row needs the clamp to come before the conversion
    // to int, which is undefined for a double outside int's range.
    const CountdownCase cases[] = {
        {R"({"offset":45,"pre":7.9,"iqama":-1})", {30, -1, true, true}},
        {R"({"offset":-7.8,"iqama":-5})", {-7, 0, true, true}},
        {R"({"offset":"5","iqama":90,"iqamahCountdown":false})", {0, 60, false, true}},
        {R"({"iqama":12.6,"prayerEndCountdown":false,"iqamahCountdown":1})", {0, 12, true, false}},
        {R"({"offset":1e300,"iqama":-1e300})", {30, 0, true, true}},
        {R"([1,2])", {0, -1, true, true}},
        {R"("not a config")", {0, -1, true, true}},
    };
    for (const auto& item : cases) {
        // Adds the stored text to a failure message, since all rows fail on the same line.
        SCOPED_TRACE(item.stored);
        EXPECT_EQ(countdownConfigFromJson(parseJson(item.stored)), item.expected);
    }
}

TEST(PrayerAlertSettings, LoadReadsEachPrayerAndDefaultsTheRest)
{
    test::FakePrayerStorage storage;
    storage.values.insert(PrayerAlertSettings::kConfigsKey,
                          QStringLiteral(R"({"asr":{"offset":5,"iqama":0},"isha":{"prayerEndCountdown":false}})"));
    PrayerAlertSettings settings(storage);
    // The spy is attached before load(), so the count covers the whole read: one signal in total,
    // not one per key.
    QSignalSpy changed(&settings, &Observable::changed);
    wait(settings.load());

    EXPECT_EQ(changed.count(), 1);
    const PrayerCountdownConfigs& configs = settings.countdownConfigs();
    // All five prayers have an entry although only two were stored, and sunrise, which is not one
    // of the five, has none.
    ASSERT_EQ(configs.size(), 5u);
    EXPECT_EQ(configs.at(PrayerEvent::asr), (PrayerCountdownConfig{5, 0, true, true}));
    EXPECT_EQ(configs.at(PrayerEvent::isha), (PrayerCountdownConfig{0, -1, true, false}));
    EXPECT_EQ(configs.at(PrayerEvent::fajr), PrayerCountdownConfig{});
    EXPECT_FALSE(configs.contains(PrayerEvent::sunrise));
}

TEST(PrayerAlertSettings, UnreadableStoredTextLoadsTheDefaults)
{
    test::FakePrayerStorage storage;
    // The text breaks off before its closing braces and does not parse, so even the legible offset
    // of 5 is not salvaged.
    storage.values.insert(PrayerAlertSettings::kConfigsKey, QStringLiteral("{\"asr\":{\"offset\":5"));
    PrayerAlertSettings settings(storage);
    wait(settings.load());
    EXPECT_EQ(settings.countdownConfigs().at(PrayerEvent::asr), PrayerCountdownConfig{});
}


TEST(PrayerAlertSettings, FreshInstallDefaults)
{
    test::FakePrayerStorage storage;
    PrayerAlertSettings settings(storage);
    wait(settings.load());
    EXPECT_FALSE(settings.master());
    // Off is only the default here; masterChosen() turns true once the switch is really set, as
    // the setter test below shows.
    EXPECT_FALSE(settings.masterChosen());
    // These are the five prayers; the loop confirms that the other three events start off.
    EXPECT_EQ(settings.eventsOn(), 5);
    for (const PrayerEvent event : {PrayerEvent::sunrise, PrayerEvent::midnight, PrayerEvent::lastThird})
        EXPECT_FALSE(settings.isOn(event));
    EXPECT_EQ(settings.volume(), AdhanVolume::loud);
    EXPECT_TRUE(settings.fullAdhan());
    EXPECT_EQ(settings.markerTone(PrayerEvent::midnight), "chime");
    EXPECT_EQ(settings.markerTone(PrayerEvent::lastThird), "last_third");
    const PrayerAlertConfig fajr = settings.config(PrayerEvent::fajr);
    EXPECT_EQ(fajr.adhanSound, "tathweeb");
    EXPECT_EQ(settings.config(PrayerEvent::isha).adhanSound, kDefaultAdhanVoice);
    // The key set that account sync copies must stay exactly this, in this order.
    EXPECT_EQ(jsonText(fajr.toJson()),
              R"({"offset":0,"adhanAlert":true,"adhanSound":"tathweeb","pre":10,"preCount":1,"post":0,)"
              R"("postCount":1,"iqama":-1,"iqamahCountdown":true,"prayerEndCountdown":true,"alertSoundOn":false,)"
              R"("tone":"haya"})");
}

TEST(PrayerAlertSettings, StoredConfigFieldsAreNormalised)
{
    test::FakePrayerStorage storage;
    // Numbers out of range go to the nearest bound: offset 45 to 30, preCount 9 to 5, post -3 to
    // 0, postCount 0 to 1. "bell" is no known tone and falls back to "haya". "tathweeb" is
    // accepted for fajr alone, so dhuhr gets the default voice, and the text "no" is not a
    // boolean, so dhuhr's adhan alert stays on.
    storage.values.insert(PrayerAlertSettings::kConfigsKey, QStringLiteral(
        R"({"asr":{"offset":45,"pre":7.9,"preCount":9,"iqama":-1,"tone":"bell","post":-3,"postCount":0},)"
        R"("fajr":{"adhanSound":"tathweeb","tone":"my:0a1b2c3d","alertSoundOn":true},)"
        R"("dhuhr":{"adhanSound":"tathweeb","adhanAlert":"no"},"isha":{"adhanSound":"u_abcdefghij12"}})"));
    // "last_third" is a tone for the lastThird marker alone, so midnight falls back to "chime",
    // while "alarm_2" is open to both.
    storage.values.insert(PrayerAlertSettings::kMarkerTonesKey,
                          QStringLiteral(R"({"midnight":"last_third","lastThird":"alarm_2"})"));
    // Volume names are matched with their case: "Soft" is not "soft", so the level reads as loud.
    storage.values.insert(PrayerAlertSettings::kVolumeKey, QStringLiteral("Soft"));
    // The 0 for asr is a number, not false, so asr keeps its default of on; the real booleans turn
    // sunrise on and isha off.
    storage.values.insert(PrayerAlertSettings::kEventsKey, QStringLiteral(R"({"sunrise":true,"asr":0,"isha":false})"));
    PrayerAlertSettings settings(storage);
    wait(settings.load());

    const PrayerAlertConfig asr = settings.config(PrayerEvent::asr);
    EXPECT_EQ(asr.offset, 30);
    EXPECT_EQ(asr.pre, 7);
    EXPECT_EQ(asr.preCount, 5);
    EXPECT_EQ(asr.post, 0);
    EXPECT_EQ(asr.postCount, 1);
    // The stored -1 survives loading and is resolved only here, to asr's own delay of 20 minutes.
    EXPECT_EQ(asr.effectiveIqamaDelay(PrayerEvent::asr), 20);
    EXPECT_EQ(asr.tone, "haya");
    EXPECT_EQ(settings.config(PrayerEvent::fajr).adhanSound, "tathweeb");
    EXPECT_EQ(settings.config(PrayerEvent::fajr).tone, "my:0a1b2c3d");
    EXPECT_TRUE(settings.config(PrayerEvent::fajr).alertSoundOn);
    EXPECT_EQ(settings.config(PrayerEvent::dhuhr).adhanSound, kDefaultAdhanVoice);
    EXPECT_TRUE(settings.config(PrayerEvent::dhuhr).adhanAlert);
    EXPECT_EQ(settings.config(PrayerEvent::isha).adhanSound, "u_abcdefghij12");
    // Maghrib has no stored entry, so its whole config must equal the defaults.
    EXPECT_EQ(settings.config(PrayerEvent::maghrib), PrayerAlertConfig::defaultsFor(PrayerEvent::maghrib));
    EXPECT_EQ(settings.markerTone(PrayerEvent::midnight), "chime");
    EXPECT_EQ(settings.markerTone(PrayerEvent::lastThird), "alarm_2");
    EXPECT_EQ(settings.volume(), AdhanVolume::loud);
    EXPECT_TRUE(settings.isOn(PrayerEvent::sunrise));
    EXPECT_TRUE(settings.isOn(PrayerEvent::asr));
    EXPECT_FALSE(settings.isOn(PrayerEvent::isha));
}

TEST(PrayerAlertSettings, EffectiveIqamaDelay)
{
    struct Case {
        PrayerEvent prayer;
        int iqama;
        bool countdown;
        int expected;
    };
    // With -1 the prayer's own delay applies: 25 minutes for fajr, 10 for maghrib, 20 for isha. A
    // stored 0, a switched-off countdown and a negative other than -1 all give 0, as does sunrise,
    // which has no iqamah.
    const Case cases[] = {
        {PrayerEvent::fajr, -1, true, 25},   {PrayerEvent::maghrib, -1, true, 10}, {PrayerEvent::isha, -1, true, 20},
        {PrayerEvent::dhuhr, 0, true, 0},    {PrayerEvent::asr, 35, true, 35},     {PrayerEvent::asr, 35, false, 0},
        {PrayerEvent::asr, -7, true, 0},     {PrayerEvent::sunrise, -1, true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << toName(c.prayer).toStdString() << " " << c.iqama);
        // The config is filled by hand, not parsed, so that a value such as -7, which loading
        // would raise to 0, reaches the method unchanged.
        PrayerAlertConfig config;
        config.iqama = c.iqama;
        config.iqamahCountdown = c.countdown;
        EXPECT_EQ(config.effectiveIqamaDelay(c.prayer), c.expected);
    }
}

TEST(PrayerAlertSettings, NudgeLeads)
{
    EXPECT_EQ(nudgeLeads(3, 10), (std::vector<int>{30, 20, 10}));
    EXPECT_EQ(nudgeLeads(3, 10, true), (std::vector<int>{10, 20, 30}));
    // The count of 9 is cut to 5, so the longest lead is 5 x 60 = 300 minutes, not 540.
    EXPECT_EQ(nudgeLeads(9, 60), (std::vector<int>{300, 240, 180, 120, 60}));
    EXPECT_TRUE(nudgeLeads(3, 0).empty());
    EXPECT_TRUE(nudgeLeads(0, 10).empty());
}

TEST(PrayerAlertSettings, ShiftAppliesToAllOnlyWhenItChanges)
{
    test::FakePrayerStorage storage;
    PrayerAlertSettings settings(storage);
    wait(settings.load());
    PrayerAlertConfig asr = settings.config(PrayerEvent::asr);
    // Applying the shift to all is on by default, so moving asr from 0 to 5 moves all five
    // prayers, and the countdown view follows.
    asr.offset = 5;
    wait(settings.setConfig(PrayerEvent::asr, asr));
    for (const PrayerEvent prayer : kFivePrayers)
        EXPECT_EQ(settings.config(prayer).offset, 5);
    EXPECT_EQ(settings.countdownConfigs().at(PrayerEvent::fajr).offset, 5);

    // The offset is still 5, so this call changes only the reminder time, which is never shared:
    // isha keeps its 10.
    asr.pre = 20;
    wait(settings.setConfig(PrayerEvent::asr, asr));
    EXPECT_EQ(settings.config(PrayerEvent::asr).pre, 20);
    EXPECT_EQ(settings.config(PrayerEvent::isha).pre, 10);

    // With the preference off, -3 stays with asr and isha keeps the 5 it received earlier.
    wait(settings.setOffsetApplyAll(false));
    asr.offset = -3;
    wait(settings.setConfig(PrayerEvent::asr, asr));
    EXPECT_EQ(settings.config(PrayerEvent::isha).offset, 5);

    // What was written reloads to the same state.
    PrayerAlertSettings reloaded(storage);
    wait(reloaded.load());
    // PrayerAlertConfig compares member by member, so this covers every field of each prayer.
    EXPECT_EQ(reloaded.configs(), settings.configs());
    EXPECT_FALSE(reloaded.offsetApplyAll());
}

TEST(PrayerAlertSettings, ApplySoundToOthersNeverTouchesFajr)
{
    test::FakePrayerStorage storage;
    PrayerAlertSettings settings(storage);
    wait(settings.load());
    // The prayer named as the source is not changed either: maghrib keeps the default voice while
    // isha takes "mulla".
    wait(settings.applySoundToOthers(PrayerEvent::maghrib, QStringLiteral("mulla")));
    EXPECT_EQ(settings.config(PrayerEvent::fajr).adhanSound, "tathweeb");
    EXPECT_EQ(settings.config(PrayerEvent::isha).adhanSound, "mulla");
    EXPECT_EQ(settings.config(PrayerEvent::maghrib).adhanSound, kDefaultAdhanVoice);

    // The other prayers cannot use "tathweeb", so they go back to the default voice instead of
    // keeping the "mulla" set above.
    wait(settings.applySoundToOthers(PrayerEvent::maghrib, QStringLiteral("tathweeb")));
    for (const PrayerEvent prayer : {PrayerEvent::dhuhr, PrayerEvent::asr, PrayerEvent::isha})
        EXPECT_EQ(settings.config(prayer).adhanSound, kDefaultAdhanVoice);
    EXPECT_EQ(settings.config(PrayerEvent::fajr).adhanSound, "tathweeb");
}

TEST(PrayerAlertSettings, SettersWriteOnlyRealChanges)
{
    test::FakePrayerStorage storage;
    PrayerAlertSettings settings(storage);
    wait(settings.load());
    QSignalSpy changed(&settings, &Observable::changed);

    // None of these six calls may signal or write. Sunrise has neither a marker tone nor a config,
    // "last_third" is not offered for midnight, and the other three repeat the value already in
    // force.
    wait(settings.setMarkerTone(PrayerEvent::sunrise, QStringLiteral("chime")));
    wait(settings.setMarkerTone(PrayerEvent::midnight, QStringLiteral("last_third")));
    wait(settings.setMarkerTone(PrayerEvent::lastThird, QStringLiteral("last_third")));
    wait(settings.setMaster(false));
    wait(settings.setEvent(PrayerEvent::fajr, true));
    wait(settings.setConfig(PrayerEvent::sunrise, PrayerAlertConfig{}));
    EXPECT_EQ(changed.count(), 0);
    EXPECT_EQ(storage.writes, 0);

    // Moving to "dhikr" first makes the return to "last_third" a real change; with the three
    // setters after it that gives five signals.
    wait(settings.setMarkerTone(PrayerEvent::lastThird, QStringLiteral("dhikr")));
    wait(settings.setMarkerTone(PrayerEvent::lastThird, QStringLiteral("last_third")));
    wait(settings.setMaster(true));
    wait(settings.setVolume(AdhanVolume::soft));
    wait(settings.setEvent(PrayerEvent::midnight, true));
    EXPECT_EQ(changed.count(), 5);
    EXPECT_EQ(storage.bools.value(PrayerAlertSettings::kEnabledKey), true);
    EXPECT_EQ(storage.values.value(PrayerAlertSettings::kVolumeKey), "soft");
    // Switching one event stores the state of all eight.
    EXPECT_EQ(parseJson(storage.values.value(PrayerAlertSettings::kEventsKey).toUtf8()).size(), 8u);
    EXPECT_TRUE(settings.masterChosen());

    // Reset leaves the store empty instead of writing defaults into it, so a later load starts as
    // on a fresh install.
    wait(settings.resetAll());
    EXPECT_FALSE(settings.master());
    EXPECT_FALSE(settings.masterChosen());
    EXPECT_EQ(settings.volume(), AdhanVolume::loud);
    EXPECT_FALSE(settings.isOn(PrayerEvent::midnight));
    EXPECT_TRUE(storage.values.isEmpty());
    EXPECT_TRUE(storage.bools.isEmpty());
}

TEST(PrayerAlertSettings, ForgettingASoundResetsEveryPlaceItWasChosen)
{
    test::FakePrayerStorage storage;
    PrayerAlertSettings settings(storage);
    wait(settings.load());
    // An imported id is accepted as tone, adhan sound and marker tone, so one sound can sit in
    // three places at once.
    const QString own = QStringLiteral("my:deadbeef");
    PrayerAlertConfig isha = settings.config(PrayerEvent::isha);
    isha.tone = own;
    isha.adhanSound = own;
    wait(settings.setConfig(PrayerEvent::isha, isha));
    wait(settings.setMarkerTone(PrayerEvent::lastThird, own));
    EXPECT_TRUE(settings.chosenSounds().contains(own));

    // Emptying the store first proves that the keys found afterwards were written by
    // forgetSound(). Each place returns to its own default.
    storage.values.clear();
    wait(settings.forgetSound(own));
    EXPECT_EQ(settings.config(PrayerEvent::isha).tone, "haya");
    EXPECT_EQ(settings.config(PrayerEvent::isha).adhanSound, kDefaultAdhanVoice);
    EXPECT_EQ(settings.markerTone(PrayerEvent::lastThird), "last_third");
    EXPECT_TRUE(storage.values.contains(PrayerAlertSettings::kConfigsKey));
    EXPECT_TRUE(storage.values.contains(PrayerAlertSettings::kMarkerTonesKey));
    EXPECT_FALSE(settings.chosenSounds().contains(own));
}

// Published sounds leave the choices only when the list says so: withdrawn in
// any copy, or missing from a fresh one. Everything else the user set stays.
TEST(PrayerAlertSettings, ChosenSoundsThePublishedListNoLongerOffersFallBack)
{
    // The three "u_" ids have exactly twelve characters after the prefix; with any other length
    // they would not count as downloaded sounds.
    const QString withdrawn = QStringLiteral("u_withdrawn001");
    const QString dropped = QStringLiteral("u_dropped00001");
    const QString offered = QStringLiteral("u_offered00001");
    const QString own = QStringLiteral("my:deadbeef");
    const auto sound = [](const QString& id) {
        return QStringLiteral(R"({"type":"sound","id":"%1","kind":"both","nameAr":"صوت","bytes":10})").arg(id);
    };
    test::TempDir dir;
    test::FeedServer server;
    // The kept copy offers two sounds and marks the third id as withdrawn. It has to be on disk
    // before restore() reads it.
    dir.write(QStringLiteral("feeds/sounds.json"),
              QStringLiteral(R"({"version":1,"feed":"sounds","generatedAt":"2026-03-01","items":[%1,%2,{"type":"withdrawn","id":"%3"}]})")
                  .arg(sound(dropped), sound(offered), withdrawn)
                  .toUtf8());
    HttpFeedClient client{server.root(), dir.path(QStringLiteral("feeds")), test::directClient};
    DashboardSounds published{client};

    test::FakePrayerStorage storage;
    PrayerAlertSettings settings(storage);
    wait(settings.load());
    PrayerAlertConfig dhuhr = settings.config(PrayerEvent::dhuhr);
    dhuhr.adhanSound = withdrawn;
    dhuhr.tone = offered;
    dhuhr.pre = 7;
    dhuhr.iqama = 15;
    wait(settings.setConfig(PrayerEvent::dhuhr, dhuhr));
    PrayerAlertConfig asr = settings.config(PrayerEvent::asr);
    // The imported sound is in no published list and must survive both passes, since absence
    // matters only for downloaded ids.
    asr.adhanSound = own;
    asr.tone = dropped;
    asr.alertSoundOn = true;
    wait(settings.setConfig(PrayerEvent::asr, asr));
    wait(settings.setVolume(AdhanVolume::soft));

    // The kept copy read at start-up: only the withdrawal counts.
    wait(published.restore());
    wait(settings.forgetWithdrawnSounds(published));
    // Copying the config and replacing one field makes the comparison also show that the tone, the
    // 7 and the 15 are left alone.
    PrayerAlertConfig expectedDhuhr = dhuhr;
    expectedDhuhr.adhanSound = defaultAdhanSound(PrayerEvent::dhuhr);
    EXPECT_EQ(settings.config(PrayerEvent::dhuhr), expectedDhuhr);
    EXPECT_EQ(settings.config(PrayerEvent::asr), asr);

    // A fresh list without the dropped sound: its choice goes too.
    server.publish("sounds", "[" + sound(offered).toUtf8() + "]");
    // Now absence counts. Only asr changes: dhuhr lost its withdrawn sound in the first pass, and
    // its tone is still listed.
    wait(published.refresh());
    wait(settings.forgetWithdrawnSounds(published));
    PrayerAlertConfig expectedAsr = asr;
    expectedAsr.tone = QStringLiteral("haya");
    EXPECT_EQ(settings.config(PrayerEvent::asr), expectedAsr);
    EXPECT_EQ(settings.config(PrayerEvent::dhuhr), expectedDhuhr);
    EXPECT_EQ(settings.volume(), AdhanVolume::soft);

    // What was stored reads back the same.
    PrayerAlertSettings reread(storage);
    wait(reread.load());
    EXPECT_EQ(reread.config(PrayerEvent::asr), expectedAsr);
    EXPECT_EQ(reread.config(PrayerEvent::dhuhr), expectedDhuhr);
}

} // namespace
} // namespace zorva
