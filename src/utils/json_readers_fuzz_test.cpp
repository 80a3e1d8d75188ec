// Seeded mutation fuzzing of every reader of JSON from disk or from outside.
// Each input is a good document damaged at random, with a value of another kind
// put in, or with a hostile form spliced in (json_mutator.h). No reader may
// crash, overflow its stack or let an exception escape other than its own
// documented refusal; built with -fsanitize=address,undefined the run also shows
// that nothing reads out of bounds. The stored files must come back from their
// good backups whenever the damaged copy is set aside.
//
// Each test prints how many inputs it tried and how many of them were accepted.
// The signed content documents (manifest, catalog, release note) are fuzzed the
// same way in content_fuzz_test.cpp.

#include "content/content_registry.h"
#include "features/prayer_alerts/prayer_alert_settings.h"
#include "features/prayer_times/prayer_place.h"
#include "features/prayer_times/prayer_settings.h"
#include "features/prayer_times/prayer_timetable.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_settings.h"
#include "services/key_value_box.h"
#include "services/reader_storage.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/json_mutator.h"
#include "support/log_capture.h"
#include "support/pack_builder.h"
#include "support/wait.h"
#include "theme/zorva_edu_theme.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>

namespace zorva {
namespace {

using test::acceptedOrRefused;
using test::wait;

constexpr unsigned kSeed = 20260313;
constexpr int kParserRounds = 3000;
constexpr int kFileRounds = 2000;

// Never refuses: anything thrown fails the test.
struct NoRefusal {};

void report(const char* reader, int inputs, int accepted)
{
    std::printf("[fuzz] %s: %d inputs, %d accepted, %d refused or restored\n", reader, inputs, accepted,
                inputs - accepted);
    std::fflush(stdout);
}

// The readers flush every restored file to the disk; on tmpfs, where there is
// one, thousands of rounds take seconds instead of minutes.
QString fastTemplate()
{
    const QString base = QDir(QStringLiteral("/dev/shm")).exists() ? QStringLiteral("/dev/shm") : QDir::tempPath();
    return QDir(base).filePath(QStringLiteral("zorva-fuzz-XXXXXX"));
}

void writeFile(const QString& path, const QByteArray& bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate)) << path.toStdString();
    file.write(bytes);
}

bool anySetAside(const QString& folder, const QString& fileName)
{
    return !QDir(folder).entryList({fileName + QStringLiteral(".unreadable-*")}, QDir::Files).isEmpty();
}

const Json kPlace = Json::parse(
    R"({"name":"Makkah","country":"SA","lat":21.42,"lng":39.82,"localizedName":"مكة","localizedLanguage":"ar"})");
const Json kTimetable = Json::parse(
    R"({"v":1,"name":"Mosque","days":{"2026-03-01":[300,360,720,900,1080,1170],"2026-03-02":[299,359,720,899,1081,1171]}})");
const Json kAlertConfigs = Json::parse(R"({"asr":{"offset":5,"iqama":0},"isha":{"prayerEndCountdown":false}})");
const Json kProfile =
    Json::parse(R"({"id":"a","name":"A","role":"teacher","gender":"female","createdAt":"2025-01-05T08:15:02.045123"})");

