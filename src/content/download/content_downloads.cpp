/*
 * Fetches and verifies the content catalog, then moves requested packs through a first-in,
 * first-out queue of download and install. A request puts a state in m_states and the pack in
 * m_queue; pump takes packs off one by one, and run drives each through the downloader and then
 * the root's installer, rewriting its state as it goes. Success or cancellation erases the state,
 * so what remains afterwards is a failure, while installed versions are read from the registry.
 * The coroutines hold a QPointer to the object and check it after an await before touching
 * members, because the object may be destroyed while they are suspended.
 */
#include "content/download/content_downloads.h"

#include "base/async.h"
#include "base/log.h"
#include "content/content_registry.h"
#include "content/content_root.h"
#include "content/versions.h"

#include <QCoroSignal>

namespace zorva {

// A value outside the enumerators falls through the switch and gives a null string.
QString toName(CatalogStatus status)
{
    switch (status) {
    case CatalogStatus::idle: return QStringLiteral("idle");
    case CatalogStatus::loading: return QStringLiteral("loading");
    case CatalogStatus::ready: return QStringLiteral("ready");
    case CatalogStatus::offline: return QStringLiteral("offline");
    case CatalogStatus::noServer: return QStringLiteral("noServer");
    case CatalogStatus::failed: return QStringLiteral("failed");
    }
    return {};
}

QString toName(PackDownloadPhase phase)
{
    switch (phase) {
    case PackDownloadPhase::queued: return QStringLiteral("queued");
    case PackDownloadPhase::downloading: return QStringLiteral("downloading");
    case PackDownloadPhase::installing: return QStringLiteral("installing");
    case PackDownloadPhase::failed: return QStringLiteral("failed");
    }
    return {};
}

// The key is read once here, so catalog checks use the key the root had at construction.
// m_lastNotify starts at the epoch, which lets the first progress report through on a present-day
// clock.
ContentDownloads::ContentDownloads(ContentRoot& root, ContentDownloader& downloader,
                                   std::function<QString()> appVersion, Clock& clock, QObject* parent)
    : Observable(parent)
    , m_root(root)
    , m_downloader(downloader)
    , m_appVersion(std::move(appVersion))
    , m_clock(clock)
    , m_publicKey(root.verificationKey())
    , m_lastNotify(QDateTime::fromMSecsSinceEpoch(0, Qt::UTC))
{
    // Installs and removals made anywhere show in the availability of every pack.
    m_registryConnection = connect(&root.registry(), &Observable::changed, this, &ContentDownloads::notify);
}

ContentDownloads::~ContentDownloads()
{
    dispose();
}

// Runs at most once, so an explicit call followed by the destructor is fine. The flag is set and
// the queue emptied before the token is cancelled, so a coroutine resumed by the cancel finds
// notify silent and nothing left to start.
void ContentDownloads::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_queue.clear();
    if (m_activeToken)
        m_activeToken->cancel();
    disconnect(m_registryConnection);
}

void ContentDownloads::notify()
{
    if (!m_disposed)
        notifyChanged();
}

QCoro::Task<> ContentDownloads::loadCatalog(bool refresh)
{
    if (m_catalogStatus == CatalogStatus::ready && !refresh)
        co_return;
    QPointer<ContentDownloads> self = this;
    // A caller that arrives during a load waits for its end signal and starts none of its own,
    // even with refresh set.
    if (m_catalogLoading) {
        co_await qCoro(this, &ContentDownloads::catalogLoadEnded);
        co_return;
    }
    m_catalogLoading = true;
    // The exception is held until the flag is cleared and the waiters are woken; thrown straight
    // away, it would leave m_catalogLoading set and block later loads.
    std::exception_ptr unexpected;
    try {
        co_await runCatalogLoad();
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!self)
        co_return;
    // Cleared before the signal, so a woken caller that asks again starts a new load. Nothing
    // after the signal touches a member.
    m_catalogLoading = false;
    emit catalogLoadEnded();
    if (unexpected)
        std::rethrow_exception(unexpected);
}

