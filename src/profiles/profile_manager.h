#pragma once
// Owns the local profiles, the active profile and every profile's tool data.
//
// A tool's data for one profile is one named section of the profile's data file
// ("worshipTracker", "khatmahs", "reader" ...). "_sections" maps each section to
// the time of its last change in whole milliseconds since the epoch; account
// sync merges sections by these times. Every change of a data file runs on one
// write chain for all profiles, so concurrent updates never lose each other.
//
// Listeners hear changed() after load, after a change of the profile list or the
// active profile, and when synced data changed the active profile. Tool-data
// writes are announced on sectionWrites instead.

#include "profiles/profile_model.h"
#include "profiles/profile_store.h"
#include "profiles/profile_tool_data.h"
#include "utils/json.h"
#include "utils/serial_queue.h"

#include <QCoroTask>
#include <QList>
#include <QSet>
#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <stdexcept>
#include <utility>
#include <vector>

namespace zorva {

class Clock;

struct SectionWriteEvent {
    bool fromAccount = false;
    QString profileId;
    QString section;
    bool operator==(const SectionWriteEvent&) const = default;
};

// A section as account sync exchanges it.
struct SyncedSection {
    qint64 updatedAt = 0;
    Json value;
    bool operator==(const SyncedSection&) const = default;
};

// An operation that needs the loaded profiles was called before load().
class ProfileStateError : public std::logic_error {
public:
    ProfileStateError() : std::logic_error("ProfileManager.load() must complete before use.") {}
};

class ProfileManager : public ProfileToolData {
    Q_OBJECT
public:
    static inline const QString kSectionsKey = QStringLiteral("_sections");

    // Runs synchronously on the write chain.
    using Transform = ProfileToolData::Transform;

    explicit ProfileManager(Clock& clock, QObject* parent = nullptr);
    ~ProfileManager() override;

    static ProfileManager& instance();

    // Start-up step "profiles": clears what killed writes left in the profiles
    // folder, reads the index (ProfileStore::open() unless a store is given) and
    // creates the first profile when there is none. When the
    // index cannot be read, load fails and nothing is written.
    QCoro::Task<> load(ProfileStore* store = nullptr);
    bool isLoaded() const { return m_store != nullptr; }

    QList<ProfileModel> profiles() const { return m_profiles; }
    std::optional<QString> activeId() const override { return m_activeId; }
    std::optional<ProfileModel> activeProfile() const;

    QCoro::Task<ProfileModel> createProfile(QString name, ProfileRole role, ProfileGender gender);
    QCoro::Task<> renameProfile(QString id, QString name);
    QCoro::Task<> setGender(QString id, ProfileGender gender);
    QCoro::Task<> switchActiveProfile(QString id);
    // False with fewer than two profiles or an unknown id.
    QCoro::Task<bool> deleteProfile(QString id);
    QString assetDirFor(const QString& profileId) const;

    // The profile document of a profile (profile_store.h).
    QCoro::Task<Json> exportDocument(ProfileModel profile);
    // Adds the document's profile under a new id with its data as exported; the
    // active profile stays. Throws ProfileFormatError for a document that is not one.
    QCoro::Task<ProfileModel> importDocument(QByteArray text);

    // Ends sectionWrites and releases every listener.
    void dispose();

    // Awaited before each local write of a section reaches the disk, so that what it
    // records (account sync's mark of a changed section) is kept before the change
    // is: a program ended at any instant never leaves a change on disk without its
    // mark. A mark whose write then never lands is harmless (nothing differs to
    // send). sectionWrites follows once the data is written. One at a time; an
    // empty hook removes it.
    using SectionWriteHook = std::function<QCoro::Task<>(const SectionWriteEvent& event)>;
    void setSectionWriteHook(SectionWriteHook hook) { m_sectionWriteHook = std::move(hook); }

