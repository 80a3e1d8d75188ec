// zorva_sync_writer <folder> <functions base> <refresh token> write <page> [<renames>] | settle | resume
//
// One app instance in <folder>, signed in on its first profile with the refresh
// token (a session file written on the first run), with profile sync and account
// sync running over the gateway at <functions base>, as in the application.
//
// write: once account sync has exchanged, stores the page in the reader's section
// and prints "written <page>" when the write is reported done; then it idles until
// it is killed (the kill test kills it right after the line). With <renames>, the
// program kills itself right after that many files took their final names from
// the write on (every file this program keeps reaches its name by a rename of a
// complete file, so these are the instants at which the disk changes).
// settle: once account sync has exchanged and profile sync has settled, quits as
// the application does (its quit tasks push what is left), prints "page <the
// reader's page>" and ends.
// resume: prints "found <the reader's page>" as the disk held it before any sync
// ran, then goes on as settle.

#include "app/account_machine_settings.h"
#include "app/account_sections.h"
#include "content/live/account_sync.h"
#include "content/live/profile_sync.h"
#include "content/live/sync_link.h"
#include "content/live/zorva_account.h"
#include "content/live/zorva_accounts.h"
#include "profiles/profile_manager.h"
#include "profiles/profile_store.h"
#include "services/app_exit_tasks.h"
#include "services/app_settings.h"
#include "services/settings_store.h"
#include "utils/clock.h"

#include <QCoreApplication>
#include <QCoroSignal>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QTimer>

#include <atomic>
#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <stdio.h>
#include <unistd.h>

// Renames left before the program kills itself; negative: never. Every rename of
// the program's own code (base's renameOver) goes through std::rename, which
// resolves to this definition before the C library's.
static std::atomic<int> renamesBeforeKill{-1};

extern "C" int rename(const char* from, const char* to) noexcept
{
    const int result = ::renameat(AT_FDCWD, from, AT_FDCWD, to);
    if (result == 0 && renamesBeforeKill.fetch_sub(1) == 1)
        ::kill(::getpid(), SIGKILL);
    return result;
}

namespace {

using namespace zorva;

struct WriterArguments {
    QString folder;
    QUrl base;
    QString refreshToken;
    bool write = false;
    bool resume = false;
    qint64 page = 0;
    int renames = -1;
};

void say(const QByteArray& line)
{
    std::fputs(line.constData(), stdout);
    std::fputc('\n', stdout);
    std::fflush(stdout);
}

ZorvaSessionServices writerServices(const QUrl& base)
{
    ZorvaSessionServices services;
    services.functionsAddress = base;
    services.signInPage = base;
    services.clients = [] {
        auto manager = std::make_unique<QNetworkAccessManager>();
        manager->setProxy(QNetworkProxy::NoProxy);
        return manager;
    };
    services.openBrowser = [](QString) -> QCoro::Task<bool> { co_return false; };
    // The session file is this program's own: no sealing key is needed to test sync.
    services.seal = [](const QByteArray& plain) { return plain; };
    services.unseal = [](const QByteArray& sealed) { return sealed; };
    services.clock = &Clock::system();
    return services;
}

// Waits for one emission of `signal` by `sender`.
template <typename Sender, typename Signal>
QCoro::Task<> writerNext(Sender* sender, Signal signal)
{
    auto emitted = qCoro(sender, signal);
    co_await std::move(emitted);
}

QCoro::Task<> writerRun(WriterArguments arguments)
{
    Clock& clock = Clock::system();
    ProfileStore store(QDir(arguments.folder).filePath(QStringLiteral("profiles")), clock);
    ProfileManager manager(clock);
    SettingsStore settings(arguments.folder, clock);
    AppSettings app(settings, [] { return QStringLiteral("ar_SA"); });
    AppExitTasks exitTasks(clock);
    co_await manager.load(&store);
    co_await settings.ensureLoaded();
    const QString profileId = manager.profiles().first().id;
    if (arguments.resume) {
        const Json found = co_await manager.readToolData(profileId, QStringLiteral("reader"));
        say("found " + QByteArray::number(found.value("lastPage", qint64(0))));
    }

    const QString sessionFile =
        QDir(manager.assetDirFor(profileId)).filePath(QString::fromLatin1(ZorvaAccountSession::kFileName));
    if (!QFile::exists(sessionFile)) {
        QDir().mkpath(manager.assetDirFor(profileId));
        QFile file(sessionFile);
        if (!file.open(QIODevice::WriteOnly))
            throw std::runtime_error("session file not written");
        const ZorvaAccount account{QStringLiteral("uid-amina"), QStringLiteral("Amina"),
                                   QStringLiteral("amina@example.test"), ZorvaSignInMethod::google};
        file.write(jsonBytes(ZorvaSavedSession{account, arguments.refreshToken}.toJson()));
    }

    ZorvaAccounts accounts(manager, writerServices(arguments.base));
    const auto sessionOf = [&accounts](const QString& id) -> ZorvaAccountSession& { return accounts.of(id); };
    ProfileSync profileSync(manager, sessionOf, clock, exitTasks);
    AccountSync accountSync(manager, sessionOf,
                            AccountSync::Services{clock, settings, exitTasks, accountSections(),
                                                  std::make_unique<AccountMachineSettings>(settings, app)});
    linkSyncs(profileSync, accountSync);
    QCoro::Task<> exchanged = writerNext(&accountSync, &AccountSync::exchanged);
    QCoro::Task<> settled = writerNext(&profileSync, &ProfileSync::settled);
    profileSync.start();
    accountSync.start();
    co_await std::move(exchanged);

    if (arguments.write) {
        Json reader = co_await manager.readToolData(profileId, QStringLiteral("reader"));
        reader["lastPage"] = arguments.page;
        renamesBeforeKill = arguments.renames;
        co_await manager.writeToolData(profileId, QStringLiteral("reader"), reader);
        say("written " + QByteArray::number(arguments.page));
        // Left running: the test ends it.
        co_await writerNext(qApp, &QCoreApplication::aboutToQuit);
        co_return;
    }
    co_await std::move(settled);
    co_await exitTasks.run();
    const Json reader = co_await manager.readToolData(profileId, QStringLiteral("reader"));
    say("page " + QByteArray::number(reader.value("lastPage", qint64(0))));
    accountSync.dispose();
    profileSync.dispose();
    accounts.dispose();
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication application(argc, argv);
    const QStringList args = application.arguments();
    const bool write = (args.size() == 6 || args.size() == 7) && args[4] == QLatin1String("write");
    const bool resume = args.size() == 5 && args[4] == QLatin1String("resume");
    if (!write && !resume && !(args.size() == 5 && args[4] == QLatin1String("settle"))) {
        std::fputs("usage: zorva_sync_writer <folder> <functions base> <refresh token> write <page> [<renames>] | "
                   "settle | resume\n",
                   stderr);
        return 2;
    }
    const WriterArguments arguments{.folder = args[1],
                                    .base = QUrl(args[2]),
                                    .refreshToken = args[3],
                                    .write = write,
                                    .resume = resume,
                                    .page = write ? args[5].toLongLong() : 0,
                                    .renames = write && args.size() == 7 ? args[6].toInt() : -1};
    QMetaObject::invokeMethod(
        &application,
        [arguments] {
            writerRun(arguments).then([] { QCoreApplication::exit(0); }, [](const std::exception& error) {
                std::fprintf(stderr, "sync writer stopped: %s\n", error.what());
                QCoreApplication::exit(1);
            });
        },
        Qt::QueuedConnection);
    return application.exec();
}
