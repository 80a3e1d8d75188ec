/*
 * Keeps one set of notification preferences per scope, a guest profile or a signed-in account, and
 * for accounts exchanges them with a remote function. Profile and session changes lead through
 * onProfile and onAccount to a scope, whose setup is queued on m_chain. A local write is compared
 * with the scope's snapshot, merged into m_pending, saved, and pushed after a delay by exchange,
 * which applies the answer and runs the reload steps. Scope and m_generation together tell queued
 * work whether it still concerns what is active. Nothing is hooked up before start, and dispose is
 * final.
 */
#include "content/live/notification_sync.h"

#include "base/abandon_if_gone.h"
#include "base/async.h"
#include "content/live/account_call.h"
#include "content/live/live_gateway.h"
#include "content/live/zorva_account.h"
#include "profiles/profile_manager.h"
#include "services/app_exit_tasks.h"
#include "services/settings_store.h"
#include "utils/completion.h"

#include <QDebug>

namespace zorva {

namespace {

const QString kNotifSyncPrefix = QStringLiteral("notification sync: ");
const QString kNotifCachePrefix = QStringLiteral("notification cache: ");
// The prefix keeps a profile id and an account uid with the same text apart, and it decides
// whether a scope is exchanged at all.
const QString kNotifGuestPrefix = QStringLiteral("guest:");
const QString kNotifUserPrefix = QStringLiteral("user:");

void notifSyncLog(const QString& prefix, const QString& text) { qDebug().noquote() << prefix + text; }

bool notifSyncSame(const Json& a, const Json& b) { return jsonBytes(a) == jsonBytes(b); }

// A stored settings value as the preference maps hold it; nothing for a type they never carry.
std::optional<Json> notifSyncJsonOf(const QVariant& value)
{
    // Integer variants fall to the default and are left out; numbers count only as doubles, the
    // form notifSyncVariantsOf stores.
    switch (value.typeId()) {
    case QMetaType::Bool:
        return Json(value.toBool());
    case QMetaType::QString:
        return Json(toStd(value.toString()));
    case QMetaType::Double:
        return Json(value.toDouble());
    default:
        return std::nullopt;
    }
}

// A local map as the settings store takes it: null and unknown forms are left out, which removes them.
QVariantMap notifSyncVariantsOf(const Json& map)
{
    QVariantMap values;
    for (const auto& [key, value] : map.items()) {
        // Integers are stored as doubles too: 5 goes in as 5.0, which notifSyncJsonOf can read
        // back.
        if (value.is_boolean())
            values.insert(fromStd(key), value.get<bool>());
        else if (value.is_string())
            values.insert(fromStd(key), fromStd(value.get<std::string>()));
        else if (value.is_number())
            values.insert(fromStd(key), value.get<double>());
    }
    return values;
}

// An object read from a stored text; anything else is {}.
Json notifSyncObjectOf(const Json& value)
{
    // Both forms occur: the whole state record is read back as text, while its pending part is
    // nested in it as an object.
    if (value.is_string()) {
        const auto parsed = tryParseJson(QByteArray::fromStdString(value.get<std::string>()));
        return parsed && parsed->is_object() ? *parsed : Json::object();
    }
    return value.is_object() ? value : Json::object();
}

// `over`'s entries set into a copy of `under`; a null entry removes the key.
Json notifSyncLaidOver(Json under, const Json& over)
{
    // With {a:1, b:2} under {a:null, c:3} the result is {b:2, c:3}. The caller's own map is
    // untouched, since `under` is a copy.
    for (const auto& [key, value] : over.items()) {
        if (value.is_null())
            under.erase(key);
        else
            under[key] = value;
    }
    return under;
}

} // namespace

NotificationSync::NotificationSync(ProfileManager& profiles, SessionOf sessionOf, Services services, QObject* parent)
    : QObject(parent), m_profiles(profiles), m_sessionOf(std::move(sessionOf)), m_services(std::move(services))
{
    for (const QString& key : m_services.section.localKeys())
        m_keys.insert(key);
}

NotificationSync::~NotificationSync() { dispose(); }

QString NotificationSync::stateKey(const QString& scope)
{
    // Base64url turns a scope into a plain key without its colon or other special characters:
    // "user:a" becomes "dXNlcjph".
    return kStatePrefix + QString::fromLatin1(scope.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
}

void NotificationSync::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    m_services.settings.setAccountWriteHook(
        [this](const QString& scope, const QString& key) { return onWrite(scope, key); });
    m_connections << connect(&m_profiles, &ProfileManager::changed, this, [this] { onProfile(); });
    m_services.exitTasks.setOnQuit(this, [this] { return flush(); });
    m_period.startPeriodic(m_services.clock, kExchangeInterval, [this] { queue([this] { return exchange(); }); });
    // The profiles may have loaded before the connection was made, so the present state is taken
    // up here once without waiting for a signal.
    onProfile();
}

void NotificationSync::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    ++m_generation;
    m_period.stop();
    m_pushTimer.stop();
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    disconnect(m_sessionConnection);
    // The hook and the quit task capture this object, so they must go before it does. An object
    // that was not started registered neither and leaves both alone.
    if (m_started) {
        m_services.settings.setAccountWriteHook({});
        m_services.exitTasks.clearOnQuit(this);
    }
}

