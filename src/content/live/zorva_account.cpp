/*
 * Keeps one Zorva account signed in: a sealed file holds the account and its refresh token, while
 * the id token stays in memory. A sign-in attempt opens a browser page that carries the hash of a
 * secret, then polls the gateway with the secret itself until it gets a session, a refusal or the
 * deadline. That session and a renewed one go through the same adoption, which writes the file
 * before it changes memory. Before loading or signing in, asking for a token fails as signed out.
 * Attempts and renewals may be suspended while the session is disposed, signed out or replaced, so
 * they check again after waiting.
 */
#include "content/live/zorva_account.h"

#include "base/async.h"
#include "platform/app_shell.h"
#include "platform/data_protection.h"
#include "platform/system_browser.h"
#include "services/safe_json_file.h"
#include "utils/clock.h"
#include "utils/completion.h"
#include "utils/crypto.h"
#include "utils/shared_attempt.h"

#include <QDebug>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QUrlQuery>

#include <cmath>
#include <filesystem>
#include <system_error>

namespace zorva {

namespace {

// These ids go into the page's query and the saved file, and are matched against the service's
// list. Changing one makes files saved with it unreadable, and unreadable files are deleted on
// load.
const QString kZorvaGoogleWireId = QStringLiteral("google.com");
const QString kZorvaAppleWireId = QStringLiteral("apple.com");

// Longer than any id token lives; a larger lifetime is a broken answer, and one
// that QDateTime could not even add.
constexpr double kZorvaLongestTokenLife = 366.0 * 24 * 3600;

// A missing key and a value of another type both give false, so zorvaText can follow a true answer
// without throwing.
bool zorvaHoldsText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    return found != object.end() && found->is_string();
}

// Call only after zorvaHoldsText: at() throws on a missing key and get() on a value that is not
// text.
QString zorvaText(const Json& object, const char* key)
{
    return fromStd(object.at(key).get<std::string>());
}

// The attempt's outcome lives beside its completion, so a waiter that resumes
// after the attempt has gone still reads it.
class ZorvaSignInOutcome : public Completion {
public:
    std::optional<ZorvaAccount> account;
    std::exception_ptr failure;
};

// The address is taken by value because a reference could dangle while the coroutine is suspended.
QCoro::Task<bool> zorvaOpenInSystemBrowser(QString address)
{
    // Lives in the coroutine's frame, and so until open() has finished.
    SystemBrowser browser(AppShell::instance());
    co_return co_await browser.open(address);
}

} // namespace

QString signInMethodId(ZorvaSignInMethod method)
{
    switch (method) {
    case ZorvaSignInMethod::google:
        return kZorvaGoogleWireId;
    case ZorvaSignInMethod::apple:
        return kZorvaAppleWireId;
    }
    // Reached only by a value outside the enum. The switch has no default, so compilers that check
    // enum switches can point out a new method.
    return kZorvaGoogleWireId;
}

// The match is exact and case-sensitive. An unknown id is no error here: methods() skips it, while
// ZorvaAccount::fromJson refuses the account.
std::optional<ZorvaSignInMethod> signInMethodFromId(const QString& id)
{
    if (id == kZorvaGoogleWireId)
        return ZorvaSignInMethod::google;
    if (id == kZorvaAppleWireId)
        return ZorvaSignInMethod::apple;
    return std::nullopt;
}

ZorvaFormatError::ZorvaFormatError(const QString& message)
    : std::runtime_error(message.toStdString()), m_message(message)
{
}

// Empty when both name and email are empty, which fromJson allows.
QString ZorvaAccount::label() const
{
    return name.isEmpty() ? email : name;
}

Json ZorvaAccount::toJson() const
{
    Json value = Json::object();
    value["uid"] = uid;
    value["name"] = name;
    value["email"] = email;
    value["method"] = signInMethodId(method);
    return value;
}

