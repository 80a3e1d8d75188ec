#pragma once
// The client of the makers' published feeds. Screens hold a FeedClient and ask it
// for a feed; a load never fails for network or format trouble but ends in one of
// the four FeedLoad results. The HTTP client here fetches "feeds/<wire name>.json"
// from the content server, keeps the bytes of the last accepted copy on disk and
// falls back to that copy when a fetch fails.

#include "content/feeds/feed_snapshot.h"

#include <QCoroTask>
#include <QDateTime>
#include <QString>
#include <QUrl>

#include <chrono>
#include <deque>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zorva {

class Clock;
class Completion;

class FeedClient {
public:
    virtual ~FeedClient() = default;
    virtual QCoro::Task<FeedLoad> load(FeedName name) = 0;

    // The application's client: this build's content server, kept copies under
    // "<application data>/feeds".
    static FeedClient& instance();
    // Puts another client in the application's place (a scripted user's loopback
    // server); null puts the build's own back. The caller keeps it alive meanwhile.
    static void installInstance(FeedClient* client);
};

// The stores over the published feeds need more than a load: the kept copy, the
// kept folder, mirrored files and thumbnails. They use the application's HTTP
// client, or the one a scripted user installed.
class HttpFeedClient : public FeedClient {
public:
    static HttpFeedClient& application();

    // A snapshot is held whole in memory; anything past this is refused.
    static constexpr qint64 kMaxSnapshotBytes = 12582912;
    static constexpr std::chrono::milliseconds kConnectTimeout{6000};
    static constexpr std::chrono::milliseconds kIdleTimeout{15000};
    // A whole-body fetch (a feed, a mirrored file, a thumbnail) ends by then even
    // when bytes keep trickling in.
    static constexpr std::chrono::milliseconds kWholeBodyTimeout{15000};

    struct TimeLimits {
        std::chrono::milliseconds connect = kConnectTimeout;
        std::chrono::milliseconds idle = kIdleTimeout;
        std::chrono::milliseconds wholeBody = kWholeBodyTimeout;
    };

    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    // An empty `root` means the build names no server: every load goes to the
    // kept copy as if the computer were offline.
    static constexpr int kThumbnailFetchesAtOnce = 4;
    static constexpr std::chrono::seconds kThumbnailBlock{60};
    static constexpr qint64 kThumbnailKeepSeconds = 90LL * 24 * 3600;

    // The clock (the machine's when null) dates the thumbnail block and the pruning.
    HttpFeedClient(QUrl root, QString keptFolder, ClientFactory clientFactory = {}, Clock* clock = nullptr);
    ~HttpFeedClient() override;

    QCoro::Task<FeedLoad> load(FeedName name) override;

    // The kept copy, when there is one that still reads as a snapshot of `name`.
    std::optional<FeedSnapshot> cached(FeedName name) const;
    QString keptFile(FeedName name) const;
    // "<application data>/feeds": the client never creates it; the stores keep their
    // files in sub-folders of it.
    QString keptFolder() const { return m_keptFolder; }
    QUrl addressOf(FeedName name) const;
    // The content server's root; empty when the build names none.
    QUrl root() const { return m_root; }
    // The address of a path under the server's "feeds/" folder.
    QUrl feedFileAddress(const QString& path) const;

    // A file the makers mirror under the feeds folder: https, the server's own host
    // and port (the build's server names no port), no query or fragment, and a path
    // past "feeds/".
    bool isMirrored(const QUrl& address) const;
    // The whole body, or nothing when the server could not be reached or did not
    // answer 200; throws ArgumentError for an address that is not mirrored.
    QCoro::Task<std::optional<QByteArray>> fetchFile(QUrl address);
    // Streams the file into a temporary file beside `target` and puts it in place
    // only when exactly `expectedBytes` came; throws ArgumentError like fetchFile.
    QCoro::Task<bool> downloadFile(QUrl address, QString target, qint64 expectedBytes,
                                   std::function<void(double)> progress = {});

    // A thumbnail or reciter photo (both kept in "thumbs"): the kept copy, else a
    // fetched JPEG; throws ArgumentError for a name that is no thumbnail name.
    QCoro::Task<std::optional<QByteArray>> thumbnail(QString name, bool reciterPhoto);
    QUrl thumbnailAddress(const QString& name, bool reciterPhoto) const;

    // Shorter limits let a test act out a slow server without waiting for the real ones.
    void setTimeLimits(TimeLimits limits) { m_limits = limits; }

    int thumbnailFetchesRunning() const { return m_running; }
    int thumbnailFetchesWaiting() const { return int(m_waiting.size()); }

private:
    class Turn;
    // Throws the connection or server failure of the fetch; `label` names it in the log.
    QCoro::Task<QByteArray> fetch(QUrl address, QString label);
    QCoro::Task<Turn> takeTurn();
    QCoro::Task<std::optional<QByteArray>> fetchThumbnail(QUrl address);
    void pruneThumbnails(const QString& folder);
    QDateTime now() const;

    QUrl m_root;
    QString m_keptFolder;
    ClientFactory m_clientFactory;
    Clock* m_clock = nullptr;
    TimeLimits m_limits;
    int m_running = 0;
    std::deque<std::shared_ptr<Completion>> m_waiting;
    std::optional<QDateTime> m_thumbnailsBlockedUntil;
    bool m_thumbnailsPruned = false;
};

} // namespace zorva