// Without a scope this reads the values from before scopes existed. A key with no stored value is
// left out rather than given its default, so callers can tell which layer holds it.
Json NotificationSync::local(const std::optional<QString>& scope) const
{
    const QVariantMap stored = m_services.settings.accountValues(m_keys, scope);
    Json map = Json::object();
    for (const QString& key : m_services.section.localKeys()) {
        const auto found = stored.constFind(key);
        if (found == stored.constEnd())
            continue;
        if (const auto value = notifSyncJsonOf(*found))
            map[toStd(key)] = *value;
    }
    return map;
}

Json NotificationSync::snapshot(const QString& scope) const
{
    const NotificationSection& section = m_services.section;
    // The defaults lie beneath the stored values, so a key that was not stored still has a value
    // to compare in onWrite.
    return section.merge(section.encode(section.defaults()), section.encode(local(scope)));
}

bool NotificationSync::current(const QString& scope, int generation) const
{
    // The scope alone is not enough: going from A to B and back to A gives the same scope, but a
    // generation two higher, so work from the first visit counts as stale.
    return !m_disposed && m_scope == scope && m_generation == generation;
}

// The returned completion finishes whether the work succeeds, throws or is skipped; errors are
// logged here and do not reach the waiter.
std::shared_ptr<Completion> NotificationSync::queue(std::function<QCoro::Task<>()> work)
{
    auto done = std::make_shared<Completion>();
    std::function<QCoro::Task<>()> guarded = [this, work = std::move(work)]() -> QCoro::Task<> {
        // Tested when the work's turn comes, since dispose may have run while it waited.
        if (m_disposed)
            co_return;
        co_await work();
    };
    // This coroutine takes parameters instead of captures because captures live in the lambda
    // object, which is gone once queue returns, while parameters are kept in the coroutine frame.
    auto run = [](NotificationSync* self, std::function<QCoro::Task<>()> action,
                  std::shared_ptr<Completion> completion) -> QCoro::Task<> {
        try {
            co_await self->m_chain.run<void>(std::move(action));
        } catch (const WaitAbandoned&) {
        } catch (const std::exception& error) {
            notifSyncLog(kNotifSyncPrefix, QString::fromUtf8(error.what()));
        }
        // After WaitAbandoned the sync may no longer exist, so only the completion, which this
        // coroutine owns a share of, is touched here.
        completion->complete();
    };
    fireAndForget(run(this, std::move(guarded), done), kNotifSyncPrefix + u"queue"_qs);
    return done;
}

QCoro::Task<> NotificationSync::saveState(const QString& scope)
{
    // The record is taken now, so a later change cannot slip into an earlier write.
    Json record = Json::object();
    record["initialized"] = m_initialized.contains(scope);
    record["pending"] = m_pending.value(scope, Json::object());
    const QString key = stateKey(scope);
    const QString text = jsonText(record);
    // The write captures the store, key and text but not this, so it needs no member of the sync
    // while it runs.
    SettingsStore& settings = m_services.settings;
    // Named, not a temporary inside the co_await: the compiler mishandles those.
    std::function<QCoro::Task<>()> write = [&settings, key, text]() -> QCoro::Task<> {
        try {
            co_await settings.writeString(key, text);
        } catch (const std::exception& error) {
            notifSyncLog(kNotifCachePrefix, QString::fromUtf8(error.what()));
            // Passed on so that the caller can choose: scopeTask carries on, while exchange ends
            // there.
            throw;
        }
    };
    co_await m_saves.run<void>(std::move(write));
}

QCoro::Task<> NotificationSync::savesDone()
{
    // An empty job behind the earlier writes: once it has run, those writes have ended.
    std::function<QCoro::Task<>()> nothing = []() -> QCoro::Task<> { co_return; };
    co_await m_saves.run<void>(std::move(nothing));
}

void NotificationSync::onProfile()
{
    if (m_disposed || !m_profiles.isLoaded())
        return;
    const auto active = m_profiles.activeProfile();
    const std::optional<QString> id = active ? std::optional<QString>(active->id) : std::nullopt;
    // The signal also comes for changes that leave the active profile as it was; these must not
    // replace the session.
    if (id == m_profileId)
        return;
    m_profileId = id;
    disconnect(m_sessionConnection);
    m_session = id ? &m_sessionOf(*id) : nullptr;
    if (m_session) {
        m_sessionConnection = connect(m_session.data(), &ZorvaAccountSession::changed, this, [this] { onAccount(); });
        fireAndForget(m_session->load(), kNotifSyncPrefix + u"session"_qs);
    }
    // Until the session has loaded, this settles on the guest scope; the session's changed signal
    // runs it again.
    onAccount();
}