// All four keys must be present as text, but only uid must be non-empty, and method must be a
// known id. An account with an empty name passes; one with method "other.com" is refused.
ZorvaAccount ZorvaAccount::fromJson(const Json& value)
{
    const ZorvaFormatError refused(QStringLiteral("not a Zorva account"));
    if (!value.is_object())
        throw refused;
    for (const char* key : {"uid", "name", "email", "method"}) {
        if (!zorvaHoldsText(value, key))
            throw refused;
    }
    ZorvaAccount account;
    account.uid = zorvaText(value, "uid");
    account.name = zorvaText(value, "name");
    account.email = zorvaText(value, "email");
    const std::optional<ZorvaSignInMethod> method = signInMethodFromId(zorvaText(value, "method"));
    if (account.uid.isEmpty() || !method)
        throw refused;
    account.method = *method;
    return account;
}

Json ZorvaSavedSession::toJson() const
{
    Json value = Json::object();
    value["account"] = account.toJson();
    value["refreshToken"] = refreshToken;
    return value;
}

ZorvaSavedSession ZorvaSavedSession::fromJson(const Json& value)
{
    // The order matters: get_ref throws a type error on a value that is not text, so the text
    // check has to come before it.
    if (!value.is_object() || !value.contains("account") || !zorvaHoldsText(value, "refreshToken")
        || value.at("refreshToken").get_ref<const std::string&>().empty())
        throw ZorvaFormatError(QStringLiteral("not a saved session"));
    ZorvaSavedSession saved;
    saved.account = ZorvaAccount::fromJson(value.at("account"));
    saved.refreshToken = zorvaText(value, "refreshToken");
    return saved;
}

// Both addresses are needed: the page starts a sign-in and the functions address collects its
// result.
bool ZorvaSessionServices::hasService() const
{
    return LiveGateway::isSet(functionsAddress) && LiveGateway::isSet(signInPage);
}

ZorvaSessionServices ZorvaSessionServices::standard()
{
    ZorvaSessionServices services;
    services.functionsAddress = LiveGateway::defaultAddress();
    services.signInPage = LiveGateway::signInPage();
    // Empty: the gateway's own client, no proxy setting of ours, TLS checks on.
    services.clients = {};
    services.openBrowser = [](QString address) { return zorvaOpenInSystemBrowser(std::move(address)); };
    // Seal and unseal pass the same purpose. Change them only together, and remember that files on
    // disk were sealed under the present one.
    services.seal = [](const QByteArray& plain) {
        return DataProtection::instance().protect(plain, KeySealing::kAccountPurpose);
    };
    services.unseal = [](const QByteArray& sealed) {
        return DataProtection::instance().unprotect(sealed, KeySealing::kAccountPurpose);
    };
    services.clock = &Clock::system();
    return services;
}

// --- ZorvaSignIn ---

ZorvaSignIn::ZorvaSignIn(ZorvaAccountSession& session, QUrl page, QString secret)
    : QObject(&session), m_session(&session), m_page(std::move(page)), m_secret(std::move(secret)),
      m_done(std::make_shared<ZorvaSignInOutcome>())
{
}

ZorvaSignIn::~ZorvaSignIn()
{
    // Whoever waits for an attempt that goes with its session hears it was cancelled.
    end(std::nullopt, {});
}

// Does nothing once the attempt has ended, so callers need not check first.
void ZorvaSignIn::cancel()
{
    end(std::nullopt, std::make_exception_ptr(ZorvaSignInCancelled()));
}

// The one way an attempt finishes. The first call wins and later ones are ignored; without an
// account or a failure, the attempt counts as cancelled. Exactly one of the two is therefore set
// afterwards, which outcome() relies on.
void ZorvaSignIn::end(std::optional<ZorvaAccount> account, std::exception_ptr failure)
{
    if (m_finished)
        return;
    // Set before anyone is told, so a waiter or slot that calls cancel() in response returns at
    // once.
    m_finished = true;
    if (account)
        m_account = std::move(account);
    else
        m_failure = failure ? failure : std::make_exception_ptr(ZorvaSignInCancelled());
    auto* outcome = static_cast<ZorvaSignInOutcome*>(m_done.get());
    // Filled in before complete(), since a resumed waiter reads the result from here and not from
    // the attempt.
    outcome->account = m_account;
    outcome->failure = m_failure;
    m_done->complete();
    emit ended();
}

