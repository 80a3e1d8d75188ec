/*
 * Runs the update cycle: a check fetches and verifies the signed note and keeps a newer macOS
 * release as the offer, and an install downloads that offer's archive, starts the installer and
 * asks the application to quit. m_progress and m_installing mark an install under way; while
 * either is set, no check replaces the offer and no second install begins. Checks and installs are
 * coroutines that may outlive the object, so they hold a QPointer to it and test that after a wait
 * before they touch members. What they need without the object lives in locals or in shared
 * pointers.
 */
#include "content/update/app_updates.h"

#include "base/log.h"
#include "utils/app_version.h"
#include "content/download/content_downloader.h"
#include "content/download/download_source.h"
#include "content/versions.h"
#include "platform/app_shell.h"
#include "platform/disk_space.h"
#include "platform/update_installer.h"
#include "services/settings_store.h"
#include "utils/build_info.h"
#include "utils/clock.h"
#include "utils/completion.h"

#include <QDir>
#include <QFileInfo>
#include <QPointer>
#include <QStandardPaths>

namespace zorva {

namespace {
void updatesLog(const QString& text)
{
    qDebug().noquote() << QStringLiteral("updates: ") + text;
}

// The switch has no default, so a compiler can warn when a new DownloadFailure is not handled.
// storage leaves through the break and shares the final return.
UpdateFailure updateFailureOf(DownloadFailure failure)
{
    switch (failure) {
    case DownloadFailure::offline: return UpdateFailure::offline;
    case DownloadFailure::server: return UpdateFailure::server;
    case DownloadFailure::integrity: return UpdateFailure::integrity;
    case DownloadFailure::insufficientSpace: return UpdateFailure::space;
    // No release is ever offered without a server, so there is nothing to download from one.
    case DownloadFailure::noServer: return UpdateFailure::server;
    case DownloadFailure::storage: break;
    }
    return UpdateFailure::storage;
}
} // namespace

// One check as seen by everyone who waits for it. It is held by shared_ptr, so the result can
// still be read after the service is gone.
struct AppUpdates::CheckRun {
    std::shared_ptr<Completion> done = std::make_shared<Completion>();
    UpdateCheck result = UpdateCheck::failed;
};

AppUpdates::AppUpdates(Services services, Clock& clock, QObject* parent)
    : Observable(parent), m_services(std::move(services)), m_clock(clock)
{
}

AppUpdates::~AppUpdates()
{
    dispose();
}

namespace {
// Not owned. While it is null, instance() builds and uses the default service.
AppUpdates* g_installed = nullptr;
}

void AppUpdates::installInstance(AppUpdates* updates)
{
    g_installed = updates;
}

AppUpdates& AppUpdates::instance()
{
    if (g_installed)
        return *g_installed;
    // Built once, on the first call without an installed instance, and not deleted, so no
    // destructor runs for it while the process shuts down.
    static AppUpdates* updates = [] {
        const QString support = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
        Services services;
        services.updatesFolder = QDir(support).filePath(QStringLiteral(".updates"));
        services.makeDownloader = [](QString folder) {
            // Static, so the inner lambda can use it without a capture and it outlives each
            // downloader.
            static const DiskSpace space;
            return std::make_unique<ContentDownloader>(
                std::move(folder), DownloadSource::root(), std::chrono::seconds(2),
                ContentDownloader::standardClientFactory(),
                [](QString at) { return space.freeBytes(std::move(at)); }, Clock::system());
        };
        services.runningVersion = [] { return AppVersion::resolve(); };
        services.startInstaller = [](QString archive) { return UpdateInstaller::start(archive); };
        services.quit = [] {
            if (AppShell::hasInstance())
                AppShell::instance().quit();
        };
        services.verificationKey = QString::fromLatin1(buildinfo::contentVerificationKey());
        services.readSetting = [](QString key) { return SettingsStore::instance().readString(key); };
        services.writeSetting = [](QString key, QString value) {
            return SettingsStore::instance().writeString(std::move(key), std::move(value));
        };
        return new AppUpdates(std::move(services), Clock::system());
    }();
    return *updates;
}

void AppUpdates::notify()
{
    if (!m_disposed)
        notifyChanged();
}

// May be called repeatedly; the destructor calls it too. It cancels a running download and
// silences notify. A check already waiting runs on, but its answer no longer changes the offer.
void AppUpdates::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    if (m_token)
        m_token->cancel();
}

QCoro::Task<> AppUpdates::check()
{
    // Only a successful check sets m_lastSuccess, so after a failure the next call asks again. Ten
    // minutes after a success, 600000 is below 3600000 and nothing is fetched; at exactly one hour
    // a check runs.
    if (m_lastSuccess && m_lastSuccess->msecsTo(m_clock.now()) < std::chrono::milliseconds(kCheckInterval).count())
        co_return;
    co_await checkNow();
}

