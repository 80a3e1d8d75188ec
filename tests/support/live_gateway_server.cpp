/*
 * Answers a GET of "/" as the sign-in page, and records a POST as a call before answering it from
 * a queued fault or from the function registered under its path. The bearer id token is resolved
 * to a uid before a function runs, so a function gets a uid or nothing. The account functions
 * share the token and handle tables: completeSignIn files a uid under a handle, authCollect spends
 * that for a refresh token and an id token, and authRefresh issues further id tokens. Clients made
 * by clients() share one counter, which settleCalls waits on.
 */
#include "support/live_gateway_server.h"

#include "support/wait.h"

#include <QCryptographicHash>
#include <QDeadlineTimer>
#include <QNetworkProxy>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QRandomGenerator>
#include <QSslConfiguration>
#include <QTest>
#include <QUrlQuery>

#include <cmath>

namespace zorva::test {

namespace {

// The callable protocol's HTTP status for each canonical error status.
int gatewayServerHttpStatusOf(const QString& status)
{
    static const QHash<QString, int> codes{
        {QStringLiteral("INVALID_ARGUMENT"), 400},   {QStringLiteral("FAILED_PRECONDITION"), 400},
        {QStringLiteral("OUT_OF_RANGE"), 400},       {QStringLiteral("UNAUTHENTICATED"), 401},
        {QStringLiteral("PERMISSION_DENIED"), 403},  {QStringLiteral("NOT_FOUND"), 404},
        {QStringLiteral("ALREADY_EXISTS"), 409},     {QStringLiteral("ABORTED"), 409},
        {QStringLiteral("RESOURCE_EXHAUSTED"), 429}, {QStringLiteral("CANCELLED"), 499},
        {QStringLiteral("UNIMPLEMENTED"), 501},      {QStringLiteral("UNAVAILABLE"), 503},
        {QStringLiteral("DEADLINE_EXCEEDED"), 504},
    };
    // INTERNAL and statuses outside the table answer 500.
    return codes.value(status, 500);
}

// A result document of exactly `bytes` bytes (when it can be that short):
// {"result":{"pad":"xxx..."}}.
QByteArray gatewayServerPaddedResult(qint64 bytes)
{
    // The wrapping takes 21 bytes (18 before the padding, 3 after), so 4096 bytes means 4075 of
    // padding. A request for fewer than 21 still gives the 21-byte document, because the padding
    // stops at 0.
    const QByteArray head = R"({"result":{"pad":")";
    const QByteArray tail = R"("}})";
    const qint64 pad = std::max<qint64>(bytes - head.size() - tail.size(), 0);
    return head + QByteArray(pad, 'x') + tail;
}

// The serial makes each token unique and the random part makes it impossible to predict: kind "id"
// with serial 7 gives "id-7-" and 16 hex digits, padded with zeros on the left.
QString gatewayServerToken(const char* kind, int serial)
{
    return QStringLiteral("%1-%2-%3")
        .arg(QLatin1String(kind))
        .arg(serial)
        .arg(QRandomGenerator::global()->generate64(), 16, 16, QLatin1Char('0'));
}


} // namespace

LiveGatewayServer::Answer LiveGatewayServer::Answer::result(Json result)
{
    Answer answer;
    answer.body = Json::object();
    answer.body["result"] = std::move(result);
    return answer;
}

LiveGatewayServer::Answer LiveGatewayServer::Answer::error(const QString& status, const QString& message, Json details)
{
    Answer answer;
    answer.httpStatus = gatewayServerHttpStatusOf(status);
    Json error = Json::object();
    error["status"] = status;
    error["message"] = message;
    // Only an empty object, the default, leaves "details" out; null or an empty array is still
    // sent.
    if (!(details.is_object() && details.empty()))
        error["details"] = std::move(details);
    answer.body = Json::object();
    answer.body["error"] = std::move(error);
    return answer;
}

LiveGatewayServer::Fault LiveGatewayServer::Fault::internal()
{
    return raw(500, R"({"error":{"status":"INTERNAL","message":"boom"}})");
}