// Shows the same page again with the same secret, so the polling already under way can still
// collect the result. Gives false once the attempt has ended or its session has gone.
QCoro::Task<bool> ZorvaSignIn::reopen()
{
    ZorvaAccountSession* session = m_session;
    if (!session || m_finished)
        co_return false;
    // This copy keeps the services alive while the browser opens, even if the session goes
    // meanwhile.
    const std::shared_ptr<ZorvaSessionServices> services = session->m_services;
    QCoro::Task<bool> opening = services->openBrowser(m_page.toString(QUrl::FullyEncoded));
    co_return co_await std::move(opening);
}

QCoro::Task<ZorvaAccount> ZorvaSignIn::outcome()
{
    // Held in the frame, so nothing of the attempt itself is needed after the wait.
    const auto outcome = std::static_pointer_cast<ZorvaSignInOutcome>(m_done);
    QCoro::Task<> waiting = waitFor(outcome);
    co_await std::move(waiting);
    if (outcome->failure)
        std::rethrow_exception(outcome->failure);
    co_return *outcome->account;
}

// Opens the page, then sleeps and asks in turn until something ends the attempt. Ends found here
// go through end(), which releases those waiting in outcome(); a plain return after a check means
// the attempt has already ended or gone.
QCoro::Task<> ZorvaSignIn::run()
{
    // The attempt may go (with its session) while any await below is suspended:
    // nothing of `this` is touched after one without looking at `self`.
    const QPointer<ZorvaSignIn> self(this);
    ZorvaAccountSession* session = m_session;
    if (!session || m_finished)
        co_return;
    const std::shared_ptr<ZorvaSessionServices> services = session->m_services;
    const QString secret = m_secret;
    // No page to open and nobody to ask: the browser is not bothered.
    if (!services->hasService()) {
        end(std::nullopt, std::make_exception_ptr(LiveNoService(QStringLiteral("sign-in: no service is set"))));
        co_return;
    }

    bool opened = false;
    try {
        QCoro::Task<bool> opening = services->openBrowser(m_page.toString(QUrl::FullyEncoded));
        opened = co_await std::move(opening);
    } catch (...) {
        // Read before the check on self, because it needs nothing from the attempt.
        const QString error = errorText(std::current_exception());
        if (!self)
            co_return;
        qDebug().noquote() << QStringLiteral("zorva sign-in: browser: ") + error;
        end(std::nullopt, std::make_exception_ptr(ZorvaSignInNoBrowser()));
        co_return;
    }
    // An attempt cancelled while the browser was opening keeps that end, whatever the browser
    // reports.
    if (!self || m_finished)
        co_return;
    if (!opened) {
        end(std::nullopt, std::make_exception_ptr(ZorvaSignInNoBrowser()));
        co_return;
    }
    m_pageOpened = true;
    emit pageOpened();
    // A slot on pageOpened may have cancelled or deleted the attempt.
    if (!self || m_finished)
        co_return;

    Clock* clock = services->clock;
    // Counted from the opened page, so a slow browser start does not shorten the user's time.
    const QDateTime deadline = clock->now().addSecs(kDeadline.count());
    int offlinePolls = 0;
    while (true) {
        // The sleep comes first, so the service is first asked one interval after the page opened.
        QCoro::Task<> pause = clock->sleep(kPollInterval);
        co_await std::move(pause);
        if (!self || m_finished)
            co_return;
        // Checked before each request, not after it: an answer already on its way when the
        // deadline passes can still complete the sign-in.
        if (clock->now() >= deadline) {
            end(std::nullopt, std::make_exception_ptr(ZorvaSignInExpired()));
            co_return;
        }
        // Read afresh after each suspension; the pointer from before the sleep may no longer be
        // valid.
        session = m_session;
        if (!session) {
            end(std::nullopt, {});
            co_return;
        }

        // Kept outside the try so that a failed request and a failed adoption are sorted by the
        // same handlers below.
        std::exception_ptr failure;
        Json answer;
        try {
            const LiveGateway gateway = session->gateway();
            Json data = Json::object();
            data["secret"] = secret;
            QCoro::Task<Json> call = gateway.call(QStringLiteral("eduAuthCollect"), std::move(data));
            answer = co_await std::move(call);
        } catch (...) {
            failure = std::current_exception();
        }
        // Ended meanwhile (cancelled, a new attempt, signed out): the answer is
        // not ours to adopt any more, even when it completes the sign-in.
        if (!self || m_finished)
            co_return;
        session = m_session;
        if (!session) {
            end(std::nullopt, {});
            co_return;
        }

        if (!failure) {
            // Any answer restarts the count, so only offline polls in a row lead to giving up.
            offlinePolls = 0;
            const bool isObject = answer.is_object();
            // Only the JSON boolean true counts. An answer with "expired": "true" as text falls
            // through to adopt(), which refuses it unless it also holds a full session. The object
            // check guards value(), which throws on other types.
            if (isObject && answer.value("expired", Json()) == Json(true)) {
                end(std::nullopt, std::make_exception_ptr(ZorvaSignInExpired()));
                co_return;
            }
            if (isObject && answer.value("waiting", Json()) == Json(true))
                continue;
            try {
                QCoro::Task<QString> adoption = session->adopt(answer);
                co_await std::move(adoption);
            } catch (...) {
                failure = std::current_exception();
            }
            // Adoption notifies observers, and one of them may have ended or deleted this attempt.
            if (!self || m_finished)
                co_return;
            if (!failure) {
                ZorvaAccountSession* adopted = m_session;
                // Taken from the session, which now holds the adopted account. If it holds none
                // any more, end() turns the empty value into a cancellation.
                end(adopted ? adopted->account() : std::nullopt, {});
                co_return;
            }
        }

        try {
            std::rethrow_exception(failure);
        } catch (const LiveOffline&) {
            // A short loss of network is tolerated, and the loop goes on to the next sleep. With a
            // limit of 3, two misses in a row continue and the third ends the attempt with the
            // offline error.
            if (++offlinePolls >= kOfflinePollsToGiveUp) {
                end(std::nullopt, failure);
                co_return;
            }
        } catch (const ZorvaFormatError& error) {
            // An answer of the wrong shape is reported as the service being unavailable, with the
            // name of the call, so waiters need not know the format error.
            end(std::nullopt, std::make_exception_ptr(
                                  LiveUnavailable(QStringLiteral("eduAuthCollect: ") + error.message())));
            co_return;
        } catch (const LiveGatewayException&) {
            end(std::nullopt, failure);
            co_return;
        } catch (...) {
            // This includes a session file that could not be written. Adoption writes first, so
            // the account held before is still in place.
            qDebug().noquote() << QStringLiteral("zorva sign-in: ") + errorText(failure);
            end(std::nullopt, failure);
            co_return;
        }
    }
}