// A refresh leaves m_catalog in place until a new one has been verified, so after a failed refresh
// the lookups still answer from the earlier catalog while the status tells of the failure.
QCoro::Task<> ContentDownloads::runCatalogLoad()
{
    QPointer<ContentDownloads> self = this;
    m_catalogStatus = CatalogStatus::loading;
    notify();
    ContentDownloader& downloader = m_downloader;
    // Copied because verification runs right after the await, before it is known whether this
    // object still exists.
    const QString key = m_publicKey;
    std::optional<ContentCatalog> loaded;
    std::optional<DownloadException> downloadError;
    std::optional<CatalogException> catalogError;
    try {
        const SignedDocument fetched = co_await downloader.fetchCatalog();
        loaded = ContentCatalog::verify(fetched.body, fetched.signature, key);
    } catch (const DownloadException& error) {
        downloadError = error;
    } catch (const CatalogException& error) {
        catalogError = error;
    }
    if (!self)
        co_return;
    // Exactly one of the three optionals is set here, since other exceptions have already left the
    // function. That is why the last branch may dereference catalogError.
    if (loaded) {
        m_catalog = std::move(loaded);
        m_catalogStatus = CatalogStatus::ready;
    } else if (downloadError) {
        logLine(QStringLiteral("Zorva downloads: catalog not fetched — ") + QString::fromUtf8(downloadError->what()));
        switch (downloadError->failure()) {
        case DownloadFailure::offline: m_catalogStatus = CatalogStatus::offline; break;
        case DownloadFailure::noServer: m_catalogStatus = CatalogStatus::noServer; break;
        default: m_catalogStatus = CatalogStatus::failed; break;
        }
    } else {
        logLine(QStringLiteral("Zorva downloads: catalog refused — ") + QString::fromUtf8(catalogError->what()));
        m_catalogStatus = CatalogStatus::failed;
    }
    notify();
}

void ContentDownloads::download(const CatalogPack& pack)
{
    if (m_disposed)
        return;
    const auto it = m_states.constFind(pack.id);
    if (it != m_states.constEnd() && it->phase != PackDownloadPhase::failed)
        return;
    // Replaces a failed state on a retry, and the pack joins the end of the queue.
    m_states.insert(pack.id, PackDownloadState{PackDownloadPhase::queued, 0, pack.bytes, {}, {}});
    m_queue.append(pack);
    notify();
    fireAndForget(pump(), QStringLiteral("Zorva downloads: the queue stopped"));
}

QCoro::Task<> ContentDownloads::pump()
{
    // m_activeId doubles as the lock: while a pack is active, further calls return and the running
    // loop picks up what they queued. It must be reset after each pack, or the queue would stand
    // still.
    if (m_activeId)
        co_return;
    QPointer<ContentDownloads> self = this;
    while (self && !m_disposed && !m_queue.isEmpty()) {
        const CatalogPack pack = m_queue.takeFirst();
        auto token = std::make_shared<DownloadCancelToken>();
        m_activeId = pack.id;
        m_activeToken = token;
        QCoro::Task<> running = run(pack, token);
        co_await std::move(running);
        if (!self)
            co_return;
        m_activeId.reset();
        m_activeToken.reset();
    }
}

// The pack is taken by value because it is still needed after suspensions, when the caller's copy
// may be gone. Fetch and install errors become states here; one that escaped would end pump with
// m_activeId still set.
QCoro::Task<> ContentDownloads::run(CatalogPack pack, std::shared_ptr<DownloadCancelToken> token)
{
    QPointer<ContentDownloads> self = this;
    // Local references stay usable when the object is destroyed during an await, as both targets
    // outlive it.
    ContentDownloader& downloader = m_downloader;
    ContentRoot& root = m_root;
    m_states.insert(pack.id, PackDownloadState{PackDownloadPhase::downloading, 0, pack.bytes, {}, {}});
    notify();

    std::optional<QString> file;
    bool cancelled = false;
    std::optional<DownloadException> downloadError;
    std::exception_ptr unexpected;
    try {
        QCoro::Task<QString> fetching =
            downloader.fetchPack(pack, *token, [self, id = pack.id](qint64 received, qint64 total) {
                if (self)
                    self->progress(id, PackDownloadPhase::downloading, received, total);
            });
        file = co_await std::move(fetching);
    } catch (const DownloadCancelled&) {
        cancelled = true;
    } catch (const DownloadException& error) {
        downloadError = error;
    } catch (...) {
        unexpected = std::current_exception();
    }
    if (!self)
        co_return;
    if (cancelled) {
        m_states.remove(pack.id);
        notify();
        co_return;
    }
    if (downloadError) {
        fail(pack.id, PackDownloadState{PackDownloadPhase::failed, 0, 0, downloadError->failure(), {}},
             QString::fromUtf8(downloadError->what()));
        co_return;
    }
    // A fetch error of another type has no failure code, so its text goes into the message.
    if (unexpected) {
        const QString text = errorText(unexpected);
        fail(pack.id, PackDownloadState{PackDownloadPhase::failed, 0, 0, {}, text}, text);
        co_return;
    }

    // The token went only to the fetch, so a cancel from here on has no effect on the install. The
    // file is set, because each failed fetch has returned above.
    m_states.insert(pack.id, PackDownloadState{PackDownloadPhase::installing, 0, pack.bytes, {}, {}});
    notify();
    std::optional<PackInstallResult> result;
    try {
        const QString version = m_appVersion();
        QCoro::Task<PackInstallResult> installing =
            root.installPack(*file, version, false, [self, id = pack.id](const PackInstallProgress& p) {
                if (self)
                    self->progress(id, PackDownloadPhase::installing, p.done, p.total);
            });
        result = co_await std::move(installing);
    } catch (...) {
        unexpected = std::current_exception();
    }
    // Comes before the check on self, so the downloaded file is discarded whether the install
    // succeeded, failed or outlived this object.
    downloader.discard(pack);
    if (!self)
        co_return;
    // An installer that raises instead of answering must not leave the pack
    // "installing" forever and the packs behind it waiting.
    if (unexpected) {
        const QString text = errorText(unexpected);
        fail(pack.id, PackDownloadState{PackDownloadPhase::failed, 0, 0, {}, text}, text);
        co_return;
    }
    if (const auto* failed = std::get_if<PackInstallFailed>(&*result))
        m_states.insert(pack.id, PackDownloadState{PackDownloadPhase::failed, 0, 0, {}, failed->message});
    else
        m_states.remove(pack.id);
    notify();
}

