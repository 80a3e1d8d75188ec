/*
 * Follows the active profile and the account of its session, and exchanges tool-data sections with
 * that account. profileCheck picks the session, accountCheck sees a new uid and queues syncRun,
 * which lists, pulls and then pushes; onWrite marks sections dirty and lets pushDirty send them
 * after a quiet spell. Both kinds of work go through m_chain, and the marks in m_dirty and
 * m_leftOver tell syncRun what it must not pull over. The object or a session can go away during
 * any co_await, so a run holds QPointers and checks them before it touches either again.
 */
#include "content/live/profile_sync.h"

#include "base/abandon_if_gone.h"
#include "base/async.h"
#include "content/live/live_gateway.h"
#include "content/live/zorva_account.h"
#include "profiles/profile_manager.h"
#include "services/app_exit_tasks.h"
#include "utils/clock.h"
#include "utils/completion.h"

#include <QDebug>

namespace zorva {

namespace {

const QString kProfileSyncPrefix = QStringLiteral("profile sync: ");

void profileSyncLog(const QString& text) { qDebug().noquote() << kProfileSyncPrefix + text; }

// Keeps the first place of a name and ignores repeats, so a section written ten times is pushed
// once and sections go out in the order of their first write.
void profileSyncAdd(QStringList& names, const QString& name)
{
    if (!names.contains(name))
        names << name;
}

} // namespace

ProfileSync::ProfileSync(ProfileManager& profiles, SessionOf sessionOf, Clock& clock, AppExitTasks& exitTasks,
                         QObject* parent)
    : QObject(parent), m_profiles(profiles), m_sessionOf(std::move(sessionOf)), m_clock(clock), m_exitTasks(exitTasks)
{
}

ProfileSync::~ProfileSync() { dispose(); }

// Checked in both directions: onWrite ignores these names, and syncRun leaves them out of the
// pull, the left-over marks and the push. A new name added here needs no other change in this
// file.
const QStringList& ProfileSync::localOnly()
{
    static const QStringList names{u"classroom"_qs, u"myWork"_qs, u"teacherAccount"_qs, u"tasmeeSessions"_qs};
    return names;
}

// Connects before the first check: a profile manager that is still loading makes profileCheck
// return early, and its next change signal brings the check back. A second start, or one after
// dispose, does nothing.
void ProfileSync::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    m_exitTasks.setOnQuit(this, [this] { return flush(); });
    m_connections << connect(&m_profiles, &ProfileManager::changed, this, [this] { profileCheck(); });
    m_connections << connect(&m_profiles, &ProfileManager::sectionWrites, this,
                             [this](const SectionWriteEvent& event) { onWrite(event); });
    profileCheck();
}

// Can run twice, as the destructor calls it too. Work already handed to m_chain is not cancelled
// here; it finds m_disposed set or its QPointer null. The quit task is cleared only if start
// registered it.
void ProfileSync::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_pushTimer.stop();
    m_retryTimer.stop();
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    disconnect(m_sessionConnection);
    if (m_started)
        m_exitTasks.clearOnQuit(this);
}

// Runs on any change of the profile manager, so it first compares ids and goes on only when the
// active profile is another one.
void ProfileSync::profileCheck()
{
    if (m_disposed || !m_profiles.isLoaded())
        return;
    const auto active = m_profiles.activeProfile();
    const std::optional<QString> id = active ? std::optional<QString>(active->id) : std::nullopt;
    if (id == m_activeId)
        return;
    m_activeId = id;
    disconnect(m_sessionConnection);
    m_session = id ? &m_sessionOf(*id) : nullptr;
    // Forgets the uid, so that a profile on the same account as the one before it still gets its
    // own sync run.
    m_lastUid.reset();
    if (m_session) {
        // Connected before load is called, so a change signalled while loading is not missed. The
        // accountCheck below covers a session that was loaded already.
        m_sessionConnection = connect(m_session.data(), &ZorvaAccountSession::changed, this, [this] { accountCheck(); });
        fireAndForget(m_session->load(), kProfileSyncPrefix + u"session"_qs);
    }
    accountCheck();
}

// Acts only when the uid differs from the last one seen, so other session changes queue no run.
// Signing out stores an empty uid and stops the retry; signing in again with the same account
// therefore counts as new and syncs.
void ProfileSync::accountCheck()
{
    if (m_disposed || !m_activeId || !m_session || !m_session->loaded())
        return;
    const auto account = m_session->account();
    const std::optional<QString> uid = account ? std::optional<QString>(account->uid) : std::nullopt;
    if (uid == m_lastUid)
        return;
    m_lastUid = uid;
    m_retryTimer.stop();
    if (uid) {
        const QString id = *m_activeId;
        queue([this, id] { return syncRun(id); });
    }
}

