// One account-sync exchange of a profile with all 24 sections filled, against a
// loopback account whose preferences answer is about 4 MiB, and the longest
// stretch the event loop was held during it (build/bench/account_sync_bench).
// Once signed in, the loopback server answers from a thread of its own, so its
// encoding of the answer is not counted in the app's slices.

#include "content/live/account_sync.h"
#include "support/sync_functions.h"
#include "support/sync_instance.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QThread>
#include <QTimer>

#include <benchmark/benchmark.h>

namespace {

using namespace zorva;
using namespace std::chrono_literals;

void BM_AccountSyncExchange(benchmark::State& state)
{
    test::ZorvaSessionWorld world;
    test::SyncFunctions functions(world.server);
    test::SyncInstance instance(world);
    // About 4 MiB of keys other devices wrote, beside this device's own.
    Json& preferences = functions.account(u"uid-amina"_qs).preferences;
    for (int key = 0; key < 400; ++key)
        preferences["other_device_key_" + std::to_string(key)] = std::string(10000, 'x');
    for (const auto& bridge : accountSections()) {
        Json section = Json::object();
        for (int item = 0; item < 20; ++item)
            section["entry" + std::to_string(item)] = std::string(200, 'y');
        instance.write(bridge->section(), section);
    }
    instance.write(u"reader"_qs, Json{{"lastPage", 1}, {"bookmarks", "[]"}});
    instance.signInOnDisk(u"uid-amina"_qs);
    AccountSync sync(instance.manager,
                     [&](const QString& id) -> ZorvaAccountSession& { return instance.accounts.of(id); },
                     instance.accountSyncServices());
    QSignalSpy exchanged(&sync, &AccountSync::exchanged);
    sync.start();
    test::settleUntil(world, [&] { return !exchanged.isEmpty(); });

    QThread serverThread;
    serverThread.start();
    world.server.serveOn(&serverThread);

    qint64 longest = 0;
    int page = 1;
    for (auto _ : state) {
        const int before = int(exchanged.size());
        instance.write(u"reader"_qs, Json{{"lastPage", ++page}, {"bookmarks", "[]"}});
        // A heartbeat on the loop: the gap between two of its ticks is one slice.
        QElapsedTimer beat;
        beat.start();
        qint64 last = 0;
        qint64 slice = 0;
        QTimer heartbeat;
        heartbeat.setInterval(0);
        QObject::connect(&heartbeat, &QTimer::timeout, [&] {
            const qint64 now = beat.nsecsElapsed();
            slice = std::max(slice, now - last);
            last = now;
        });
        heartbeat.start();
        world.clock.advance(AccountSync::kDebounce);
        while (exchanged.size() == before)
            QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        heartbeat.stop();
        longest = std::max(longest, slice);
    }
    state.counters["longest_slice_ms"] = double(longest) / 1e6;
    // Back home before the world is torn down on this thread.
    QThread* home = QThread::currentThread();
    QMetaObject::invokeMethod(&world.server, [&] { world.server.serveOn(home); }, Qt::BlockingQueuedConnection);
    serverThread.quit();
    serverThread.wait();
}
BENCHMARK(BM_AccountSyncExchange)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
