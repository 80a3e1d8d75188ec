#include "features/prayer_alerts/prayer_alert_settings.h"
#include "utils/json.h"

#include "support/fake_prayer_storage.h"
#include "support/wait.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

struct CountdownCase {
    const char* stored;
    PrayerCountdownConfig expected;
};

TEST(PrayerAlertSettings, StoredConfigsFallBackFieldByField)
{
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
    QSignalSpy changed(&settings, &Observable::changed);
    wait(settings.load());

    EXPECT_EQ(changed.count(), 1);
    const PrayerCountdownConfigs& configs = settings.countdownConfigs();
    ASSERT_EQ(configs.size(), 5u);
    EXPECT_EQ(configs.at(PrayerEvent::asr), (PrayerCountdownConfig{5, 0, true, true}));
    EXPECT_EQ(configs.at(PrayerEvent::isha), (PrayerCountdownConfig{0, -1, true, false}));
    EXPECT_EQ(configs.at(PrayerEvent::fajr), PrayerCountdownConfig{});
    EXPECT_FALSE(configs.contains(PrayerEvent::sunrise));
}

TEST(PrayerAlertSettings, UnreadableStoredTextLoadsTheDefaults)
{
    test::FakePrayerStorage storage;
    storage.values.insert(PrayerAlertSettings::kConfigsKey, QStringLiteral("{\"asr\":{\"offset\":5"));
    PrayerAlertSettings settings(storage);
    wait(settings.load());
    EXPECT_EQ(settings.countdownConfigs().at(PrayerEvent::asr), PrayerCountdownConfig{});
}

} // namespace
} // namespace zorva
