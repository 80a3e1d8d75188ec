/*
 * Tests the place's JSON form and the prayer settings, first over a fake storage and then over the
 * real settings store in a temporary folder. The fake exposes its values, counts writes and can be
 * told which keys fail, so the tests can compare memory, storage and change signals after each
 * step. The tests over the real store check that values come back after it is opened anew and that
 * a failed file write leaves memory alone.
 */
#include "features/prayer_times/prayer_settings.h"
#include "utils/json.h"

#include "services/settings_store.h"

#include "support/fake_clock.h"
#include "support/fake_prayer_storage.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using prayercalc::AsrMadhab;
using prayercalc::PrayerCalcMethod;
using test::wait;

// Decodes to a timetable of one day; several tests share it.
const QString kTimetableText = QStringLiteral("{\"v\":1,\"days\":{\"2026-03-01\":[300,390,720,930,1080,1170]}}");

// Has both localized fields set, so comparing whole places covers the optional part as well.
PrayerPlace makkah()
{
    return {QStringLiteral("Makkah"), QStringLiteral("SA"), 21.4225, 39.8262, QStringLiteral("مكة المكرمة"),
            QStringLiteral("ar")};
}

// The order of the members matters: the settings refer to the storage and the spy watches the
// settings, so each is built after what it uses and destroyed before it.
struct PrayerSettingsTest : ::testing::Test {
    test::FakePrayerStorage storage;
    PrayerSettings settings{storage};
    QSignalSpy changes{&settings, &Observable::changed};
};

TEST(PrayerPlace, JsonRoundTripAndDisplayName)
{
    const PrayerPlace place = makkah();
    const Json json = place.toJson();
    // The whole text is compared, which fixes the key names and their order as well as the values.
    EXPECT_EQ(jsonText(json), QStringLiteral("{\"name\":\"Makkah\",\"country\":\"SA\",\"lat\":21.4225,\"lng\":39.8262,"
                                             "\"localizedName\":\"مكة المكرمة\",\"localizedLanguage\":\"ar\"}"));
    EXPECT_EQ(PrayerPlace::fromJson(json), place);
    EXPECT_EQ(place.displayName(QStringLiteral("ar")), QStringLiteral("مكة المكرمة"));
    // The localized name is in "ar", so another language gets the stored name.
    EXPECT_EQ(place.displayName(QStringLiteral("en")), QStringLiteral("Makkah"));

    // Without localized fields both keys are still written, as null, and read back as absent.
    const PrayerPlace plain{QStringLiteral("Oslo"), QStringLiteral("NO"), 59.9, 10.7, std::nullopt, std::nullopt};
    EXPECT_EQ(jsonText(plain.toJson()), QStringLiteral("{\"name\":\"Oslo\",\"country\":\"NO\",\"lat\":59.9,\"lng\":10.7,"
                                                       "\"localizedName\":null,\"localizedLanguage\":null}"));
    EXPECT_EQ(PrayerPlace::fromJson(plain.toJson()), plain);
}

TEST(PrayerPlace, FromJsonRefusesBadPlaces)
{
    // The accepted form comes first, so each refused object below differs from it in a single
    // detail.
    EXPECT_EQ(PrayerPlace::fromJson(parseJson(R"({"name":"A","country":"SA","lat":21,"lng":39})"))->lat, 21.0);
    // In turn: latitude over 90, longitude over 180, a name that is a number, no country, a
    // latitude given as text, and an array in place of an object.
    const char* refused[] = {
        R"({"name":"A","country":"SA","lat":95,"lng":39})",   R"({"name":"A","country":"SA","lat":21,"lng":181})",
        R"({"name":5,"country":"SA","lat":21,"lng":39})",     R"({"name":"A","lat":21,"lng":39})",
        R"({"name":"A","country":"SA","lat":"21","lng":39})", R"([1,2])",
    };
    for (const char* text : refused)
        EXPECT_EQ(PrayerPlace::fromJson(parseJson(text)), std::nullopt) << text;
    // A localized name of another type is ignored, not refused.
    const auto place = PrayerPlace::fromJson(parseJson(R"({"name":"A","country":"SA","lat":1,"lng":2,"localizedName":7})"));
    // Stops the test here when the place was refused, because the next line reads through the
    // optional.
    ASSERT_TRUE(place.has_value());
    EXPECT_EQ(place->localizedName, std::nullopt);
}

