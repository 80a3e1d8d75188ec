#pragma once
// The personal journal of a profile: its duas and tasks (the content) and the
// stored journal kept in the profile's "personalJournal" tool data, in its plain
// or sealed form. Every type is an immutable value; operations return new values.

#include "features/journal/personal_dua_vault.h"
#include "utils/json.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <chrono>
#include <optional>
#include <stdexcept>
#include <variant>

namespace zorva {

enum class PersonalDuaCategory { deceased, sick, offspring, lovedOnes };

QString personalDuaCategoryKey(PersonalDuaCategory category);
std::optional<PersonalDuaCategory> personalDuaCategoryFromKey(const QString& key);
// In enumeration order.
QList<PersonalDuaCategory> personalDuaCategories();

// The wait after that many wrong passcodes in a row: none below five, then
// 30 s doubling with each further one, at most 15 minutes.
std::chrono::seconds journalBackoffFor(int fails);

// Date-times as the journal stores them: local ISO text without a zone, or
// whole milliseconds since the epoch.
QString journalIsoText(const QDateTime& time);
std::optional<QDateTime> journalTimeFromIso(const Json& value);
qint64 journalMillis(const QDateTime& time);
std::optional<QDateTime> journalTimeFromMillis(const Json& value);

struct PersonalDuaEntry {
    QString id;
    QString text;
    QDateTime createdAt;
    QString category;
    bool fulfilled = false;
    std::optional<QDateTime> fulfilledAt;
    QString sourceKey;
    QString title;
    QString source;
    QString translation;

    bool operator==(const PersonalDuaEntry&) const = default;

    PersonalDuaEntry copyWith(std::optional<QString> newText = std::nullopt,
                              std::optional<QString> newCategory = std::nullopt,
                              std::optional<bool> newFulfilled = std::nullopt,
                              std::optional<QDateTime> newFulfilledAt = std::nullopt) const;
    Json toJson() const;
    static std::optional<PersonalDuaEntry> fromJson(const Json& value);
    // The duas of a category key (all when none is given), newest first; for equal
    // times the one stored later comes first.
    static QList<PersonalDuaEntry> shown(const QList<PersonalDuaEntry>& entries,
                                         const std::optional<QString>& category);
};

struct JournalTask {
    QString id;
    QString text;
    QDateTime createdAt;
    std::optional<QDateTime> dueAt;
    std::optional<QDateTime> doneAt;

    bool operator==(const JournalTask&) const = default;

    bool isOpen() const { return !doneAt; }
    bool isOverdue(const QDateTime& now) const { return isOpen() && dueAt && *dueAt < now; }
    JournalTask copyWith(std::optional<QString> newText = std::nullopt,
                         std::optional<QDateTime> newDueAt = std::nullopt,
                         std::optional<QDateTime> newDoneAt = std::nullopt, bool clearDueAt = false,
                         bool clearDoneAt = false) const;
    Json toJson() const;
    static std::optional<JournalTask> fromJson(const Json& value);
    // Display order: open before done; open ones with a due time first, by due
    // time; then the later created; done ones latest done first.
    static bool compare(const JournalTask& a, const JournalTask& b);
};

// A change to the saved adhkar made while the journal was locked.
struct JournalPendingSave {
    std::optional<PersonalDuaEntry> entry; // an addition when set
    QString removedKey;                    // the key of a removal

    bool operator==(const JournalPendingSave&) const = default;

    static JournalPendingSave addition(PersonalDuaEntry entry);
    static JournalPendingSave removal(QString key);
    bool isAddition() const { return entry.has_value(); }
    const QString& key() const { return entry ? entry->sourceKey : removedKey; }
    Json toJson() const;
    static std::optional<JournalPendingSave> fromJson(const Json& value);
};

struct JournalContent {
    QList<PersonalDuaEntry> duas;
    QList<JournalTask> tasks;

    bool operator==(const JournalContent&) const = default;

    Json toJson() const;
    static JournalContent fromJson(const Json& value);
    QString encodeDuas() const;
    QString encodeTasks() const;
    // A sealed duas text: an array of duas, or (the older one-vault form) a whole content.
    static JournalContent decodeSealed(const QString& text);
    static std::optional<QList<JournalTask>> decodeTasks(const QString& text);

    JournalContent withDua(const PersonalDuaEntry& entry) const;
    JournalContent withoutDua(const QString& id) const;
    JournalContent replacingDua(const PersonalDuaEntry& entry) const;
    JournalContent withFulfilled(const QString& id, bool fulfilled, const std::optional<QDateTime>& at) const;
    JournalContent withSaved(const PersonalDuaEntry& entry) const;
    JournalContent withoutSource(const QString& key) const;
    JournalContent absorbing(const QList<JournalPendingSave>& pending) const;
    JournalContent withTask(const JournalTask& task) const;
    JournalContent withoutTask(const QString& id) const;
    JournalContent replacingTask(const JournalTask& task) const;
    JournalContent withTaskDone(const QString& id, bool done, const QDateTime& at) const;
    JournalContent withoutDoneTasks() const;
    QStringList sourceKeys() const;
    QList<QDateTime> openDues() const;
};

// The stored journal's lock state disagrees with what the caller holds.
class JournalStateError : public std::logic_error {
public:
    using std::logic_error::logic_error;
};

struct JournalFile {
    JournalContent plain;
    std::optional<Json> vault;
    std::optional<Json> tasksVault;
    QStringList index;
    QList<JournalPendingSave> pending;
    QList<QDateTime> dues;
    int fails = 0;
    std::optional<QDateTime> waitUntil;
    std::optional<QDateTime> remindedUntil;
    // The wrong-code count and wait sealed with this computer's data-protection
    // key (base64), bound to the vault: the plain count beside it can be edited.
    std::optional<QString> lockSeal;

    bool operator==(const JournalFile&) const = default;

    bool isSealed() const { return vault.has_value(); }
    Json toJson() const;
    static JournalFile fromJson(const Json& object);

    JournalFile withContent(const JournalContent& content, const std::optional<VaultKey>& key) const;
    // Throws JournalStateError when the key does not fit the stored form.
    JournalContent contentWith(const std::optional<VaultKey>& key) const;
    std::optional<JournalContent> openWith(const VaultKey& key) const;
    JournalFile cleared() const;
    JournalFile failedAt(const QDateTime& now) const;
    JournalFile wiped() const;
    JournalFile queued(const JournalPendingSave& save) const;
};

} // namespace zorva
