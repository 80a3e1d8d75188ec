/*
 * Finds the audio address of a surah's episode in a podcast feed. The first request downloads the
 * feed, parses it into a table from surah number to address and keeps that table for later
 * requests. Requests that arrive during a download wait for the same one and share its result or
 * its error. Failures reach callers as one exception type, whose offline flag separates an
 * unreachable network from a feed that answered badly.
 */
#include "content/stream/mukhtasar_stream.h"

#include "content/download/http_exchange.h"
#include "content/stream/stream_hosts.h"
#include "utils/completion.h"
#include "base/log.h"

#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRegularExpression>

namespace zorva {

namespace {

// Thrown from the body callback to stop a download midway; httpGet turns it into a
// MukhtasarFeedException, so callers do not see this type.
struct FeedTooLarge : std::runtime_error {
    FeedTooLarge() : std::runtime_error("the feed is too large") {}
};

// Turns the predefined XML entities back into characters, so an address written "a=1&amp;b=2"
// becomes "a=1&b=2".
QString unescapeXml(QString text)
{
    text.replace(QStringLiteral("&lt;"), QStringLiteral("<"));
    text.replace(QStringLiteral("&gt;"), QStringLiteral(">"));
    text.replace(QStringLiteral("&quot;"), QStringLiteral("\""));
    text.replace(QStringLiteral("&apos;"), QStringLiteral("'"));
    // Last, so "&amp;lt;" stays "&lt;".
    text.replace(QStringLiteral("&amp;"), QStringLiteral("&"));
    return text;
}

} // namespace

MukhtasarFeedException::MukhtasarFeedException(bool offline)
    : std::runtime_error(offline ? "MukhtasarFeedException(offline: true)" : "MukhtasarFeedException(offline: false)"),
      m_offline(offline)
{
}

MukhtasarFeedException::MukhtasarFeedException(bool offline, bool feedUnset, const char* text)
    : std::runtime_error(text), m_offline(offline), m_feedUnset(feedUnset)
{
}

// Not offline, but with the feed-unset mark, so a caller can tell a missing feed address from a
// failed download.
MukhtasarFeedException MukhtasarFeedException::noFeed()
{
    return MukhtasarFeedException(false, true, "MukhtasarFeedException(no feed)");
}

QString MukhtasarFeedException::toString() const
{
    return QString::fromUtf8(what());
}

// State of one download, shared by its waiters. Each holds its own pointer, so the error stays
// readable after m_reading has been cleared.
struct MukhtasarStream::Read {
    std::shared_ptr<Completion> done = std::make_shared<Completion>();
    std::optional<QHash<int, QUrl>> episodes;
    std::exception_ptr error;
};

namespace {
MukhtasarStream* s_installedStream = nullptr;
}

// The pointer is not owned: the caller keeps the stream alive while it is installed, and passing
// null brings back the built-in one.
void MukhtasarStream::installInstance(MukhtasarStream* stream) { s_installedStream = stream; }

MukhtasarStream& MukhtasarStream::instance()
{
    if (s_installedStream)
        return *s_installedStream;
    static MukhtasarStream stream(StreamHosts::fromBuild().shortTafsirFeed,
                                  [](QUrl feed) { return MukhtasarStream::httpGet(std::move(feed)); });
    return stream;
}

MukhtasarStream::MukhtasarStream(QUrl feed, Fetch fetch) : m_feed(std::move(feed)), m_fetch(std::move(fetch)) {}

// Throws when no feed is set, when the download fails, or when the loaded table lacks the surah.
// The last case does not trigger a new download.
QCoro::Task<QUrl> MukhtasarStream::episodeOf(int surah)
{
    if (!hasFeed())
        throw MukhtasarFeedException::noFeed();
    if (!m_episodes) {
        std::shared_ptr<Read> state = m_reading;
        if (!state) {
            state = std::make_shared<Read>();
            // Stored before read() starts, because a QCoro task runs at once up to its first
            // suspension. If read() finished there and m_reading were set afterwards, a finished
            // read would stay in place and later requests would get its old error.
            m_reading = state;
            read(state);
        }
        co_await waitFor(state->done);
        if (state->error)
            std::rethrow_exception(state->error);
    }
    if (m_episodes) {
        if (const auto found = m_episodes->constFind(surah); found != m_episodes->cend())
            co_return *found;
    }
    throw MukhtasarFeedException(false);
}

// Exceptions end up in state->error instead of leaving the coroutine, because episodeOf does not
// await this task; waiters learn of a failure through the state.
QCoro::Task<> MukhtasarStream::read(std::shared_ptr<Read> state)
{
    try {
        const QString text = co_await m_fetch(m_feed);
        QHash<int, QUrl> episodes = parse(text);
        // An empty table counts as a failure; storing it would make later requests fail without
        // another download.
        if (episodes.isEmpty())
            throw MukhtasarFeedException(false);
        m_episodes = std::move(episodes);
    } catch (...) {
        state->error = std::current_exception();
    }
    // A failed read is not remembered: the next request reads again.
    if (m_reading == state)
        m_reading.reset();
    // Completed last, so a resumed waiter finds the table or error in place, and a retry from
    // there starts a new read.
    state->done->complete();
}

// Items that lack a usable title, number or address are skipped one by one, so a bad entry does
// not spoil the rest.
QHash<int, QUrl> MukhtasarStream::parse(const QString& text)
{
    static const QRegularExpression item(QStringLiteral("<item\\b[^>]*>(.*?)</item>"),
                                         QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression title(
        QStringLiteral("<title>\\s*(?:<!\\[CDATA\\[(.*?)\\]\\]>|([^<]*))\\s*</title>"),
        QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression enclosure(QStringLiteral("<enclosure\\b[^>]*?\\burl=\"([^\"]*)\""));
    // Matches exactly three digits standing alone: "002" is found, while "12" and "2024" are not.
    static const QRegularExpression number(QStringLiteral("(?<!\\d)(\\d{3})(?!\\d)"));

    QHash<int, QUrl> episodes;
    for (const QRegularExpressionMatch& found : item.globalMatch(text)) {
        const QString inner = found.captured(1);
        const QRegularExpressionMatch titleMatch = title.match(inner);
        const QRegularExpressionMatch enclosureMatch = enclosure.match(inner);
        if (!titleMatch.hasMatch() || !enclosureMatch.hasMatch())
            continue;
        // capturedStart is -1 for a group that took no part in the match, which tells an empty
        // CDATA title from a plain one.
        const QString titleText =
            titleMatch.capturedStart(1) >= 0 ? titleMatch.captured(1) : titleMatch.captured(2);
        const QRegularExpressionMatch numberMatch = number.match(titleText);
        if (!numberMatch.hasMatch())
            continue;
        const int surah = numberMatch.captured(1).toInt();
        // The first usable item for a surah wins. An item rejected below for its address is not
        // inserted, so a later one with the same number can still fill the place.
        if (surah < 1 || surah > 114 || episodes.contains(surah))
            continue;
        const QUrl address(unescapeXml(enclosureMatch.captured(1)), QUrl::TolerantMode);
        if (address.scheme() != u"https" || address.host().isEmpty())
            continue;
        episodes.insert(surah, address);
    }
    return episodes;
}

// The address and options are taken by value, so they live in the coroutine frame across its
// suspensions.
QCoro::Task<QString> MukhtasarStream::httpGet(QUrl uri, MukhtasarFeedOptions options)
{
    std::unique_ptr<QNetworkAccessManager> client =
        options.client ? options.client() : std::make_unique<QNetworkAccessManager>();
    // 0 turns off Qt's own transfer timeout, leaving the limits to the connect and response values
    // passed to the waits below.
    client->setTransferTimeout(0);
    QNetworkRequest request(uri);
    request.setHeader(QNetworkRequest::UserAgentHeader, QString::fromLatin1(kStreamUserAgent));
    request.setRawHeader("accept", "application/rss+xml, application/xml, text/xml");
    http::OwnedExchange exchange{std::move(client), nullptr};
    exchange.reply = exchange.client->get(request);
    QNetworkReply* reply = exchange.reply.data();
    http::ReplyWait wait(reply);
    QByteArray body;
    try {
        co_await http::waitForHead(reply, wait, options.connect, options.response);
        const int status = http::statusOf(reply);
        if (status != 200) {
            std::function<void(const QByteArray&)> discard = [](const QByteArray&) {};
            try {
                // The body is read and thrown away. A network failure here is ignored, since the
                // status has already decided the outcome.
                co_await http::readBody(reply, wait, std::move(discard), options.response);
            } catch (const http::NetworkFailure&) {
            }
            logLine(QStringLiteral("stream: the Mukhtasar feed answered ") + QString::number(status));
            throw MukhtasarFeedException(false);
        }
        const qint64 limit = options.maxBytes;
        std::function<void(const QByteArray&)> collect = [&body, limit](const QByteArray& chunk) {
            body += chunk;
            // A body of exactly the limit passes: with a limit of 100, chunks of 60 and 40 are
            // accepted, 60 and 41 are not.
            if (body.size() > limit)
                throw FeedTooLarge();
        };
        co_await http::readBody(reply, wait, std::move(collect), options.response);
    } catch (const MukhtasarFeedException&) {
        throw;
    } catch (const FeedTooLarge&) {
        throw MukhtasarFeedException(false);
    } catch (const http::NetworkFailure& failure) {
        // A server that closes the connection on us broke off; the network itself is there.
        http::NetworkKind kind = failure.kind;
        // Reclassified so that a closed connection is reported with offline false, whatever kind
        // the failure carried.
        if (reply->error() == QNetworkReply::RemoteHostClosedError)
            kind = http::NetworkKind::protocol;
        switch (kind) {
        case http::NetworkKind::socket:
            logLine(QStringLiteral("stream: the Mukhtasar feed is unreachable: ") + failure.message);
            throw MukhtasarFeedException(true);
        case http::NetworkKind::timeout:
            logLine(QStringLiteral("stream: the Mukhtasar feed timed out: ") + failure.message);
            throw MukhtasarFeedException(true);
        case http::NetworkKind::tls:
            logLine(QStringLiteral("stream: the Mukhtasar feed refused TLS: ") + failure.message);
            throw MukhtasarFeedException(true);
        case http::NetworkKind::protocol:
            logLine(QStringLiteral("stream: the Mukhtasar feed broke off: ") + failure.message);
            throw MukhtasarFeedException(false);
        }
    }
    co_return QString::fromUtf8(body);
}

} // namespace zorva
