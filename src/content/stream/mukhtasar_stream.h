#pragma once
// The short audio tafsir, published as a podcast with one episode per surah:
// its RSS feed is read once per run and maps surah numbers to episode
// addresses. A failure says whether the feed could not be reached (offline) or
// was reached but unusable, so the player can show the right notice.

#include <QCoroTask>
#include <QHash>
#include <QNetworkAccessManager>
#include <QString>
#include <QUrl>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>

namespace zorva {

class MukhtasarFeedException : public std::runtime_error {
public:
    explicit MukhtasarFeedException(bool offline);
    // The build names no feed, so nothing was asked of the network.
    static MukhtasarFeedException noFeed();
    bool offline() const { return m_offline; }
    bool feedUnset() const { return m_feedUnset; }
    // "MukhtasarFeedException(offline: true)".
    QString toString() const;

private:
    MukhtasarFeedException(bool offline, bool feedUnset, const char* text);

    bool m_offline;
    bool m_feedUnset = false;
};

struct MukhtasarFeedOptions {
    static constexpr qint64 kMaxBytes = 8 * 1024 * 1024;
    std::chrono::milliseconds connect{6000};
    // For the request, the response head, and every pause in the body.
    std::chrono::milliseconds response{20000};
    qint64 maxBytes = kMaxBytes;
    // A new client per read; empty: a plain QNetworkAccessManager. Tests give one that ignores proxies.
    std::function<std::unique_ptr<QNetworkAccessManager>()> client;
};

class MukhtasarStream {
public:
    using Fetch = std::function<QCoro::Task<QString>(QUrl feed)>;

    // The installed stream, else the podcast of this build, read over HTTP.
    static MukhtasarStream& instance();
    // Flows put in a stream over loopback; null goes back to the build's.
    static void installInstance(MukhtasarStream* stream);
    MukhtasarStream(QUrl feed, Fetch fetch);

    // Whether there is a feed to read at all (a build may name none).
    bool hasFeed() const { return !m_feed.isEmpty(); }
    // The episode of a surah; throws MukhtasarFeedException when there is no feed, the
    // feed cannot be read or it has no episode for it.
    QCoro::Task<QUrl> episodeOf(int surah);
    // Surah number -> episode address, from the first usable item of each surah.
    static QHash<int, QUrl> parse(const QString& text);
    // The feed's text; throws MukhtasarFeedException on any failure of the exchange.
    static QCoro::Task<QString> httpGet(QUrl uri, MukhtasarFeedOptions options = {});

private:
    struct Read;
    QCoro::Task<> read(std::shared_ptr<Read> state);

    QUrl m_feed;
    Fetch m_fetch;
    std::optional<QHash<int, QUrl>> m_episodes;
    std::shared_ptr<Read> m_reading;
};

} // namespace zorva
