#pragma once
// The profiles folder ("profiles" in the application data folder):
//   index.json                 {"formatVersion": 1, "profiles": [...], "activeId": id or null}
//   <id>.data.json             the profile's tool-data sections plus "_sections" stamps
//   <id>.assets/               the profile's larger files, made by the features that use them
// Both JSON files are crash-safe files (safe_json_file.h) with their companions.
//
// The profile manager is the only writer.

#include "profiles/profile_model.h"
#include "utils/json.h"

#include <QCoroTask>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

#include <optional>

namespace zorva {

class Clock;

struct ProfileIndex {
    std::optional<QString> activeId;
    QList<ProfileModel> profiles;
    // Entries that could not be read and were left out of `profiles`; the store
    // keeps them and writes them back unchanged.
    int skippedEntries = 0;
    // Profiles found by their data files alone, appended to `profiles`.
    int recovered = 0;
};

// Damaged profile files or texts set aside with no good copy left in their
// place: what they held is gone from the application, so the user is told which
// files now hold it.
struct ProfileDataLoss {
    enum class Kind {
        Index,      // the profile list and its backup
        Data,       // a profile's data file and its backup
        StoredText, // a JSON text inside a profile's data that the decoder refuses
        IndexRebuilt, // profiles the list did not name, found again by their data files
        RolledBack, // a profile's damaged data file, replaced whole by its backup, one change older
        Sections,   // a profile's damaged data file, kept but for the sections that could not be read
    };
    Kind kind = Kind::Data;
    // Empty for the index.
    QString profileId;
    // The set-aside files, full paths; for IndexRebuilt the data files found.
    QStringList files;
    // Sections: those back at their state of one change earlier, and those gone.
    QStringList restoredSections = {};
    QStringList droppedSections = {};
    bool operator==(const ProfileDataLoss&) const = default;
};

// A profile document read for import: the profile as exported and its data.
struct ProfileDocument {
    ProfileModel profile;
    Json data = Json::object();
};

class ProfileStore {
public:
    static inline const QString kIndexFile = QStringLiteral("index.json");
    static inline const QString kDocumentKind = QStringLiteral("zorvaDoderudazProfile");

    ProfileStore(QString folder, Clock& clock);

    // The process-wide store; the first call creates the folder.
    static ProfileStore& open();

    QString folder() const { return m_folder; }

    // The index. An entry that cannot be read is left out of the list, and kept
    // as it stands by every later writeIndex, so its profile and data file are
    // never dropped. A damaged index (one that does not decode, or whose root,
    // "profiles" or "activeId" has the wrong type) is set aside and its backup
    // restored; one that cannot be restored reads as empty. Throws
    // FileSystemError when the index cannot be read at all, so a passing read
    // error never looks like "no profiles".
    // A data file whose profile the list does not name (the list emptied, an
    // entry of the wrong type) is never hidden: its profile is added back, named
    // by its unreadable entry where that still holds a name, and reported as an
    // IndexRebuilt loss.
    QCoro::Task<ProfileIndex> readIndex();
    // Writes the listed profiles, with the unreadable entries of the last
    // readIndex in their places.
    QCoro::Task<> writeIndex(QList<ProfileModel> profiles, std::optional<QString> activeId);

    // Hears every loss that a read of the index or of a data file, or a set-aside
    // text, leaves behind.
    void setLossListener(std::function<void(const ProfileDataLoss&)> listener) { m_onLoss = std::move(listener); }

    // The profile's data object. A file of another shape (not an object, or one
    // with neither "_sections" nor only section objects) or a link is damaged: set
    // aside, the backup restored. A damaged file whose outline still reads keeps
    // every section that decodes; each other section is taken from the backup, or
    // is gone. Every such repair is reported as a loss. No usable file gives an
    // empty object. Throws FileSystemError when the file cannot be read, so a
    // writer never replaces data it could not see.
    QCoro::Task<Json> readData(QString profileId);
    QCoro::Task<> writeData(QString profileId, Json data);
    // Keeps a refused JSON text of a profile's data word for word in a set-aside
    // file beside the data file (<id>.<section>.<key>.unreadable-<stamp>),
    // reports the loss and returns the file. Throws FileSystemError.
    QCoro::Task<QString> setAsideText(QString profileId, QString section, QString key, QByteArray text);

    QString dataFile(const QString& profileId) const;
    QString assetDir(const QString& profileId) const;
    std::optional<QDateTime> dataModified(const QString& profileId) const;
    QString newProfileId() const;
    // The data file with its companions, then the assets folder; set-aside files stay.
    QCoro::Task<> deleteProfileFiles(QString profileId);
    // Deletes what killed writes left beside the folder's files (staging, backup
    // staging and seed files). Meant for start-up, before anything is written.
    QCoro::Task<> removeLeftovers();

    // {"formatVersion": 1, "kind": "zorvaDoderudazProfile", "profile": ..., "data": ...}
    QCoro::Task<Json> buildExportDocument(ProfileModel profile);
    // Throws ProfileFormatError ("Not a زورفا profile file." for anything but a
    // profile document, also for one whose data holds a JSON text that the
    // decoder refuses).
    static ProfileDocument parseImportDocument(const QByteArray& text);

private:
    // An index entry that could not be read, and the id of the readable profile
    // it followed (none: it came first).
    struct KeptEntry {
        std::optional<QString> after;
        Json entry;
    };

    QString inFolder(const QString& profileId, const QString& suffix) const;
    void recoverUnlisted(ProfileIndex& index);
    QString indexFile() const;
    // The profiles' JSON forms with the kept unreadable entries in their places.
    Json indexEntries(const QList<ProfileModel>& profiles) const;

    QString m_folder;
    Clock& m_clock;
    QList<KeptEntry> m_keptEntries;
    std::function<void(const ProfileDataLoss&)> m_onLoss;
};

} // namespace zorva
