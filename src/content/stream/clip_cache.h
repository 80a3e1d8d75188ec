#pragma once
// Short audio clips downloaded from the internet, kept in a folder of the user's
// scratch folder (base/scratch_folder.h) so each is fetched once. Downloads queue and run a few at a
// time, one per clip however many ask for it; a clip is written beside its place
// as "<name>.part" and only renamed into place when whole, so a partial file is
// never taken for a clip; the folder is kept near its byte budget by deleting
// the oldest files. Every failure ends as "no clip" for all who asked; nothing
// is thrown or logged. UI thread only.

#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;
class QNetworkReply;

namespace zorva {

class Completion;

struct ClipCacheTimeouts {
    std::chrono::milliseconds connect{8000};
    // For the response head, and for every pause between body chunks.
    std::chrono::milliseconds response{20000};
    // A HEAD probe's request and head, each.
    std::chrono::milliseconds probe{6000};
};

class ClipCache : public QObject {
    Q_OBJECT
public:
    static constexpr const char* kPartSuffix = ".part";
    // Whether a downloaded file is the kind of clip the cache holds. Runs on a
    // worker thread, on the whole partial file, before it is renamed into place.
    using ClipCheck = std::function<bool(const QString& partialPath)>;
    // Makes the HTTP client on first use; tests give one that ignores proxies.
    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    // Nothing touches the disk or the network yet. `tempRoot` is the user's
    // scratch folder unless a test gives another.
    ClipCache(QString folderName, qint64 byteLimit, int parallelLimit, QString tempRoot = {},
              QObject* parent = nullptr);
    ~ClipCache() override;

    // The clip's path when the folder is already resolved and the clip is there; a
    // stat, never a listing. Before the first fetch of the run this answers none.
    std::optional<QString> cached(const QString& name) const;
    // The clip's path once it is on disk; none when it cannot be had. `name` is a
    // relative path inside the folder.
    QCoro::Task<std::optional<QString>> fetch(QUrl url, QString name);
    // Whether the server answers a HEAD request at all, whatever its status.
    QCoro::Task<bool> answers(QUrl url);
    // Every request that has not started yet gets none at once; running ones go on.
    void cancelPending();

    void setClipCheck(ClipCheck check) { m_clipCheck = std::move(check); }
    void setTimeouts(ClipCacheTimeouts timeouts) { m_timeouts = timeouts; }
    void setClientFactory(ClientFactory factory) { m_clientFactory = std::move(factory); }

    const QString& folderName() const { return m_folderName; }
    qint64 byteLimit() const { return m_byteLimit; }
    int parallelLimit() const { return m_parallelLimit; }
    std::optional<QString> root() const { return m_root; }
    int activeDownloads() const { return m_active; }
    int queuedDownloads() const { return int(m_queue.size()); }
    // Deletes the oldest files while the folder is over its budget; tests and
    // benchmarks await it, the cache itself starts it without waiting.
    QCoro::Task<> trim();

signals:
    void trimmed();

private:
    struct Waiter;
    struct Fetch {
        QUrl url;
        QString path;
        std::shared_ptr<Waiter> waiter;
    };

    std::optional<QString> resolveRoot();
    std::optional<QString> pathOf(const QString& root, const QString& name) const;
    QNetworkAccessManager& client();
    void startQueued();
    QCoro::Task<> run(Fetch fetch);
    QCoro::Task<std::optional<QString>> download(QUrl url, QString finalPath);
    void startTrim();

    QString m_folderName;
    qint64 m_byteLimit;
    int m_parallelLimit;
    QString m_tempRoot;
    ClipCacheTimeouts m_timeouts;
    ClipCheck m_clipCheck;
    // Optional; empty: a plain QNetworkAccessManager (TLS checks on).
    ClientFactory m_clientFactory;
    std::unique_ptr<QNetworkAccessManager> m_client;
    std::optional<QString> m_root;
    bool m_rootResolved = false;
    QHash<QString, std::shared_ptr<Waiter>> m_waiters;
    std::deque<Fetch> m_queue;
    // Running exchanges, aborted when the cache goes so that none resumes into it.
    QList<QPointer<QNetworkReply>> m_replies;
    int m_active = 0;
    qint64 m_bytesSinceTrim = 0;
};

} // namespace zorva