// --- ZorvaAccountSession ---

struct ZorvaAccountSession::Flights {
    // Shared, so a renewal that outlives its session still has its own state.
    std::shared_ptr<SharedAttempt<QString>> renewal = std::make_shared<SharedAttempt<QString>>();
    // Completed once by readFile(), for the callers of load() that did not start the reading.
    std::shared_ptr<Completion> loaded = std::make_shared<Completion>();
    bool loadStarted = false;
};

// Touches no file: until load() runs, the session looks signed out.
ZorvaAccountSession::ZorvaAccountSession(QString profileId, QString assetFolder,
                                         std::shared_ptr<ZorvaSessionServices> services, QObject* parent)
    : Observable(parent), m_profileId(std::move(profileId)), m_folder(std::move(assetFolder)),
      m_services(std::move(services)), m_flights(std::make_unique<Flights>())
{
}

ZorvaAccountSession::~ZorvaAccountSession()
{
    dispose();
}

QString ZorvaAccountSession::filePath() const
{
    return QDir(m_folder).filePath(QString::fromLatin1(kFileName));
}

LiveGateway ZorvaAccountSession::gateway() const
{
    return LiveGateway(services().functionsAddress, kTimeout, services().clients);
}

LiveGateway ZorvaAccountSession::gateway(std::chrono::milliseconds timeout) const
{
    return LiveGateway(services().functionsAddress, timeout, services().clients);
}