QCoro::Task<UpdateCheck> AppUpdates::checkNow()
{
    // The local copy keeps the run alive after m_running is cleared or this object is destroyed.
    std::shared_ptr<CheckRun> run = m_running;
    if (!run) {
        run = std::make_shared<CheckRun>();
        // Must come before runCheck, which starts running when called and may finish without
        // suspending. Set afterwards, a finished run would stay in m_running and later callers
        // would get its old result.
        m_running = run;
        // Started before anyone waits, so a check that ends at once still completes the run.
        QCoro::Task<> running = runCheck(run);
        co_await std::move(running);
    }
    co_await waitFor(run->done);
    co_return run->result;
}

// Catches everything, because a run whose done is not completed would leave its waiters hanging.
QCoro::Task<> AppUpdates::runCheck(std::shared_ptr<CheckRun> run)
{
    QPointer<AppUpdates> self = this;
    try {
        run->result = co_await checkOnce();
    } catch (...) {
        run->result = UpdateCheck::failed;
    }
    // Cleared before done completes, so that a waiter which calls checkNow on waking starts a new
    // check and does not join this finished one.
    if (self && m_running == run)
        m_running.reset();
    run->done->complete();
}

QCoro::Task<UpdateCheck> AppUpdates::checkOnce()
{
    // During an install nothing is fetched; the answer comes from the offer already held.
    if (m_progress || m_installing)
        co_return m_offer ? UpdateCheck::available : UpdateCheck::current;
    QPointer<AppUpdates> self = this;
    const std::unique_ptr<ContentDownloader> downloader = m_services.makeDownloader(m_services.updatesFolder);
    // The service may be gone when the note arrives: what the answer is judged by is
    // read before the wait.
    const QString verificationKey = m_services.verificationKey;
    const QString running = m_services.runningVersion();
    std::optional<AppMacRelease> found;
    try {
        QCoro::Task<SignedDocument> fetching = downloader->fetchSigned(
            QStringLiteral("updates/latest.json"), QStringLiteral("updates/latest.json.sig"), AppRelease::kMaxNoteBytes);
        const SignedDocument document = co_await std::move(fetching);
        const AppRelease release = AppRelease::verify(document.body, document.signature, verificationKey);
        // verify throws on a bad signature, so no field is used from an unverified note. The
        // comparison is strict and ignores the build: 1.5.0 is not newer than a running 1.5.0+3.
        if (release.macos && compareVersions(release.macos->version, running) > 0)
            found = release.macos;
    } catch (const DownloadException& error) {
        updatesLog(QStringLiteral("the note could not be read: ") + QString::fromUtf8(error.what()));
        // Each failure path returns before m_lastSuccess and m_offer are touched, so an earlier
        // offer survives a failed check.
        switch (error.failure()) {
        case DownloadFailure::offline: co_return UpdateCheck::offline;
        case DownloadFailure::noServer: co_return UpdateCheck::noServer;
        default: co_return UpdateCheck::failed;
        }
    } catch (const AppReleaseException& error) {
        updatesLog(QStringLiteral("the note was refused: ") + QString::fromUtf8(error.what()));
        co_return UpdateCheck::failed;
    } catch (const std::exception& error) {
        updatesLog(QStringLiteral("no check: ") + QString::fromUtf8(error.what()));
        co_return UpdateCheck::failed;
    }
    // With the service gone there is no state to update, and the answer rests on locals alone.
    if (!self)
        co_return found ? UpdateCheck::available : UpdateCheck::current;
    m_lastSuccess = m_clock.now();
    // Tested again because an install or dispose may have come during the wait. The offer being
    // downloaded must not change underneath it.
    if (!m_progress && !m_installing && !m_disposed) {
        const std::optional<QString> before = m_offer ? std::optional(m_offer->version) : std::nullopt;
        const std::optional<QString> after = found ? std::optional(found->version) : std::nullopt;
        // Only versions are compared. A note that repeats the offered version keeps the offer and
        // its failure, and notifies nobody.
        if (before != after) {
            m_offer = found;
            m_failure.reset();
            notify();
        }
    }
    co_return m_offer ? UpdateCheck::available : UpdateCheck::current;
}

// Gives a full hour when nothing has succeeded, so a caller that waits this long does not retry at
// once after a failure. Otherwise it is the rest of the hour, for example 3600000 - 600000 =
// 3000000 after ten minutes, and 0 when overdue.
std::chrono::milliseconds AppUpdates::untilNextCheck() const
{
    const std::chrono::milliseconds interval(kCheckInterval);
    if (!m_lastSuccess)
        return interval;
    const qint64 left = interval.count() - m_lastSuccess->msecsTo(m_clock.now());
    return std::chrono::milliseconds(std::max<qint64>(left, 0));
}