void ProfileSync::onWrite(const SectionWriteEvent& event)
{
    if (m_disposed || localOnly().contains(event.section))
        return;
    profileSyncAdd(m_dirtyProfiles, event.profileId);
    profileSyncAdd(m_dirty[event.profileId], event.section);
    // Starting the timer again replaces the running wait: writes at 0, 3 and 6 s give one push at
    // 14 s. Profiles that are not active are marked too, since a write event carries its own
    // profile id.
    m_pushTimer.start(m_clock, kPushDelay, [this] { queue([this] { return pushDirty(); }); });
}

// Hands work to the chain and returns a completion that is also fulfilled when the work fails, so
// a waiting flush ends either way. Errors stop here, logged or, for an abandoned wait, silent.
std::shared_ptr<Completion> ProfileSync::queue(std::function<QCoro::Task<>()> work)
{
    auto done = std::make_shared<Completion>();
    // Captures nothing on purpose: this lambda is a coroutine, and captures would live in a
    // closure that is gone once queue returns, while parameters are kept in the coroutine's own
    // frame.
    auto run = [](ProfileSync* self, std::function<QCoro::Task<>()> action,
                  std::shared_ptr<Completion> completion) -> QCoro::Task<> {
        const QPointer<ProfileSync> alive(self);
        try {
            co_await self->m_chain.run<void>(std::move(action));
        } catch (const WaitAbandoned&) {
        } catch (const std::exception& error) {
            profileSyncLog(QString::fromUtf8(error.what()));
        }
        completion->complete();
        // The sync may have been destroyed while the work waited, so self is used again only after
        // this check.
        if (alive && !self->m_disposed)
            emit self->settled();
    };
    fireAndForget(run(this, std::move(work), done), kProfileSyncPrefix + u"queue"_qs);
    return done;
}

// Goes through the queue rather than calling pushDirty directly, so it takes its turn behind a run
// in progress. The timer is stopped first because this push takes everything it would have sent.
QCoro::Task<> ProfileSync::flush()
{
    m_pushTimer.stop();
    co_await waitFor(queue([this] { return pushDirty(); }));
}

// Makes at most two attempts: when the first is refused as unauthenticated, the ID token is
// renewed and the same data sent again; other refusals pass to the caller. The second attempt
// stands after the try block because co_await is not allowed inside a catch handler. data is not
// moved into the first call, as the second needs it.
QCoro::Task<Json> ProfileSync::call(ZorvaAccountSession& session, Json data)
{
    const LiveGateway gateway = session.gateway();
    const QPointer<ZorvaAccountSession> alive(&session);
    try {
        const QString token = co_await session.idToken();
        QCoro::Task<Json> pending = gateway.call(kFunction, data, token);
        co_return co_await std::move(pending);
    } catch (const LiveRefused& refused) {
        if (!refused.unauthenticated())
            throw;
    }
    abandonIfGone(alive);
    const QString renewed = co_await session.renewIdToken();
    QCoro::Task<Json> pending = gateway.call(kFunction, data, renewed);
        co_return co_await std::move(pending);
}

// The section arrives as JSON text inside the JSON answer and is parsed a second time. Missing
// fields, text that does not parse and values that are not objects give nullopt, and syncRun then
// leaves the local section as it is.
QCoro::Task<std::optional<std::pair<qint64, Json>>> ProfileSync::get(ZorvaAccountSession& session, QString name)
{
    Json request = Json::object();
    request["op"] = "get";
    request["name"] = toStd(name);
    const Json answer = co_await call(session, std::move(request));
    const auto text = jsonString(answer, "json");
    const auto updatedAt = jsonInt(answer, "updatedAt");
    if (!text || !updatedAt)
        co_return std::nullopt;
    QString error;
    const auto value = tryParseJson(text->toUtf8(), &error);
    if (!value) {
        profileSyncLog(name + u" is not JSON: "_qs + error);
        co_return std::nullopt;
    }
    if (!value->is_object())
        co_return std::nullopt;
    co_return std::make_pair(*updatedAt, *value);
}