TEST(JsonReadersFuzzTest, DocumentParsers)
{
    test::JsonMutator mutate(kSeed);
    const Json manifest = test::manifestJson(QStringLiteral("quran.fuzz"), QStringLiteral("1.0"), {QStringLiteral("quran")},
                                             {{QStringLiteral("quran/a.txt"), "alpha"}});
    const Json profileDocument = Json{{"formatVersion", 1},
                                      {"kind", "zorvaDoderudazProfile"},
                                      {"profile", kProfile},
                                      {"data", Json{{"tasbih", {{"n", 3}}}, {"_sections", {{"tasbih", 12}}}}}};

    int helper = 0, imports = 0, timetables = 0, values = 0;
    for (int round = 0; round < kParserRounds; ++round) {
        // The helper itself: whatever it accepts is within the depth limit and
        // comes back the same through a write and a read.
        const QByteArray bytes = mutate.variant(round % 2 ? manifest : profileDocument);
        QString error;
        if (const std::optional<Json> value = tryParseJson(bytes, &error)) {
            ++helper;
            EXPECT_LE(jsonDepth(*value), kMaxJsonDepth) << round;
            EXPECT_EQ(tryParseJson(jsonBytes(*value)), value) << round;
        } else {
            EXPECT_FALSE(error.isEmpty()) << round;
            EXPECT_THROW(parseJson(bytes), JsonDecodeError) << round;
        }

        const QByteArray importBytes = mutate.variant(profileDocument);
        imports += acceptedOrRefused<ProfileFormatError>("profile document", round,
                                                         [&] { ProfileStore::parseImportDocument(importBytes); });
        const QByteArray timetableBytes = mutate.variant(kTimetable);
        acceptedOrRefused<NoRefusal>("timetable", round, [&] {
            timetables += PrayerTimetable::decode(QString::fromUtf8(timetableBytes)).has_value();
        });

        // Readers of values inside stored documents: the place, the alert
        // settings and a profile entry, each as decoded from a damaged text.
        const Json* goodValues[] = {&kPlace, &kAlertConfigs, &kProfile};
        const Json& goodValue = *goodValues[round % 3];
        if (const std::optional<Json> decoded = tryParseJson(mutate.variant(goodValue))) {
            ++values;
            acceptedOrRefused<NoRefusal>("place", round, [&] { PrayerPlace::fromJson(*decoded); });
            acceptedOrRefused<NoRefusal>("alert config", round, [&] { countdownConfigFromJson(*decoded); });
            acceptedOrRefused<ProfileFormatError>("profile", round, [&] { ProfileModel::fromJson(*decoded); });
        }
    }
    report("json helper", kParserRounds, helper);
    report("profile document", kParserRounds, imports);
    report("prayer timetable", kParserRounds, timetables);
    report("place, alert config and profile entry", kParserRounds, values);
    EXPECT_GT(helper, 0);
    EXPECT_GT(imports, 0);
}

class JsonFilesFuzzTest : public ::testing::Test {
protected:
    ~JsonFilesFuzzTest() override
    {
        // Settings loads publish to the theme's process-wide values.
        ZorvaEduTheme::setLanguage("ar");
        ZorvaEduTheme::setUiFont(AppFont::Zain);
    }
    QString roundFolder(int round) const { return QDir(root.path()).filePath(QString::number(round)); }
    void clearRound(int round) const { QDir(roundFolder(round)).removeRecursively(); }

    QTemporaryDir root{fastTemplate()};
    test::FakeClock clock;
    test::JsonMutator mutate{kSeed + 1};
    test::LogCapture log;  // the set-aside lines would flood the output
};