LiveGatewayServer::Fault LiveGatewayServer::Fault::permissionDenied()
{
    return raw(403, R"({"error":{"status":"PERMISSION_DENIED","message":"not allowed"}})");
}

LiveGatewayServer::Fault LiveGatewayServer::Fault::htmlBadGateway()
{
    return raw(502, "<html><head><title>502 Bad Gateway</title></head><body><h1>Bad Gateway</h1></body></html>",
               "text/html");
}

LiveGatewayServer::Fault LiveGatewayServer::Fault::cut()
{
    Fault fault;
    fault.kind = Kind::cut;
    fault.httpStatus = 200;
    return fault;
}

// Unlike the other kinds this one keeps the function's own answer: serve runs it as usual and only
// adds the delay.
LiveGatewayServer::Fault LiveGatewayServer::Fault::slowFirstByte(int delayMs)
{
    Fault fault;
    fault.kind = Kind::slowFirstByte;
    fault.delayMs = delayMs;
    return fault;
}

LiveGatewayServer::Fault LiveGatewayServer::Fault::oversized(qint64 bytes)
{
    Fault fault;
    fault.kind = Kind::oversized;
    fault.httpStatus = 200;
    fault.bytes = bytes;
    return fault;
}

LiveGatewayServer::Fault LiveGatewayServer::Fault::raw(int httpStatus, QByteArray body, QByteArray contentType)
{
    Fault fault;
    fault.kind = Kind::raw;
    fault.httpStatus = httpStatus;
    fault.body = std::move(body);
    fault.contentType = std::move(contentType);
    return fault;
}

Json LiveGatewayServer::Account::toJson() const
{
    return Json{{"uid", toStd(uid)}, {"name", toStd(name)}, {"email", toStd(email)}, {"method", toStd(method)}};
}

LiveGatewayServer::LiveGatewayServer(QObject* parent) : QObject(parent)
{
    install();
}

LiveGatewayServer::LiveGatewayServer(const TestCertificate& tls, QObject* parent)
    : QObject(parent), m_http(tls), m_certificate(tls.certificate)
{
    install();
}

// Both constructors end here. The built-ins go through addFunction like any other, so a test can
// replace one later. The three account functions ignore the uid, since a caller refreshing or
// collecting has no valid id token yet.
void LiveGatewayServer::install()
{
    m_http.setFallback([this](const HttpRequest& request) { return serve(request); });
    addFunction(QStringLiteral("eduAuthProviders"),
                [this](const Call& call, std::optional<QString>) { return authProviders(call); });
    addFunction(QStringLiteral("eduAuthRefresh"),
                [this](const Call& call, std::optional<QString>) { return authRefresh(call); });
    addFunction(QStringLiteral("eduAuthCollect"),
                [this](const Call& call, std::optional<QString>) { return authCollect(call); });
    addFunction(QStringLiteral("eduTadabbur"),
                [this](const Call& call, std::optional<QString> uid) { return tadabburCall(call, uid); });
}

// The checks run in a fixed order: without a valid id token the answer is UNAUTHENTICATED even
// while the section is withdrawn, and a withdrawn section refuses before the op is looked at.
LiveGatewayServer::Answer LiveGatewayServer::tadabburCall(const Call& call, const std::optional<QString>& uid) const
{
    if (!uid)
        return Answer::error(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("sign in first"));
    if (m_tadabbur.withdrawn)
        return Answer::error(QStringLiteral("FAILED_PRECONDITION"), QStringLiteral("the section is withdrawn"));
    const QString op = jsonString(call.data, "op").value_or(QString());
    Json result = Json::object();
    if (op == u"config") {
        result["counts"] = m_tadabbur.counts;
        result["enabled"] = m_tadabbur.enabled;
        result["version"] = m_tadabbur.version;
        return Answer::result(std::move(result));
    }
    const std::optional<qint64> surah = jsonInt(call.data, "surah");
    // An unknown op, a missing surah and a number outside 1 to 114 (0 or 115, say) all get the
    // same refusal.
    if (op != u"surah" || !surah || *surah < 1 || *surah > 114)
        return Answer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("no such op"));
    result["items"] = m_tadabbur.items.value(int(*surah), QStringLiteral("[]"));
    result["version"] = m_tadabbur.version;
    return Answer::result(std::move(result));
}