    // A copy of the section when it is an object, else an empty object.
    QCoro::Task<Json> readToolData(QString profileId, QString section) override;
    QCoro::Task<std::optional<Json>> readToolDataAsStored(QString profileId, QString section) override;
    QCoro::Task<> writeToolData(QString profileId, QString section, Json value);
    QCoro::Task<> updateToolData(QString profileId, QString section, Transform transform) override;
    // Completes once every write asked for before it has ended, failed or not.
    QCoro::Task<> writesSettled();

    // Account sync: every section with its time (its stamp, else the data file's
    // modification time, else 0).
    QCoro::Task<std::map<QString, SyncedSection>> sections(QString profileId);
    // Newer wins: adopts each incoming section whose time is later than the local
    // one, keeping the incoming time as its stamp. Returns the adopted names.
    QCoro::Task<QSet<QString>> applySynced(QString profileId, std::map<QString, SyncedSection> incoming);
    // Profile sync: stamps each named section whose time is not later than the
    // given one with the later of now and that time + 1, so that this copy counts
    // as the newer one; its value stays and no write is announced. Returns the
    // times of the named sections that exist.
    QCoro::Task<std::map<QString, qint64>> stampNewer(QString profileId, std::map<QString, qint64> than);
    // Applies sync's merged results; a section changes only when its JSON text
    // changes. Returns the changed names.
    QCoro::Task<QSet<QString>> applyAccount(QString profileId, std::vector<std::pair<QString, Transform>> transforms);
    int dataRevision() const override { return m_dataRevision; }
    Clock& clock() const { return m_clock; }

    // A JSON text that the section's field holds and the strict decoder refuses
    // (profile_json_texts.h): on the write chain, kept word for word in a
    // set-aside file and replaced in the section by `replacement` (what its
    // reader made of it), stamped like any change; reported on dataLost. Nothing
    // happens when the field no longer holds a refused text. `holdsTexts`: the
    // text is a list of texts.
    QCoro::Task<> setAsideJsonText(QString profileId, QString section, QString key, bool holdsTexts,
                                   QString replacement);

    // Every loss since load, in order; also those from before any listener.
    QList<ProfileDataLoss> losses() const { return m_losses; }

signals:
    void sectionWrites(const zorva::SectionWriteEvent& event);
    void dataLost(const zorva::ProfileDataLoss& loss);

private:
    ProfileStore& store() const;
    int indexOf(const QString& id) const;
    QCoro::Task<> writeIndex();
    void syncedDataChanged(const QString& profileId);
    std::function<QCoro::Task<>()> sectionUpdate(QString profileId, QString section, Transform transform);
    std::function<QCoro::Task<QSet<QString>>()> syncedAdoption(QString profileId,
                                                                std::map<QString, SyncedSection> incoming);
    std::function<QCoro::Task<std::map<QString, qint64>>()> newerStamping(QString profileId,
                                                                          std::map<QString, qint64> than);
    std::function<QCoro::Task<QSet<QString>>()> accountApplication(
        QString profileId, std::vector<std::pair<QString, Transform>> transforms);
    std::function<QCoro::Task<>()> dataWrite(QString profileId, Json data);
    std::function<QCoro::Task<>()> filesDeletion(QString profileId);
    std::function<QCoro::Task<>()> textSetAside(QString profileId, QString section, QString key, bool holdsTexts,
                                                QString replacement);
    void recordLoss(const ProfileDataLoss& loss);
    // The hook, for a local write about to be made.
    QCoro::Task<> markLocalWrite(SectionWriteEvent event);

    Clock& m_clock;
    ProfileStore* m_store = nullptr;
    QList<ProfileModel> m_profiles;
    std::optional<QString> m_activeId;
    int m_dataRevision = 0;
    SerialQueue m_writeChain;
    QList<ProfileDataLoss> m_losses;
    SectionWriteHook m_sectionWriteHook;
};

} // namespace zorva

Q_DECLARE_METATYPE(zorva::SectionWriteEvent)
Q_DECLARE_METATYPE(zorva::ProfileDataLoss)
