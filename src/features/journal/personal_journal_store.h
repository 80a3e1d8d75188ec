#pragma once
// The active profile's personal journal, held in memory and kept in its
// "personalJournal" tool data behind one chain of reads and writes for the whole
// process. The store also runs the passcode (sealing both lists under a key
// derived from it, counting wrong codes with a growing wait), queues adhkar saved
// while locked, and lists the reminders of due tasks.

#include "features/journal/journal_task_reminders.h"
#include "features/journal/personal_journal.h"
#include "profiles/profile_section_store.h"
#include "utils/observable.h"

#include <QByteArray>
#include <QCoroTask>
#include <QDateTime>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class Clock;
class ProfileToolData;

enum class PersonalDuaUnlock { opened, wrong, wait };

// Seals the journal's wrong-code count with the computer's data-protection key,
// so editing the profile file cannot reset the wait. Where no secret service runs
// (`ready` false or empty) the count stays as the file holds it.
struct JournalCountSealing {
    std::function<bool()> ready;
    std::function<QByteArray(const QByteArray& plain)> seal;
    // Nothing when the blob does not open under this computer's key.
    std::function<std::optional<QByteArray>(const QByteArray& blob)> open;
};

// A sealed journal whose sealed count is missing, altered, another vault's or
// sealed on another computer counts as this many wrong codes, its wait running
// from when it was read: an edit never buys a guess without a wait.
inline constexpr int kUnprovenJournalFails = 5;

class PersonalJournalStore : public Observable {
    Q_OBJECT
public:
    static inline const QString kSection = QStringLiteral("personalJournal");

    PersonalJournalStore(ProfileToolData& profiles, Clock& clock, QObject* parent = nullptr);
    // newKeyIterations: the key-derivation count of passcodes set from now on; a sealed
    // journal always opens with the count it stores.
    PersonalJournalStore(ProfileToolData& profiles, Clock& clock, int newKeyIterations, QObject* parent = nullptr);
    PersonalJournalStore(ProfileToolData& profiles, Clock& clock, int newKeyIterations, JournalCountSealing sealing,
                         QObject* parent = nullptr);

    Clock& clock() const { return m_clock; }
    bool isLoaded() const { return m_section.loaded(); }
    bool loadFailed() const { return m_section.loadFailed(); }
    bool isOpen() const { return isLoaded() && m_content.has_value(); }
    bool hasCode() const { return file().isSealed(); }
    const JournalFile& file() const { return m_section.record(); }

    QList<PersonalDuaEntry> duas(const std::optional<QString>& category = std::nullopt) const;
    QList<JournalTask> tasks() const;
    bool isSaved(const QString& key) const;
    QStringList savedSourceKeys() const;
    std::chrono::milliseconds waitRemaining() const;
    static std::chrono::seconds backoffFor(int fails) { return journalBackoffFor(fails); }

    QCoro::Task<> addDua(QString text, QString category);
    QCoro::Task<> updateDua(PersonalDuaEntry entry);
    QCoro::Task<> deleteDua(QString id);
    QCoro::Task<> setFulfilled(QString id, bool fulfilled);
    QCoro::Task<> addTask(QString text, std::optional<QDateTime> dueAt);
    QCoro::Task<> updateTask(JournalTask task);
    QCoro::Task<> deleteTask(QString id);
    QCoro::Task<> setTaskDone(QString id, bool done);
    QCoro::Task<> clearDoneTasks();
    // The adhkar deck's saved dhikrs, by the dhikr's key (set id, slash, own id);
    // these work while the journal is locked too.
    QCoro::Task<> saveDhikr(QString key, QString text, QString title, QString source, QString translation);
    QCoro::Task<> unsaveDhikr(QString key);

    QCoro::Task<> enable(QString code);
    QCoro::Task<PersonalDuaUnlock> check(QString code);
    QCoro::Task<PersonalDuaUnlock> unlock(QString code);
    QCoro::Task<> changeTo(QString code);
    QCoro::Task<PersonalDuaUnlock> disable(QString code);
    QCoro::Task<> wipe();
    void lock();
    QCoro::Task<> reload();
    void dispose();

    // The in-app reminder source.
    std::optional<QString> reminderProfileId() const { return m_section.profileId(); }
    std::optional<QDateTime> remindedUntil() const { return file().remindedUntil; }
    QList<JournalDue> reminderDues() const;
    QList<JournalTaskReminder> remindersBetween(const QDateTime& from, const QDateTime& to) const;
    std::optional<QDateTime> nextReminderAfter(const QDateTime& moment) const;
    QCoro::Task<> markReminded(QDateTime moment);

private:
    struct Held {
        JournalFile file;
        std::optional<VaultKey> key;
        std::optional<JournalContent> content;
    };
    using FileTransform = ProfileSectionStore<JournalFile>::Change;
    using ContentUpdate = std::function<JournalContent(const JournalContent&)>;

    // A code tried against the stored vault: its key when it opens it, else the answer.
    struct Attempt {
        std::optional<PersonalDuaUnlock> answer;
        std::optional<VaultKey> key;
    };

    Held held() const { return {file(), m_key, m_content}; }
    QCoro::Task<Attempt> attempt(QString code);
    QCoro::Task<> commit(QString profileId, Held before, FileTransform transform);
    QCoro::Task<> change(ContentUpdate update);
    QCoro::Task<> changeFile(FileTransform transform);
    QCoro::Task<> queue(JournalPendingSave save);
    QCoro::Task<PersonalDuaUnlock> wrongCode();
    QString newId(const QString& prefix);
    bool stillHolds(const std::optional<QString>& profileId) const;

    Clock& m_clock;
    const int m_newKeyIterations;
    std::optional<VaultKey> m_key;
    // Counts lock requests, also those that found nothing to lock: a passcode being
    // set when the journal is closed still leaves it locked.
    int m_lockRequests = 0;
    std::optional<JournalContent> m_content;
    ProfileSectionStore<JournalFile> m_section;
};

} // namespace zorva