QUrl LiveGatewayServer::base() const
{
    // Over https the certificate names "localhost"; plain http stays on the address.
    return m_certificate ? m_http.url(QStringLiteral("/"), QStringLiteral("localhost")) : m_http.url(QStringLiteral("/"));
}

LiveGateway::ClientFactory LiveGatewayServer::clients() const
{
    // The factory captures the certificate and the shared counter instead of this, so it and its
    // clients can outlive the server and still count down on a live integer.
    const std::optional<QSslCertificate> certificate = m_certificate;
    // Counts the client while it lives: it goes with the call that made it.
    return [certificate, inFlight = m_inFlight]() -> std::unique_ptr<QNetworkAccessManager> {
        std::unique_ptr<QNetworkAccessManager> client = certificate ? clientTrusting(*certificate) : directClient();
        ++*inFlight;
        QObject::connect(client.get(), &QObject::destroyed, [inFlight] { --*inFlight; });
        return client;
    };
}

// One deadline covers all rounds, so calls that keep starting others cannot stretch the wait
// beyond it round by round.
bool LiveGatewayServer::settleCalls(int timeoutMs) const
{
    QDeadlineTimer deadline(timeoutMs);
    // A call that ends can start another (a retry, the next step), and a worker or a
    // queued resume can start one after the wire was quiet.
    do {
        // Lets queued work start its calls before the count is read; otherwise a 0 could merely
        // mean that nothing had been sent yet.
        drain();
        if (!QTest::qWaitFor([this] { return *m_inFlight == 0; }, int(deadline.remainingTime())))
            return false;
        drain();
    } while (*m_inFlight > 0);
    return true;
}

void LiveGatewayServer::stop()
{
    m_http.stop();
}

void LiveGatewayServer::serveOn(QThread* thread)
{
    // m_http needs a step of its own because moveToThread carries along only child objects, and it
    // is a member. Qt moves no object that has a parent, and the move has to be made from the
    // thread the server lives in.
    m_http.serveOn(thread);
    moveToThread(thread);
}

void LiveGatewayServer::addFunction(const QString& name, Function function)
{
    m_functions.insert(name, std::move(function));
}

// Faults queue up per name and are used in order: a cut followed by internal() twice gives a cut,
// two 500s, then normal answers. The name need not be registered.
void LiveGatewayServer::failNext(const QString& name, Fault fault, int times)
{
    for (int i = 0; i < times; ++i)
        m_faults[name].append(fault);
}

QList<LiveGatewayServer::Call> LiveGatewayServer::calls(const QString& name) const
{
    QList<Call> matching;
    for (const Call& call : m_calls)
        if (call.name == name)
            matching.append(call);
    return matching;
}