QCoro::Task<> ProfileSync::push(ZorvaAccountSession& session, QString name, qint64 updatedAt, Json value)
{
    if (!value.is_object())
        co_return;
    const QByteArray text = jsonBytes(value);
    // Counts the bytes of the serialized text, not characters; exactly 921600 still goes out. A
    // section over the limit returns normally instead of throwing, so the sections after it are
    // still pushed and no retry starts.
    if (text.size() > kMaxSectionBytes) {
        profileSyncLog(name + u" is too large to keep on the account"_qs);
        co_return;
    }
    Json request = Json::object();
    request["op"] = "put";
    request["name"] = toStd(name);
    request["json"] = text.toStdString();
    request["updatedAt"] = updatedAt;
    co_await call(session, std::move(request));
}

QCoro::Task<> ProfileSync::syncRun(QString profileId)
{
    // The sync and the sessions go with the root, also while a run waits: each
    // wait is followed by these checks before anything of them is touched again.
    const QPointer<ProfileSync> self(this);
    try {
        ZorvaAccountSession& session = m_sessionOf(profileId);
        const QPointer<ZorvaAccountSession> sessionAlive(&session);
        co_await session.load();
        abandonIfGone(self);
        abandonIfGone(sessionAlive);
        // Ends without a retry: accountCheck queues a new run when an account appears.
        if (!session.signedIn())
            co_return;
        // Before anything is pulled: a change that an ended run left unpushed is
        // held, like one written here, until a run has pushed it.
        if (const auto account = session.account(); account && m_leftUnsent) {
            // Profile and uid together form the key, so the same profile on another account asks
            // again. It is stored only after the answer is in, so a question that failed is put
            // again by the next run.
            const QString asked = profileId + u'\n' + account->uid;
            if (!m_askedUnsent.contains(asked)) {
                const QStringList left = co_await m_leftUnsent(profileId);
                abandonIfGone(self);
                abandonIfGone(sessionAlive);
                m_askedUnsent.insert(asked);
                for (const QString& name : left) {
                    if (!localOnly().contains(name))
                        profileSyncAdd(m_leftOver[profileId], name);
                }
            }
        }
        Json listRequest = Json::object();
        listRequest["op"] = "list";
        const Json listing = co_await call(session, std::move(listRequest));
        abandonIfGone(self);
        abandonIfGone(sessionAlive);
        if (!listing.is_object() || !listing.contains("sections") || !listing.at("sections").is_object())
            throw LiveUnavailable(u"eduProfile: no sections"_qs);
        std::map<QString, qint64> remote;
        QStringList remoteOrder;
        for (const auto& [name, stamp] : listing.at("sections").items()) {
            // An entry whose stamp is not a whole number is treated as absent from the account, so
            // a local section of that name can be pushed over it.
            if (const auto whole = jsonIntegral<qint64>(stamp)) {
                remote[fromStd(name)] = *whole;
                remoteOrder << fromStd(name);
            }
        }
        auto local = co_await m_profiles.sections(profileId);
        abandonIfGone(self);
        abandonIfGone(sessionAlive);
        // Five minutes ahead of this clock. With now at 1,000,000 ms the horizon is 1,300,000: a
        // remote stamp of 1,200,000 competes normally, one of 1,400,000 does not.
        const qint64 horizon = m_clock.nowMs() + std::chrono::milliseconds(kFutureSkew).count();
        std::map<QString, SyncedSection> pulled;
        for (const QString& name : std::as_const(remoteOrder)) {
            // Asked afresh for each name, because a write can land while an earlier section is
            // being fetched.
            if (localOnly().contains(name) || unpushed(profileId).contains(name))
                continue;
            const auto held = local.find(name);
            const qint64 localAt = held != local.end() ? held->second.updatedAt : 0;
            const qint64 remoteAt = remote.at(name);
            // Equal stamps move nothing. A section this device lacks counts as 0, so any positive
            // remote stamp brings it in.
            if (localAt >= remoteAt)
                continue;
            // A stamp from a clock that runs ahead never beats what this device holds.
            if (remoteAt > horizon && held != local.end())
                continue;
            std::optional<std::pair<qint64, Json>> section = co_await get(session, name);
            abandonIfGone(self);
            abandonIfGone(sessionAlive);
            if (section) {
                // Nor does it stay ahead of this device's next writes.
                const qint64 kept = section->first > horizon ? m_clock.nowMs() : section->first;
                pulled[name] = SyncedSection{kept, std::move(section->second)};
            }
        }
        co_await m_profiles.applySynced(profileId, pulled);
        abandonIfGone(self);
        abandonIfGone(sessionAlive);
        // An unpushed change is the newest word on its section: stamped after the
        // account's copy, it goes over it below and other computers pull it.
        std::map<QString, qint64> behind;
        for (const QString& name : unpushed(profileId)) {
            const auto held = local.find(name);
            const auto found = remote.find(name);
            // Only stamps that would lose the comparison in the push loop need raising: local 5000
            // against remote 6000 is restamped later than 6000. A remote stamp past the horizon is
            // left out, since that loop pushes over it anyway.
            if (held != local.end() && found != remote.end() && found->second >= held->second.updatedAt &&
                found->second <= horizon)
                behind[name] = found->second;
        }
        if (!behind.empty()) {
            const std::map<QString, qint64> stamped = co_await m_profiles.stampNewer(profileId, behind);
            abandonIfGone(self);
            abandonIfGone(sessionAlive);
            for (const auto& [name, time] : stamped)
                local[name].updatedAt = time;
        }
        // Walks the sections as read before the pull. A pulled one still has its old stamp here,
        // so the account's stamp is higher and it is not sent back; one that only the account held
        // is not in this map.
        for (const auto& [name, section] : local) {
            if (localOnly().contains(name))
                continue;
            const auto found = remote.find(name);
            const qint64 remoteAt = found != remote.end() ? found->second : 0;
            if (remoteAt >= section.updatedAt && remoteAt <= horizon)
                continue;
            co_await push(session, name, section.updatedAt, section.value);
            abandonIfGone(self);
            abandonIfGone(sessionAlive);
        }
        // Each of them that exists here went out above, as the newer copy.
        m_leftOver.remove(profileId);
    } catch (const ZorvaSignedOut&) {
    } catch (const LiveGatewayException& error) {
        profileSyncLog(QString::fromUtf8(error.what()));
        abandonIfGone(self);
        // Retries only for the profile still in use, and asks again when the timer fires, as the
        // user may have switched in the 120 s. The left-over marks survive a failure, because
        // their removal above was not reached.
        if (!m_disposed && m_activeId == profileId) {
            m_retryTimer.start(m_clock, kRetryDelay, [this, profileId] {
                if (m_activeId == profileId)
                    queue([this, profileId] { return syncRun(profileId); });
            });
        }
    }
}

