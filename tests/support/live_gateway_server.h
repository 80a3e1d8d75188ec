#pragma once
// The one loopback server behind every online feature's tests: it speaks the
// callable protocol of the makers' cloud functions (a POST of {"data": ...} to
// <base><function name>, answered 200 {"result": ...} or an error status with
// {"error": {"status", "message", "details"}}; a bearer id token in
// "authorization") on 127.0.0.1, on a free port, over http or https.
//
// Each online feature adds its own functions to this server (addFunction); the
// account functions are built in, over a small in-memory model: accounts,
// refresh and id tokens with their lifetimes, and browser sign-in handles. The
// server also plays the sign-in web page: a GET of its base with the query
// method, handle and lang is the page the browser shows.
//
// Faults on demand: the next calls of a function can answer 500, 403, a 502 with
// an HTML page, a cut connection, a slow first byte, an oversized body, or any
// raw status and body.

#include "content/live/live_gateway.h"
#include "support/http_test_server.h"
#include "utils/json.h"

#include <QByteArray>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <functional>
#include <memory>
#include <optional>

namespace zorva::test {

class LiveGatewayServer : public QObject {
    Q_OBJECT
public:
    // One call as it arrived.
    struct Call {
        QString name;
        Json data;                  // the request's "data" (null when absent)
        std::optional<QString> bearer; // the token after "Bearer ", when the header was sent
        HttpRequest request;        // the whole request, headers and body
    };

    // What a function answers: a result object, or an error.
    struct Answer {
        int httpStatus = 200;
        Json body; // the whole answer document
        static Answer result(Json result);
        // The protocol's error: HTTP status from the canonical status (403 for
        // PERMISSION_DENIED, 401 for UNAUTHENTICATED, 400 for INVALID_ARGUMENT ...).
        static Answer error(const QString& status, const QString& message, Json details = Json::object());
    };

    // The uid that a valid id token of the call names, or nothing.
    using Function = std::function<Answer(const Call& call, std::optional<QString> uid)>;

    // One answer that replaces a function's next normal answer.
    struct Fault {
        enum class Kind { raw, cut, slowFirstByte, oversized };
        Kind kind = Kind::raw;
        int httpStatus = 500;
        QByteArray body;
        QByteArray contentType = "application/json";
        int delayMs = 0;       // slowFirstByte: the pause before anything is sent
        qint64 bytes = 0;      // oversized: the body's length in bytes (a JSON text padded to it)
        static Fault internal();           // 500 {"error":{"status":"INTERNAL","message":"boom"}}
        static Fault permissionDenied();   // 403 {"error":{"status":"PERMISSION_DENIED",...}}
        static Fault htmlBadGateway();     // 502 with an HTML page
        static Fault cut();                // the connection drops mid-answer
        static Fault slowFirstByte(int delayMs);
        static Fault oversized(qint64 bytes);
        static Fault raw(int httpStatus, QByteArray body, QByteArray contentType = "application/json");
    };

    // An account of the model, as the functions answer it ({uid, name, email, method}).
    struct Account {
        QString uid;
        QString name;
        QString email;
        QString method = QStringLiteral("google.com");
        Json toJson() const;
    };

    explicit LiveGatewayServer(QObject* parent = nullptr);
    explicit LiveGatewayServer(const TestCertificate& tls, QObject* parent = nullptr);

    // The functions base, ending in "/" (http://127.0.0.1:<port>/ or https://localhost:<port>/).
    QUrl base() const;
    // The sign-in page's address (the same base: path "/").
    QUrl signInPage() const { return base(); }
    HttpTestServer& http() { return m_http; }
    // Clients for a gateway in front of this server: straight to it, whatever
    // proxy the environment names, and over https trusting its certificate alone.
    LiveGateway::ClientFactory clients() const;
    // Gateway calls made through clients() that have not ended: each call drops its
    // own client when it ends, answered or not. Calls sent in the background are not
    // ordered with a later call of the test (each has a connection of its own), so a
    // test that checks what they did waits for this to reach 0.
    int callsInFlight() const { return *m_inFlight; }
    // Runs the event loop until nothing started is left: no posted event, no busy
    // worker and no call made through clients() under way. False when calls were
    // still under way after `timeoutMs`.
    bool settleCalls(int timeoutMs = 20000) const;
    // Stops answering: later calls find nothing listening.
    void stop();
    // Answers from another thread's event loop from now on (see HttpTestServer::serveOn);
    // the caller keeps away from the model while that thread serves.
    void serveOn(QThread* thread);

