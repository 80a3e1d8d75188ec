#pragma once
// Keeps the notification, prayer-alert and prayer-time settings of the active
// profile's account in step with "eduNotifications". The settings store holds
// those keys per scope: "user:<uid>" while the profile's session holds an
// account, "guest:<profile id>" otherwise. Local writes of a user scope gather
// in a pending patch (kept in a state record, so a quit or a crash loses none)
// that is pushed 2 s after the last write, every 120 s and at quit; the answer,
// the account's whole document, is laid under what is still pending and applied
// to the settings that did not change meanwhile. A guest scope never leaves this
// computer. Which settings travel, and how they read on the account, is the
// section the root gives (the notification center's).

#include "utils/clock_timer.h"
#include "utils/json.h"
#include "utils/serial_queue.h"

#include <QCoroTask>
#include <QHash>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class AppExitTasks;
class Clock;
class Completion;
class ProfileManager;
class SettingsStore;
class ZorvaAccountSession;

// The settings notification sync carries and their account document. A local map
// is settings key to stored value; a wire document is the account's keys to values.
class NotificationSection {
public:
    virtual ~NotificationSection() = default;
    // The settings keys, in table order.
    virtual const QStringList& localKeys() const = 0;
    // The device defaults.
    virtual Json defaults() const = 0;
    virtual Json encode(const Json& local) const = 0;
    // The settings to change (null removes), from a wire document laid over `base`,
    // the device's current local map for the same keys.
    virtual Json decode(const Json& wire, const Json& base) const = 0;
    virtual Json merge(const Json& base, const Json& overlay) const = 0;
    virtual Json difference(const Json& oldDocument, const Json& newDocument) const = 0;
    // The wire keys that belong to one settings key.
    virtual QStringList wireKeysOf(const QString& settingsKey) const = 0;
    // Settings of the computer rather than of whoever uses it (its city): a new guest
    // scope without a value of its own takes the one the computer had in use.
    virtual QStringList computerKeys() const { return {}; }
};

class NotificationSync : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kExchangeInterval{120};
    static constexpr std::chrono::seconds kPushDelay{2};
    static inline const QString kFunction = QStringLiteral("eduNotifications");
    static inline const QString kStatePrefix = QStringLiteral("notificationSync.");

    using SessionOf = std::function<ZorvaAccountSession&(const QString& profileId)>;
    using ReloadStep = std::function<QCoro::Task<>()>;

    struct Services {
        Clock& clock;
        SettingsStore& settings;
        AppExitTasks& exitTasks;
        const NotificationSection& section;
        // Run in order after the scope's values changed under the settings
        // objects, so they read them again; each only while the scope is current.
        std::vector<ReloadStep> reload = {};
    };

    NotificationSync(ProfileManager& profiles, SessionOf sessionOf, Services services, QObject* parent = nullptr);
    ~NotificationSync() override;

    void start();
    QCoro::Task<> flush();
    void dispose();

    // The settings key of a scope's state record.
    static QString stateKey(const QString& scope);
    // For tests.
    std::optional<QString> currentScope() const { return m_scope; }
    Json pending(const QString& scope) const { return m_pending.value(scope, Json::object()); }

signals:
    // After each exchange that ran to its end.
    void exchanged();

private:
    void onProfile();
    void onAccount();
    QCoro::Task<> onWrite(QString scope, QString key);
    std::shared_ptr<Completion> queue(std::function<QCoro::Task<>()> work);
    QCoro::Task<> scopeTask(QString scope, int generation, std::optional<QString> previous);
    QCoro::Task<> exchange();
    QCoro::Task<Json> call(ZorvaAccountSession* session, QString uid, Json data);
    QCoro::Task<> reload(QString scope, int generation);
    bool current(const QString& scope, int generation) const;
    QCoro::Task<> saveState(const QString& scope);
    QCoro::Task<> savesDone();
    Json local(const std::optional<QString>& scope) const;
    Json snapshot(const QString& scope) const;

    ProfileManager& m_profiles;
    SessionOf m_sessionOf;
    Services m_services;
    QSet<QString> m_keys;

    std::optional<QString> m_profileId;
    QPointer<ZorvaAccountSession> m_session;
    std::optional<QString> m_scope;
    std::optional<QString> m_uid;
    int m_generation = 0;
    QHash<QString, Json> m_snapshots;
    QHash<QString, Json> m_pending;
    QSet<QString> m_initialized;

    SerialQueue m_chain;
    SerialQueue m_saves;
    ClockTimer m_period;
    ClockTimer m_pushTimer;
    QMetaObject::Connection m_sessionConnection;
    QList<QMetaObject::Connection> m_connections;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace zorva