void NotificationSync::onAccount()
{
    if (m_disposed || !m_profileId)
        return;
    std::optional<QString> uid;
    if (m_session && m_session->loaded()) {
        if (const auto account = m_session->account())
            uid = account->uid;
    }
    // Profile p1 signed in as u7 gets "user:u7", otherwise "guest:p1". Two profiles with the same
    // account therefore share one scope.
    const QString scope = uid ? kNotifUserPrefix + *uid : kNotifGuestPrefix + *m_profileId;
    if (scope == m_scope)
        return;
    const std::optional<QString> previous = m_scope;
    m_scope = scope;
    m_uid = uid;
    // Raised before the new work is queued, so that work still waiting for the previous scope
    // fails current().
    const int generation = ++m_generation;
    m_pushTimer.stop();

    const auto text = m_services.settings.readString(stateKey(scope));
    const Json record = text ? notifSyncObjectOf(Json(toStd(*text))) : Json::object();
    // What memory holds may be newer than the stored record, so the record fills in pending
    // changes only on the first visit to a scope.
    if (!m_pending.contains(scope))
        m_pending.insert(scope, notifSyncObjectOf(record.value("pending", Json::object())));
    if (record.value("initialized", Json(false)) == Json(true))
        m_initialized.insert(scope);

    m_services.settings.bindAccountSettings(m_keys, scope);
    // Taken at once, not in the queued task, so that a write arriving before that task runs has a
    // baseline to be compared with.
    m_snapshots.insert(scope, snapshot(scope));
    queue([this, scope, generation, previous] { return scopeTask(scope, generation, previous); });
}

QCoro::Task<> NotificationSync::scopeTask(QString scope, int generation, std::optional<QString> previous)
{
    // The sync goes with the root, also while its work waits: each wait is
    // followed by this check before anything of it is touched again.
    const QPointer<NotificationSync> self(this);
    if (scope.startsWith(kNotifGuestPrefix) && !m_initialized.contains(scope)) {
        // A guest scope starts from what this computer held before scopes existed.
        const Json guest = local(scope);
        // The guest scope's own values win over the computer's: {a:1} on the computer and {a:2} in
        // the scope give a:2.
        Json incoming = notifSyncLaidOver(local(std::nullopt), guest);
        // A profile made on this computer is in its city: what the scope before it
        // held, when neither it nor the computer from before scopes has one.
        if (previous && *previous != scope) {
            const Json before = local(*previous);
            for (const QString& key : m_services.section.computerKeys()) {
                const std::string name = toStd(key);
                if (!incoming.contains(name) && before.contains(name))
                    incoming[name] = before.at(name);
            }
        }
        co_await m_services.settings.applyAccountValues(m_keys, scope, notifSyncVariantsOf(incoming),
                                                        notifSyncVariantsOf(guest));
        abandonIfGone(self);
        // Marked only after the values are applied; if applying throws, the scope stays unmarked
        // and a later visit copies again.
        m_initialized.insert(scope);
        try {
            co_await saveState(scope);
        } catch (const std::exception&) {
            // Logged by the save; the copy is made again at the next start.
        }
        abandonIfGone(self);
    }
    // Retaken so that the values just copied in do not later look like changes made by the user.
    m_snapshots.insert(scope, snapshot(scope));
    if (current(scope, generation))
        co_await reload(scope, generation);
    abandonIfGone(self);
    // Awaited directly rather than through queue, because this already runs as a queued job and
    // would otherwise wait for one behind itself.
    if (current(scope, generation) && scope.startsWith(kNotifUserPrefix))
        co_await exchange();
}

QCoro::Task<> NotificationSync::onWrite(QString scope, QString key)
{
    const Json fresh = snapshot(scope);
    // Without an earlier snapshot the fresh one stands in, so nothing counts as changed.
    const Json old = m_snapshots.value(scope, fresh);
    const Json changed = m_services.section.difference(old, fresh);
    const QStringList owned = m_services.section.wireKeysOf(key);
    Json filtered = Json::object();
    for (const auto& [wireKey, value] : changed.items()) {
        if (owned.contains(fromStd(wireKey)))
            filtered[wireKey] = value;
    }
    // Only the written key's part moves on. With {a:1, b:1} before and {a:2, b:2} now, a write of
    // a leaves {a:2, b:1}, so b's own write still finds its difference.
    m_snapshots.insert(scope, m_services.section.merge(old, filtered));
    if (scope.startsWith(kNotifGuestPrefix))
        co_return;
    m_pending.insert(scope, m_services.section.merge(m_pending.value(scope, Json::object()), filtered));
    const QPointer<NotificationSync> self(this);
    co_await saveState(scope);
    abandonIfGone(self);
    // Each write restarts the delay, so a quick run of writes ends in one exchange.
    m_pushTimer.stop();
    if (!m_disposed)
        m_pushTimer.start(m_services.clock, kPushDelay, [this] { queue([this] { return exchange(); }); });
}

