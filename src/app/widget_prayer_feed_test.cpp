/*
 * Checks the feed at three levels: the JSON layout alone, the debounce and write cycle with a
 * hand-made source, and the whole path over real prayer times compared with golden files. Time is
 * a fake clock that moves only when a test advances it, and the host is a fake whose recorded
 * calls are counted. The number of "reloadWidgets" calls stands for the number of successful
 * writes, since a reload is requested only after one.
 */
#include "app/widget_prayer_feed.h"
#include "utils/json.h"

#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_times_service.h"
#include "l10n/app_localizations.h"
#include "platform/app_shell.h"
#include "support/fake_clock.h"
#include "support/fake_host.h"
#include "support/fake_prayer_storage.h"
#include "support/log_capture.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::FakeClock;
using test::FakeHost;

// A file that cannot be opened reads as empty bytes, so a missing golden file shows up as a text
// mismatch.
QByteArray readAll(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Compares the whole text, so key order, spacing and unescaped Arabic are all pinned. The second
// half shows that an empty list still gives a "days" array.
TEST(WidgetFeedDocument, CompactUtf8InKeyOrder)
{
    const QList<WidgetFeedDay> days{
        {QDate(2026, 3, 6), {{u"صلاة الجمعة"_qs, u"صلاة الجمعة"_qs, u"١٢:٠٥ م"_qs, 1772791500000, true},
                             {u"الشروق"_qs, u"شروق الشمس"_qs, u"٦:٠١ ص"_qs, 1772766060000, false}}},
    };
    const QByteArray text = jsonBytes(widgetFeedDocument(u"/opt/zorva/zorva_host"_qs, AppLocalizationsAr(), u"ar"_qs, days));
    EXPECT_EQ(QString::fromUtf8(text),
              u"{\"version\":1,\"language\":\"ar\",\"rtl\":true,\"app\":\"/opt/zorva/zorva_host\","
              "\"strings\":{\"title\":\"زورفا\",\"next\":\"الصلاة القادمة\",\"left\":\"{prayer} بعد {time}\","
              "\"open\":\"افتح زورفا الحاسوب لتحديث أوقات الصلاة.\"},"
              "\"days\":[{\"date\":\"2026-03-06\",\"times\":["
              "{\"name\":\"صلاة الجمعة\",\"full\":\"صلاة الجمعة\",\"time\":\"١٢:٠٥ م\",\"at\":1772791500000,\"prayer\":true},"
              "{\"name\":\"الشروق\",\"full\":\"شروق الشمس\",\"time\":\"٦:٠١ ص\",\"at\":1772766060000,\"prayer\":false}]}]}"_qs);

    const Json empty = widgetFeedDocument(u"/app"_qs, AppLocalizationsEn(), u"en"_qs, {});
    EXPECT_EQ(jsonText(empty),
              u"{\"version\":1,\"language\":\"en\",\"rtl\":false,\"app\":\"/app\",\"strings\":{\"title\":\"Zorva\","
              "\"next\":\"Next prayer\",\"left\":\"{prayer} in {time}\",\"open\":\"Open Zorva Desktop to bring the "
              "prayer times up to date.\"},\"days\":[]}"_qs);
}

// Feed with a fake clock and host and a real temporary folder. Nothing is written until a test
// calls schedule() and lets the debounce run out.
class WidgetFeedTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // The temporary folder plays the shared folder; the feed adds "Widgets" below it.
        host.reply(u"widgetFeedFolder"_qs, dir.path());
        host.reply(u"reloadWidgets"_qs, QVariant());
    }
    QString feedPath() const { return QDir(dir.path()).filePath(u"Widgets/prayer.json"_qs); }
    // Lets the host calls and the writes that are due finish.
    void settle() { test::settle(); }
    // The number of reloads asked for by now.
    int reloads()
    {
        // Pending coroutines have to finish first, or a reload already due would be missed in the
        // count.
        settle();
        return host.count(u"reloadWidgets"_qs);
    }
    // Advancing the clock makes sleeps due; settling then lets the woken coroutines run to their
    // next wait.
    void pass(std::chrono::milliseconds ms)
    {
        clock.advance(ms);
        settle();
    }

    test::TempDir dir;
    FakeHost host;
    AppShell shell{host.appEnd()};
    // Two minutes before midnight in local time, which matches the system zone the feed uses when
    // its caller supplies the source.
    FakeClock clock{QDateTime(QDate(2026, 3, 2), QTime(23, 58), Qt::LocalTime)};
    QString language = u"en"_qs;
    // Declared after the shell and the clock it refers to, so it is destroyed before them. The
    // source reads the language at each call and gives one day without times, so the text varies
    // only with language and date.
    std::unique_ptr<WidgetPrayerFeed> feed = std::make_unique<WidgetPrayerFeed>(shell, clock, [this](const QDateTime& now) {
        const std::unique_ptr<AppLocalizations> l10n = lookupAppLocalizations(QLocale(language));
        return widgetFeedDocument(u"/app"_qs, *l10n, language, {{now.date(), {}}});
    });
};

