#pragma once
// Keeps the active profile's data in step with the account signed in on it,
// through "eduAccountPreferences": a flat map of account keys that the section
// bridges (account_fields.h) and the machine settings translate to and from the
// tool-data sections and settings the root registers. Per profile and account it
// remembers the base (what the account held after the last exchange), the dirty
// sections and the account's version stamp, merges base, local and remote values
// per key, and writes the results back.

#include "content/live/account_fields.h"
#include "utils/clock_timer.h"
#include "utils/json.h"
#include "utils/serial_queue.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class AppExitTasks;
class Clock;
class Completion;
class ProfileManager;
class SettingsStore;
class ZorvaAccountSession;
struct SectionWriteEvent;

// The machine-wide settings that travel with the account beside the profile's
// sections, as one pseudo-section: it reads no tool data and gets no base or
// context, and its values are never united.
class AccountMachineSection {
public:
    static inline const QString kSection = QStringLiteral("@settings");

    virtual ~AccountMachineSection() = default;
    // The account keys, in table order.
    virtual const QStringList& keys() const = 0;
    // The setting keys whose writes mark "@settings" dirty.
    virtual const QStringList& settingKeys() const = 0;
    // The account values of the settings stored on this machine.
    virtual Json encode() const = 0;
    // Writes the accepted incoming values; account sync ignores the writes' notices.
    virtual QCoro::Task<> apply(Json values) = 0;
};

// What account sync remembers per profile and account.
struct AccountSyncState {
    Json base = Json::object();
    QStringList dirty;
    std::optional<qint64> known;

    static AccountSyncState fromJson(const Json& value);
    Json toJson() const;
    // What a state file must hold: the three keys with their types, as toJson
    // writes them. Anything else is damage, set aside for the backup.
    static std::optional<QString> shapeError(const Json& value);
};

class AccountSync : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kDebounce{3};
    static constexpr std::chrono::seconds kPeriod{120};
    static constexpr qint64 kAnswerCap = 4194304;
    static inline const QString kFunction = QStringLiteral("eduAccountPreferences");

    using SessionOf = std::function<ZorvaAccountSession&(const QString& profileId)>;
    using LibraryParts = std::function<QCoro::Task<QHash<QString, QString>>()>;

    struct Services {
        Clock& clock;
        SettingsStore& settings;
        AppExitTasks& exitTasks;
        // The profile's sections, in encoding order: each feature's own, as the root registered them.
        const AccountSections& sections;
        std::unique_ptr<AccountMachineSection> machine;
        // The saved book catalogue's part keys; by default read from the settings.
        LibraryParts libraryParts = {};
    };

    AccountSync(ProfileManager& profiles, SessionOf sessionOf, Services services, QObject* parent = nullptr);
    ~AccountSync() override;

    void start();
    QCoro::Task<> flush();
    void dispose();

    // The state file of a profile and account: <assets>/account_sync/<base64url uid>.json.
    QString stateFile(const QString& profileId, const QString& uid) const;
    // The sections the profile's signed-in account had marked dirty when this
    // process first read its state: changes an ended run may have left unsent,
    // also once an exchange here has delivered them. Empty when signed out.
    QCoro::Task<QStringList> leftUndelivered(QString profileId);

    // For tests: the state in memory (none while it is read or with no account).
    const std::optional<AccountSyncState>& state() const { return m_state; }

signals:
    // After each exchange that ran to its end.
    void exchanged();

private:
    void onProfiles();
    void onAccount();
    // Marks the section before its change is written.
    QCoro::Task<> onWrite(SectionWriteEvent event);
    void onWritten(const SectionWriteEvent& event);
    void onSetting(const QString& key);
    // Ends once the mark is in the state file.
    QCoro::Task<> markDirty(QString section);
    std::shared_ptr<Completion> queue(std::function<QCoro::Task<>()> work);
    QCoro::Task<> exchange();
    QCoro::Task<Json> call(ZorvaAccountSession* session, QString uid, Json request);
    QCoro::Task<> apply(QString profileId, QHash<QString, Json> incoming, AccountContext context);
    bool current(const QString& profileId, const QString& uid) const;
    const SectionBridge* bridgeOf(const QString& section) const;
    QCoro::Task<> loadState(QString profileId, QString uid);
    // The state file's content, restored from its backup when the file is damaged.
    QCoro::Task<AccountSyncState> readState(QString profileId, QString uid);
    // The backup gets the same content, so a damaged file never brings back an older state.
    QCoro::Task<> saveState(QString profileId, QString uid, AccountSyncState state);
    // Adds a dirty section to the stored state while the state in memory is not read yet.
    QCoro::Task<> saveMark(QString profileId, QString uid, QString section);
    QCoro::Task<QHash<QString, QString>> cachedLibraryParts();

    ProfileManager& m_profiles;
    SessionOf m_sessionOf;
    Services m_services;

    std::optional<QString> m_profileId;
    QPointer<ZorvaAccountSession> m_session;
    std::optional<QString> m_uid;
    std::optional<AccountSyncState> m_state;
    QStringList m_pending;
    QHash<QString, int> m_writeCounts;
    // Per profile and account: the dirty marks as the state file held them at its first read.
    QHash<QString, QStringList> m_leftUndelivered;
    bool m_applyingSettings = false;
    SerialQueue m_chain;
    SerialQueue m_saves;
    std::shared_ptr<Completion> m_last;
    ClockTimer m_debounce;
    ClockTimer m_period;
    QMetaObject::Connection m_sessionConnection;
    QList<QMetaObject::Connection> m_connections;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace zorva
