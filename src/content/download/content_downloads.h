#pragma once
// The application's one place for downloadable content: it holds the verified
// catalog, downloads packs one at a time, hands each finished file to the pack
// installer and keeps a per-pack state for the screens. Observable: it notifies
// on every change, progress at most every 120 ms.

#include "content/content_catalog.h"
#include "content/download/content_downloader.h"
#include "content/pack_installer.h"
#include "utils/clock.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QMap>
#include <QPointer>
#include <QString>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class ContentRoot;

// noServer: the build has no content server address.
enum class CatalogStatus { idle, loading, ready, offline, noServer, failed };
enum class PackDownloadPhase { queued, downloading, installing, failed };
enum class PackAvailability { notInstalled, installed, updateAvailable };

QString toName(CatalogStatus status);
QString toName(PackDownloadPhase phase);

struct PackDownloadState {
    PackDownloadPhase phase = PackDownloadPhase::queued;
    qint64 done = 0;
    qint64 total = 0;
    std::optional<DownloadFailure> failure; // of a failed download
    std::optional<QString> message;         // of a failed install

    bool operator==(const PackDownloadState&) const = default;
};

class ContentDownloads : public Observable {
    Q_OBJECT
public:
    static constexpr qint64 kProgressIntervalMs = 120;

    // appVersion gives the running version ("version+build"). The root, its
    // registry and the downloader must outlive this object.
    ContentDownloads(ContentRoot& root, ContentDownloader& downloader, std::function<QString()> appVersion,
                     Clock& clock, QObject* parent = nullptr);
    ~ContentDownloads() override;

    // Completes when the load has ended; network and catalog failures end in
    // catalogStatus(). Without refresh a ready catalog is kept; at most one load
    // is in flight and concurrent callers share it.
    QCoro::Task<> loadCatalog(bool refresh = false);

    // Queues the pack unless it is already queued or in progress.
    void download(const CatalogPack& pack);
    // Stops the pack's download or takes it off the queue; an install in
    // progress completes.
    void cancel(const QString& packId);
    // Forgets a failed state and deletes the pack's downloaded files.
    QCoro::Task<> dismiss(CatalogPack pack);
    QCoro::Task<PackInstallResult> remove(QString packId);

    std::optional<PackDownloadState> stateOf(const QString& packId) const;
    PackAvailability availabilityOf(const CatalogPack& pack) const;
    std::optional<CatalogPack> packById(const QString& packId) const;
    // True only when a catalog is loaded and does not list the id.
    bool isUnpublished(const QString& packId) const;

    ContentRoot& root() const { return m_root; }
    CatalogStatus catalogStatus() const { return m_catalogStatus; }
    const std::optional<ContentCatalog>& catalog() const { return m_catalog; }

    void dispose();

signals:
    void catalogLoadEnded();

private:
    void notify();
    QCoro::Task<> runCatalogLoad();
    QCoro::Task<> pump();
    QCoro::Task<> run(CatalogPack pack, std::shared_ptr<DownloadCancelToken> token);
    void progress(const QString& packId, PackDownloadPhase phase, qint64 done, qint64 total);
    void fail(const QString& packId, PackDownloadState state, const QString& logText);

    ContentRoot& m_root;
    ContentDownloader& m_downloader;
    std::function<QString()> m_appVersion;
    Clock& m_clock;
    QString m_publicKey;

    CatalogStatus m_catalogStatus = CatalogStatus::idle;
    std::optional<ContentCatalog> m_catalog;
    bool m_catalogLoading = false;
    QMap<QString, PackDownloadState> m_states;
    QList<CatalogPack> m_queue;
    std::optional<QString> m_activeId;
    std::shared_ptr<DownloadCancelToken> m_activeToken;
    QDateTime m_lastNotify;
    bool m_disposed = false;
    QMetaObject::Connection m_registryConnection;
};

} // namespace zorva
