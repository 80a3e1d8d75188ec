#pragma once
// A profile's online account: the signed-in account and its refresh token kept
// in a sealed file in the profile's asset folder, the short-lived id token in
// memory only, renewed through "eduAuthRefresh", and browser sign-in, which opens
// the makers' sign-in page with only a hash of a one-time secret and polls
// "eduAuthCollect" with the secret until the page has finished.
//
// Token rule for every service that calls the gateway with an id token: call with
// idToken(); on LiveRefused "UNAUTHENTICATED" call once more with renewIdToken().
// Community services then sign out and throw ZorvaSignedOut on a second such
// refusal; the sync services let it pass.

#include "content/live/live_gateway.h"
#include "utils/observable.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class Clock;
class Completion;
class ZorvaAccountSession;

// In this order; stored and sent by wire id.
enum class ZorvaSignInMethod { google, apple };
QString signInMethodId(ZorvaSignInMethod method);
// Exact, case-sensitive match of a wire id ("google.com", "apple.com").
std::optional<ZorvaSignInMethod> signInMethodFromId(const QString& id);

// A document of the wrong shape: "not a Zorva account", "not a saved session",
// "not a session".
class ZorvaFormatError : public std::runtime_error {
public:
    explicit ZorvaFormatError(const QString& message);
    QString message() const { return m_message; }

private:
    QString m_message;
};

struct ZorvaAccount {
    QString uid;
    QString name;
    QString email;
    ZorvaSignInMethod method = ZorvaSignInMethod::google;

    // The name, or the e-mail when the name is empty.
    QString label() const;
    Json toJson() const;
    // Throws ZorvaFormatError "not a Zorva account".
    static ZorvaAccount fromJson(const Json& value);
    bool operator==(const ZorvaAccount&) const = default;
};

// What the sealed session file keeps. The id token is never written.
struct ZorvaSavedSession {
    ZorvaAccount account;
    QString refreshToken;

    Json toJson() const;
    // Throws ZorvaFormatError "not a saved session", or the account's error.
    static ZorvaSavedSession fromJson(const Json& value);
    bool operator==(const ZorvaSavedSession&) const = default;
};

// The profile has no usable account session.
class ZorvaSignedOut : public std::runtime_error {
public:
    ZorvaSignedOut() : std::runtime_error("ZorvaSignedOut") {}
};

class ZorvaSignInException : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
// Cancelled by the user, by a new attempt, by sign-out or by disposal.
class ZorvaSignInCancelled : public ZorvaSignInException {
public:
    ZorvaSignInCancelled() : ZorvaSignInException("ZorvaSignInCancelled") {}
};
// 600 s passed since the page opened, or the server said the attempt expired.
class ZorvaSignInExpired : public ZorvaSignInException {
public:
    ZorvaSignInExpired() : ZorvaSignInException("ZorvaSignInExpired") {}
};
// The page could not be opened in the system browser.
class ZorvaSignInNoBrowser : public ZorvaSignInException {
public:
    ZorvaSignInNoBrowser() : ZorvaSignInException("ZorvaSignInNoBrowser") {}
};

// What a session stands on. Shared by every session of one ZorvaAccounts and read
// at the time of each call, so a change reaches sessions already made.
struct ZorvaSessionServices {
    QUrl functionsAddress;
    QUrl signInPage;
    // Optional; empty: the gateway's own client (no proxy setting of ours, TLS checks on).
    LiveGateway::ClientFactory clients;
    // The system browser (https only): whether the page opened.
    std::function<QCoro::Task<bool>(QString)> openBrowser;
    // Seal and open the session file's bytes under the account session's purpose;
    // both throw (DataProtectionException) while no sealing key is loaded.
    std::function<QByteArray(const QByteArray&)> seal;
    std::function<QByteArray(const QByteArray&)> unseal;
    Clock* clock = nullptr;

    // Whether both addresses name a service: without them nobody can sign in.
    bool hasService() const;

    // The makers' addresses, the app's data protection, system browser and clock.
    static ZorvaSessionServices standard();
};

// One browser sign-in attempt. Ends exactly once: with the account, or with
// ZorvaSignInCancelled, ZorvaSignInExpired, ZorvaSignInNoBrowser or a gateway failure.
class ZorvaSignIn : public QObject {
    Q_OBJECT
public:
    static constexpr auto kPollInterval = std::chrono::seconds(2);
    static constexpr auto kDeadline = std::chrono::seconds(600);
    static constexpr int kOfflinePollsToGiveUp = 5;

    ~ZorvaSignIn() override;