// settings.json damaged as a whole or in one of the JSON texts it holds; the
// settings, prayer times and prayer alerts steps load it.
TEST_F(JsonFilesFuzzTest, SettingsFile)
{
    ASSERT_TRUE(root.isValid());
    Json good = Json{{"app.redesignReset", true},
                     {"app.palette", "green"},
                     {"app.locale", "en"},
                     {"window.width", 1024.0},
                     {"prayer.hijriOffset", "1"},
                     {"notifications.keepRunning", "true"},
                     {"prayer.place", jsonText(kPlace).toStdString()},
                     {"prayer.timetable", jsonText(kTimetable).toStdString()},
                     {"prayerAlerts.configs", jsonText(kAlertConfigs).toStdString()}};
    Json backup = good;
    backup["fuzz.backup"] = "yes";
    const char* inner[] = {"prayer.place", "prayer.timetable", "prayerAlerts.configs"};
    const Json* innerGood[] = {&kPlace, &kTimetable, &kAlertConfigs};

    int accepted = 0;
    for (int round = 0; round < kFileRounds; ++round) {
        const QString folder = roundFolder(round);
        QByteArray main;
        if (round % 4 == 0) {
            Json changed = good;
            const int which = mutate.below(3);
            changed[inner[which]] = QString::fromUtf8(mutate.variant(*innerGood[which])).toStdString();
            main = jsonBytes(changed);
        } else {
            main = mutate.variant(good);
        }
        writeFile(QDir(folder).filePath(SettingsStore::kFileName), main);
        writeFile(QDir(folder).filePath(SettingsStore::kFileName + ".bak"), jsonBytes(backup));

        SettingsStore store(folder, clock);
        AppSettings app(store, [] { return QStringLiteral("ar_SA"); });
        SettingsStorePrayerStorage storage(store);
        PrayerSettings prayer(storage);
        PrayerAlertSettings alerts(storage);
        acceptedOrRefused<NoRefusal>("settings", round, [&] {
            wait(app.load());
            wait(prayer.load());
            wait(alerts.load());
        });
        if (anySetAside(folder, SettingsStore::kFileName)) {
            EXPECT_EQ(store.readString("fuzz.backup"), QString("yes")) << round;
        } else {
            ++accepted;
            EXPECT_FALSE(store.has("fuzz.backup")) << round;
        }
        EXPECT_FALSE(store.lostOnLoad()) << round;
        clearRound(round);
    }
    report("settings file", kFileRounds, accepted);
    EXPECT_GT(accepted, 0);
    EXPECT_LT(accepted, kFileRounds);
}

// The profile index and a data file, loaded and then used by every tool-data
// operation; a damaged profile document is imported on top.
TEST_F(JsonFilesFuzzTest, ProfileFiles)
{
    ASSERT_TRUE(root.isValid());
    const Json entryB = Json::parse(R"({"id":"b","name":"B","createdAt":"2025-01-06T08:15:02.045"})");
    const Json index = Json{{"formatVersion", 1}, {"profiles", Json::array({kProfile, entryB})}, {"activeId", "a"}};
    const Json data = Json{{"tasbih", {{"n", 3}}}, {"khatmah", {{"plans", Json::array({1, 2})}}},
                           {"_sections", {{"tasbih", 12}, {"khatmah", 13}}}};
    Json dataBackup = data;
    dataBackup["fuzz"] = Json{{"backup", true}};
    const Json exported = Json{{"formatVersion", 1}, {"kind", "zorvaDoderudazProfile"}, {"profile", kProfile},
                               {"data", data}};

    int accepted = 0;
    for (int round = 0; round < kFileRounds; ++round) {
        const QString folder = roundFolder(round);
        writeFile(QDir(folder).filePath("index.json"), mutate.variant(index));
        writeFile(QDir(folder).filePath("index.json.bak"), jsonBytes(index));
        writeFile(QDir(folder).filePath("a.data.json"), mutate.variant(data));
        writeFile(QDir(folder).filePath("a.data.json.bak"), jsonBytes(dataBackup));
        const QByteArray imported = mutate.variant(exported);

        ProfileStore store(folder, clock);
        ProfileManager manager(clock);
        bool indexKept = false;
        acceptedOrRefused<NoRefusal>("profiles", round, [&] {
            wait(manager.load(&store));
            indexKept = !anySetAside(folder, "index.json");
            const Json tasbih = wait(manager.readToolData("a", "tasbih"));
            if (anySetAside(folder, "a.data.json")) {
                EXPECT_EQ(wait(store.readData("a"))["fuzz"], (Json{{"backup", true}})) << round;
            }
            wait(manager.sections("a"));
            wait(manager.updateToolData("a", "tasbih", [](Json current) {
                current["touched"] = true;
                return current;
            }));
            wait(manager.applySynced("a", {{QStringLiteral("khatmah"), SyncedSection{99, Json{{"plans", 1}}}}}));
            wait(manager.applyAccount("a", {{QStringLiteral("tasbih"), [](Json current) { return current; }}}));
        });
        ASSERT_FALSE(manager.profiles().isEmpty()) << round;
        if (!indexKept) {
            // The backup's profiles, not a new first profile.
            ASSERT_EQ(manager.profiles().size(), 2) << round;
            EXPECT_EQ(manager.profiles()[1].id, "b") << round;
        }
        accepted += indexKept;
        try {
            wait(manager.importDocument(imported));
        } catch (const ProfileFormatError&) {
        } catch (const std::exception& error) {
            ADD_FAILURE() << "import round " << round << " threw " << typeid(error).name() << ": " << error.what();
        }
        clearRound(round);
    }
    report("profile index and data", kFileRounds, accepted);
    EXPECT_GT(accepted, 0);
}

