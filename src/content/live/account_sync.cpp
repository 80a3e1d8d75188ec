/*
 * Keeps the active profile's sections and the machine settings in step with the preferences of the
 * account signed in there, comparing three sides: the local values, the account's values and the
 * base, which is what the account held after the last exchange. A local write first leaves a dirty
 * mark in a state file kept per profile and account, then sets off a delayed exchange; a timer and
 * a change of account start exchanges too. An exchange encodes the sections, sends what differs,
 * merges the answer, applies it to the profile and settings, and then saves the new base and the
 * marks that remain. Loads and exchanges pass through one queue, and writes of the state file
 * through another. Since the profile, the account or the object itself can change during a wait,
 * code that resumes checks for that before it touches members.
 */
#include "content/live/account_sync.h"

#include "base/abandon_if_gone.h"
#include "base/async.h"
#include "content/live/account_call.h"
#include "content/live/live_gateway.h"
#include "content/live/zorva_account.h"
#include "profiles/profile_manager.h"
#include "services/app_exit_tasks.h"
#include "services/safe_json_file.h"
#include "services/settings_store.h"
#include "utils/completion.h"
#include "utils/off_thread.h"

#include <QDebug>
#include <QDir>

#include <algorithm>

namespace zorva {

namespace {

using AccountFields::sameAccountValue;

const QString kAccountSyncPrefix = QStringLiteral("account sync: ");

void accountSyncLog(const QString& text) { qDebug().noquote() << kAccountSyncPrefix + text; }

// A key present with null gives a Json null, not an empty optional, so callers still check the
// type of what they get.
std::optional<Json> accountValueAt(const Json& map, const std::string& key)
{
    if (!map.is_object())
        return std::nullopt;
    const auto it = map.find(key);
    if (it == map.end())
        return std::nullopt;
    return *it;
}

// The book catalogue as the library keeps it in the settings: books with their parts.
QHash<QString, QString> accountLibraryPartsOf(const std::optional<QString>& text)
{
    QHash<QString, QString> parts;
    if (!text || text->isEmpty())
        return parts;
    const auto catalogue = tryParseJson(text->toUtf8());
    if (!catalogue)
        return parts;
    // Two forms are read: an object with the list under "books", or the bare list itself.
    const Json books = catalogue->is_object() ? catalogue->value("books", Json::array()) : *catalogue;
    if (!books.is_array())
        return parts;
    for (const Json& book : books) {
        const auto id = jsonString(book, "id");
        // A book without a string id or a parts list is passed over, and the remaining books still
        // count.
        if (!id || !book.contains("parts") || !book.at("parts").is_array())
            continue;
        for (const Json& part : book.at("parts")) {
            // Inserting replaces, so a part key listed under two books ends up with the id of the
            // later one.
            if (const auto key = jsonString(part, "key"))
                parts.insert(*key, *id);
        }
    }
    return parts;
}

// What one exchange sends, worked out from copies of the sections, the machine
// settings' account values, the base and the dirty sections.
struct AccountSyncOutgoing {
    Json local = Json::object();
    // Account key to the section that owns it. Keys without a local value are in here as well.
    QHash<std::string, QString> owners;
    // Borrowed pointers: the bridges belong to the AccountSections table, which has to outlive
    // this struct.
    QHash<QString, const SectionBridge*> bridges;
    // Values from dirty sections that differ from the base.
    Json patch = Json::object();
    // Values from clean sections for keys the base does not have yet.
    Json seed = Json::object();
};

// Touches nothing but its arguments, which is what allows it to run off the window's thread.
AccountSyncOutgoing accountSyncOutgoing(const AccountSections& bridges, const std::map<QString, SyncedSection>& sections,
                                        const Json& machine, const QStringList& machineKeys, const Json& base,
                                        const QStringList& dirty, const AccountContext& context)
{
    AccountSyncOutgoing out;
    for (const auto& bridge : bridges) {
        out.bridges.insert(bridge->section(), bridge.get());
        const auto found = sections.find(bridge->section());
        // A named object rather than a temporary, so that the reference below can bind to either
        // branch without copying the section.
        const Json empty = Json::object();
        const Json& value = found != sections.end() && found->second.value.is_object() ? found->second.value : empty;
        const Json encoded = bridge->encode(value, base, context);
        for (const auto& [key, item] : encoded.items())
            out.local[key] = item;
        // Ownership comes from keys(), not from the encoded values: a key this machine has no
        // value for must still be recognised when the account sends one.
        for (const QString& key : bridge->keys())
            out.owners.insert(toStd(key), bridge->section());
    }
    for (const auto& [key, item] : machine.items())
        out.local[key] = item;
    for (const QString& key : machineKeys)
        out.owners.insert(toStd(key), AccountMachineSection::kSection);

    // Example: the base has a = 1, the section now gives a = 2 and b = 5. If the section is dirty,
    // the patch is {a: 2, b: 5}. If it is clean, the seed is {b: 5} and the differing a is not
    // sent.
    for (const auto& [key, value] : out.local.items()) {
        // Null stands for no value, so neither the patch nor the seed carries one.
        if (value.is_null())
            continue;
        const auto baseValue = base.find(key);
        const bool known = baseValue != base.end();
        const bool same = sameAccountValue(value, known ? *baseValue : Json(nullptr));
        if (dirty.contains(out.owners.value(key)) && !same)
            out.patch[key] = value;
        else if (!known)
            out.seed[key] = value;
    }
    return out;
}

// The owned part of an answer's preferences: the base after the exchange.
std::optional<Json> accountSyncOwned(const Json& answer, const QHash<std::string, QString>& owners)
{
    const auto preferences = answer.is_object() ? answer.find("preferences") : answer.end();
    if (preferences == answer.end() || !preferences->is_object())
        return std::nullopt;
    Json owned = Json::object();
    for (const auto& [key, value] : preferences->items()) {
        if (owners.contains(key))
            owned[key] = value;
    }
    return owned;
}

// The answer read against what was sent: per owning section the values to take
// in, the keys met for the first time on both ends whose united value goes back,
// and the new base.
struct AccountSyncMerge {
    // Stays false when the answer carries no preferences object; exchange then stops before
    // applying anything.
    bool shaped = false;
    // Values to decode, grouped by owning section, "@settings" among them.
    QHash<QString, Json> incoming;
    // United values to send back as a second patch.
    Json followUp = Json::object();
    // The base to keep if no second patch is needed.
    std::optional<Json> owned;
};

// A three-way comparison per key. With base 1, local 1 and remote 3, the 3 is taken in; with base
// 1, local 2 and remote 1, the account has not moved and the local 2 stands.
AccountSyncMerge accountSyncMerge(const AccountSyncOutgoing& out, const Json& base, const Json& answer)
{
    AccountSyncMerge merge;
    const auto preferences = answer.is_object() ? answer.find("preferences") : answer.end();
    if (preferences == answer.end() || !preferences->is_object())
        return merge;
    merge.shaped = true;
    for (const auto& [key, remote] : preferences->items()) {
        // Keys of other owners are ignored. A key just patched is left alone too, since this
        // machine's value was the one sent and the answer must not be written over it.
        if (!out.owners.contains(key) || out.patch.contains(key))
            continue;
        const auto baseValue = base.find(key);
        if (baseValue != base.end() && sameAccountValue(*baseValue, remote))
            continue;
        const auto localValue = out.local.find(key);
        const bool hasLocal = localValue != out.local.end();
        // Both ends already agree, so there is nothing to write; the new base still records the
        // value below.
        if (hasLocal && sameAccountValue(*localValue, remote))
            continue;
        const QString owner = out.owners.value(key);
        Json value = remote;
        // Without a base value nobody can tell which end changed, so two existing values are
        // offered to the bridge for uniting. Machine settings take the remote value, and have to
        // be excluded here because no bridge is stored for their section name and the lookup would
        // give a null pointer.
        if (baseValue == base.end() && hasLocal && !localValue->is_null()
            && owner != AccountMachineSection::kSection) {
            if (const auto united = out.bridges.value(owner)->unite(fromStd(key), *localValue, remote)) {
                merge.followUp[key] = *united;
                value = *united;
            }
        }
        // The first access creates a null entry, which has to become an object before keys are set
        // in it.
        Json& group = merge.incoming[owner];
        if (!group.is_object())
            group = Json::object();
        group[key] = value;
    }
    // Taken from the whole answer, so keys skipped in the loop above also reach the base.
    merge.owned = accountSyncOwned(answer, out.owners);
    return merge;
}

} // namespace

// Lenient: a missing or misshapen member keeps its default, and names that are not strings are
// dropped.
AccountSyncState AccountSyncState::fromJson(const Json& value)
{
    AccountSyncState state;
    if (!value.is_object())
        return state;
    if (const auto base = accountValueAt(value, "base"); base && base->is_object())
        state.base = *base;
    if (const auto dirty = accountValueAt(value, "dirty"); dirty && dirty->is_array()) {
        for (const Json& name : *dirty) {
            if (name.is_string())
                state.dirty << fromStd(name.get<std::string>());
        }
    }
    if (const auto known = accountValueAt(value, "known"))
        state.known = jsonIntegral<qint64>(*known);
    return state;
}

// The strict counterpart of fromJson, handed to SafeJsonFile as its check. All three members must
// be present, though "known" may be null, the form toJson writes when there is no stamp.
std::optional<QString> AccountSyncState::shapeError(const Json& value)
{
    if (!value.is_object())
        return QStringLiteral("not a JSON object");
    const auto base = value.find("base");
    if (base == value.end() || !base->is_object())
        return QStringLiteral("\"base\" is not an object");
    const auto dirty = value.find("dirty");
    if (dirty == value.end() || !dirty->is_array() ||
        !std::all_of(dirty->begin(), dirty->end(), [](const Json& name) { return name.is_string(); }))
        return QStringLiteral("\"dirty\" is not a list of names");
    const auto known = value.find("known");
    if (known == value.end() || !(known->is_null() || jsonIntegral<qint64>(*known)))
        return QStringLiteral("\"known\" is neither an integer nor null");
    return std::nullopt;
}

Json AccountSyncState::toJson() const
{
    Json dirtyNames = Json::array();
    for (const QString& name : dirty)
        dirtyNames.push_back(toStd(name));
    Json document = Json::object();
    document["base"] = base;
    document["dirty"] = dirtyNames;
    document["known"] = known ? Json(*known) : Json(nullptr);
    return document;
}

// m_last begins as a completed one, so a flush before anything was queued has nothing to wait for.
AccountSync::AccountSync(ProfileManager& profiles, SessionOf sessionOf, Services services, QObject* parent)
    : QObject(parent), m_profiles(profiles), m_sessionOf(std::move(sessionOf)), m_services(std::move(services)),
      m_last(Completion::done())
{
}

AccountSync::~AccountSync() { dispose(); }

// A second call does nothing, nor does a call after dispose.
void AccountSync::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;
    m_services.exitTasks.setOnQuit(this, [this] { return flush(); });
    m_connections << connect(&m_profiles, &ProfileManager::changed, this, [this] { onProfiles(); });
    // A section's mark is in the state file before its change reaches the disk, so
    // a change is never lost to a program ended at any instant of its write.
    m_profiles.setSectionWriteHook([this](const SectionWriteEvent& event) { return onWrite(event); });
    // Counted again once the change is on disk: an exchange that read the
    // sections between the mark and the write did not send it, and keeps the mark.
    m_connections << connect(&m_profiles, &ProfileManager::sectionWrites, this,
                             [this](const SectionWriteEvent& event) { onWritten(event); });
    m_connections << connect(&m_services.settings, &SettingsStore::machineWrites, this,
                             [this](const QString& key) { onSetting(key); });
    // Runs without regard to dirty marks, so changes made on other devices arrive even when
    // nothing was written here.
    m_period.startPeriodic(m_services.clock, kPeriod, [this] { queue([this] { return exchange(); }); });
    // The profiles may already be loaded, in which case no signal needs to come first; if they are
    // not, this returns and the changed signal brings it back.
    onProfiles();
}