// Empty both before loading and when signed out, so it cannot tell the two apart.
std::optional<ZorvaAccount> ZorvaAccountSession::account() const
{
    if (!m_saved)
        return std::nullopt;
    return m_saved->account;
}

// The first caller reads the file and later ones wait for that reading. Once loaded, a further
// call returns at once and does not look at the disk again.
QCoro::Task<> ZorvaAccountSession::load()
{
    if (m_loaded)
        co_return;
    // A copy, so a waiting caller keeps the completion alive if the session goes.
    const std::shared_ptr<Completion> loaded = m_flights->loaded;
    if (!m_flights->loadStarted) {
        m_flights->loadStarted = true;
        QCoro::Task<> reading = readFile();
        co_await std::move(reading);
        co_return;
    }
    QCoro::Task<> waiting = waitFor(loaded);
    co_await std::move(waiting);
}

// A missing file simply means signed out. Whether a failed read deletes the file depends on its
// cause: a closed key store keeps it, other failures remove it. Each path reaches the completion
// below, so nobody in load() is left waiting.
QCoro::Task<> ZorvaAccountSession::readFile()
{
    const QString path = filePath();
    std::optional<ZorvaSavedSession> saved;
    bool forgotten = false;
    if (QFileInfo::exists(path)) {
        try {
            // Read whole on this thread, so never more than a stored document may hold.
            const safe_json::StoredBytes stored = safe_json::readStored(path);
            // Thrown into the handlers below, so a file refused by the reader is forgotten like a
            // damaged one.
            if (stored.kind != safe_json::StoredBytes::Kind::Bytes)
                throw std::runtime_error("not the session file: " + stored.refusal().toStdString());
            const QByteArray& sealed = stored.bytes;
            const QByteArray plain = services().unseal(sealed);
            // parseJson refuses malformed UTF-8 as well as malformed JSON.
            saved = ZorvaSavedSession::fromJson(parseJson(plain));
        } catch (const DataProtectionUnavailable&) {
            // The key store is closed this run: the session stays sealed on disk
            // for a run that has the key, and this one starts signed out.
            qDebug().noquote() << QStringLiteral("zorva account kept sealed: the key store is not open");
        } catch (const JsonDecodeError&) {
            // The decoder's message may quote the text, and the text holds the token.
            qDebug().noquote() << QStringLiteral("zorva account unreadable, forgotten: not a JSON document");
            // Removed so that the next start finds no file, instead of failing on the same content
            // again.
            QFile::remove(path);
            forgotten = true;
        } catch (...) {
            qDebug().noquote() << QStringLiteral("zorva account unreadable, forgotten: ")
                                      + errorText(std::current_exception());
            QFile::remove(path);
            forgotten = true;
        }
    }
    // Stays empty when there was no file or it could not be read.
    m_saved = std::move(saved);
    // State is set before waiters and observers are told, so they already see the loaded account.
    m_loaded = true;
    m_flights->loaded->complete();
    if (!m_disposed) {
        notifyChanged();
        if (forgotten)
            emit damagedForgotten();
    }
    co_return;
}

