#pragma once
// The teacher's publishing session: the files to publish, and while it runs the
// LAN server with a fresh pairing code, the multicast announcement, the
// receivers' reports, and the stop by itself four hours after it started.

#include "features/lan/lan_discovery.h"
#include "features/lan/lan_item.h"
#include "features/lan/lan_publish_server.h"
#include "utils/clock_timer.h"
#include "utils/observable.h"

#include <QCoroTask>
#include <QDateTime>
#include <QSet>

#include <chrono>
#include <optional>

namespace zorva {

class Clock;

struct LanPublishOptions {
    LanServerOptions server;
    LanDiscoveryOptions discovery;
    QString hostName; // empty: the computer's local host name
    // The key that verifies the release notes updates are published with; empty:
    // the build's content verification key.
    QString verificationKey{};
    std::chrono::milliseconds sessionLimit{std::chrono::hours(4)};
};

class LanPublishService : public Observable {
    Q_OBJECT
public:
    explicit LanPublishService(Clock& clock, LanPublishOptions options = {}, QObject* parent = nullptr);
    ~LanPublishService() override;

    const QList<LanItem>& items() const { return m_items; }
    bool isRunning() const { return m_server.isListening(); }
    const std::optional<QString>& code() const { return m_code; }
    const std::optional<QDateTime>& stopsAt() const { return m_stopsAt; }
    const QList<LanClientProgress>& clients() const { return m_clients; }
    std::optional<quint16> port() const { return m_server.port(); }
    // Whether the session could announce itself (the receive screens list it).
    bool isAnnounced() const { return m_announcer.isAnnouncing(); }
    // True once, in this session, wrong pairing codes passed the server-wide limit.
    bool isGuessed() const { return m_guessed; }
    // The last address that, in this session, sent so many wrong codes that it waits.
    const std::optional<QString>& lockedOut() const { return m_lockedOut; }
    const QString& verificationKey() const { return m_options.verificationKey; }

    // Idle only: replaces an item of the same id, at the end.
    void addItem(LanItem item);
    void removeItem(const QString& id);

    // Starts a session when idle with at least one item. Throws LanSocketError
    // when the port is taken; the service then stays idle.
    QCoro::Task<> start();
    QCoro::Task<> stop();
    void stopNow();

private:
    // Remembers who was listed when a warning about wrong codes came.
    void noteWarned();
    Clock& m_clock;
    LanPublishOptions m_options;
    LanPublishServer m_server;
    LanAnnouncer m_announcer;
    ClockTimer m_autoStop;
    QList<LanItem> m_items;
    std::optional<QString> m_code;
    std::optional<QDateTime> m_stopsAt;
    QList<LanClientProgress> m_clients;
    QMetaObject::Connection m_progress;
    bool m_guessed = false;
    std::optional<QString> m_lockedOut;
    // The addresses listed when the last warning came; one that is not ends it.
    QSet<QString> m_peersAtWarning;
};

} // namespace zorva
