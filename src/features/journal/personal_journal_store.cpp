/*
 * Holds one profile's journal in memory beside its stored form and moves both together. The
 * section holds the file, m_content the readable duas and tasks, m_key the key of a sealed file;
 * with no content the journal is locked. An edit changes memory first, notifies, and is then run
 * again on the file read from disk; if that write fails, memory is put back. While locked, saved
 * adhkar wait in the file's queue until the journal is opened. Every read and write of the stored
 * file passes the decode and encode hooks, which prove and reseal the wrong-code count.
 */
#include "features/journal/personal_journal_store.h"

#include "features/journal/personal_dua_vault.h"
#include "profiles/profile_tool_data.h"
#include "base/async.h"
#include "utils/clock.h"
#include "utils/crypto.h"
#include "base/log.h"
#include "utils/serial_queue.h"

#include <QPointer>

#include <algorithm>
#include <memory>

namespace zorva {

namespace {

// Every read and write of the section, by any store, runs on this one chain in
// the order it was started.
std::shared_ptr<SerialQueue> journalWriting()
{
    // Created on first use and shared by all stores, so two stores on the same profile cannot
    // interleave their read-change-write steps and lose an edit.
    static const auto chain = std::make_shared<SerialQueue>();
    return chain;
}

// The last number newId() gave out. It is shared by all stores of the process, so two stores
// cannot give the same id within one run.
qint64 journalLastId = 0;

// Checks that the callbacks are set before calling ready(). A sealing with one of them unset
// counts as not ready, and the plain count is then used as it stands.
bool journalSealingReady(const JournalCountSealing& sealing)
{
    return sealing.ready && sealing.seal && sealing.open && sealing.ready();
}

// What a sealed count belongs to: this vault and no other, so a count sealed for
// an earlier vault (or another journal) does not fit.
QByteArray journalCountBinding(const JournalFile& file)
{
    // Dereferences the vault, so callers test isSealed() first. The hash covers the whole vault
    // JSON: any change to the vault changes the binding, and the count has to be sealed again with
    // it.
    return crypto::sha256(jsonBytes(*file.vault)).toBase64();
}

// The file with the count it can prove: the sealed one when it opens and fits the
// vault, else the unproven count. The plain count can only raise either.
JournalFile journalWithProvenCount(JournalFile file, const JournalCountSealing& sealing, const QDateTime& now)
{
    // A plain journal has no passcode to count for, and without sealing nothing can be proved.
    if (!file.isSealed() || !journalSealingReady(sealing))
        return file;
    // Stays empty when there is no seal, when it does not open or when its text does not parse;
    // each case ends in the unproven count below.
    std::optional<Json> payload;
    if (file.lockSeal) {
        if (const std::optional<QByteArray> plain = sealing.open(QByteArray::fromBase64(file.lockSeal->toLatin1())))
            payload = tryParseJson(*plain);
    }
    if (payload && payload->is_object() && jsonString(*payload, "vault") == QString::fromLatin1(journalCountBinding(file))) {
        const qint64 fails = jsonInt(*payload, "fails").value_or(0);
        // Values below 1 count as 0, and large ones are capped at 2^30 before the cast to int. The
        // higher count wins: plain 2 with sealed 6 gives 6, plain 9 with sealed 6 gives 9.
        file.fails = std::max(file.fails, fails >= 1 ? int(std::min<qint64>(fails, 1 << 30)) : 0);
        if (const auto until = payload->find("until"); until != payload->end()) {
            // The later of the two waits wins. When the sealed value yields no time, the plain
            // wait stands.
            if (const std::optional<QDateTime> sealedUntil = journalTimeFromMillis(*until))
                file.waitUntil = file.waitUntil ? std::max(*file.waitUntil, *sealedUntil) : *sealedUntil;
        }
        return file;
    }
    file.fails = std::max(file.fails, kUnprovenJournalFails);
    // With no proven start to count from, the wait runs from the moment of reading. A wait already
    // in the file is kept if it ends later.
    const QDateTime unprovenUntil = now.addSecs(journalBackoffFor(file.fails).count());
    file.waitUntil = file.waitUntil ? std::max(*file.waitUntil, unprovenUntil) : unprovenUntil;
    return file;
}

// Works on its own copy, so the new seal goes into the written JSON and not into the file the
// caller passed. It has to run once the vault is final, since the binding is taken from the vault
// being written.
Json journalEncodedWithSealedCount(JournalFile file, const JournalCountSealing& sealing)
{
    if (file.isSealed() && journalSealingReady(sealing)) {
        Json payload = Json::object();
        payload["fails"] = file.fails;
        payload["until"] = file.waitUntil ? Json(journalMillis(*file.waitUntil)) : Json(nullptr);
        payload["vault"] = journalCountBinding(file).toStdString();
        file.lockSeal = QString::fromLatin1(sealing.seal(jsonBytes(payload)).toBase64());
    }
    return file.toJson();
}

} // namespace

PersonalJournalStore::PersonalJournalStore(ProfileToolData& profiles, Clock& clock, QObject* parent)
    : PersonalJournalStore(profiles, clock, PersonalDuaVault::kIterations, parent)
{
}

PersonalJournalStore::PersonalJournalStore(ProfileToolData& profiles, Clock& clock, int newKeyIterations,
                                           QObject* parent)
    : PersonalJournalStore(profiles, clock, newKeyIterations, JournalCountSealing{}, parent)
{
}

// Both hooks hold a copy of the sealing but only the address of the clock, so the clock must
// outlive every read that uses the decode hook.
PersonalJournalStore::PersonalJournalStore(ProfileToolData& profiles, Clock& clock, int newKeyIterations,
                                           JournalCountSealing sealing, QObject* parent)
    : Observable(parent), m_clock(clock), m_newKeyIterations(newKeyIterations),
      m_section(*this, profiles, [this] { notifyChanged(); },
                {.section = kSection,
                 .logTag = QStringLiteral("[journal]"),
                 .chain = journalWriting(),
                 // Every read of the stored journal, for a load or inside a write,
                 // takes the count it can prove; every write seals the count it leaves.
                 .decode =
                     [sealing, clock = &clock](const Json& value) {
                         return journalWithProvenCount(JournalFile::fromJson(value), sealing, clock->now());
                     },
                 .encode = [sealing](const JournalFile& file) { return journalEncodedWithSealedCount(file, sealing); },
                 .reset =
                     [this] {
                         // Key and content belong to the held file, so they are dropped together.
                         m_key.reset();
                         m_content.reset();
                     },
                 .reload = [this] { return reload(); }})
{
    // Started from the body, when all members are initialised, because the section calls back into
    // this store.
    m_section.start();
}

void PersonalJournalStore::dispose()
{
    m_section.dispose();
    m_key.reset();
    m_content.reset();
}

// Asked again after a co_await, since the profile may have changed meanwhile. Test the QPointer
// first: this call needs a living store.
bool PersonalJournalStore::stillHolds(const std::optional<QString>& profileId) const
{
    return m_section.holds(profileId);
}

// An empty list can mean a locked journal as well as one without duas.
QList<PersonalDuaEntry> PersonalJournalStore::duas(const std::optional<QString>& category) const
{
    return m_content ? PersonalDuaEntry::shown(m_content->duas, category) : QList<PersonalDuaEntry>();
}

QList<JournalTask> PersonalJournalStore::tasks() const
{
    if (!m_content)
        return {};
    QList<JournalTask> list = m_content->tasks;
    // Sorts a copy, so the stored order is untouched; tasks that compare equal keep that order.
    std::stable_sort(list.begin(), list.end(), &JournalTask::compare);
    return list;
}

bool PersonalJournalStore::isSaved(const QString& key) const
{
    // Duas from addDua() carry no source key, so an empty key must not count as saved.
    return !key.isEmpty() && savedSourceKeys().contains(key);
}

QStringList PersonalJournalStore::savedSourceKeys() const
{
    // A locked journal answers from the index, which the file keeps readable outside the vault, so
    // saved marks can be shown without the passcode.
    return m_content ? m_content->sourceKeys() : file().index;
}

std::chrono::milliseconds PersonalJournalStore::waitRemaining() const
{
    if (!file().waitUntil)
        return std::chrono::milliseconds(0);
    const qint64 left = m_clock.now().msecsTo(*file().waitUntil);
    // A wait that ended five seconds ago gives -5000 ms and is reported as 0.
    return std::chrono::milliseconds(std::max<qint64>(0, left));
}

QCoro::Task<> PersonalJournalStore::reload()
{
    // Reads file(), so it has to run once the loaded file is held. A sealed file always starts
    // locked here, even if it was open before the reload.
    std::function<void()> open = [this] {
        m_key.reset();
        m_content = file().isSealed() ? std::nullopt : std::optional<JournalContent>(file().plain);
    };
    co_await m_section.load({}, std::move(open));
}

// Writes a change the caller has already made in memory. "before" is the state to return to on
// failure, so callers take it before touching key, content or file. The transform gets the file as
// stored, which another store may have changed.
QCoro::Task<> PersonalJournalStore::commit(QString profileId, Held before, FileTransform transform)
{
    QPointer<PersonalJournalStore> self(this);
    // Marks the state being written. If another version is held when the write fails, nothing is
    // put back, because that would overwrite the newer state.
    const quint64 written = m_section.version();
    const bool hadContent = m_content.has_value();
    std::exception_ptr failure;
    try {
        co_await m_section.write(profileId, std::move(transform));
    } catch (...) {
        failure = std::current_exception();
    }
    if (!failure)
        co_return;
    if (self && stillHolds(profileId) && m_section.version() == written) {
        m_section.hold(before.file);
        if (hadContent && !m_content) {
            // Locked in between: it stays locked.
            m_key.reset();
            // If enable() fails after a lock, the earlier file is plain and has no passcode to
            // lock with, so its content comes back. A sealed one stays without content.
            m_content = before.file.isSealed() ? std::nullopt : std::optional<JournalContent>(before.file.plain);
        } else {
            m_content = before.content;
            m_key = before.key;
        }
        notifyChanged();
    }
    // The caller gets the error whether or not memory was put back.
    std::rethrow_exception(failure);
}

// Does nothing while locked. The update runs twice, on the content in memory and on the content
// read from disk, so it must depend only on its captured values: ids and times are fixed before it
// is built.
QCoro::Task<> PersonalJournalStore::change(ContentUpdate update)
{
    if (!m_section.profileId() || !m_section.loaded() || !m_content)
        co_return;
    const Held before = held();
    // The write uses this copy of the key, so a lock() while it is waiting does not stop it from
    // opening and resealing the stored file.
    const std::optional<VaultKey> key = m_key;
    m_content = update(*m_content);
    m_section.hold(file().withContent(*m_content, key));
    notifyChanged();
    FileTransform onDisk = [update, key](const JournalFile& file) {
        // contentWith() throws when the stored lock state does not fit the key; commit() then
        // handles it like any failed write.
        return file.withContent(update(file.contentWith(key)), key);
    };
    co_await commit(*m_section.profileId(), before, std::move(onDisk));
}

// Needs no key, so it also works on a locked journal: queued saves, the wrong-code count and the
// reminder mark go this way.
QCoro::Task<> PersonalJournalStore::changeFile(FileTransform transform)
{
    if (!m_section.profileId() || !m_section.loaded())
        co_return;
    const Held before = held();
    m_section.hold(transform(file()));
    // A plain file is itself the source of the content. For a sealed one m_content stays as it is,
    // so a transform passed here must leave the sealed content alone.
    if (!file().isSealed())
        m_content = file().plain;
    notifyChanged();
    co_await commit(*m_section.profileId(), before, transform);
}

QString PersonalJournalStore::newId(const QString& prefix)
{
    // Milliseconds scaled to microseconds leave 1000 numbers per tick: two ids in the same
    // millisecond end in 000 and 001. If the clock is set back, counting goes on from the last
    // number.
    qint64 micros = m_clock.now().toMSecsSinceEpoch() * 1000;
    if (micros <= journalLastId)
        micros = journalLastId + 1;
    journalLastId = micros;
    return prefix + QString::number(micros);
}

// --- content ---

QCoro::Task<> PersonalJournalStore::addDua(QString text, QString category)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !isOpen())
        co_return;
    PersonalDuaEntry entry;
    entry.id = newId(QStringLiteral("p_"));
    entry.text = trimmed;
    entry.createdAt = m_clock.now();
    entry.category = category;
    ContentUpdate update = [entry](const JournalContent& content) { return content.withDua(entry); };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::updateDua(PersonalDuaEntry entry)
{
    ContentUpdate update = [entry](const JournalContent& content) { return content.replacingDua(entry); };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::deleteDua(QString id)
{
    ContentUpdate update = [id](const JournalContent& content) { return content.withoutDua(id); };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::setFulfilled(QString id, bool fulfilled)
{
    // Read once outside the update, so memory and disk get the same time.
    const QDateTime now = m_clock.now();
    ContentUpdate update = [id, fulfilled, now](const JournalContent& content) {
        return content.withFulfilled(id, fulfilled, now);
    };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::addTask(QString text, std::optional<QDateTime> dueAt)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !isOpen())
        co_return;
    JournalTask task;
    task.id = newId(QStringLiteral("t_"));
    task.text = trimmed;
    task.createdAt = m_clock.now();
    task.dueAt = dueAt;
    ContentUpdate update = [task](const JournalContent& content) { return content.withTask(task); };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::updateTask(JournalTask task)
{
    ContentUpdate update = [task](const JournalContent& content) { return content.replacingTask(task); };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::deleteTask(QString id)
{
    ContentUpdate update = [id](const JournalContent& content) { return content.withoutTask(id); };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::setTaskDone(QString id, bool done)
{
    const QDateTime now = m_clock.now();
    ContentUpdate update = [id, done, now](const JournalContent& content) { return content.withTaskDone(id, done, now); };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::clearDoneTasks()
{
    ContentUpdate update = [](const JournalContent& content) { return content.withoutDoneTasks(); };
    co_await change(std::move(update));
}

QCoro::Task<> PersonalJournalStore::saveDhikr(QString key, QString text, QString title, QString source,
                                              QString translation)
{
    const QString trimmed = text.trimmed();
    if (key.isEmpty() || trimmed.isEmpty())
        co_return;
    PersonalDuaEntry entry;
    entry.id = newId(QStringLiteral("p_"));
    entry.text = trimmed;
    entry.createdAt = m_clock.now();
    entry.sourceKey = key;
    entry.title = title;
    entry.source = source;
    entry.translation = translation;
    // Without content the save is queued by changeFile(), which does nothing until the section has
    // loaded.
    if (m_content)
    {
        ContentUpdate update = [entry](const JournalContent& content) { return content.withSaved(entry); };
        co_await change(std::move(update));
    }
    else
        co_await queue(JournalPendingSave::addition(std::move(entry)));
}

// The removal goes by source key, because a locked journal cannot look up the entry's id.
QCoro::Task<> PersonalJournalStore::unsaveDhikr(QString key)
{
    if (key.isEmpty())
        co_return;
    if (m_content)
    {
        ContentUpdate update = [key](const JournalContent& content) { return content.withoutSource(key); };
        co_await change(std::move(update));
    }
    else
        co_await queue(JournalPendingSave::removal(key));
}

QCoro::Task<> PersonalJournalStore::queue(JournalPendingSave save)
{
    // A plain file here means the passcode was removed on disk while this store
    // still held the journal locked: the save goes straight into the content.
    FileTransform queueing = [save](const JournalFile& file) {
        return file.isSealed() ? file.queued(save) : file.withContent(file.plain.absorbing({save}), std::nullopt);
    };
    co_await changeFile(std::move(queueing));
}

// --- passcode ---

QCoro::Task<PersonalDuaUnlock> PersonalJournalStore::wrongCode()
{
    QPointer<PersonalJournalStore> self(this);
    const QDateTime now = m_clock.now();
    try {
        // Counts on from the number found on disk, so wrong codes entered through another store
        // add up with these.
        FileTransform counting = [now](const JournalFile& file) { return file.failedAt(now); };
        co_await changeFile(std::move(counting));
    } catch (...) {
        logLine(QStringLiteral("[journal] wrong code not recorded: ") + errorText(std::current_exception()));
    }
    if (!self)
        co_return PersonalDuaUnlock::wrong;
    // The waits start at the fifth wrong code in a row, so the fourth is answered with "wrong" and
    // the fifth with "wait".
    co_return waitRemaining().count() > 0 ? PersonalDuaUnlock::wait : PersonalDuaUnlock::wrong;
}

// Returns either an answer, which ends the caller's work, or the key that opened the vault, never
// both. unlock(), check() and disable() share it, so a wrong code counts the same in each.
QCoro::Task<PersonalJournalStore::Attempt> PersonalJournalStore::attempt(QString code)
{
    if (!m_section.profileId() || !m_section.loaded() || !hasCode())
        co_return Attempt{PersonalDuaUnlock::wrong, std::nullopt};
    // During a wait even the right code is refused, with no key derived and nothing counted.
    if (waitRemaining().count() > 0)
        co_return Attempt{PersonalDuaUnlock::wait, std::nullopt};
    QPointer<PersonalJournalStore> self(this);
    const QString profileId = *m_section.profileId();
    std::optional<VaultKey> key = co_await PersonalDuaVault::keyFor(code, *file().vault);
    // Dropped, and not counted, when the journal it was derived for is gone.
    if (!self || !stillHolds(profileId) || !m_section.loaded() || !hasCode())
        co_return Attempt{PersonalDuaUnlock::wrong, std::nullopt};
    // A derived key says nothing about the code by itself; the proof is that the vault opens with
    // it. A failed derivation counts as a wrong code too.
    if (!key || !PersonalDuaVault::open(*file().vault, *key))
    {
        const PersonalDuaUnlock answer = co_await wrongCode();
        co_return Attempt{answer, std::nullopt};
    }
    co_return Attempt{std::nullopt, std::move(key)};
}

QCoro::Task<PersonalDuaUnlock> PersonalJournalStore::unlock(QString code)
{
    if (!m_section.profileId() || !m_section.loaded() || !hasCode())
        co_return PersonalDuaUnlock::wrong;
    // An open journal answers without looking at the code; check() is the call that verifies one.
    if (m_content)
        co_return PersonalDuaUnlock::opened;
    QPointer<PersonalJournalStore> self(this);
    const QString profileId = *m_section.profileId();
    const Attempt tried = co_await attempt(code);
    if (tried.answer)
        co_return *tried.answer;
    if (!self)
        co_return PersonalDuaUnlock::wrong;
    // Another unlock may have finished while this key was being derived.
    if (m_content)
        co_return PersonalDuaUnlock::opened;
    const VaultKey key = *tried.key;
    const JournalContent content = file().openWith(key).value_or(JournalContent()).absorbing(file().pending);
    // Queued saves, counters and the older one-vault form are settled on disk now.
    const bool write = !file().pending.isEmpty() || file().fails > 0 || file().waitUntil || !file().tasksVault;
    // Taken while still locked, so a failed write locks the journal again and the error reaches
    // the caller.
    const Held before = held();
    m_key = key;
    m_content = content;
    if (write)
        m_section.hold(file().withContent(content, key).cleared());
    notifyChanged();
    if (write) {
        // Absorbs the queue found on disk rather than the one in memory, since another store may
        // have added saves to it.
        FileTransform onDisk = [key](const JournalFile& file) {
            return file.withContent(file.contentWith(key).absorbing(file.pending), key).cleared();
        };
        co_await commit(profileId, before, std::move(onDisk));
    }
    co_return PersonalDuaUnlock::opened;
}

// Verifies a code without opening or closing the journal. A right code also ends the run of wrong
// ones, and the file is written only when there is a count or wait to clear.
QCoro::Task<PersonalDuaUnlock> PersonalJournalStore::check(QString code)
{
    QPointer<PersonalJournalStore> self(this);
    const Attempt tried = co_await attempt(code);
    if (tried.answer)
        co_return *tried.answer;
    if (self && (file().fails > 0 || file().waitUntil)) {
        FileTransform clearing = [](const JournalFile& file) { return file.cleared(); };
        co_await changeFile(std::move(clearing));
    }
    co_return PersonalDuaUnlock::opened;
}

QCoro::Task<> PersonalJournalStore::enable(QString code)
{
    if (!m_section.profileId() || !isOpen() || hasCode())
        co_return;
    QPointer<PersonalJournalStore> self(this);
    const QString profileId = *m_section.profileId();
    // Compared after the write to notice a lock() that came while the journal was still plain.
    const int locksBefore = m_lockRequests;
    const VaultKey key = co_await PersonalDuaVault::newKey(code, m_newKeyIterations);
    if (!self || !stillHolds(profileId) || hasCode() || !m_content)
        co_return;
    const Held before = held();
    m_key = key;
    // Uses the content as it is now, so edits made during the derivation are sealed too.
    m_section.hold(file().withContent(*m_content, key).cleared());
    notifyChanged();
    FileTransform onDisk = [key](const JournalFile& file) {
        // Expects a plain file on disk. If another store has sealed it meanwhile, contentWith()
        // throws and the new key is given up.
        return file.withContent(file.contentWith(std::nullopt), key).cleared();
    };
    co_await commit(profileId, before, std::move(onDisk));
    // The screen closed (or the window hid) while the key was being derived: its lock
    // found no passcode yet, and must not leave the newly sealed journal open.
    if (self && m_lockRequests != locksBefore)
        lock();
}

QCoro::Task<> PersonalJournalStore::changeTo(QString code)
{
    if (!m_section.profileId() || !m_key || !m_content)
        co_return;
    QPointer<PersonalJournalStore> self(this);
    const QString profileId = *m_section.profileId();
    // The stored file stays sealed with this key until the write below, which needs it after m_key
    // has moved on.
    const VaultKey old = *m_key;
    const VaultKey key = co_await PersonalDuaVault::newKey(code, m_newKeyIterations);
    // A lock and unlock during the derivation leave another key in memory: the
    // change belongs to a state that is gone.
    if (!self || !stillHolds(profileId) || m_key != old || !m_content)
        co_return;
    const Held before = held();
    m_key = key;
    m_section.hold(file().withContent(*m_content, key));
    notifyChanged();
    FileTransform onDisk = [old, key](const JournalFile& file) { return file.withContent(file.contentWith(old), key); };
    co_await commit(profileId, before, std::move(onDisk));
}

// Asks for the code even when the journal is open, and wrong ones count as in unlock().
QCoro::Task<PersonalDuaUnlock> PersonalJournalStore::disable(QString code)
{
    QPointer<PersonalJournalStore> self(this);
    // Dereferenced only after attempt() has given a key, which it does not do without a profile.
    const std::optional<QString> profileId = m_section.profileId();
    const Attempt tried = co_await attempt(code);
    if (tried.answer)
        co_return *tried.answer;
    if (!self)
        co_return PersonalDuaUnlock::wrong;
    const VaultKey key = *tried.key;
    // The queue is merged before the passcode goes, so saves made while locked end up in the plain
    // content.
    const JournalContent content = file().openWith(key).value_or(JournalContent()).absorbing(file().pending);
    const Held before = held();
    m_key.reset();
    m_content = content;
    m_section.hold(file().withContent(content, std::nullopt).cleared());
    notifyChanged();
    FileTransform onDisk = [key](const JournalFile& file) {
        return file.withContent(file.contentWith(key).absorbing(file.pending), std::nullopt).cleared();
    };
    co_await commit(*profileId, before, std::move(onDisk));
    co_return PersonalDuaUnlock::opened;
}

// Needs neither key nor code, so it also works on a locked journal. Afterwards the content is
// empty rather than absent, which leaves the journal open.
QCoro::Task<> PersonalJournalStore::wipe()
{
    if (!m_section.profileId() || !m_section.loaded())
        co_return;
    const Held before = held();
    m_key.reset();
    m_content = JournalContent();
    m_section.hold(file().wiped());
    notifyChanged();
    FileTransform onDisk = [](const JournalFile& file) { return file.wiped(); };
    co_await commit(*m_section.profileId(), before, std::move(onDisk));
}

void PersonalJournalStore::lock()
{
    // Counted even when there is nothing to lock, because enable() relies on it. A plain journal
    // is never closed here.
    ++m_lockRequests;
    if (!file().isSealed() || !m_content)
        return;
    m_key.reset();
    m_content.reset();
    notifyChanged();
}

// --- reminders ---

QList<JournalDue> PersonalJournalStore::reminderDues() const
{
    QList<JournalDue> dues;
    if (!m_section.loaded())
        return dues;
    // While locked only the due times outside the vault are known, so these entries carry no task
    // id or text.
    if (!m_content) {
        for (const QDateTime& time : file().dues)
            dues.append({time, std::nullopt, std::nullopt});
        return dues;
    }
    // Done tasks and tasks without a due time give no reminder.
    for (const JournalTask& task : m_content->tasks)
        if (task.isOpen() && task.dueAt)
            dues.append({*task.dueAt, task.id, task.text});
    return dues;
}

QList<JournalTaskReminder> PersonalJournalStore::remindersBetween(const QDateTime& from, const QDateTime& to) const
{
    return JournalTaskReminders::between(reminderDues(), from, to);
}

std::optional<QDateTime> PersonalJournalStore::nextReminderAfter(const QDateTime& moment) const
{
    return JournalTaskReminders::nextAfter(reminderDues(), moment);
}

QCoro::Task<> PersonalJournalStore::markReminded(QDateTime moment)
{
    FileTransform marking = [moment](const JournalFile& file) {
        // The mark only moves forward: with 10:00 stored, 9:55 changes nothing and 10:05 replaces
        // it. Run on the stored file, this also keeps a later mark set by another store.
        if (file.remindedUntil && moment <= *file.remindedUntil)
            return file;
        JournalFile marked = file;
        marked.remindedUntil = moment;
        return marked;
    };
    co_await changeFile(std::move(marking));
}

} // namespace zorva