// Runs once per request. Page visits and calls are recorded before they are answered, and the
// signals come last, so a slot already sees the record and what the request changed in the model.
HttpResponse LiveGatewayServer::serve(const HttpRequest& request)
{
    if (request.method == "GET" && request.path == "/") {
        const QUrlQuery query(QString::fromUtf8(request.query));
        PageVisit visit{query.queryItemValue(QStringLiteral("method"), QUrl::FullyDecoded),
                        query.queryItemValue(QStringLiteral("handle"), QUrl::FullyDecoded),
                        query.queryItemValue(QStringLiteral("lang"), QUrl::FullyDecoded)};
        m_visits.append(visit);
        // A visit without a handle is recorded but signs no one in, as there is nothing to file
        // the uid under.
        if (m_pageSignsInAs && !visit.handle.isEmpty())
            completeSignIn(visit.handle, *m_pageSignsInAs);
        emit pageVisited(visit.handle);
        return HttpResponse::text(200, "<!doctype html><html><head><title>Sign in</title></head>"
                                       "<body><p>Sign-in page of the test server.</p></body></html>",
                                  "text/html; charset=utf-8");
    }
    // A POST to "/" names no function, so it gets a plain 404 and does not appear in calls().
    if (request.method != "POST" || request.path.size() < 2)
        return HttpResponse::text(404, "not found");

    Call call;
    call.name = QUrl::fromPercentEncoding(request.path.mid(1));
    call.request = request;
    // A body that does not parse leaves data null; the call is still recorded and can still use up
    // a fault.
    const std::optional<Json> document = tryParseJson(request.body);
    if (document && document->is_object() && document->contains("data"))
        call.data = (*document)["data"];
    // A value without the "Bearer " prefix is kept whole, and bearer stays unset only when the
    // header is absent.
    if (request.headers.contains("authorization")) {
        QByteArray value = request.header("authorization");
        if (value.startsWith("Bearer "))
            value = value.mid(7);
        call.bearer = QString::fromUtf8(value);
    }
    m_calls.append(call);

    HttpResponse response;
    std::optional<Fault> fault;
    // A used-up queue stays in the hash as an empty list, hence the second test before takeFirst.
    if (auto queued = m_faults.find(call.name); queued != m_faults.end() && !queued->isEmpty())
        fault = queued->takeFirst();
    // For raw, oversized and cut the function never runs, so the model stays as it was: a sign-in
    // whose collect failed this way can still be collected by the next call.
    if (fault && fault->kind == Fault::Kind::raw) {
        response = HttpResponse::text(fault->httpStatus, fault->body, fault->contentType);
    } else if (fault && fault->kind == Fault::Kind::oversized) {
        response = HttpResponse::json(gatewayServerPaddedResult(fault->bytes));
    } else if (fault && fault->kind == Fault::Kind::cut) {
        // Content-Length announces the whole answer; the connection drops a little way in.
        response = HttpResponse::json(gatewayServerPaddedResult(4096));
        response.cutAfter = 64;
    } else {
        Answer answer;
        const auto function = m_functions.constFind(call.name);
        // The name is checked before the body, so an unknown function answers NOT_FOUND even to a
        // malformed request. A body that is an object without "data" does reach the function, with
        // null data.
        if (function == m_functions.constEnd())
            answer = Answer::error(QStringLiteral("NOT_FOUND"), QStringLiteral("no such function"));
        else if (!document || !document->is_object())
            answer = Answer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("the request is not an object"));
        else
            answer = (*function)(call, call.bearer ? uidOfIdToken(*call.bearer) : std::nullopt);
        response = HttpResponse::json(jsonBytes(answer.body), answer.httpStatus);
        if (fault && fault->kind == Fault::Kind::slowFirstByte)
            response.delayMs = fault->delayMs;
    }
    emit called(call.name);
    return response;
}

// --- the account model ---

void LiveGatewayServer::addAccount(const Account& account)
{
    m_accounts.insert(account.uid, account);
}

QString LiveGatewayServer::issueRefreshToken(const QString& uid)
{
    const QString token = gatewayServerToken("refresh", ++m_serial);
    m_refreshTokens.insert(token, uid);
    return token;
}

QString LiveGatewayServer::issueIdToken(const QString& uid)
{
    const QString token = gatewayServerToken("id", ++m_serial);
    // The lifetime is cut to whole milliseconds: 2.5 seconds becomes 2500. Changing m_expiresIn
    // later does not affect tokens already issued.
    const qint64 lifetimeMs = qint64(std::floor(m_expiresIn * 1000));
    m_idTokens.insert(token, {uid, QDateTime::currentDateTimeUtc().addMSecs(lifetimeMs)});
    return token;
}

void LiveGatewayServer::revokeRefreshToken(const QString& refreshToken)
{
    // Tokens carry a serial, so a revoked one is never issued again.
    m_refreshTokens.remove(refreshToken);
}

// Moves every expiry one second into the past. Refresh tokens are untouched, so a client can still
// get a new id token.
void LiveGatewayServer::expireIdTokens()
{
    const QDateTime past = QDateTime::currentDateTimeUtc().addSecs(-1);
    for (auto& entry : m_idTokens)
        entry.second = past;
}

