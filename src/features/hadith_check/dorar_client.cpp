/*
 * Searches a hadith site over HTTP and returns the results in consensus order. search() makes the
 * request that counts: its failures become DorarUnavailable with a reason the caller can act on.
 * withIds() and withFullMatns() then improve the results with further requests, and when those
 * fail the results go on as they were. The order is fixed, because the full texts are fetched by
 * the ids found just before. DorarSource builds the addresses, and httpGet() carries each request.
 */
#include "features/hadith_check/dorar_client.h"

#include "content/download/http_exchange.h"
#include "features/hadith_check/dorar_parser.h"
#include "utils/build_info.h"

#include <QElapsedTimer>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QRegularExpression>
#include <QUrlQuery>

#include <QCoroCore>

namespace zorva {

namespace {

using namespace std::chrono_literals;

constexpr auto kDorarConnectTimeout = 8s;
// Bounds the wait for the head, the reading of the body, and the time from sending to the latest
// chunk.
constexpr auto kDorarAnswerTimeout = 25s;

// An answer other than 200.
struct DorarHttpStatus : std::runtime_error {
    explicit DorarHttpStatus(int status)
        : std::runtime_error("HTTP " + std::to_string(status)), status(status) {}
    int status;
};

// An answer past the size an answer may have.
struct DorarTooLarge : std::runtime_error {
    DorarTooLarge() : std::runtime_error("more than an answer weighs") {}
};

QString dorarError(const std::exception& error) { return QString::fromStdString(error.what()); }

} // namespace

// An id goes straight into a path, so it may hold only 1 to 40 letters, digits, "_" or "-". "ab/c"
// is refused, since the slash would start another path segment. The pattern ends in \z because $
// would let a trailing newline through.
bool isDorarHadithId(const QString& id)
{
    static const QRegularExpression pattern(QStringLiteral("^[A-Za-z0-9_-]{1,40}\\z"));
    return pattern.match(id).hasMatch();
}

DorarSource::DorarSource(QUrl base) : m_base(std::move(base)) {}

DorarSource DorarSource::app()
{
    return DorarSource(QUrl(QString::fromUtf8(buildinfo::hadithGradingSite())));
}

// Replaces the path and query of the base and keeps the rest. An empty key means an address
// without a query.
QUrl DorarSource::at(const QString& path, const QString& key, const QString& value) const
{
    QUrl address = m_base;
    address.setPath(path);
    if (!key.isEmpty()) {
        QUrlQuery query;
        // Every character a query value may not hold as it is gets percent-encoded.
        query.addQueryItem(key, QString::fromLatin1(QUrl::toPercentEncoding(value)));
        // A value such as "a&b" arrives as "a%26b", so it stays one value and does not start a
        // second item.
        address.setQuery(query.query(QUrl::FullyEncoded), QUrl::StrictMode);
    } else {
        address.setQuery(QString());
    }
    return address;
}

QUrl DorarSource::api(const QString& query) const { return at(QStringLiteral("/dorar_api.json"), QStringLiteral("skey"), query); }
QUrl DorarSource::searchPage(const QString& query) const { return at(QStringLiteral("/hadith/search"), QStringLiteral("q"), query); }

std::optional<QUrl> DorarSource::hadithPage(const QString& id) const
{
    if (!isDorarHadithId(id))
        return std::nullopt;
    return at(QStringLiteral("/h/") + id);
}

std::optional<QUrl> DorarSource::copyText(const QString& id) const
{
    if (!isDorarHadithId(id))
        return std::nullopt;
    return at(QStringLiteral("/h/") + id, QStringLiteral("copy"), QStringLiteral("1"));
}

// An empty factory means plain network managers, so m_clients can be called without a check.
DorarClient::DorarClient(DorarSource source, ClientFactory clients)
    : m_source(std::move(source)), m_clients(std::move(clients))
{
    if (!m_clients)
        m_clients = [] { return std::make_unique<QNetworkAccessManager>(); };
}

// A search already under way reads m_source and m_clients afresh for each request, so its later
// requests use the new ones.
void DorarClient::reconfigure(DorarSource source, ClientFactory clients)
{
    m_source = std::move(source);
    m_clients = clients ? std::move(clients) : [] { return std::make_unique<QNetworkAccessManager>(); };
}

// Built on the first call from the app's own source and shared by all callers after that.
DorarClient& DorarClient::instance()
{
    static DorarClient client(DorarSource::app());
    return client;
}

// Fetches one address as UTF-8 text. It throws DorarHttpStatus for any status but 200,
// DorarTooLarge for an oversized body, and NetworkFailure when the body takes too long.
QCoro::Task<QString> DorarClient::httpGet(QUrl address)
{
    using namespace zorva::http;
    // Each request has its own client, and the exchange owns it for as long as this task lives.
    OwnedExchange exchange{m_clients(), nullptr};
    QNetworkRequest request(address);
    request.setHeader(QNetworkRequest::UserAgentHeader, QStringLiteral("ZorvaDoderudaz"));
    // No connection is kept for a later request.
    request.setRawHeader("Connection", "close");
    exchange.reply = exchange.client->get(request);
    QNetworkReply* reply = exchange.reply;
    ReplyWait wait(reply);
    QElapsedTimer sent;
    sent.start();
    co_await waitForHead(reply, wait, kDorarConnectTimeout, kDorarAnswerTimeout);
    const int status = statusOf(reply);
    if (status != 200)
        throw DorarHttpStatus(status);
    QByteArray body;
    QCoro::Task<> reading = readBody(
        reply, wait,
        [&body, &sent](const QByteArray& chunk) {
            body += chunk;
            // Checked after each chunk, so a body of exactly the limit passes and an endless one
            // is cut off after the chunk that crosses it.
            if (body.size() > kMaxAnswerBytes)
                throw DorarTooLarge();
            // Limits the total time. A server that sends a little every few seconds never stalls
            // long enough for a wait to expire, but its first chunk after 25,000 ms ends the
            // request.
            if (sent.elapsed() > std::chrono::milliseconds(kDorarAnswerTimeout).count())
                throw NetworkFailure(NetworkKind::timeout, QStringLiteral("the answer took longer than 25 s"));
        },
        kDorarAnswerTimeout);
    co_await std::move(reading);
    QString text = QString::fromUtf8(body);
    co_return text;
}

QCoro::Task<DorarSearchResult> DorarClient::search(QString query)
{
    QString body;
    try {
        QCoro::Task<QString> getting = httpGet(m_source.api(query));
        body = co_await std::move(getting);
    } catch (const DorarHttpStatus& error) {
        throw DorarUnavailable(DorarFailure::refused, dorarError(error));
    } catch (const DorarTooLarge& error) {
        throw DorarUnavailable(DorarFailure::tooLarge, dorarError(error));
    } catch (const http::NetworkFailure& failure) {
        // A timeout comes this way too, so it is reported as offline, with its own message.
        throw DorarUnavailable(DorarFailure::offline, failure.message);
    }
    // Tested before parsing, since a page that turns the request away could otherwise pass for an
    // answer with no results.
    if (dorar_parser::looksBlocked(body))
        throw DorarUnavailable(DorarFailure::refused, QStringLiteral("blocked"));
    QList<DorarHadith> results = dorar_parser::results(body);
    // With nothing found, the two further stages and their requests are skipped.
    if (results.isEmpty())
        co_return DorarSearchResult{};
    QCoro::Task<QList<DorarHadith>> identifying = withIds(query, std::move(results));
    results = co_await std::move(identifying);
    QCoro::Task<QList<DorarHadith>> completing = withFullMatns(std::move(results));
    results = co_await std::move(completing);
    DorarSearchResult result{orderByConsensus(results)};
    co_return result;
}

// Adds ids from the site's search page, matched to the results by matchKey(). A result without a
// match, or whose id has the wrong form, is left as it is.
QCoro::Task<QList<DorarHadith>> DorarClient::withIds(QString query, QList<DorarHadith> results)
{
    QHash<QString, QString> ids;
    try {
        QCoro::Task<QString> getting = httpGet(m_source.searchPage(query));
        const QString page = co_await std::move(getting);
        ids = dorar_parser::resultIds(page);
    } catch (const std::exception& error) {
        // Ids are an extra, so a failure is logged and the results go back untouched.
        qDebug().noquote() << QStringLiteral("dorar: result ids not read: ") + dorarError(error);
        QList<DorarHadith> unchanged = results;
        co_return unchanged;
    }
    for (DorarHadith& hadith : results) {
        const auto id = ids.constFind(hadith.matchKey());
        if (id != ids.constEnd() && isDorarHadithId(*id))
            hadith.id = *id;
    }
    QList<DorarHadith> identified = results;
    co_return identified;
}

// Replaces each text with the full wording where one can be fetched. Results sharing an id cost
// one request, and all of them receive its wording.
QCoro::Task<QList<DorarHadith>> DorarClient::withFullMatns(QList<DorarHadith> results)
{
    QStringList ids;
    for (const DorarHadith& hadith : results)
        if (hadith.id && !ids.contains(*hadith.id))
            ids << *hadith.id;
    if (ids.isEmpty()) {
        QList<DorarHadith> unchanged = results;
        co_return unchanged;
    }
    auto wordings = std::make_shared<QHash<QString, QString>>();
    // Each task uses the captures of this lambda, so the lambda must outlive them; it does, as
    // every batch is awaited before the function ends. Exceptions stop inside, so one failed
    // wording does not end the others.
    const auto fetchOne = [this, wordings](QString id) -> QCoro::Task<> {
        try {
            const std::optional<QUrl> address = m_source.copyText(id);
            if (!address)
                co_return;
            QCoro::Task<QString> getting = httpGet(*address);
            const QString page = co_await std::move(getting);
            const QString wording = dorar_parser::fullMatn(page);
            // An empty wording is not stored, which keeps the text the result already has.
            if (!wording.isEmpty())
                wordings->insert(id, wording);
        } catch (const std::exception& error) {
            qDebug().noquote() << QStringLiteral("dorar: full matn ") + id + QStringLiteral(" not read: ") +
                                      dorarError(error);
        }
    };
    // Limits how many requests run together. A task starts when it is created, so filling the
    // vector sends the whole batch, and the loop after it waits for all of them before the next
    // begins. With a batch size of 4, ten ids would go as 4, 4 and 2.
    for (qsizetype from = 0; from < ids.size(); from += kCopyBatch) {
        std::vector<QCoro::Task<>> batch;
        for (qsizetype i = from; i < std::min<qsizetype>(from + kCopyBatch, ids.size()); ++i)
            batch.push_back(fetchOne(ids[i]));
        for (QCoro::Task<>& request : batch)
            co_await std::move(request);
    }
    for (DorarHadith& hadith : results)
        if (hadith.id)
            if (const auto wording = wordings->constFind(*hadith.id); wording != wordings->constEnd())
                hadith.text = *wording;
    QList<DorarHadith> completed = results;
    co_return completed;
}

} // namespace zorva