// Can be called more than once, and does not wait for running work: queued work sees m_disposed
// when its turn comes, and a running exchange stops at its next check.
void AccountSync::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_debounce.stop();
    m_period.stop();
    for (const auto& connection : m_connections)
        disconnect(connection);
    m_connections.clear();
    disconnect(m_sessionConnection);
    // The write hook and the quit task are set in start alone, so a sync that never started has
    // none to clear.
    if (m_started) {
        m_profiles.setSectionWriteHook({});
        m_services.exitTasks.clearOnQuit(this);
    }
}

// The uid is encoded because it may hold characters a file name cannot, such as a slash: the uid
// a/b gives account_sync/YS9i.json.
QString AccountSync::stateFile(const QString& profileId, const QString& uid) const
{
    const QString name = QString::fromLatin1(uid.toUtf8().toBase64(QByteArray::Base64UrlEncoding));
    return QDir(m_profiles.assetDirFor(profileId)).filePath(u"account_sync/"_qs + name + u".json"_qs);
}

void AccountSync::onProfiles()
{
    if (m_disposed || !m_profiles.isLoaded())
        return;
    const auto active = m_profiles.activeProfile();
    const std::optional<QString> id = active ? std::optional<QString>(active->id) : std::nullopt;
    // Profile changes that leave the same profile active end here and keep the loaded state.
    if (id == m_profileId)
        return;
    disconnect(m_sessionConnection);
    m_profileId = id;
    m_session = id ? &m_sessionOf(*id) : nullptr;
    // Cleared so that onAccount sees a change even when the new profile is signed in to the same
    // account; otherwise this profile's own state would never be loaded.
    m_uid.reset();
    m_state.reset();
    if (m_session) {
        m_sessionConnection = connect(m_session.data(), &ZorvaAccountSession::changed, this, [this] { onAccount(); });
        fireAndForget(m_session->load(), kAccountSyncPrefix + u"session"_qs);
    }
    onAccount();
}