QCoro::Task<> NotificationSync::exchange()
{
    const int generation = m_generation;
    if (!m_uid || !m_scope || !m_session || !m_profileId)
        co_return;
    const auto account = m_session->account();
    // The session may already hold another account before onAccount has run; this scope's changes
    // must not be sent under it.
    if (!account || account->uid != *m_uid)
        co_return;
    const QString scope = *m_scope;
    const QString uid = *m_uid;
    const QString profileId = *m_profileId;
    ZorvaAccountSession* session = m_session.data();
    const QPointer<NotificationSync> self(this);

    co_await savesDone();
    abandonIfGone(self);
    if (m_session.data() != session)
        co_return;
    const Json patch = m_pending.value(scope, Json::object());
    const Json localValues = local(scope);
    Json seed = Json::object();
    // A seed goes along only until the first exchange succeeds: the computer's old values with
    // this profile's guest values laid over them. Afterwards it is an empty object.
    if (!m_initialized.contains(scope))
        seed = m_services.section.encode(notifSyncLaidOver(local(std::nullopt), local(kNotifGuestPrefix + profileId)));

    Json data = Json::object();
    data["patch"] = patch;
    data["seed"] = seed;
    const Json answer = co_await call(session, uid, std::move(data));
    abandonIfGone(self);
    if (m_disposed)
        co_return;
    // The throw comes before m_pending is touched, so the changes remain for the next exchange.
    if (!answer.is_object() || !answer.contains("preferences") || !answer.at("preferences").is_object())
        throw LiveUnavailable(u"eduNotifications: no preferences"_qs);

    // Keys written again while the call was under way stay pending.
    Json remaining = m_pending.value(scope, Json::object());
    // If a:1 was sent and a is now 2, a stays pending; if it is still 1, it is delivered and
    // dropped.
    for (const auto& [key, sent] : patch.items()) {
        const auto held = remaining.find(key);
        if (held != remaining.end() && notifSyncSame(*held, sent))
            remaining.erase(key);
    }
    m_pending.insert(scope, remaining);

    const NotificationSection& section = m_services.section;
    // What is still pending is merged over the answer, so that an older remote value does not undo
    // a write made during the call.
    const Json decoded = section.decode(section.merge(answer.at("preferences"), remaining), localValues);
    const Json incoming = notifSyncLaidOver(localValues, decoded);
    co_await m_services.settings.applyAccountValues(m_keys, scope, notifSyncVariantsOf(incoming),
                                                    notifSyncVariantsOf(localValues));
    abandonIfGone(self);
    m_initialized.insert(scope);
    m_snapshots.insert(scope, snapshot(scope));
    co_await saveState(scope);
    abandonIfGone(self);
    // The values belong to their scope and are stored even if the user has moved on; only the
    // reload depends on the scope being current.
    if (current(scope, generation))
        co_await reload(scope, generation);
    abandonIfGone(self);
    if (!m_disposed)
        emit exchanged();
}

QCoro::Task<Json> NotificationSync::call(ZorvaAccountSession* session, QString uid, Json data)
{
    // Named before it is awaited, for the same reason as the write in saveState.
    QCoro::Task<Json> pending = callAsAccount(session, std::move(uid), kFunction, std::move(data));
    co_return co_await std::move(pending);
}

QCoro::Task<> NotificationSync::reload(QString scope, int generation)
{
    const QPointer<NotificationSync> self(this);
    bool first = true;
    for (const ReloadStep& step : m_services.reload) {
        // The callers test current() just before, so the first step runs directly. Later tests
        // stop the remaining steps if the scope changed during one.
        if (!first && !current(scope, generation))
            co_return;
        first = false;
        co_await step();
        abandonIfGone(self);
    }
}

QCoro::Task<> NotificationSync::flush()
{
    m_pushTimer.stop();
    const QPointer<NotificationSync> self(this);
    co_await savesDone();
    abandonIfGone(self);
    const auto done = queue([this]() -> QCoro::Task<> {
        // Looked up when the job's turn comes: an exchange queued earlier may have emptied the
        // pending changes, and then no call is made.
        if (m_scope && !m_pending.value(*m_scope, Json::object()).empty())
            co_await exchange();
    });
    // The completion also finishes after a failed exchange, so an error does not hold up quitting.
    co_await waitFor(done);
}

} // namespace zorva