QCoro::Task<> AppUpdates::installUpdate()
{
    if (!m_offer || m_progress || m_installing)
        co_return;
    QPointer<AppUpdates> self = this;
    // A copy, since the log lines after the download use the version even when this object is
    // gone.
    const AppMacRelease offer = *m_offer;
    // Held here as well as in m_token, because the download refers to it and may outlive the
    // service.
    auto token = std::make_shared<DownloadCancelToken>();
    m_token = token;
    m_failure.reset();
    // Set before the first wait, which is what turns away a second installUpdate.
    m_progress = 0.0;
    notify();

    // Each version gets its own folder, named after it; tidy later judges the folder by that name.
    const std::unique_ptr<ContentDownloader> downloader =
        m_services.makeDownloader(QDir(m_services.updatesFolder).filePath(offer.version));
    const qint64 bytes = offer.archive.bytes;
    std::optional<QString> archive;
    std::optional<UpdateFailure> failure;
    bool cancelled = false;
    try {
        QCoro::Task<QString> fetching =
            downloader->fetchTarget(offer.archive.target(), *token, [self, bytes](qint64 received, qint64) {
                // The callback can arrive after the service is destroyed, and a size of 0 must not
                // be divided by.
                if (self && bytes > 0)
                    self->report(double(received) / double(bytes));
            });
        archive = co_await std::move(fetching);
    } catch (const DownloadCancelled&) {
        cancelled = true;
    } catch (const DownloadException& error) {
        updatesLog(offer.version + QStringLiteral(" not downloaded: ") + QString::fromUtf8(error.what()));
        failure = updateFailureOf(error.failure());
    } catch (const std::exception& error) {
        updatesLog(offer.version + QStringLiteral(" not downloaded: ") + QString::fromUtf8(error.what()));
        failure = UpdateFailure::storage;
    }
    if (!self)
        co_return;
    if (m_token == token)
        m_token.reset();
    m_progress.reset();
    if (cancelled || failure) {
        // After a cancel, failure is empty, so stopping a download is not reported as an error.
        m_failure = failure;
        notify();
        co_return;
    }
    // Set before notify, so listeners go straight from progress to installing without seeing an
    // idle state between them.
    m_installing = true;
    notify();
    // archive holds a value here, since a cancel or failure has already returned. When the start
    // fails the offer stays, so the install can be tried again.
    if (!m_services.startInstaller(*archive)) {
        m_installing = false;
        m_failure = UpdateFailure::installer;
        notify();
        co_return;
    }
    // The installer waits for this process to end; installing stays true until then.
    m_services.quit();
}

// Drops steps below 0.2 percent to spare listeners: after 0.500, 0.501 is skipped and 0.503 is
// reported. A fraction of 1 or more passes regardless, so the end is shown.
void AppUpdates::report(double fraction)
{
    if (m_progress && fraction < 1 && fraction - *m_progress < 0.002)
        return;
    m_progress = std::clamp(fraction, 0.0, 1.0);
    notify();
}

// Only asks the download to stop; installUpdate clears the progress once the fetch throws. After
// the download m_token is empty, so this no longer has an effect.
void AppUpdates::cancel()
{
    if (m_token)
        m_token->cancel();
}

QCoro::Task<> AppUpdates::markAnnounced()
{
    if (!m_offer)
        co_return;
    co_await m_services.writeSetting(QString::fromLatin1(kAnnouncedKey), m_offer->version);
}

bool AppUpdates::isUnannounced() const
{
    // A setting that was never written is an empty optional, which differs from any version and so
    // counts as unannounced.
    return m_offer && m_services.readSetting(QString::fromLatin1(kAnnouncedKey)) != m_offer->version;
}

void AppUpdates::tidy()
{
    const QDir folder(m_services.updatesFolder);
    if (!folder.exists())
        return;
    try {
        const QString running = m_services.runningVersion();
        // Lists folders only, hidden ones included, so plain files stay. A folder equal to the
        // running version goes too.
        for (const QFileInfo& entry : folder.entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden)) {
            // A folder whose name is not a version counts as version 0.
            if (compareVersions(entry.fileName(), running) > 0)
                continue;
            QDir doomed(entry.absoluteFilePath());
            // A failed removal is only logged and the loop goes on; the folder is considered again
            // at the next tidy.
            if (!doomed.removeRecursively())
                updatesLog(entry.absoluteFilePath() + QStringLiteral(" not removed yet: could not delete everything"));
        }
    } catch (const std::exception& error) {
        updatesLog(QStringLiteral("the downloads could not be tidied: ") + QString::fromUtf8(error.what()));
    }
}

} // namespace zorva