TEST_F(PrayerSettingsTest, LoadReadsEveryKeyAndFallsBackFieldByField)
{
    // Every key holds a valid value that differs from its default, so a field that load skipped
    // would show.
    storage.values = {
        {PrayerSettings::kPlaceKey, jsonText(makkah().toJson())},
        {PrayerSettings::kMethodKey, QStringLiteral("qatar")},
        {PrayerSettings::kMadhabKey, QStringLiteral("hanafi")},
        {PrayerSettings::kHijriOffsetKey, QStringLiteral("-1")},
        {PrayerSettings::kTimetableKey, kTimetableText},
        {PrayerSettings::kTimesSourceKey, QStringLiteral("timetable")},
    };
    wait(settings.load());
    EXPECT_EQ(settings.place(), makkah());
    EXPECT_EQ(settings.method(), PrayerCalcMethod::qatar);
    EXPECT_EQ(settings.madhab(), AsrMadhab::hanafi);
    EXPECT_EQ(settings.hijriOffset(), -1);
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::timetable);
    ASSERT_TRUE(settings.timetable().has_value());
    EXPECT_EQ(settings.timetable()->dayCount(), 1);
    EXPECT_EQ(changes.count(), 0); // not asked to notify

    // Each value but the source is bad in its own way: latitude out of range, a capital in the
    // method name, an unknown school, an offset beyond the limit and broken JSON. The good values
    // loaded above must not survive.
    storage.values = {
        {PrayerSettings::kPlaceKey, QStringLiteral("{\"name\":\"A\",\"country\":\"SA\",\"lat\":95,\"lng\":39}")},
        {PrayerSettings::kMethodKey, QStringLiteral("Qatar")},
        {PrayerSettings::kMadhabKey, QStringLiteral("maliki")},
        {PrayerSettings::kHijriOffsetKey, QStringLiteral("7")},
        {PrayerSettings::kTimetableKey, QStringLiteral("{broken")},
        {PrayerSettings::kTimesSourceKey, QStringLiteral("timetable")},
    };
    // Starts before the load so that it catches the line logged during it.
    test::LogCapture log;
    wait(settings.load(true));
    EXPECT_EQ(settings.place(), std::nullopt);
    EXPECT_EQ(settings.method(), std::nullopt);
    EXPECT_EQ(settings.madhab(), AsrMadhab::shafi);
    // The stored 7 is clamped to 2, not replaced by the default 0.
    EXPECT_EQ(settings.hijriOffset(), 2);
    EXPECT_EQ(settings.timetable(), std::nullopt);
    // The source stays "timetable"; the service computes while no timetable is held.
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::timetable);
    EXPECT_EQ(log.linesStartingWith(QStringLiteral("[prayer] ")),
              QStringList{QStringLiteral("[prayer] the stored timetable is unreadable; computing")});
    // Five fields fall back, yet a load that notifies sends a single signal.
    EXPECT_EQ(changes.count(), 1);
    EXPECT_EQ(settings.revision(), 1);

    // Only the offset is stored now, so this also shows that a missing source reads as computed.
    storage.values = {{PrayerSettings::kHijriOffsetKey, QStringLiteral("x")}};
    wait(settings.load());
    EXPECT_EQ(settings.hijriOffset(), 0);
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::computed);
}

TEST_F(PrayerSettingsTest, SettersWriteAndNotify)
{
    wait(settings.setPlace(makkah()));
    // Parsed back into a place before comparing, so the check does not depend on how the text is
    // laid out.
    EXPECT_EQ(PrayerPlace::fromJson(parseJson(storage.values.value(PrayerSettings::kPlaceKey).toUtf8())), makkah());
    wait(settings.setPlace(makkah())); // the same place is written and announced again
    EXPECT_EQ(changes.count(), 2);

    wait(settings.setMethod(PrayerCalcMethod::northAmerica));
    EXPECT_EQ(storage.values.value(PrayerSettings::kMethodKey), QStringLiteral("northAmerica"));
    wait(settings.setMethod(std::nullopt));
    EXPECT_EQ(storage.values.value(PrayerSettings::kMethodKey), QString());
    // The line above would also pass for a missing key, as value() then returns a default string;
    // this one proves that the key was kept.
    EXPECT_TRUE(storage.values.contains(PrayerSettings::kMethodKey));
    wait(settings.setMadhab(AsrMadhab::hanafi));
    EXPECT_EQ(storage.values.value(PrayerSettings::kMadhabKey), QStringLiteral("hanafi"));
    wait(settings.setHijriOffset(-5));
    EXPECT_EQ(storage.values.value(PrayerSettings::kHijriOffsetKey), QStringLiteral("-2"));
    EXPECT_EQ(settings.hijriOffset(), -2);
    // Two for the place, two for the method, one for the school and one for the offset.
    EXPECT_EQ(changes.count(), 6);
    EXPECT_EQ(settings.revision(), 6);

    // Setting what is already there does nothing.
    const int writes = storage.writes;
    wait(settings.setMethod(std::nullopt));
    wait(settings.setMadhab(AsrMadhab::hanafi));
    // Clamps to -2, which is already held.
    wait(settings.setHijriOffset(-3));
    // Computed is the source from the start, so this is no change either.
    wait(settings.setSource(PrayerTimesSource::computed));
    EXPECT_EQ(storage.writes, writes);
    EXPECT_EQ(changes.count(), 6);

    // Loading the stored values gives them back.
    PrayerSettings reloaded(storage);
    // A second settings object over the same storage has nothing in memory, so what it reports was
    // read from the stored texts.
    wait(reloaded.load());
    EXPECT_EQ(reloaded.place(), makkah());
    EXPECT_EQ(reloaded.method(), std::nullopt);
    EXPECT_EQ(reloaded.madhab(), AsrMadhab::hanafi);
    EXPECT_EQ(reloaded.hijriOffset(), -2);
}

