/*
 * Keeps the profile list in memory, mirrors it to the index through a ProfileStore, and changes
 * data files in read-modify-write steps queued on one serial chain. The public coroutines that
 * change data take a closure from a private factory and hand it to the chain; the closure reads
 * the file, alters sections and their stamps, and writes the whole file back. load() must finish
 * first, since it sets the store that the other calls need. Local edits run the hook before the
 * write and sectionWrites after it, while sync results for the active profile raise the data
 * revision.
 */
#include "profiles/profile_manager.h"

#include "profiles/profile_json_texts.h"
#include "profiles/profile_store.h"
#include "utils/clock.h"

#include <QPointer>

#include <algorithm>

namespace zorva {

namespace {

const std::string kSections = "_sections";

// The valid stamps of a data file: only integer entries count.
Json validStamps(const Json& data)
{
    // Given {"quiz":"soon","reader":1.5,"tasbih":7}, only tasbih is kept; a missing or non-object
    // map gives an empty one.
    Json stamps = Json::object();
    auto found = data.find(kSections);
    if (found == data.end() || !found->is_object())
        return stamps;
    for (auto it = found->begin(); it != found->end(); ++it) {
        if (jsonIntegral<qint64>(*it))
            stamps[it.key()] = *it;
    }
    return stamps;
}

std::optional<qint64> stampOf(const Json& stamps, const std::string& section)
{
    return jsonInt(stamps, section.c_str());
}

void setStamp(Json& data, const std::string& section, qint64 time)
{
    // The map is rebuilt from its valid entries, so entries that are not integers vanish from the
    // file with the next stamped write.
    Json stamps = validStamps(data);
    stamps[section] = time;
    data[kSections] = std::move(stamps);
}

Json sectionOf(const Json& data, const std::string& section)
{
    auto it = data.find(section);
    // A section stored as a list, a number or null counts as empty here, so a transform is handed
    // an object whatever the file holds.
    return it != data.end() && it->is_object() ? *it : Json::object();
}

QCoro::Task<> profileWritesNoStep()
{
    co_return;
}

} // namespace

ProfileManager::ProfileManager(Clock& clock, QObject* parent) : ProfileToolData(parent), m_clock(clock)
{
    qRegisterMetaType<SectionWriteEvent>();
    qRegisterMetaType<ProfileDataLoss>();
}

ProfileManager::~ProfileManager() = default;

ProfileManager& ProfileManager::instance()
{
    static ProfileManager manager(Clock::system());
    return manager;
}

ProfileStore& ProfileManager::store() const
{
    // Every path to the files goes through this check, so a call made before a successful load()
    // throws instead of touching a null store.
    if (!m_store)
        throw ProfileStateError();
    return *m_store;
}

int ProfileManager::indexOf(const QString& id) const
{
    for (int i = 0; i < m_profiles.size(); ++i) {
        if (m_profiles[i].id == id)
            return i;
    }
    return -1;
}

std::optional<ProfileModel> ProfileManager::activeProfile() const
{
    // The stored active id may name no listed profile; activeId() still returns it then, while
    // this returns nothing.
    const int index = m_activeId ? indexOf(*m_activeId) : -1;
    if (index < 0)
        return std::nullopt;
    return m_profiles[index];
}

QString ProfileManager::assetDirFor(const QString& profileId) const
{
    return store().assetDir(profileId);
}

QCoro::Task<> ProfileManager::writeIndex()
{
    return store().writeIndex(m_profiles, m_activeId);
}

QCoro::Task<> ProfileManager::load(ProfileStore* given)
{
    ProfileStore& chosen = given ? *given : ProfileStore::open();
    // Set before the first read, so that damage found while the index is read already reaches
    // recordLoss().
    chosen.setLossListener([this](const ProfileDataLoss& loss) { recordLoss(loss); });
    // Nothing has written the profiles yet in this process.
    co_await chosen.removeLeftovers();
    // A failed read ends here: nothing is replaced by a new first profile.
    const ProfileIndex index = co_await chosen.readIndex();
    // Assigned only after the index was read: if readIndex() throws, isLoaded() stays false and
    // store() keeps throwing, and a later load() can try again.
    m_store = &chosen;
    m_profiles = index.profiles;
    m_activeId = index.activeId;
    if (m_profiles.isEmpty()) {
        ProfileModel first{chosen.newProfileId(), kFirstProfileName, ProfileRole::Student, ProfileGender::Male,
                           m_clock.now().toLocalTime()};
        m_profiles.append(first);
        // The active id is set before the write, so the first index on disk already names it.
        m_activeId = first.id;
        co_await writeIndex();
    } else if (index.recovered > 0 && !activeProfile()) {
        // The list was lost and found again from the data files: it names no
        // active profile, and nothing would ever write it again. The first
        // profile becomes active and the list is written, so the next start finds it.
        m_activeId = m_profiles.first().id;
        co_await writeIndex();
    }
    notifyChanged();
}

QCoro::Task<ProfileModel> ProfileManager::createProfile(QString name, ProfileRole role, ProfileGender gender)
{
    ProfileModel profile{store().newProfileId(), cappedProfileName(name), role, gender, m_clock.now().toLocalTime()};
    m_profiles.append(profile);
    co_await writeIndex();
    notifyChanged();
    co_return profile;
}

QCoro::Task<> ProfileManager::renameProfile(QString id, QString name)
{
    // A name of blanks only becomes empty and is ignored, as are an unknown id and a call before
    // load(): no write and no changed().
    const QString trimmed = cappedProfileName(name.trimmed());
    const int index = indexOf(id);
    if (!m_store || index < 0 || trimmed.isEmpty())
        co_return;
    m_profiles[index] = m_profiles[index].copyWith(trimmed);
    co_await writeIndex();
    notifyChanged();
}

QCoro::Task<> ProfileManager::setGender(QString id, ProfileGender gender)
{
    const int index = indexOf(id);
    if (!m_store || index < 0 || m_profiles[index].gender == gender)
        co_return;
    m_profiles[index] = m_profiles[index].copyWith(std::nullopt, gender);
    co_await writeIndex();
    notifyChanged();
}

QCoro::Task<> ProfileManager::switchActiveProfile(QString id)
{
    // Only a listed id gets past this check, so a switch can't make an unknown profile active.
    if (!m_store || m_activeId == id || indexOf(id) < 0)
        co_return;
    m_activeId = id;
    co_await writeIndex();
    notifyChanged();
}

std::function<QCoro::Task<>()> ProfileManager::filesDeletion(QString profileId)
{
    // Deletion runs on the write chain so that writes queued earlier finish first; one that ran
    // after it would create the data file again.
    return [this, profileId]() -> QCoro::Task<> { co_await store().deleteProfileFiles(profileId); };
}

QCoro::Task<bool> ProfileManager::deleteProfile(QString id)
{
    const int index = indexOf(id);
    if (!m_store || m_profiles.size() < 2 || index < 0)
        co_return false;
    // Removed before the first wait, so a second deletion started meanwhile sees the shorter list.
    // With two profiles that second call finds a size of 1 and returns false, which also keeps
    // first() below valid.
    m_profiles.removeAt(index);
    co_await m_writeChain.run<void>(filesDeletion(id));
    // Compared after the wait, because the active profile may have been switched while the files
    // were being deleted.
    if (m_activeId == id)
        m_activeId = m_profiles.first().id;
    co_await writeIndex();
    // Once more, so that the backup lists the profiles as they are now: a backup
    // restored after damage to the index must not bring the deleted profile
    // back, with no data, and make it active again.
    co_await writeIndex();
    notifyChanged();
    co_return true;
}

void ProfileManager::recordLoss(const ProfileDataLoss& loss)
{
    // Appended before the signal, so a listener that calls losses() from its slot finds the new
    // entry there.
    m_losses.append(loss);
    emit dataLost(loss);
}

std::function<QCoro::Task<>()> ProfileManager::textSetAside(QString profileId, QString section, QString key,
                                                            bool holdsTexts, QString replacement)
{
    return [this, profileId, section, key, holdsTexts, replacement]() -> QCoro::Task<> {
        // The file is read again inside the step: a write queued earlier may have replaced the
        // text since the caller saw it. If the field is gone or now decodes, the step ends with no
        // copy, stamp or signal.
        Json data = co_await store().readData(profileId);
        const std::string name = toStd(section);
        auto found = data.find(name);
        if (found == data.end() || !found->is_object())
            co_return;
        auto field = found->find(toStd(key));
        if (field == found->end() || !refusedJsonText(*field, holdsTexts))
            co_return;
        // refusedJsonText() gives a reason only for a string, so get<std::string>() can't meet
        // another type here.
        const QByteArray text = QByteArray::fromStdString(field->get<std::string>());
        // Kept first: the section gives the text up only once a copy of it is on disk.
        QCoro::Task<QString> keeping = store().setAsideText(profileId, section, key, text);
        co_await std::move(keeping);
        *field = toStd(replacement);
        // setStamp() may add a key to data, so the iterators found and field are used only before
        // this call.
        setStamp(data, name, m_clock.nowMs());
        const SectionWriteEvent event{false, profileId, section};
        QCoro::Task<> marking = markLocalWrite(event);
        co_await std::move(marking);
        co_await store().writeData(profileId, data);
        emit sectionWrites(event);
    };
}

QCoro::Task<> ProfileManager::setAsideJsonText(QString profileId, QString section, QString key, bool holdsTexts,
                                               QString replacement)
{
    // Called for its exception alone: before load() it throws here, and nothing is queued. The
    // other methods that open with a bare store() do so for the same reason.
    store();
    co_await m_writeChain.run<void>(textSetAside(profileId, section, key, holdsTexts, replacement));
}

QCoro::Task<Json> ProfileManager::exportDocument(ProfileModel profile)
{
    co_return co_await store().buildExportDocument(profile);
}

std::function<QCoro::Task<>()> ProfileManager::dataWrite(QString profileId, Json data)
{
    return [this, profileId, data]() -> QCoro::Task<> { co_await store().writeData(profileId, data); };
}

QCoro::Task<ProfileModel> ProfileManager::importDocument(QByteArray text)
{
    store();
    // Parsing comes before any change, so a document that is refused leaves neither a data file
    // nor a list entry.
    ProfileDocument document = ProfileStore::parseImportDocument(text);
    ProfileModel profile = document.profile;
    // The document's own id is dropped, so importing the same document twice gives two separate
    // profiles.
    profile.id = store().newProfileId();
    // The data is written before the profile is listed; if this write fails, the list and the
    // index stay as they were.
    co_await m_writeChain.run<void>(dataWrite(profile.id, std::move(document.data)));
    m_profiles.append(profile);
    co_await writeIndex();
    notifyChanged();
    co_return profile;
}

void ProfileManager::dispose()
{
    disconnect();
}

QCoro::Task<Json> ProfileManager::readToolData(QString profileId, QString section)
{
    // Reads do not wait for the write chain, so a write that is still queued is not in the result;
    // await that write or writesSettled() first.
    const Json data = co_await store().readData(profileId);
    co_return sectionOf(data, toStd(section));
}

QCoro::Task<std::optional<Json>> ProfileManager::readToolDataAsStored(QString profileId, QString section)
{
    const Json data = co_await store().readData(profileId);
    const auto it = data.find(toStd(section));
    // Only an absent key gives nothing. A stored null or list comes back as it is, where
    // readToolData() would turn it into an empty object.
    if (it == data.end())
        co_return std::nullopt;
    std::optional<Json> stored = *it;
    co_return stored;
}

QCoro::Task<> ProfileManager::writeToolData(QString profileId, QString section, Json value)
{
    // Replacing a section is an update that ignores the current value, so it is stamped, marked
    // and announced like any other.
    return updateToolData(std::move(profileId), std::move(section), [value](const Json&) { return value; });
}

std::function<QCoro::Task<>()> ProfileManager::sectionUpdate(QString profileId, QString section, Transform transform)
{
    // A write under way when the manager goes (a screen's last change at quit) ends
    // without it: nothing of the manager is touched after a wait it did not outlive.
    return [self = QPointer<ProfileManager>(this), profileId, section, transform]() -> QCoro::Task<> {
        if (!self)
            co_return;
        Json data = co_await self->store().readData(profileId);
        if (!self)
            co_return;
        const std::string name = toStd(section);
        // A transform that throws ends the step here, before the mark, the write and the signal.
        // Only the local copy of the data was touched, so the file keeps its old content.
        data[name] = transform(sectionOf(data, name));
        setStamp(data, name, self->m_clock.nowMs());
        const SectionWriteEvent event{false, profileId, section};
        // The mark goes to the disk first: a change on disk without it would be
        // taken for an old value and lost to another computer's copy.
        QCoro::Task<> marking = self->markLocalWrite(event);
        co_await std::move(marking);
        if (!self)
            co_return;
        co_await self->store().writeData(profileId, data);
        if (!self)
            co_return;
        emit self->sectionWrites(event);
    };
}

QCoro::Task<> ProfileManager::markLocalWrite(SectionWriteEvent event)
{
    // The hook is copied, so replacing or removing it while this call waits can't destroy the
    // function that is still running.
    if (SectionWriteHook hook = m_sectionWriteHook)
        co_await hook(event);
}

QCoro::Task<> ProfileManager::updateToolData(QString profileId, QString section, Transform transform)
{
    store();
    co_await m_writeChain.run<void>(sectionUpdate(profileId, section, transform));
}

QCoro::Task<> ProfileManager::writesSettled()
{
    // The chain runs in order: a step queued now runs once those before it have.
    return m_writeChain.run<void>(&profileWritesNoStep);
}

QCoro::Task<std::map<QString, SyncedSection>> ProfileManager::sections(QString profileId)
{
    const Json data = co_await store().readData(profileId);
    const std::optional<QDateTime> modified = store().dataModified(profileId);
    const qint64 fileTime = modified ? modified->toMSecsSinceEpoch() : 0;
    const Json stamps = validStamps(data);
    std::map<QString, SyncedSection> result;
    for (auto it = data.begin(); it != data.end(); ++it) {
        if (it.key() == kSections)
            continue;
        // With stamps {"quiz":42} and a second section "reader", quiz is given 42 and reader the
        // file's modification time. Values are passed on as stored, lists and null included.
        result[fromStd(it.key())] = SyncedSection{stampOf(stamps, it.key()).value_or(fileTime), *it};
    }
    co_return result;
}

void ProfileManager::syncedDataChanged(const QString& profileId)
{
    if (m_activeId != profileId)
        return;
    // Raised before changed() goes out, so listeners that compare revisions already see the new
    // number.
    ++m_dataRevision;
    notifyChanged();
}

std::function<QCoro::Task<QSet<QString>>()> ProfileManager::syncedAdoption(QString profileId,
                                                                           std::map<QString, SyncedSection> incoming)
{
    return [this, profileId, incoming]() -> QCoro::Task<QSet<QString>> {
        Json data = co_await store().readData(profileId);
        const std::optional<QDateTime> modified = store().dataModified(profileId);
        const qint64 fileTime = modified ? modified->toMSecsSinceEpoch() : 0;
        const Json stamps = validStamps(data);
        QSet<QString> adopted;
        for (const auto& [section, synced] : incoming) {
            const std::string name = toStd(section);
            // An incoming section of this name would overwrite the stamp map itself.
            if (name == kSections)
                continue;
            // A section absent from the file counts as time 0. With a local time of 100, an
            // incoming 100 is passed over and 101 is adopted; for an absent section 1 is adopted
            // and 0 is not.
            const qint64 local = stampOf(stamps, name).value_or(data.contains(name) ? fileTime : 0);
            if (local >= synced.updatedAt)
                continue;
            data[name] = synced.value;
            // The incoming time is kept instead of the present one, so both copies end with equal
            // times and neither counts as newer.
            setStamp(data, name, synced.updatedAt);
            adopted.insert(section);
        }
        if (!adopted.isEmpty())
            co_await store().writeData(profileId, data);
        co_return adopted;
    };
}

QCoro::Task<QSet<QString>> ProfileManager::applySynced(QString profileId, std::map<QString, SyncedSection> incoming)
{
    // An empty request is answered before the store is needed, so it succeeds even before load().
    if (incoming.empty())
        co_return QSet<QString>();
    store();
    const QSet<QString> adopted =
        co_await m_writeChain.run<QSet<QString>>(syncedAdoption(profileId, std::move(incoming)));
    if (!adopted.isEmpty())
        syncedDataChanged(profileId);
    co_return adopted;
}

std::function<QCoro::Task<std::map<QString, qint64>>()> ProfileManager::newerStamping(
    QString profileId, std::map<QString, qint64> than)
{
    return [this, profileId, than]() -> QCoro::Task<std::map<QString, qint64>> {
        Json data = co_await store().readData(profileId);
        const std::optional<QDateTime> modified = store().dataModified(profileId);
        const qint64 fileTime = modified ? modified->toMSecsSinceEpoch() : 0;
        const Json stamps = validStamps(data);
        std::map<QString, qint64> times;
        bool stamped = false;
        for (const auto& [section, other] : than) {
            const std::string name = toStd(section);
            if (name == kSections || !data.contains(name))
                continue;
            const qint64 local = stampOf(stamps, name).value_or(fileTime);
            if (local > other) {
                times[section] = local;
                continue;
            }
            // For an other time of 500: a local 700 is kept; with a local 500 and the clock at 400
            // the result is 501; with the clock at 900 it is 900. The + 1 keeps the stamp above
            // the other copy's even when this clock runs behind.
            const qint64 newer = std::max(m_clock.nowMs(), other + 1);
            setStamp(data, name, newer);
            times[section] = newer;
            stamped = true;
        }
        // When every local time was already later, the file is not written again.
        if (stamped)
            co_await store().writeData(profileId, data);
        co_return times;
    };
}

QCoro::Task<std::map<QString, qint64>> ProfileManager::stampNewer(QString profileId, std::map<QString, qint64> than)
{
    if (than.empty())
        co_return std::map<QString, qint64>();
    store();
    co_return co_await m_writeChain.run<std::map<QString, qint64>>(newerStamping(profileId, std::move(than)));
}

std::function<QCoro::Task<QSet<QString>>()> ProfileManager::accountApplication(
    QString profileId, std::vector<std::pair<QString, Transform>> transforms)
{
    return [this, profileId, transforms]() -> QCoro::Task<QSet<QString>> {
        Json data = co_await store().readData(profileId);
        QStringList changed;
        for (const auto& [section, transform] : transforms) {
            const std::string name = toStd(section);
            if (name == kSections)
                continue;
            const Json current = sectionOf(data, name);
            Json next = transform(current);
            // The serialized texts are compared, so key order counts: {"x":1,"y":2} turned into
            // {"y":2,"x":1} is a change, while an equal text keeps its stamp and its place in the
            // file.
            if (jsonBytes(next) == jsonBytes(current))
                continue;
            data[name] = std::move(next);
            setStamp(data, name, m_clock.nowMs());
            changed << section;
        }
        if (!changed.isEmpty())
            co_await store().writeData(profileId, data);
        // Announced after the one write that stores all the sections, in the order of the
        // transforms, so a failed write announces nothing. The local write hook is not run for
        // these changes.
        for (const QString& section : std::as_const(changed))
            emit sectionWrites(SectionWriteEvent{true, profileId, section});
        co_return QSet<QString>(changed.begin(), changed.end());
    };
}

QCoro::Task<QSet<QString>> ProfileManager::applyAccount(QString profileId,
                                                        std::vector<std::pair<QString, Transform>> transforms)
{
    if (transforms.empty())
        co_return QSet<QString>();
    store();
    const QSet<QString> changed =
        co_await m_writeChain.run<QSet<QString>>(accountApplication(profileId, std::move(transforms)));
    if (!changed.isEmpty())
        syncedDataChanged(profileId);
    co_return changed;
}

} // namespace zorva
