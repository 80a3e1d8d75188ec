#pragma once
// Fetches everything that comes from the content server: small signed
// documents (capped, held in memory) and large files of known size and SHA-256
// (streamed to a ".part" file beside the target, resumed with range requests,
// hashed while they arrive). Transient failures are retried with a growing
// pause; every final failure is one DownloadException with a reason. Sizes and
// digests are checked here; signatures are the callers' business.

#include "content/download/download_target.h"
#include "utils/clock.h"

#include <QByteArray>
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QNetworkAccessManager;
class QNetworkReply;

namespace zorva {

struct CatalogPack;

// noServer: the build has no content server address, so nothing is asked of the network.
enum class DownloadFailure { offline, server, storage, insufficientSpace, integrity, noServer };
QString toName(DownloadFailure failure);

class DownloadException : public std::runtime_error {
public:
    DownloadException(DownloadFailure failure, const QString& message);
    DownloadFailure failure() const { return m_failure; }
    QString message() const { return m_message; }

private:
    DownloadFailure m_failure;
    QString m_message;
};

// Ends a large fetch whose token was cancelled.
class DownloadCancelled : public std::runtime_error {
public:
    DownloadCancelled() : std::runtime_error("DownloadCancelled") {}
};

// One per download, made by the caller, who keeps it alive while the fetch runs.
class DownloadCancelToken {
public:
    bool isCancelled() const { return m_cancelled; }
    // Aborts the request or body read in flight at once.
    void cancel();

    // The request of a new attempt; aborted at once when already cancelled.
    void bind(QNetworkReply* reply);
    void unbind() { m_reply.clear(); }

private:
    bool m_cancelled = false;
    QPointer<QNetworkReply> m_reply;
};

struct SignedDocument {
    QByteArray body;
    QByteArray signature;
};

class ContentDownloader {
public:
    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;
    // Free bytes of the volume that holds the folder, or nothing when unknown.
    // Asynchronous: the platform's answer comes from a program it runs.
    using FreeBytes = std::function<QCoro::Task<std::optional<qint64>>(QString folder)>;
    using Progress = std::function<void(qint64 received, qint64 total)>;

    static constexpr int kMaxAttempts = 4;
    static constexpr qint64 kSignatureCap = 64;
    static constexpr qint64 kSpaceMargin = 256LL * 1024 * 1024;

    // An empty root means the build has no content server: every fetch fails
    // with DownloadFailure::noServer.
    ContentDownloader(QString folder, QUrl root, std::chrono::milliseconds retryDelay, ClientFactory clientFactory,
                      FreeBytes freeBytes, Clock& clock);

    const QString& folder() const;

    // Both paths at once: the body capped at maxBytes, the signature at 64 bytes.
    QCoro::Task<SignedDocument> fetchSigned(QString path, QString signaturePath, qint64 maxBytes);
    // "catalog.json" (at most 4 MiB) and "catalog.json.sig".
    QCoro::Task<SignedDocument> fetchCatalog();

    // The finished file, whose size and SHA-256 equal the target's. Throws
    // DownloadException or DownloadCancelled; a cancelled fetch keeps its partial
    // file for a later resume. The token must outlive the fetch.
    QCoro::Task<QString> fetchTarget(DownloadTarget target, DownloadCancelToken& token, Progress progress = {});
    QCoro::Task<QString> fetchPack(const CatalogPack& pack, DownloadCancelToken& token, Progress progress = {});
    static DownloadTarget targetOf(const CatalogPack& pack);
    // Deletes the pack's finished and partial files.
    void discard(const CatalogPack& pack) const;

    // A new HTTP client with the system's network settings.
    static ClientFactory standardClientFactory();
    // The reason for a failed file operation: the volume is full, or the quota is used up, or anything else.
    static DownloadFailure failureForOsError(int code);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace zorva