// Gives the held token until kRenewBefore ahead of its expiry, then renews. With a margin of 5
// minutes and expiry at 12:00, a call at 11:54 gets the held token and one at 11:55 asks for a new
// one.
QCoro::Task<QString> ZorvaAccountSession::idToken()
{
    if (m_idToken && m_expiry && services().clock->now() < m_expiry->addSecs(-kRenewBefore.count()))
        // A copy: QCoro's promise moves from a non-const lvalue it is handed, which
        // would leave the held token empty for the next caller.
        co_return QString(*m_idToken);
    // Callers share this one attempt object instead of each starting a renewal of its own. The
    // local copy keeps it alive if the session is destroyed meanwhile.
    const std::shared_ptr<SharedAttempt<QString>> renewal = m_flights->renewal;
    std::function<QCoro::Task<QString>()> start = [this] { return renew(); };
    QCoro::Task<QString> shared = renewal->run(std::move(start));
    co_return co_await std::move(shared);
}

// Dropping both values makes the check in idToken() fail, which forces a renewal even if the token
// had time left. The old token is gone even when that renewal then fails.
QCoro::Task<QString> ZorvaAccountSession::renewIdToken()
{
    m_idToken.reset();
    m_expiry.reset();
    return idToken();
}

// Trades the refresh token for a new session. An offline or failing service leaves the saved
// account alone; only a refusal of the credentials signs the user out.
QCoro::Task<QString> ZorvaAccountSession::renew()
{
    if (!m_saved || m_disposed)
        throw ZorvaSignedOut();
    const QPointer<ZorvaAccountSession> self(this);
    // Copied to be compared after the call, when the session may hold another token or none.
    const QString sentToken = m_saved->refreshToken;
    std::exception_ptr failure;
    Json answer;
    try {
        const LiveGateway gateway = this->gateway();
        Json data = Json::object();
        data["refreshToken"] = sentToken;
        QCoro::Task<Json> call = gateway.call(QStringLiteral("eduAuthRefresh"), std::move(data));
        answer = co_await std::move(call);
    } catch (...) {
        failure = std::current_exception();
    }
    if (!self || m_disposed)
        throw ZorvaSignedOut();
    // Signed out, or signed in again, while the call ran: its answer (or refusal)
    // speaks of a refresh token that is no longer this session's.
    if (!m_saved || m_saved->refreshToken != sentToken) {
        // A new sign-in finished meanwhile, and its id token serves this caller just as well.
        if (m_saved && m_idToken)
            co_return QString(*m_idToken);
        throw ZorvaSignedOut();
    }
    if (failure) {
        // Rethrown to be sorted by type: anything but a LiveRefused leaves here at once, with the
        // session kept.
        try {
            std::rethrow_exception(failure);
        } catch (const LiveRefused& refused) {
            const QString status = refused.status();
            // Other refusals say nothing final about the token. A status such as "UNAVAILABLE"
            // goes to the caller, who can try again later.
            if (status != QLatin1String("UNAUTHENTICATED") && status != QLatin1String("PERMISSION_DENIED"))
                throw;
        }
        // Also deletes the file, so the refused token is not loaded at the next start.
        forget();
        throw ZorvaSignedOut();
    }
    try {
        QCoro::Task<QString> adoption = adopt(answer);
        co_return co_await std::move(adoption);
    } catch (const ZorvaFormatError& error) {
        // Only a malformed answer is translated; a failed file write reaches the caller as it is.
        throw LiveUnavailable(QStringLiteral("eduAuthRefresh: ") + error.message());
    }
}