void AccountSync::onAccount()
{
    // A session still loading must not be mistaken for a signed-out one; its changed signal calls
    // this again.
    if (m_disposed || !m_profileId || !m_session || !m_session->loaded())
        return;
    const auto account = m_session->account();
    const std::optional<QString> uid = account ? std::optional<QString>(account->uid) : std::nullopt;
    if (uid == m_uid)
        return;
    // State, early marks and the pending delay belong to the former account and must not carry
    // over to the next one.
    m_uid = uid;
    m_state.reset();
    m_pending.clear();
    m_debounce.stop();
    if (!uid)
        return;
    const QString profileId = *m_profileId;
    const QString followed = *uid;
    // The ids are captured by value, and loadState compares them with the current ones when its
    // turn comes, so a load overtaken by another switch does nothing.
    queue([this, profileId, followed] { return loadState(profileId, followed); });
}

QCoro::Task<> AccountSync::loadState(QString profileId, QString uid)
{
    if (!current(profileId, uid))
        co_return;
    const QPointer<AccountSync> self(this);
    AccountSyncState state = co_await readState(profileId, uid);
    abandonIfGone(self);
    if (!current(profileId, uid))
        co_return;
    const QString left = profileId + u'\n' + uid;
    // Only the first load per profile and account is recorded, before the early marks are added:
    // later loads would also show marks made since then.
    if (!m_leftUndelivered.contains(left))
        m_leftUndelivered.insert(left, state.dirty);
    // Adds the marks made while the file was being read. A file with [A] and early marks [A, B]
    // give [A, B].
    for (const QString& section : std::as_const(m_pending)) {
        if (!state.dirty.contains(section))
            state.dirty << section;
    }
    m_pending.clear();
    // From here on markDirty works on m_state instead of m_pending.
    m_state = std::move(state);
    co_await exchange();
}