std::optional<QString> LiveGatewayServer::uidOfIdToken(const QString& idToken) const
{
    const auto found = m_idTokens.constFind(idToken);
    // The expiry instant itself already counts as expired, so a lifetime of 0 gives a token that
    // is never accepted.
    if (found == m_idTokens.constEnd() || found->second <= QDateTime::currentDateTimeUtc())
        return std::nullopt;
    return found->first;
}

void LiveGatewayServer::completeSignIn(const QString& handle, const QString& uid)
{
    // authCollect looks at the expired handles first, so a leftover entry here would hide the
    // completed sign-in. Together with expireSignIn this keeps a handle in at most one of the two
    // tables.
    m_expired.removeAll(handle);
    m_completed.insert(handle, uid);
}

void LiveGatewayServer::expireSignIn(const QString& handle)
{
    m_completed.remove(handle);
    if (!m_expired.contains(handle))
        m_expired.append(handle);
}

LiveGatewayServer::Answer LiveGatewayServer::session(const QString& uid, const QString& refreshToken)
{
    // A uid that was never added still gets a session: its account has an empty name and email and
    // the default method.
    Account account = m_accounts.value(uid);
    account.uid = uid;
    Json expiresIn;
    // A whole number goes out as a JSON integer, 3600 and not 3600.0; only a real fraction is sent
    // as a double.
    if (m_expiresIn == std::floor(m_expiresIn))
        expiresIn = qint64(m_expiresIn);
    else
        expiresIn = m_expiresIn;
    Json session = Json::object();
    session["idToken"] = toStd(issueIdToken(uid));
    session["refreshToken"] = toStd(refreshToken);
    session["expiresIn"] = expiresIn;
    Json result = Json::object();
    result["account"] = account.toJson();
    result["session"] = std::move(session);
    return Answer::result(std::move(result));
}

LiveGatewayServer::Answer LiveGatewayServer::authProviders(const Call&)
{
    // Starting from an array makes an empty list go out as [] and not as null.
    Json methods = Json::array();
    for (const QString& id : m_methods)
        methods.push_back(toStd(id));
    return Answer::result(Json{{"methods", methods}});
}

LiveGatewayServer::Answer LiveGatewayServer::authRefresh(const Call& call)
{
    // The data is null when the request carried none, so its type is checked before the field is
    // read.
    const std::optional<QString> token = call.data.is_object() ? jsonString(call.data, "refreshToken") : std::nullopt;
    if (!token)
        return Answer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("refreshToken is required"));
    const auto found = m_refreshTokens.constFind(*token);
    if (found == m_refreshTokens.constEnd())
        return Answer::error(QStringLiteral("UNAUTHENTICATED"), QStringLiteral("the session is no longer valid"));
    // session adds only to the id tokens, so the iterator into the refresh tokens stays valid
    // while it runs.
    return session(*found, *token);
}

LiveGatewayServer::Answer LiveGatewayServer::authCollect(const Call& call)
{
    const std::optional<QString> secret = call.data.is_object() ? jsonString(call.data, "secret") : std::nullopt;
    if (!secret)
        return Answer::error(QStringLiteral("INVALID_ARGUMENT"), QStringLiteral("secret is required"));
    // The handle is the hash in lowercase hex, 64 characters; completeSignIn and expireSignIn must
    // be given exactly that form to match.
    const QString handle =
        QString::fromLatin1(QCryptographicHash::hash(secret->toUtf8(), QCryptographicHash::Sha256).toHex());
    // An expired handle is not spent by being collected: it answers the same until completeSignIn
    // clears it.
    if (m_expired.contains(handle))
        return Answer::result(Json{{"expired", true}});
    const auto completed = m_completed.constFind(handle);
    if (completed == m_completed.constEnd())
        return Answer::result(Json{{"waiting", true}});
    // The uid is copied first because removing the entry invalidates the iterator.
    const QString uid = *completed;
    m_completed.remove(handle);
    return session(uid, issueRefreshToken(uid));
}

} // namespace zorva::test