// Takes over a session from a sign-in or a renewal as a whole or not at all: it checks everything
// first, then writes the file, and changes memory last. If a step throws, the session held before
// stays in use.
QCoro::Task<QString> ZorvaAccountSession::adopt(const Json& answer)
{
    // Nothing below awaits: the check, the write and the change happen together.
    const ZorvaFormatError notSession(QStringLiteral("not a session"));
    if (!answer.is_object() || !answer.contains("account") || !answer.contains("session"))
        throw notSession;
    const Json& session = answer.at("session");
    // Types are checked before the values are read below, so a wrong type gives the format error
    // and not one from the JSON library.
    if (!session.is_object() || !zorvaHoldsText(session, "idToken") || !zorvaHoldsText(session, "refreshToken")
        || !session.contains("expiresIn") || !session.at("expiresIn").is_number())
        throw notSession;
    const double expiresIn = session.at("expiresIn").get<double>();
    // Accepts 0 up to 31622400 seconds, which is 366 days. An hour, 3600, passes and -1 is
    // refused; 0 passes too, but idToken() would then renew at the next call.
    if (!std::isfinite(expiresIn) || expiresIn < 0 || expiresIn > kZorvaLongestTokenLife)
        throw notSession;
    const QString idToken = zorvaText(session, "idToken");
    const QString refreshToken = zorvaText(session, "refreshToken");
    // An empty token could be neither sent nor read back from the file.
    if (idToken.isEmpty() || refreshToken.isEmpty())
        throw notSession;

    ZorvaSavedSession saved;
    saved.account = ZorvaAccount::fromJson(answer.at("account"));
    saved.refreshToken = refreshToken;
    // Written before memory changes, so a session in use is also the one a restart will find.
    writeFile(saved);

    m_saved = std::move(saved);
    m_idToken = idToken;
    // Rounded down, so the token is not held longer than the service said: 3599.9 counts as 3599
    // seconds from now by the local clock.
    m_expiry = services().clock->now().addSecs(qint64(std::trunc(expiresIn)));
    if (!m_disposed)
        notifyChanged();
    co_return idToken;
}

// Seals the session, writes it to a side file and renames that over the real one. A failure on the
// way throws and leaves the previous session file untouched.
void ZorvaAccountSession::writeFile(const ZorvaSavedSession& saved) const
{
    if (!QDir().mkpath(m_folder))
        throw std::runtime_error("zorva account: cannot create the profile's asset folder");
    // Sealed before any file is touched, so a failure here changes nothing on disk.
    const QByteArray sealed = services().seal(jsonBytes(saved.toJson()));
    const QString target = filePath();
    const QString pending = target + QStringLiteral(".pending");
    // A leftover would keep its own permissions: the new file is made afresh.
    QFile::remove(pending);
    QFile file(pending);
    // Owner-only permissions are given at creation, so the file is not readable more widely even
    // for a moment on systems that honour them.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate, QFileDevice::ReadOwner | QFileDevice::WriteOwner))
        throw std::runtime_error("zorva account: cannot write the session file: " + file.errorString().toStdString());
    const bool written = file.write(sealed) == sealed.size() && file.flush();
    // Closed before the error check, because closing can still flush, and before the rename,
    // because Windows may refuse to move an open file.
    file.close();
    if (!written || file.error() != QFileDevice::NoError) {
        QFile::remove(pending);
        throw std::runtime_error("zorva account: cannot write the session file");
    }
    // Replaces the old file in one step, so a crash leaves either session whole.
    std::error_code error;
    // std::filesystem::rename replaces an existing target, which QFile::rename refuses to do. The
    // UTF-16 form keeps folder names outside the local code page intact.
    std::filesystem::rename(std::filesystem::path(pending.toStdU16String()),
                            std::filesystem::path(target.toStdU16String()), error);
    if (error) {
        QFile::remove(pending);
        throw std::runtime_error("zorva account: cannot replace the session file: " + error.message());
    }
}

// Returns the session to signed out, in memory and on disk. A renewal still running finds its
// refresh token gone when it resumes and drops its answer.
void ZorvaAccountSession::forget()
{
    // Cancelled first, so an answer still on its way to the attempt cannot sign the user in again.
    if (m_signIn)
        m_signIn->cancel();
    m_saved.reset();
    m_idToken.reset();
    m_expiry.reset();
    QFile::remove(filePath());
    if (!m_disposed)
        notifyChanged();
}