// A file that cannot be read gives an empty state instead of an error. With an empty base, values
// of clean sections then go out as seeds rather than patches, and differing account values are
// offered for uniting.
QCoro::Task<AccountSyncState> AccountSync::readState(QString profileId, QString uid)
{
    AccountSyncState state;
    try {
        SafeJsonFile file(stateFile(profileId, uid), m_services.clock, AccountSyncState::shapeError);
        if (const auto content = co_await file.read())
            state = AccountSyncState::fromJson(*content);
    } catch (const std::exception& error) {
        accountSyncLog(u"state unreadable, starting afresh: "_qs + QString::fromUtf8(error.what()));
    }
    co_return state;
}

// The sections whose marks were already in the state file when it was first read, so changes left
// over from before. It also works for a profile that is not active, by reading that profile's file
// here.
QCoro::Task<QStringList> AccountSync::leftUndelivered(QString profileId)
{
    if (m_disposed)
        co_return QStringList();
    const auto account = m_sessionOf(profileId).account();
    if (!account)
        co_return QStringList();
    const QString left = profileId + u'\n' + account->uid;
    if (!m_leftUndelivered.contains(left)) {
        const QPointer<AccountSync> self(this);
        // loadState may record the same entry during this wait; whichever came first is kept.
        const AccountSyncState state = co_await readState(profileId, account->uid);
        abandonIfGone(self);
        if (!m_leftUndelivered.contains(left))
            m_leftUndelivered.insert(left, state.dirty);
    }
    QStringList sections;
    for (const QString& name : m_leftUndelivered.value(left)) {
        if (bridgeOf(name))
            sections << name;
    }
    co_return sections;
}

