// A writer process is killed at random moments while it changes a profile
// section and the settings; after every kill each file must load with a whole
// document, the old one or the new one, and what the killed writes left beside
// the files is cleared by the next start instead of piling up.

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/safe_json_file.h"
#include "services/settings_store.h"
#include "support/fake_clock.h"
#include "support/temp_dir.h"
#include "support/test_paths.h"
#include "support/wait.h"

#include <QDirIterator>
#include <QProcess>
#include <QRandomGenerator>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <chrono>
#include <memory>
#include <csignal>
#include <thread>

namespace zorva {
namespace {

using test::wait;

// The main file itself must always decode: every change is a rename of a
// complete file, so no restore from the backup should ever be needed.
Json decodeDirectly(const QString& path)
{
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
    const std::optional<Json> value = tryParseJson(file.readAll());
    EXPECT_TRUE(value.has_value()) << path.toStdString() << " is torn";
    return value.value_or(Json());
}

// What killed writes left in the folder: staging, backup staging and seed files,
// and the temporary files of atomic writes.
QStringList leftovers(const QString& folder)
{
    QStringList found;
    QDirIterator files(folder, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (files.hasNext()) {
        const QString path = files.next();
        if (safe_json::leftoverOf(QFileInfo(path).fileName()))
            found << path;
    }
    return found;
}

// One writer's folder and what the rounds before saw in it.
struct Lane {
    test::TempDir dir;
    qint64 lastCounter = 0;
    double lastSetting = 0;
    std::unique_ptr<QProcess> writer;
};

void checkFiles(Lane& lane, test::FakeClock& clock)
{
    // The profiles: a whole index and a whole data file, never behind what an
    // earlier round saw.
    ProfileStore store(lane.dir.path("profiles"), clock);
    const ProfileIndex index = wait(store.readIndex());
    ASSERT_EQ(index.profiles.size(), 1);
    const QString id = index.profiles.first().id;
    decodeDirectly(lane.dir.path("profiles/index.json"));
    if (QFileInfo::exists(store.dataFile(id))) {
        decodeDirectly(store.dataFile(id));
        const Json data = wait(store.readData(id));
        const Json counter = data.value("counter", Json::object());
        const qint64 n = counter.value("n", qint64(0));
        EXPECT_GE(n, lane.lastCounter);
        EXPECT_EQ(counter.value("pad", std::string()), std::string(size_t(n % 500 + 1000), 'x'));
        EXPECT_TRUE(data["_sections"]["counter"].is_number_integer());
        lane.lastCounter = n;
    }

    // The settings: a whole file whose values belong together.
    if (QFileInfo::exists(lane.dir.path(SettingsStore::kFileName))) {
        decodeDirectly(lane.dir.path(SettingsStore::kFileName));
        SettingsStore settings(lane.dir.path(), clock);
        wait(settings.ensureLoaded());
        const double counter = settings.readDouble("crash.counter").value_or(0);
        EXPECT_GE(counter, lane.lastSetting);
        EXPECT_LE(counter, double(lane.lastCounter));
        if (const std::optional<QString> text = settings.readString("crash.text")) {
            EXPECT_GE(text->size(), 100);
            EXPECT_LT(text->size(), 400);
            EXPECT_EQ(text->count(QLatin1Char('y')), text->size());
        }
        lane.lastSetting = counter;
    }
}

// Four writers run side by side, each in its own folder, so forty kills take a
// few seconds.
TEST(CrashSafetyTest, KilledWritersLeaveWholeProfileAndSettingsFiles)
{
    test::FakeClock clock;
    QRandomGenerator random(20260301);
    std::array<Lane, 4> lanes;
    const int rounds = 10;

    for (int round = 0; round < rounds; ++round) {
        SCOPED_TRACE(round);
        for (Lane& lane : lanes) {
            lane.writer = std::make_unique<QProcess>();
            lane.writer->start(::test::buildDir() + QStringLiteral("/tests/crash_writer/zorva_crash_writer"), {lane.dir.path()});
        }
        for (Lane& lane : lanes) {
            ASSERT_TRUE(lane.writer->waitForReadyRead(20000)) << lane.writer->readAllStandardError().toStdString();
            ASSERT_EQ(lane.writer->readLine().trimmed(), "ready");
        }
        // Each writer dies at its own moment within its first few writes.
        std::array<std::pair<int, Lane*>, 4> deaths;
        for (size_t i = 0; i < lanes.size(); ++i)
            deaths[i] = {int(random.bounded(5000, 80000)), &lanes[i]};
        std::sort(deaths.begin(), deaths.end());
        const auto start = std::chrono::steady_clock::now();
        for (auto& [micros, lane] : deaths) {
            std::this_thread::sleep_until(start + std::chrono::microseconds(micros));
            ::kill(pid_t(lane->writer->processId()), SIGKILL);
        }
        for (Lane& lane : lanes) {
            // A writer whose end was already seen while waiting for another counts as finished.
            ASSERT_TRUE(lane.writer->state() == QProcess::NotRunning || lane.writer->waitForFinished(20000));
            ASSERT_EQ(lane.writer->exitStatus(), QProcess::CrashExit);
            // Each start clears what the kill before it left: at most the few
            // files of the writes that one kill interrupted are ever there.
            EXPECT_LE(leftovers(lane.dir.path()).size(), 4) << leftovers(lane.dir.path()).join(' ').toStdString();
            checkFiles(lane, clock);
        }
    }

    // A start after the last kill leaves nothing behind.
    for (Lane& lane : lanes) {
        ProfileStore store(lane.dir.path("profiles"), clock);
        ProfileManager manager(clock);
        wait(manager.load(&store));
        SettingsStore settings(lane.dir.path(), clock);
        wait(settings.ensureLoaded());
        EXPECT_EQ(leftovers(lane.dir.path()), QStringList{});
    }

    // The writers made progress, and nothing was ever found damaged.
    qint64 progress = 0;
    for (Lane& lane : lanes) {
        progress += lane.lastCounter;
        QDirIterator files(lane.dir.path(), QDir::Files, QDirIterator::Subdirectories);
        while (files.hasNext())
            EXPECT_FALSE(files.next().contains(QStringLiteral(".unreadable-")));
    }
    EXPECT_GT(progress, 0);
}

} // namespace
} // namespace zorva