TEST_F(PrayerSettingsTest, TimetableSourceNeedsATimetable)
{
    // No timetable is held yet, so the request ends before any write and without an error.
    wait(settings.setSource(PrayerTimesSource::timetable));
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::computed);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(storage.writes, 0);

    const auto timetable = *PrayerTimetable::decode(kTimetableText);
    // Stores the timetable and switches the source to it in one call, with one signal for both.
    wait(settings.activateTimetable(timetable));
    EXPECT_EQ(settings.timetable(), timetable);
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::timetable);
    EXPECT_EQ(storage.values.value(PrayerSettings::kTimetableKey), timetable.encode());
    EXPECT_EQ(storage.values.value(PrayerSettings::kTimesSourceKey), QStringLiteral("timetable"));
    EXPECT_EQ(changes.count(), 1);

    // Switching to computed keeps the timetable held, which is why switching back works. With the
    // activation that makes three signals.
    wait(settings.setSource(PrayerTimesSource::computed));
    wait(settings.setSource(PrayerTimesSource::timetable));
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::timetable);
    EXPECT_EQ(changes.count(), 3);

    wait(settings.removeTimetable());
    EXPECT_EQ(settings.timetable(), std::nullopt);
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::computed);
    // The keys are gone, not left with blank values.
    EXPECT_FALSE(storage.values.contains(PrayerSettings::kTimetableKey));
    EXPECT_FALSE(storage.values.contains(PrayerSettings::kTimesSourceKey));
    EXPECT_EQ(changes.count(), 4);
}

// A failed write reaches the caller and leaves memory, disk and listeners as they were.
TEST_F(PrayerSettingsTest, AFailedWriteChangesNothing)
{
    // Writes to these four keys fail, one for each setter called below.
    storage.failingKeys = {PrayerSettings::kPlaceKey, PrayerSettings::kMethodKey, PrayerSettings::kMadhabKey,
                           PrayerSettings::kHijriOffsetKey};
    EXPECT_THROW(wait(settings.setPlace(makkah())), std::runtime_error);
    EXPECT_THROW(wait(settings.setMethod(PrayerCalcMethod::karachi)), std::runtime_error);
    EXPECT_THROW(wait(settings.setMadhab(AsrMadhab::hanafi)), std::runtime_error);
    EXPECT_THROW(wait(settings.setHijriOffset(1)), std::runtime_error);
    EXPECT_EQ(settings.place(), std::nullopt);
    EXPECT_EQ(settings.method(), std::nullopt);
    EXPECT_EQ(settings.madhab(), AsrMadhab::shafi);
    EXPECT_EQ(settings.hijriOffset(), 0);
    EXPECT_EQ(changes.count(), 0);
    EXPECT_EQ(settings.revision(), 0);
    // Shows that the fake stored nothing for the failed writes either.
    EXPECT_TRUE(storage.values.isEmpty());
}