QCoro::Task<> AccountSync::onWrite(SectionWriteEvent event)
{
    // Writes that came from the account are not marked, or each value taken in would be sent
    // straight back.
    if (m_disposed || event.fromAccount || event.profileId != m_profileId || !bridgeOf(event.section))
        co_return;
    try {
        co_await markDirty(event.section);
    } catch (const WaitAbandoned&) {
        // The sync went before the mark was kept; the write itself stands.
    }
}

void AccountSync::onWritten(const SectionWriteEvent& event)
{
    if (!event.fromAccount && event.profileId == m_profileId && bridgeOf(event.section))
        m_writeCounts[event.section] += 1;
}

void AccountSync::onSetting(const QString& key)
{
    // While apply writes the account's values, its own setting writes must not mark the settings
    // dirty.
    if (m_applyingSettings || !m_services.machine || !m_services.machine->settingKeys().contains(key))
        return;
    fireAndForget(markDirty(AccountMachineSection::kSection), kAccountSyncPrefix + u"state"_qs);
}

QCoro::Task<> AccountSync::markDirty(QString section)
{
    // Counted before any early return, even for a section already dirty: exchange compares these
    // counts to tell whether a section was written again while it ran.
    m_writeCounts[section] += 1;
    if (!m_profileId || !m_uid || m_disposed)
        co_return;
    const QString profileId = *m_profileId;
    const QString uid = *m_uid;
    if (!m_state) {
        // Once listed as pending, the mark has already been handed to saveMark.
        if (m_pending.contains(section))
            co_return;
        m_pending << section;
        // The state is still being read: the mark joins the file as it stands.
        co_await saveMark(profileId, uid, section);
        co_return;
    }
    // Set before the dirty check, because another write to an already dirty section needs an
    // exchange as well.
    m_debounce.start(m_services.clock, kDebounce, [this] { queue([this] { return exchange(); }); });
    if (m_state->dirty.contains(section))
        co_return;
    m_state->dirty << section;
    co_await saveState(profileId, uid, *m_state);
}

