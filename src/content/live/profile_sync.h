#pragma once
// Keeps each signed-in profile's tool-data sections on its online account, whole
// section by whole section, through "eduProfile": the newer stamp wins (a
// remote section newer than the local one is pulled, an older one is
// overwritten by a push), pushes follow local writes after a quiet 8 s, are
// retried after 120 s and are flushed at quit.
//
// A section with a local change not pushed yet is never replaced by a pull: it
// is stamped newer than the account's copy and pushed over it. Changes made here
// before the program last ended unpushed are learnt from account sync's kept
// marks (setLeftUnsent).
//
// Stamps are the clients' own clocks. A remote stamp further ahead of this
// clock than kFutureSkew comes from a clock that runs ahead; it never wins over
// a section this device holds: the local one is pushed over it instead.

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

#include <functional>
#include <memory>
#include <optional>

namespace zorva {

class AppExitTasks;
class Clock;
class Completion;
class ProfileManager;
class ZorvaAccountSession;
struct SectionWriteEvent;

class ProfileSync : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::seconds kPushDelay{8};
    static constexpr std::chrono::seconds kRetryDelay{120};
    static constexpr std::chrono::minutes kFutureSkew{5};
    static constexpr qint64 kMaxSectionBytes = 921600;
    static inline const QString kFunction = QStringLiteral("eduProfile");

    using SessionOf = std::function<ZorvaAccountSession&(const QString& profileId)>;

    ProfileSync(ProfileManager& profiles, SessionOf sessionOf, Clock& clock, AppExitTasks& exitTasks,
                QObject* parent = nullptr);
    ~ProfileSync() override;

    // Sections that stay on this computer.
    static const QStringList& localOnly();

    // The sections of a profile that an earlier run of the program changed and
    // may have ended before pushing; asked once per profile and account, before
    // the first pull.
    using LeftUnsent = std::function<QCoro::Task<QStringList>(QString profileId)>;
    void setLeftUnsent(LeftUnsent source) { m_leftUnsent = std::move(source); }

    void start();
    QCoro::Task<> flush();
    void dispose();

signals:
    // After each sync run and each push of the dirty sections, failed or not.
    void settled();

private:
    void profileCheck();
    void accountCheck();
    void onWrite(const SectionWriteEvent& event);
    std::shared_ptr<Completion> queue(std::function<QCoro::Task<>()> work);
    QCoro::Task<> syncRun(QString profileId);
    QCoro::Task<> pushDirty();
    // The sections of a profile with a local change not pushed yet: never pulled over.
    QStringList unpushed(const QString& profileId) const;
    QCoro::Task<Json> call(ZorvaAccountSession& session, Json data);
    QCoro::Task<std::optional<std::pair<qint64, Json>>> get(ZorvaAccountSession& session, QString name);
    QCoro::Task<> push(ZorvaAccountSession& session, QString name, qint64 updatedAt, Json value);

    ProfileManager& m_profiles;
    SessionOf m_sessionOf;
    Clock& m_clock;
    AppExitTasks& m_exitTasks;
    std::optional<QString> m_activeId;
    QPointer<ZorvaAccountSession> m_session;
    std::optional<QString> m_lastUid;
    QStringList m_dirtyProfiles; // in insertion order
    QHash<QString, QStringList> m_dirty;
    LeftUnsent m_leftUnsent;
    // Per profile, the sections an ended run left unsent, held until a run pushed them.
    QHash<QString, QStringList> m_leftOver;
    // Profile and account pairs whose left-unsent sections were asked for.
    QSet<QString> m_askedUnsent;
    ClockTimer m_pushTimer;
    ClockTimer m_retryTimer;
    SerialQueue m_chain;
    QMetaObject::Connection m_sessionConnection;
    QList<QMetaObject::Connection> m_connections;
    bool m_started = false;
    bool m_disposed = false;
};

} // namespace zorva