// Joins the writes of this run with those an ended run left behind, each name once.
QStringList ProfileSync::unpushed(const QString& profileId) const
{
    QStringList names = m_dirty.value(profileId);
    for (const QString& name : m_leftOver.value(profileId))
        profileSyncAdd(names, name);
    return names;
}

QCoro::Task<> ProfileSync::pushDirty()
{
    const QPointer<ProfileSync> self(this);
    // Takes the marks and clears them before the first wait, so a write made during the push is
    // recorded as new instead of being wiped with the old ones.
    const QStringList profiles = m_dirtyProfiles;
    const QHash<QString, QStringList> dirty = m_dirty;
    m_dirtyProfiles.clear();
    m_dirty.clear();
    for (const QString& profileId : profiles) {
        const QStringList names = dirty.value(profileId);
        try {
            ZorvaAccountSession& session = m_sessionOf(profileId);
            const QPointer<ZorvaAccountSession> sessionAlive(&session);
            co_await session.load();
            abandonIfGone(self);
            abandonIfGone(sessionAlive);
            if (!session.signedIn())
                continue;
            const auto local = co_await m_profiles.sections(profileId);
            abandonIfGone(self);
            abandonIfGone(sessionAlive);
            for (const QString& name : names) {
                // The value is read at push time, so several writes of a section go out as its
                // latest state.
                const auto found = local.find(name);
                if (found == local.end())
                    continue;
                co_await push(session, name, found->second.updatedAt, found->second.value);
                abandonIfGone(self);
                abandonIfGone(sessionAlive);
            }
        } catch (const ZorvaSignedOut&) {
        } catch (const LiveGatewayException& error) {
            profileSyncLog(QString::fromUtf8(error.what()));
            abandonIfGone(self);
            // Puts all names of the profile back, also those sent before the failure, ahead of any
            // written meanwhile. With reader and quiz taken and quiz and notes written since, the
            // list becomes reader, quiz, notes.
            profileSyncAdd(m_dirtyProfiles, profileId);
            QStringList& back = m_dirty[profileId];
            QStringList joined = names;
            for (const QString& name : std::as_const(back))
                profileSyncAdd(joined, name);
            back = joined;
        }
    }
    if (!m_dirty.isEmpty() && !m_disposed)
        m_pushTimer.start(m_clock, kRetryDelay, [this] { queue([this] { return pushDirty(); }); });
}

} // namespace zorva