// The reader's box, and the legacy copy a first start migrates.
TEST_F(JsonFilesFuzzTest, ReaderBoxAndLegacyCopy)
{
    ASSERT_TRUE(root.isValid());
    const Json box = Json{{"last_page", 604}, {"bookmarks", Json::array({1, 2})}, {"hints", {{"swipe", true}}}};
    Json backup = box;
    backup["fuzz"] = "backup";

    int accepted = 0;
    for (int round = 0; round < kFileRounds; ++round) {
        const QString folder = roundFolder(round);
        const QString documents = QDir(folder).filePath("documents");
        const bool legacy = round % 2;
        if (legacy) {
            writeFile(QDir(documents).filePath(ReaderStorage::kBoxFile), mutate.variant(box));
            writeFile(QDir(documents).filePath(ReaderStorage::kBoxFile + ".bak"), jsonBytes(backup));
        } else {
            writeFile(QDir(folder).filePath("reader/" + ReaderStorage::kBoxFile), mutate.variant(box));
            writeFile(QDir(folder).filePath("reader/" + ReaderStorage::kBoxFile + ".bak"), jsonBytes(backup));
        }
        ReaderStorage storage(folder, [documents] { return documents; }, clock);
        acceptedOrRefused<NoRefusal>("reader box", round, [&] {
            wait(storage.initialize());
            wait(storage.box()->put("last_page", 1));
        });
        ASSERT_NE(storage.box(), nullptr) << round;
        const bool fromBackup = storage.box()->get("fuzz") == Json("backup");
        // The legacy main copy is passed over, or the box's main copy set aside, only for the backup.
        if (!legacy) {
            EXPECT_EQ(fromBackup, anySetAside(QDir(folder).filePath("reader"), ReaderStorage::kBoxFile)) << round;
        }
        accepted += !fromBackup;
        clearRound(round);
    }
    report("reader box and legacy copy", kFileRounds, accepted);
    EXPECT_GT(accepted, 0);
}

// The manifest an installed pack keeps, read again by every registry scan.
TEST_F(JsonFilesFuzzTest, InstalledPackManifests)
{
    ASSERT_TRUE(root.isValid());
    const Json manifest =
        test::manifestJson(QStringLiteral("quran.fuzz"), QStringLiteral("1.0"), {QStringLiteral("quran")},
                           {{QStringLiteral("quran/a.txt"), "alpha"}});
    int accepted = 0;
    for (int round = 0; round < kFileRounds; ++round) {
        const QString folder = roundFolder(round);
        const ContentPaths paths = ContentPaths::under(QDir(folder).filePath("user"), QDir(folder).filePath("machine"));
        const QString pack = QDir(paths.packs).filePath("quran.fuzz");
        writeFile(QDir(pack).filePath(QLatin1String(ContentRegistry::kInstalledMarker)), "{}");
        writeFile(QDir(pack).filePath(QLatin1String(ContentRegistry::kManifestFile)), mutate.variant(manifest));
        ContentRegistry registry(paths);
        acceptedOrRefused<NoRefusal>("registry", round, [&] { wait(registry.scan()); });
        EXPECT_EQ(registry.installed().size() + registry.rejected().size(), 1) << round;
        accepted += registry.installed().size();
        clearRound(round);
    }
    report("installed pack manifest", kFileRounds, accepted);
    EXPECT_GT(accepted, 0);
}

} // namespace
} // namespace zorva