    // A function of a feature; replaces a built-in one of the same name.
    void addFunction(const QString& name, Function function);
    // The next `times` calls of `name` answer with the fault instead.
    void failNext(const QString& name, Fault fault, int times = 1);

    // Every call so far, or those of one function.
    QList<Call> calls() const { return m_calls; }
    QList<Call> calls(const QString& name) const;
    int callCount(const QString& name) const { return int(calls(name).size()); }

    // --- the account model ---
    void addAccount(const Account& account);
    // "eduAuthProviders" answers {"methods": ids}; by default google.com, apple.com.
    void setMethods(QStringList ids) { m_methods = std::move(ids); }
    // The lifetime that new id tokens are given, in seconds (a fraction is kept:
    // 3599.9 is sent as it is). 3600 by default.
    void setExpiresIn(double seconds) { m_expiresIn = seconds; }
    // Tokens issued for an account; a refresh token, once refused, stays refused.
    QString issueRefreshToken(const QString& uid);
    void revokeRefreshToken(const QString& refreshToken);
    // Id tokens stop being accepted after this (the model's own clock is the wall clock).
    void expireIdTokens();
    std::optional<QString> uidOfIdToken(const QString& idToken) const;

    // --- "eduTadabbur": the tadabbur cards of signed-in accounts ---
    // {"op": "config"} answers {counts, enabled, version}; {"op": "surah", "surah": n}
    // answers {items, version} (items "[]" for a surah without cards). While the
    // section is withdrawn every call is refused with FAILED_PRECONDITION.
    struct Tadabbur {
        bool enabled = true;
        bool withdrawn = false;
        QString version;
        Json counts = Json::object();
        QHash<int, QString> items; // surah -> the card list text
    };
    Tadabbur& tadabbur() { return m_tadabbur; }

    // --- the sign-in page's side ---
    // What the browser was asked to show, by handle (method and lang as given).
    struct PageVisit {
        QString method;
        QString handle;
        QString lang;
    };
    QList<PageVisit> pageVisits() const { return m_visits; }
    // The page finished signing `uid` in for this handle: the next "eduAuthCollect"
    // with the secret whose SHA-256 is the handle answers the session, with a new
    // refresh token. The handle is spent then: later collects of it answer
    // {"waiting": true}, as for a handle the server never saw. ("eduAuthRefresh"
    // keeps the refresh token it was given and only issues a new id token.)
    void completeSignIn(const QString& handle, const QString& uid);
    // The attempt of this handle expired on the server: "eduAuthCollect" answers
    // {"expired": true}.
    void expireSignIn(const QString& handle);
    // Every page visit completes the sign-in at once as this account (a user who
    // clicks straight through the page); none by default.
    void setPageSignsInAs(std::optional<QString> uid) { m_pageSignsInAs = std::move(uid); }

signals:
    void called(const QString& name);
    void pageVisited(const QString& handle);

private:
    void install();
    HttpResponse serve(const HttpRequest& request);
    Answer session(const QString& uid, const QString& refreshToken);
    QString issueIdToken(const QString& uid);
    Answer authProviders(const Call& call);
    Answer authRefresh(const Call& call);
    Answer authCollect(const Call& call);
    Answer tadabburCall(const Call& call, const std::optional<QString>& uid) const;

    HttpTestServer m_http;
    std::optional<QSslCertificate> m_certificate; // over https
    QHash<QString, Function> m_functions;
    QHash<QString, QList<Fault>> m_faults;
    QList<Call> m_calls;
    QHash<QString, Account> m_accounts;
    QStringList m_methods{QStringLiteral("google.com"), QStringLiteral("apple.com")};
    double m_expiresIn = 3600;
    QHash<QString, QString> m_refreshTokens; // refresh token -> uid
    QHash<QString, QPair<QString, QDateTime>> m_idTokens; // id token -> uid, expiry
    QList<PageVisit> m_visits;
    QHash<QString, QString> m_completed; // handle -> uid
    QStringList m_expired;               // handles
    std::optional<QString> m_pageSignsInAs;
    Tadabbur m_tadabbur;
    int m_serial = 0;
    std::shared_ptr<int> m_inFlight = std::make_shared<int>(0);
};

} // namespace zorva::test