TEST_F(WidgetFeedTest, WritesOnceAfterABurstAndOnlyWhenTheTextChanged)
{
    feed->schedule();
    pass(std::chrono::milliseconds(200));
    feed->schedule();
    feed->schedule();
    // The last schedule() came at 200 ms, so the write is due at 600. This stops at 599, and the
    // next millisecond triggers it.
    pass(std::chrono::milliseconds(399));
    EXPECT_FALSE(QFile::exists(feedPath()));
    pass(std::chrono::milliseconds(1));
    EXPECT_EQ(reloads(), 1);
    ASSERT_TRUE(QFile::exists(feedPath()));
    EXPECT_EQ(host.count(u"widgetFeedFolder"_qs), 1);
    EXPECT_TRUE(readAll(feedPath()).contains("\"date\":\"2026-03-02\""));

    // Same text: nothing written, no reload.
    feed->schedule();
    pass(std::chrono::milliseconds(400));
    EXPECT_EQ(reloads(), 1);

    // A new language is the simplest way to change the text while the date stays the same.
    language = u"ar"_qs;
    feed->schedule();
    pass(std::chrono::milliseconds(400));
    EXPECT_EQ(reloads(), 2);
    EXPECT_TRUE(readAll(feedPath()).startsWith("{\"version\":1,\"language\":\"ar\",\"rtl\":true"));
    EXPECT_EQ(host.count(u"widgetFeedFolder"_qs), 1) << "the folder is asked for once";
    // No partial file may stay beside the finished one.
    EXPECT_FALSE(QFile::exists(feedPath() + u".partial"_qs));
}

