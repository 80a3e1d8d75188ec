// zorva_crash_writer <folder>: changes a profile section and two settings in a
// loop until it is killed. The crash-safety test kills it at random moments and
// checks that every file still loads.
//
// Each round n stores {"n": n, "pad": n % 500 + 1000 "x"} in the section
// "counter" of the first profile, then "crash.counter" = n and "crash.text" =
// n % 300 + 100 "y" in the settings, so a torn write would be visible.

#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/settings_store.h"
#include "utils/clock.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

namespace {

zorva::Json nextCounter(zorva::Json current)
{
    const qint64 n = current.value("n", qint64(0)) + 1;
    current["n"] = n;
    current["pad"] = std::string(size_t(n % 500 + 1000), 'x');
    return current;
}

QCoro::Task<> writeForever(QString folder)
{
    zorva::Clock& clock = zorva::Clock::system();
    zorva::ProfileStore store(QDir(folder).filePath(QStringLiteral("profiles")), clock);
    zorva::SettingsStore settings(folder, clock);
    zorva::ProfileManager manager(clock);
    co_await manager.load(&store);
    co_await settings.ensureLoaded();
    const QString profileId = manager.profiles().first().id;
    std::puts("ready");
    std::fflush(stdout);
    for (;;) {
        co_await manager.updateToolData(profileId, QStringLiteral("counter"), nextCounter);
        const zorva::Json counter = co_await manager.readToolData(profileId, QStringLiteral("counter"));
        const qint64 n = counter.value("n", qint64(0));
        co_await settings.writeDouble(QStringLiteral("crash.counter"), double(n));
        co_await settings.writeString(QStringLiteral("crash.text"), QString(int(n % 300 + 100), QLatin1Char('y')));
    }
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    if (argc != 2) {
        std::fputs("usage: zorva_crash_writer <folder>\n", stderr);
        return 2;
    }
    const QString folder = QString::fromLocal8Bit(argv[1]);
    QMetaObject::invokeMethod(
        &application,
        [folder] {
            writeForever(folder).then([] {}, [](const std::exception& error) {
                std::fprintf(stderr, "crash writer stopped: %s\n", error.what());
                QCoreApplication::exit(1);
            });
        },
        Qt::QueuedConnection);
    return application.exec();
}