// Runs work in the chain and returns a completion that finishes whether the work succeeded or
// failed; failures are logged and do not reach whoever waits.
std::shared_ptr<Completion> AccountSync::queue(std::function<QCoro::Task<>()> work)
{
    auto done = std::make_shared<Completion>();
    m_last = done;
    // Checked when the turn comes, not when queued, as the sync may be disposed in between.
    std::function<QCoro::Task<>()> guarded = [this, work = std::move(work)]() -> QCoro::Task<> {
        if (m_disposed)
            co_return;
        co_await work();
    };
    // Everything is passed as parameters, since these are copied into the coroutine's frame.
    // Captures would live in the lambda object, which is gone once queue returns while the
    // coroutine still runs.
    auto run = [](AccountSync* self, std::function<QCoro::Task<>()> action,
                  std::shared_ptr<Completion> completion) -> QCoro::Task<> {
        try {
            co_await self->m_chain.run<void>(std::move(action));
        } catch (const ZorvaSignedOut&) {
        } catch (const WaitAbandoned&) {
        } catch (const std::exception& error) {
            accountSyncLog(QString::fromUtf8(error.what()));
        }
        completion->complete();
    };
    fireAndForget(run(this, std::move(guarded), done), kAccountSyncPrefix + u"queue"_qs);
    return done;
}

// Run on quit. With marks to deliver it queues an exchange at once instead of waiting out the
// delay; otherwise it waits for the work queued last. Early marks of a state not yet loaded are
// left to the file, from which the next load takes them.
QCoro::Task<> AccountSync::flush()
{
    m_debounce.stop();
    if (!m_state || m_state->dirty.isEmpty()) {
        co_await waitFor(m_last);
        co_return;
    }
    co_await waitFor(queue([this] { return exchange(); }));
}

const SectionBridge* AccountSync::bridgeOf(const QString& section) const
{
    for (const auto& bridge : m_services.sections) {
        if (bridge->section() == section)
            return bridge.get();
    }
    return nullptr;
}

// True while the profile and account a piece of work began with are still the followed ones.
bool AccountSync::current(const QString& profileId, const QString& uid) const
{
    return !m_disposed && m_profileId == profileId && m_uid == uid;
}

QCoro::Task<QHash<QString, QString>> AccountSync::cachedLibraryParts()
{
    if (m_services.libraryParts)
        co_return co_await m_services.libraryParts();
    // The settings outlive this object, which may go while they load.
    SettingsStore& settings = m_services.settings;
    co_await settings.ensureLoaded();
    co_return accountLibraryPartsOf(settings.readString(u"zorvaLibrary.catalog"_qs));
}