// Purely local: the service is not told, so this works offline too.
QCoro::Task<> ZorvaAccountSession::signOut()
{
    forget();
    co_return;
}

// Gives the offered methods that this program knows, in the service's order. No member is used
// after the await, so the session may go while the call runs.
QCoro::Task<QList<ZorvaSignInMethod>> ZorvaAccountSession::methods()
{
    // Without a sign-in page no method could be used: the service is not asked.
    if (!hasService())
        throw LiveNoService(QStringLiteral("eduAuthProviders: no service is set"));
    const LiveGateway gateway = this->gateway();
    QCoro::Task<Json> call = gateway.call(QStringLiteral("eduAuthProviders"), Json::object());
    const Json answer = co_await std::move(call);
    QList<ZorvaSignInMethod> offered;
    if (answer.is_object()) {
        const auto list = answer.find("methods");
        if (list != answer.end() && list->is_array()) {
            for (const Json& entry : *list) {
                // Entries that are not text or not known are skipped: ["google.com", "other.com",
                // 5] gives Google alone.
                if (!entry.is_string())
                    continue;
                if (const auto method = signInMethodFromId(fromStd(entry.get<std::string>())))
                    offered.append(*method);
            }
        }
    }
    // A malformed answer, an empty list and one with only unknown methods all end here, so a
    // returned list has at least one entry.
    if (offered.isEmpty())
        throw LiveUnavailable(QStringLiteral("eduAuthProviders: no method"));
    co_return offered;
}

// Starts an attempt and returns it at once; the result comes through its outcome(). A running
// attempt is cancelled first, so a session has at most one that is still open.
ZorvaSignIn* ZorvaAccountSession::signIn(ZorvaSignInMethod method, const QString& languageCode)
{
    if (m_signIn)
        m_signIn->cancel();

    // 32 random bytes become 43 characters of URL-safe Base64 without the trailing padding.
    const QString secret = QString::fromLatin1(
        crypto::randomBytes(32).toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
    // The hash is taken over the encoded text, not over the raw bytes, and is 64 hex digits long.
    // The page's address carries it in place of the secret, which goes out only with the polls.
    const QString handle = QString::fromLatin1(crypto::sha256(secret.toUtf8()).toHex());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("method"), signInMethodId(method));
    query.addQueryItem(QStringLiteral("handle"), handle);
    // Only the exact code "en" gives English; "fr" and even "en-US" give "ar".
    query.addQueryItem(QStringLiteral("lang"),
                       languageCode == QLatin1String("en") ? QStringLiteral("en") : QStringLiteral("ar"));
    // Works on a copy of the configured page, whose own query, if it has one, is replaced.
    QUrl page = services().signInPage;
    page.setQuery(query);

    // Ended attempts stay children of the session, so a screen that still holds
    // one reads its outcome; they are few and small.
    auto* attempt = new ZorvaSignIn(*this, page, secret);
    // Stored before run() starts, so a slot called during it can already reach the attempt through
    // forget() or dispose().
    m_signIn = attempt;
    // Even a disposed session returns an attempt and not null; it has already ended as cancelled,
    // and no browser opens.
    if (m_disposed)
        attempt->cancel();
    else
        fireAndForget(attempt->run(), QStringLiteral("zorva sign-in"));
    return attempt;
}

// Silences the session but keeps the saved file, unlike forget(), so the account is there at the
// next start. A second call does nothing, which lets the destructor call it again.
void ZorvaAccountSession::dispose()
{
    if (m_disposed)
        return;
    // Set before the cancellation, so slots that run because of it already find the session
    // disposed.
    m_disposed = true;
    if (m_signIn)
        m_signIn->cancel();
    disconnect(this, &Observable::changed, nullptr, nullptr);
}

} // namespace zorva
