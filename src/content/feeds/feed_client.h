#pragma once
// The client of the makers' published feeds. Screens hold a FeedClient and ask it
// for a feed; a load never fails for network or format trouble but ends in one of
// the four FeedLoad results. The HTTP client here fetches "feeds/<wire name>.json"
// from the content server, keeps the bytes of the last accepted copy on disk and
// falls back to that copy when a fetch fails.

#include "content/feeds/feed_snapshot.h"

#include <QCoroTask>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkAccessManager;

namespace zorva {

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

class HttpFeedClient : public FeedClient {
public:
    // A snapshot is held whole in memory; anything past this is refused.
    static constexpr qint64 kMaxSnapshotBytes = 12582912;
    static constexpr std::chrono::milliseconds kConnectTimeout{6000};
    static constexpr std::chrono::milliseconds kIdleTimeout{15000};

    using ClientFactory = std::function<std::unique_ptr<QNetworkAccessManager>()>;

    // An empty `root` means the build names no server: every load goes to the
    // kept copy as if the computer were offline.
    HttpFeedClient(QUrl root, QString keptFolder, ClientFactory clientFactory = {});

    QCoro::Task<FeedLoad> load(FeedName name) override;

    // The kept copy, when there is one that still reads as a snapshot of `name`.
    std::optional<FeedSnapshot> cached(FeedName name) const;
    QString keptFile(FeedName name) const;
    QUrl addressOf(FeedName name) const;

private:
    QCoro::Task<QByteArray> fetch(QUrl address, QString wire);

    QUrl m_root;
    QString m_keptFolder;
    ClientFactory m_clientFactory;
};

} // namespace zorva