// One round: gather, encode, send, merge, apply, save. An error on the way leaves through the
// queue's log before the dirty marks are cleared, so a later round tries again.
QCoro::Task<> AccountSync::exchange()
{
    if (!m_profileId || !m_uid || !m_session || !m_state)
        co_return;
    const QString profileId = *m_profileId;
    const QString uid = *m_uid;
    // Kept only to compare and to make the calls: a different session object after a wait means
    // this round no longer applies.
    ZorvaAccountSession* session = m_session.data();
    // The sync goes with the root, also while an exchange waits: each wait is
    // followed by this check before anything of it is touched again.
    const QPointer<AccountSync> self(this);

    AccountContext context;
    context.libraryParts = co_await cachedLibraryParts();
    abandonIfGone(self);
    // Counted before the sections are read: a write that lands during the read
    // counts after this, so its mark stays for the next exchange.
    const QHash<QString, int> counts = m_writeCounts;
    const auto sections = co_await m_profiles.sections(profileId);
    abandonIfGone(self);
    if (!current(profileId, uid))
        co_return;
    const QStringList dirty = m_state->dirty;
    const Json base = m_state->base;

    // Encoding and merging read only these copies, off the window's thread; what
    // comes back is applied here, against the writes made meanwhile.
    const Json machine = m_services.machine ? m_services.machine->encode() : Json::object();
    const QStringList machineKeys = m_services.machine ? m_services.machine->keys() : QStringList();
    // The table lives as long as the process; the work may outlast this object.
    const AccountSections* bridges = &m_services.sections;
    auto encodeWork = [bridges, sections, machine, machineKeys, base, dirty, context] {
        // Shared because this coroutine and the later merge jobs all read the same result,
        // possibly after the sync is gone.
        return std::make_shared<const AccountSyncOutgoing>(
            accountSyncOutgoing(*bridges, sections, machine, machineKeys, base, dirty, context));
    };
    const auto outgoing = offThreadValue(co_await offThread(std::move(encodeWork)));
    abandonIfGone(self);
    // Signing out and back in to the same account during the wait passes current(), but leaves
    // m_state empty until loadState has its turn.
    if (!current(profileId, uid) || !m_state || m_session.data() != session)
        co_return;
    Json request = Json::object();
    if (!outgoing->patch.empty())
        request["patch"] = outgoing->patch;
    if (!outgoing->seed.empty())
        request["seed"] = outgoing->seed;
    // The last stamp goes along only when there is nothing to send, which lets the account answer
    // "unchanged" instead of returning all preferences.
    if (request.empty() && m_state->known)
        request["known"] = *m_state->known;

    Json answer = co_await call(session, uid, request);
    abandonIfGone(self);
    if (!current(profileId, uid))
        co_return;
    std::optional<Json> stamp = accountValueAt(answer, "updatedAt");
    std::optional<Json> newBase;
    // An unchanged answer skips merging and leaves newBase empty, so the old base stays.
    if (answer.value("unchanged", false) != true) {
        auto mergeWork = [outgoing, base, answer = std::move(answer)] {
            return accountSyncMerge(*outgoing, base, answer);
        };
        AccountSyncMerge merge = offThreadValue(co_await offThread(std::move(mergeWork)));
        abandonIfGone(self);
        // Thrown before anything is applied, so the base and the marks stay as they were.
        if (!merge.shaped)
            throw LiveUnavailable(u"eduAccountPreferences: no preferences"_qs);
        // Applied before the new base is set: if writing fails, the old base still shows these
        // values as changed, and the next round takes them in again.
        co_await apply(profileId, std::move(merge.incoming), context);
        abandonIfGone(self);
        if (!current(profileId, uid) || m_session.data() != session)
            co_return;
        newBase = std::move(merge.owned);
        // United values exist on neither end of the account yet as a shared value, so they are
        // sent in a second call, and its answer supplies both the base and the stamp.
        if (!merge.followUp.empty()) {
            Json followRequest = Json::object();
            followRequest["patch"] = std::move(merge.followUp);
            Json followAnswer = co_await call(session, uid, std::move(followRequest));
            abandonIfGone(self);
            if (!current(profileId, uid))
                co_return;
            stamp = accountValueAt(followAnswer, "updatedAt");
            auto ownedWork = [outgoing, followAnswer = std::move(followAnswer)] {
                return accountSyncOwned(followAnswer, outgoing->owners);
            };
            newBase = offThreadValue(co_await offThread(std::move(ownedWork)));
            abandonIfGone(self);
        }
    }
    if (newBase)
        m_state->base = *newBase;
    if (stamp) {
        if (const auto known = jsonIntegral<qint64>(*stamp))
            m_state->known = *known;
    }
    QStringList stillDirty;
    for (const QString& section : std::as_const(m_state->dirty)) {
        // A mark is cleared only if it was there when this round began and the section was not
        // written since. With a count of 3 at the start and 4 now, the later write may have been
        // missed, so the section stays dirty.
        if (!(dirty.contains(section) && m_writeCounts.value(section) == counts.value(section)))
            stillDirty << section;
    }
    m_state->dirty = stillDirty;
    co_await saveState(profileId, uid, *m_state);
    abandonIfGone(self);
    // Also reached after an unchanged answer, but not when the round was given up early.
    emit exchanged();
}

QCoro::Task<Json> AccountSync::call(ZorvaAccountSession* session, QString uid, Json request)
{
    QCoro::Task<Json> pending = callAsAccount(session, std::move(uid), kFunction, std::move(request), kAnswerCap);
    co_return co_await std::move(pending);
}