    QUrl pageAddress() const { return m_page; }
    bool finished() const { return m_finished; }
    // Whether the system browser said it opened the page; pageOpened() tells when.
    bool isPageOpened() const { return m_pageOpened; }
    // Ends the attempt with ZorvaSignInCancelled; nothing once it has ended.
    void cancel();
    // Opens the page again; the polling goes on untouched.
    QCoro::Task<bool> reopen();
    // Waits for the end: the account, or the attempt's failure thrown.
    QCoro::Task<ZorvaAccount> outcome();
    // Once finished: the account, or the failure.
    std::optional<ZorvaAccount> account() const { return m_account; }
    std::exception_ptr failure() const { return m_failure; }

signals:
    void pageOpened();
    void ended();

private:
    friend class ZorvaAccountSession;
    ZorvaSignIn(ZorvaAccountSession& session, QUrl page, QString secret);
    QCoro::Task<> run();
    void end(std::optional<ZorvaAccount> account, std::exception_ptr failure);

    QPointer<ZorvaAccountSession> m_session;
    QUrl m_page;
    // Memory only; never logged, never in the page address.
    QString m_secret;
    bool m_finished = false;
    bool m_pageOpened = false;
    std::optional<ZorvaAccount> m_account;
    std::exception_ptr m_failure;
    std::shared_ptr<Completion> m_done;
};

class ZorvaAccountSession : public Observable {
    Q_OBJECT
public:
    static constexpr auto kTimeout = std::chrono::seconds(15);
    // The held id token serves while more than this much of its life remains.
    static constexpr auto kRenewBefore = std::chrono::seconds(300);
    static constexpr auto kFileName = "zorva_account.bin";

    ZorvaAccountSession(QString profileId, QString assetFolder, std::shared_ptr<ZorvaSessionServices> services,
                        QObject* parent = nullptr);
    ~ZorvaAccountSession() override;

    QString profileId() const { return m_profileId; }
    QString filePath() const;
    // The gateway of this session's calls: the services' address, 15 s.
    LiveGateway gateway() const;
    // The same address and clients with a time-out of the caller's.
    LiveGateway gateway(std::chrono::milliseconds timeout) const;

    // The one shared read of the session file; later calls join or return at once.
    QCoro::Task<> load();
    bool loaded() const { return m_loaded; }
    bool signedIn() const { return m_saved.has_value(); }
    std::optional<ZorvaAccount> account() const;

    // The bearer id token: the held one while it has more than 300 s left, else one
    // renewal shared by every caller. Throws ZorvaSignedOut or gateway failures.
    QCoro::Task<QString> idToken();
    // Forgets the held token and joins or starts a renewal.
    QCoro::Task<QString> renewIdToken();
    // Cancels a running sign-in, forgets everything, deletes the file, notifies.
    QCoro::Task<> signOut();
    // Whether this copy names an account service; without one every call and
    // sign-in fails with LiveNoService and sends nothing.
    bool hasService() const { return services().hasService(); }
    // The offered methods ("eduAuthProviders"), known ids only, in the answer's order.
    QCoro::Task<QList<ZorvaSignInMethod>> methods();
    // Starts a browser sign-in (cancelling one that runs) and returns it at once.
    // Owned by the session.
    ZorvaSignIn* signIn(ZorvaSignInMethod method, const QString& languageCode);
    ZorvaSignIn* runningSignIn() const { return m_signIn; }

    // Final: cancels a running sign-in; no notification after it.
    void dispose();
    bool disposed() const { return m_disposed; }

signals:
    // The saved sign-in could not be read and was deleted: the profile is signed
    // out, and its user needs to be told so.
    void damagedForgotten();

private:
    friend class ZorvaSignIn;
    QCoro::Task<> readFile();
    QCoro::Task<QString> renew();
    // Takes a refresh or sign-in answer ({account, session:{idToken, refreshToken,
    // expiresIn}}): writes the sealed file, then keeps it. Throws ZorvaFormatError.
    QCoro::Task<QString> adopt(const Json& answer);
    void writeFile(const ZorvaSavedSession& saved) const;
    void forget();
    const ZorvaSessionServices& services() const { return *m_services; }

    QString m_profileId;
    QString m_folder;
    std::shared_ptr<ZorvaSessionServices> m_services;
    std::optional<ZorvaSavedSession> m_saved;
    bool m_loaded = false;
    std::optional<QString> m_idToken;
    std::optional<QDateTime> m_expiry;
    bool m_disposed = false;
    QPointer<ZorvaSignIn> m_signIn;
    struct Flights;
    std::unique_ptr<Flights> m_flights;
};

} // namespace zorva