void ContentDownloads::fail(const QString& packId, PackDownloadState state, const QString& logText)
{
    logLine(QStringLiteral("Zorva downloads: ") + packId + QStringLiteral(" failed — ") + logText);
    m_states.insert(packId, std::move(state));
    notify();
}

// Stores each report but limits notifications. After one at 1000 ms, reports at 1050 and 1119 are
// only stored and one at 1120 notifies. A report with done at or above total passes at once, so
// the final figure is shown.
void ContentDownloads::progress(const QString& packId, PackDownloadPhase phase, qint64 done, qint64 total)
{
    m_states.insert(packId, PackDownloadState{phase, done, total, {}, {}});
    const QDateTime now = m_clock.now();
    if (done >= total || m_lastNotify.msecsTo(now) >= kProgressIntervalMs) {
        m_lastNotify = now;
        notify();
    }
}

void ContentDownloads::cancel(const QString& packId)
{
    // The active pack keeps its state until run sees the cancellation and removes it. An empty
    // m_activeId equals no id.
    if (m_activeId == packId) {
        if (m_activeToken)
            m_activeToken->cancel();
        return;
    }
    m_queue.removeIf([&packId](const CatalogPack& pack) { return pack.id == packId; });
    m_states.remove(packId);
    notify();
}

QCoro::Task<> ContentDownloads::dismiss(CatalogPack pack)
{
    const auto it = m_states.constFind(pack.id);
    // Only a failed pack passes, so the files of a queued or running one are not discarded.
    if (it == m_states.constEnd() || it->phase != PackDownloadPhase::failed)
        co_return;
    m_states.remove(pack.id);
    notify();
    m_downloader.discard(pack);
}

QCoro::Task<PackInstallResult> ContentDownloads::remove(QString packId)
{
    return m_root.uninstallPack(std::move(packId));
}

// Empty for a pack never requested, cancelled or installed successfully.
std::optional<PackDownloadState> ContentDownloads::stateOf(const QString& packId) const
{
    const auto it = m_states.constFind(packId);
    if (it == m_states.constEnd())
        return std::nullopt;
    return *it;
}

PackAvailability ContentDownloads::availabilityOf(const CatalogPack& pack) const
{
    const std::optional<InstalledPack> installed = m_root.registry().packById(pack.id);
    if (!installed)
        return PackAvailability::notInstalled;
    // An installed version equal to or ahead of the catalog's counts as installed, so an older
    // catalog entry is not offered as an update.
    return compareVersions(installed->manifest.version, pack.version) < 0 ? PackAvailability::updateAvailable
                                                                          : PackAvailability::installed;
}

std::optional<CatalogPack> ContentDownloads::packById(const QString& packId) const
{
    if (!m_catalog)
        return std::nullopt;
    return m_catalog->packById(packId);
}

bool ContentDownloads::isUnpublished(const QString& packId) const
{
    return m_catalog && !m_catalog->packById(packId);
}

} // namespace zorva