TEST_F(PrayerSettingsTest, AFailedActivationRestoresTheStoredTimetable)
{
    const auto old = *PrayerTimetable::decode(kTimetableText);
    wait(settings.activateTimetable(old));
    // The old timetable stays held while computed times are in use, so a half-finished activation
    // would show in the source as well as in the timetable.
    wait(settings.setSource(PrayerTimesSource::computed));
    // Drops the two signals of the preparation, so the count below covers the failed activation
    // alone.
    changes.clear();

    const auto replacement
        = *PrayerTimetable::decode(QStringLiteral("{\"v\":1,\"days\":{\"2026-04-01\":[1,2,3,4,5,6]}}"));
    // Only the source key fails. The new timetable has then already replaced the old one in
    // storage, and the undo has real work to do.
    storage.failingKeys = {PrayerSettings::kTimesSourceKey};
    EXPECT_THROW(wait(settings.activateTimetable(replacement)), std::runtime_error);
    EXPECT_EQ(storage.values.value(PrayerSettings::kTimetableKey), old.encode());
    EXPECT_EQ(settings.timetable(), old);
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::computed);
    EXPECT_EQ(changes.count(), 0);

    // Without a stored timetable before, the failed one is removed again.
    test::FakePrayerStorage fresh;
    fresh.failingKeys = {PrayerSettings::kTimesSourceKey};
    PrayerSettings other(fresh);
    EXPECT_THROW(wait(other.activateTimetable(replacement)), std::runtime_error);
    // There was no previous text to write back, so the undo takes the path that removes the key.
    EXPECT_FALSE(fresh.values.contains(PrayerSettings::kTimetableKey));
    EXPECT_EQ(other.timetable(), std::nullopt);

    // A failed removal keeps the timetable.
    EXPECT_THROW(wait(settings.removeTimetable()), std::runtime_error);
    // The source key still fails in this storage, and it is one of the two keys that a removal
    // hands over together.
    EXPECT_EQ(settings.timetable(), old);
}

} // namespace
} // namespace zorva

namespace zorva {
namespace {

// The prayer settings in the application's real settings store, loaded.
struct StoredSettings {
    // The body runs after all members are built, so the settings declared last can already be
    // loaded here.
    StoredSettings(const QString& folder, Clock& clock) : store(folder, clock) { wait(settings.load()); }
    SettingsStore store;
    SettingsStorePrayerStorage storage{store};
    PrayerSettings settings{storage};
};

TEST(PrayerSettingsInTheSettingsStore, ValuesSurviveAReload)
{
    test::TempDir folder;
    test::FakeClock clock;
    {
        // The inner block destroys the first store before the same folder is opened again, so the
        // values below cannot come from its memory.
        StoredSettings first(folder.path(), clock);
        wait(first.settings.setPlace(makkah()));
        wait(first.settings.setMethod(PrayerCalcMethod::dubai));
        wait(first.settings.setHijriOffset(1));
        wait(first.settings.activateTimetable(*PrayerTimetable::decode(kTimetableText)));
        // Read from the store directly: the offset is kept as text, not as a number.
        EXPECT_EQ(first.store.readString(PrayerSettings::kHijriOffsetKey), QStringLiteral("1"));
    }
    StoredSettings again(folder.path(), clock);
    const PrayerSettings& settings = again.settings;
    EXPECT_EQ(settings.place(), makkah());
    EXPECT_EQ(settings.method(), PrayerCalcMethod::dubai);
    EXPECT_EQ(settings.hijriOffset(), 1);
    EXPECT_EQ(settings.timesSource(), PrayerTimesSource::timetable);
    // Compares two optionals, so a missing timetable fails the check without being read through.
    EXPECT_EQ(settings.timetable(), PrayerTimetable::decode(kTimetableText));

    // Called through the owning object because the reference above is const.
    wait(again.settings.removeTimetable());
    EXPECT_FALSE(again.store.has(PrayerSettings::kTimetableKey));
    EXPECT_FALSE(again.store.has(PrayerSettings::kTimesSourceKey));
}

TEST(PrayerSettingsInTheSettingsStore, AFailedStoreWriteKeepsMemoryAsOnDisk)
{
    test::TempDir folder;
    test::FakeClock clock;
    StoredSettings stored(folder.path(), clock);
    // Attached after the constructor's load, and the count below must stay at zero.
    QSignalSpy changes(&stored.settings, &Observable::changed);
    // A folder where the preferences file's staging copy belongs makes every write fail.
    ASSERT_TRUE(QDir(folder.path()).mkpath(SettingsStore::kFileName + ".tmp"));
    // Any exception will do here: the point is that the failure reaches the caller, not which type
    // the store throws.
    EXPECT_ANY_THROW(wait(stored.settings.setHijriOffset(2)));
    // Still the default, since nothing was stored in the new folder and the write of 2 failed.
    EXPECT_EQ(stored.settings.hijriOffset(), 0);
    EXPECT_EQ(changes.count(), 0);
}

} // namespace
} // namespace zorva
