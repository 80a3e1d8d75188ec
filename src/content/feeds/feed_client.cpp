#include "content/feeds/feed_client.h"

#include "base/atomic_file.h"
#include "content/download/http_exchange.h"
#include "utils/build_info.h"

#include <QDebug>
#include <QDir>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QStandardPaths>

namespace zorva {

namespace {

// Why a fetch gave nothing: the server answered wrongly, or there was no answer.
struct FeedServerFailure {};
struct FeedConnectionFailure {};

FeedClient* installedFeedClient = nullptr;

} // namespace

void FeedClient::installInstance(FeedClient* client)
{
    installedFeedClient = client;
}

FeedClient& FeedClient::instance()
{
    if (installedFeedClient)
        return *installedFeedClient;
    static HttpFeedClient client(
        QUrl(QString::fromUtf8(buildinfo::contentServer())),
        QDir(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation)).filePath(QStringLiteral("feeds")));
    return client;
}

HttpFeedClient::HttpFeedClient(QUrl root, QString keptFolder, ClientFactory clientFactory)
    : m_root(std::move(root)), m_keptFolder(std::move(keptFolder)), m_clientFactory(std::move(clientFactory))
{
    if (!m_clientFactory)
        m_clientFactory = [] { return std::make_unique<QNetworkAccessManager>(); };
}

QString HttpFeedClient::keptFile(FeedName name) const
{
    return QDir(m_keptFolder).filePath(feedWireName(name) + QStringLiteral(".json"));
}

QUrl HttpFeedClient::addressOf(FeedName name) const
{
    if (m_root.isEmpty())
        return {};
    return m_root.resolved(QUrl(QStringLiteral("feeds/") + feedWireName(name) + QStringLiteral(".json")));
}

std::optional<FeedSnapshot> HttpFeedClient::cached(FeedName name) const
{
    const std::optional<QByteArray> bytes = readWholeFile(keptFile(name));
    if (!bytes)
        return std::nullopt;
    try {
        return parseFeedSnapshot(name, *bytes);
    } catch (const FeedFormatError& error) {
        qDebug().noquote() << QStringLiteral("feeds: kept ") + feedWireName(name) + QStringLiteral(" unreadable: ") +
                                  QString::fromStdString(error.what());
        return std::nullopt;
    }
}

QCoro::Task<QByteArray> HttpFeedClient::fetch(QUrl address, QString wire)
{
    using namespace zorva::http;
    OwnedExchange exchange{m_clientFactory(), nullptr};
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("ZorvaDoderudaz"));
    // The feeds live on the content server; no hop may lead elsewhere.
    checkEveryRedirect(request);
    exchange.reply = exchange.client->get(request);
    QNetworkReply* reply = exchange.reply;
    const QString host = address.host();
    guardRedirects(reply, [host](const QUrl& next) {
        return next.scheme() == u"https" && next.host().compare(host, Qt::CaseInsensitive) == 0;
    });
    ReplyWait wait(reply);
    QByteArray body;
    int status = 0;
    try {
        co_await waitForHead(reply, wait, kConnectTimeout, kIdleTimeout);
        co_await passRedirects(reply, wait);
        status = statusOf(reply);
        if (!redirectRefused(reply) && status == 200) {
            QCoro::Task<> reading = readBody(
                reply, wait,
                [&body, wire](const QByteArray& chunk) {
                    body += chunk;
                    // Stop at once: a hostile answer must not fill the memory.
                    if (body.size() > kMaxSnapshotBytes) {
                        qDebug().noquote() << QStringLiteral("feeds: ") + wire +
                                                  QStringLiteral(" unreadable: more than the most a snapshot weighs");
                        throw FeedServerFailure{};
                    }
                },
                kIdleTimeout);
            co_await std::move(reading);
        }
    } catch (const NetworkFailure& failure) {
        qDebug().noquote() << QStringLiteral("feeds: ") + wire + QStringLiteral(" unreachable: ") + failure.message;
        throw FeedConnectionFailure{};
    }
    if (redirectRefused(reply) || status != 200) {
        qDebug().noquote() << QStringLiteral("feeds: ") + wire + QStringLiteral(" answered ") + QString::number(status);
        throw FeedServerFailure{};
    }
    co_return body;
}

QCoro::Task<FeedLoad> HttpFeedClient::load(FeedName name)
{
    const QString wire = feedWireName(name);
    bool offline = true;
    const QUrl address = addressOf(name);
    if (address.isValid() && !address.isEmpty()) {
        try {
            QCoro::Task<QByteArray> fetching = fetch(address, wire);
            const QByteArray bytes = co_await std::move(fetching);
            try {
                FeedSnapshot snapshot = parseFeedSnapshot(name, bytes);
                try {
                    writeFileAtomic(keptFile(name), bytes);
                } catch (const std::exception& error) {
                    // The fresh copy still shows; only the fallback is older.
                    qDebug().noquote() << QStringLiteral("feeds: could not keep ") + keptFile(name) +
                                              QStringLiteral(": ") + QString::fromStdString(error.what());
                }
                co_return FeedFresh{std::move(snapshot)};
            } catch (const FeedFormatError& error) {
                qDebug().noquote() << QStringLiteral("feeds: ") + wire + QStringLiteral(" unreadable: ") +
                                          QString::fromStdString(error.what());
                offline = false;
            }
        } catch (const FeedServerFailure&) {
            offline = false;
        } catch (const FeedConnectionFailure&) {
            offline = true;
        }
    }
    if (std::optional<FeedSnapshot> kept = cached(name))
        co_return FeedCached{std::move(*kept), offline};
    if (offline)
        co_return FeedOffline{};
    co_return FeedUnavailable{};
}

} // namespace zorva