// The first write sets the daily timer; no schedule() call from the test follows it, so the second
// reload can come only from that timer.
TEST_F(WidgetFeedTest, RewrittenAMinuteAfterMidnight)
{
    feed->schedule();
    pass(std::chrono::milliseconds(400));
    EXPECT_EQ(reloads(), 1);
    // From 23:58:00.4 to 00:01:00, one minute after midnight, then the 400 ms debounce.
    pass(std::chrono::milliseconds(179'599));
    EXPECT_EQ(reloads(), 1);
    // The timer fires here and only now starts a debounce, so the 400 ms need a pass of their own.
    pass(std::chrono::milliseconds(1));
    pass(std::chrono::milliseconds(400));
    EXPECT_EQ(reloads(), 2);
    EXPECT_TRUE(readAll(feedPath()).contains("\"date\":\"2026-03-03\""));
}

// A null answer is remembered like a folder would be: the second request does not ask the host
// again, and not even the "Widgets" folder is created.
TEST_F(WidgetFeedTest, NoFolderNamedMeansNothingIsWritten)
{
    host.reply(u"widgetFeedFolder"_qs, QVariant());
    feed->schedule();
    pass(std::chrono::milliseconds(400));
    language = u"ar"_qs;
    feed->schedule();
    pass(std::chrono::milliseconds(400));
    EXPECT_EQ(reloads(), 0);
    EXPECT_EQ(host.count(u"widgetFeedFolder"_qs), 1);
    EXPECT_TRUE(QDir(dir.path()).entryList(QDir::NoDotAndDotDot | QDir::AllEntries).isEmpty());
}

// The second attempt has the same text as the failed one, so it succeeds only because a failed
// write does not count as the last text.
TEST_F(WidgetFeedTest, AFailedWriteIsLoggedAndTriedAgain)
{
    // A file where the folder should be.
    QFile blocker(QDir(dir.path()).filePath(u"Widgets"_qs));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    test::LogCapture log;
    feed->schedule();
    pass(std::chrono::milliseconds(400));
    EXPECT_EQ(reloads(), 0);
    EXPECT_EQ(log.linesStartingWith(u"[widget] the prayer feed could not be written: "_qs).size(), 1);

    ASSERT_TRUE(QFile::remove(blocker.fileName()));
    feed->schedule();
    pass(std::chrono::milliseconds(400));
    EXPECT_EQ(reloads(), 1);
    EXPECT_TRUE(QFile::exists(feedPath()));
}

// The feed over the real prayer times: Makkah with Umm al-Qura, maghrib shown three
// minutes late, from Friday 1 May 2026 in Riyadh's time zone, whatever the
// machine's own zone is.
class WidgetFeedGoldenTest : public WidgetFeedTest, public ::testing::WithParamInterface<const char*> {
protected:
    void SetUp() override
    {
        // The base sets the host's replies, without which the real feed would have no folder.
        WidgetFeedTest::SetUp();
        test::wait(prayers.setPlace(PrayerPlace{u"Makkah"_qs, u"SA"_qs, 21.4225, 39.8262}));
        test::wait(prayers.setMethod(prayercalc::PrayerCalcMethod::ummAlQura));
        // Stored straight in the fake storage, so the settings see it only after load().
        storage.values.insert(PrayerAlertSettings::kConfigsKey, u"{\"maghrib\":{\"offset\":3}}"_qs);
        test::wait(alerts.load());
        clock.setNow(QDateTime(QDate(2026, 5, 1), QTime(9, 0), kRiyadh));
    }
    // The installed catalogue outlives a test, so each one puts Arabic back for those that follow.
    void TearDown() override { installAppLocalizations(QLocale(u"ar"_qs)); }

    // The feed schedules its first write itself, so a test only has to pass the debounce. The
    // catalogue has to be installed before that write, as its texts come from the one in effect.
    std::unique_ptr<WidgetPrayerFeed> makeRealFeed()
    {
        const PrayerDayLoader loadDay = [this](const PrayerPlace& place, const QDateTime& now) {
            return service.load(place, now);
        };
        return std::make_unique<WidgetPrayerFeed>(shell, clock, PrayerSources{prayers, alerts, loadDay, kRiyadh},
                                                  u"/opt/zorva/zorva_host"_qs);
    }

    // Members are initialised in this order: the zone and the storage must come before the
    // settings and the service built from them.
    const QTimeZone kRiyadh{"Asia/Riyadh"};
    test::FakePrayerStorage storage;
    PrayerSettings prayers{storage};
    PrayerAlertSettings alerts{storage};
    PrayerTimesService service{prayers, prayercalc::MethodTables::builtIn(), kRiyadh};
};

TEST_P(WidgetFeedGoldenTest, ThirtyDaysOfShownTimesInTheInterfaceLanguage)
{
    const QString language = QString::fromLatin1(GetParam());
    installAppLocalizations(QLocale(language));
    feed = makeRealFeed();
    pass(std::chrono::milliseconds(WidgetPrayerFeed::kDebounceMs));
    ASSERT_EQ(reloads(), 1);
    const QByteArray written = readAll(feedPath());

    const QString golden = ::test::sourceDir() + QStringLiteral("/src/app/testdata/prayer_%1.json").arg(language);
    // With this variable set, the golden file is replaced before it is read, so the comparison
    // below then checks the output against itself.
    if (qEnvironmentVariableIsSet("ZORVA_WRITE_GOLDEN")) {
        QFile out(golden);
        ASSERT_TRUE(out.open(QIODevice::WriteOnly));
        out.write(written);
    }
    EXPECT_EQ(QString::fromUtf8(written), QString::fromUtf8(readAll(golden))) << golden.toStdString();
}

INSTANTIATE_TEST_SUITE_P(BothLanguages, WidgetFeedGoldenTest, ::testing::Values("ar", "en"));

// Uses TEST_F and sets English itself, as GetParam() has no value outside a TEST_P.
TEST_F(WidgetFeedGoldenTest, AnAdhanShiftRewritesTheFileOnceAndNoPlaceLeavesNoDays)
{
    installAppLocalizations(QLocale(u"en"_qs));
    feed = makeRealFeed();
    pass(std::chrono::milliseconds(WidgetPrayerFeed::kDebounceMs));
    ASSERT_EQ(reloads(), 1);
    const Json first = parseJson(readAll(feedPath()));
    EXPECT_EQ(first["days"].size(), 30u);

    // A burst: two shifts and an iqamah change, 100 ms apart.
    for (const char* configs : {R"({"maghrib":{"offset":5}})", R"({"maghrib":{"offset":6}})",
                                R"({"maghrib":{"offset":6,"iqama":15}})"}) {
        storage.values.insert(PrayerAlertSettings::kConfigsKey, QString::fromUtf8(configs));
        test::wait(alerts.load());
        pass(std::chrono::milliseconds(100));
    }
    // The changes came at 0, 100 and 200 ms and the clock stands at 300. The write is due at 600,
    // so 299 more is one short. Had the iqamah change not restarted the debounce, it would have
    // come at 500.
    pass(std::chrono::milliseconds(299));
    EXPECT_EQ(reloads(), 1);
    pass(std::chrono::milliseconds(1));
    EXPECT_EQ(reloads(), 2);
    const Json shifted = parseJson(readAll(feedPath()));
    // Index 4 is maghrib only when the four entries before it are present, hence the check of the
    // name below.
    const auto maghribAt = [](const Json& doc) { return doc["days"][0]["times"][4]["at"].get<qint64>(); };
    EXPECT_EQ(shifted["days"][0]["times"][4]["name"], "Maghrib");
    // The offset went from 3 minutes in SetUp to 6, which makes 180,000 ms.
    EXPECT_EQ(maghribAt(shifted) - maghribAt(first), 3 * 60'000);

    // Without a place the file is still rewritten: its days are gone, but the texts remain for the
    // widget to show.
    storage.values.remove(PrayerSettings::kPlaceKey);
    test::wait(prayers.load(true));
    pass(std::chrono::milliseconds(WidgetPrayerFeed::kDebounceMs));
    EXPECT_EQ(reloads(), 3);
    const Json empty = parseJson(readAll(feedPath()));
    EXPECT_EQ(empty["days"], Json::array());
    EXPECT_EQ(empty["strings"]["title"], "Zorva");
}

} // namespace
} // namespace zorva