QCoro::Task<> AccountSync::apply(QString profileId, QHash<QString, Json> incoming, AccountContext context)
{
    // Taken out first, as the machine settings are not a profile section and are written
    // separately below.
    const Json settings = incoming.take(AccountMachineSection::kSection);
    std::vector<std::pair<QString, ProfileManager::Transform>> transforms;
    // Walks the table rather than the incoming hash, whose order is not fixed, so sections are
    // handed over in the same order each time.
    for (const auto& bridge : m_services.sections) {
        const auto found = incoming.constFind(bridge->section());
        if (found == incoming.constEnd())
            continue;
        const SectionBridge* owner = bridge.get();
        const Json values = *found;
        // Decodes into the section passed in at the time of writing, not into the copy exchange
        // encoded from, which may be older by then.
        transforms.emplace_back(bridge->section(), [owner, values, context](Json section) {
            return owner->decode(section.is_object() ? section : Json::object(), values, context);
        });
    }
    const QPointer<AccountSync> self(this);
    if (!transforms.empty())
        co_await m_profiles.applyAccount(profileId, std::move(transforms));
    abandonIfGone(self);
    if (settings.is_object() && !settings.empty() && m_services.machine) {
        m_applyingSettings = true;
        // The error is held until the flag is down again; if it left at once, onSetting would
        // ignore all later setting changes.
        std::exception_ptr failure;
        try {
            co_await m_services.machine->apply(settings);
        } catch (...) {
            failure = std::current_exception();
        }
        abandonIfGone(self);
        m_applyingSettings = false;
        if (failure)
            std::rethrow_exception(failure);
    }
}

QCoro::Task<> AccountSync::saveState(QString profileId, QString uid, AccountSyncState state)
{
    // One save at a time, in the order asked, so an older state never lands last.
    const QString path = stateFile(profileId, uid);
    Clock* clock = &m_services.clock;
    // Captures the path, the clock and a copy of the state but not the sync, so the save neither
    // depends on the object nor sees later changes to m_state.
    std::function<QCoro::Task<>()> write = [path, clock, state]() -> QCoro::Task<> {
        try {
            SafeJsonFile file(path, *clock, AccountSyncState::shapeError);
            const Json document = state.toJson();
            // Twice, so that the backup holds this state too: one write older, a
            // backup that stands in for a damaged file would bring back marks an
            // exchange has cleared, and send old changes over newer ones.
            co_await file.write(document);
            co_await file.write(document);
        } catch (const std::exception& error) {
            // A failed save is logged and goes no further, so the write or exchange that asked for
            // it carries on.
            accountSyncLog(u"state not saved: "_qs + QString::fromUtf8(error.what()));
        }
    };
    co_await m_saves.run<void>(std::move(write));
}

// Used while m_state is not loaded: adds one mark to what the file holds and keeps its base and
// stamp, so [A] with B becomes [A, B]. Reading and writing happen in one turn of m_saves, so no
// other save can land in between.
QCoro::Task<> AccountSync::saveMark(QString profileId, QString uid, QString section)
{
    const QString path = stateFile(profileId, uid);
    Clock* clock = &m_services.clock;
    std::function<QCoro::Task<>()> mark = [path, clock, section]() -> QCoro::Task<> {
        try {
            SafeJsonFile file(path, *clock, AccountSyncState::shapeError);
            AccountSyncState state;
            // Without a file, the mark is saved into a new, otherwise empty state.
            if (const auto content = co_await file.read())
                state = AccountSyncState::fromJson(*content);
            if (state.dirty.contains(section))
                co_return;
            state.dirty << section;
            // Into the backup as well, so that a damaged file does not lose the mark.
            const Json document = state.toJson();
            co_await file.write(document);
            co_await file.write(document);
        } catch (const std::exception& error) {
            accountSyncLog(u"state not saved: "_qs + QString::fromUtf8(error.what()));
        }
    };
    co_await m_saves.run<void>(std::move(mark));
}

} // namespace zorva
