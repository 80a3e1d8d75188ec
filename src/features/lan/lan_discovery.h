#pragma once
// Finding a publishing computer on the network: the publisher multicasts a small
// announcement every two seconds (LanAnnouncer); a receiver listens for them and
// keeps the computers heard in the last seconds (LanListener). The list is only a
// shortcut for the address and port: nothing heard is trusted beyond that, and a
// computer is listed only once its announced port answers as a publishing server
// does (an unknown route's own "Route not found"), so announcements from
// addresses where nobody serves, or where something only takes connections
// (forged ones), never take a place nor come first. A computer from an address
// not yet listed always finds a place: when the list is full it takes the newest
// place of the address that holds most, as long as that address holds more than
// one. A flood of announcements cannot grow it: it holds a few
// computers per address and a few dozen in all, tries a few at a time and leaves
// those that did not answer alone for a while, drops a datagram or a name past
// its cap, forgets the silent, and tells its listeners only when the list itself
// changed.

#include "utils/clock_timer.h"

#include <QDateTime>
#include <QHash>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>

#include <chrono>
#include <memory>
#include <stdexcept>

class QTcpSocket;
class QTimer;
class QUdpSocket;

namespace zorva {

class Clock;

struct LanDiscoveryOptions {
    // A null group: the listener joins none and hears only what is sent straight to
    // its port on this machine (screens under test, which must not join a group on
    // a real network).
    QHostAddress group = QHostAddress(QStringLiteral("239.255.42.99"));
    quint16 port = 47612;
    std::chrono::milliseconds period{2000};
    // A computer not heard for longer than this is dropped at the next prune.
    std::chrono::milliseconds forgetAfter{8000};
    // How long a heard computer's port has to answer before it is listed.
    std::chrono::milliseconds reachWithin{1500};
};

// The discovery socket could not be opened or bound.
class LanDiscoveryError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

struct DiscoveredDevice {
    QString name;
    QString address; // dotted IPv4 source of the announcement
    int port = 0;    // the HTTP port it announced
    QDateTime seen;
    bool operator==(const DiscoveredDevice&) const = default;
};

class LanAnnouncer : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kHttpPort = 47611;

    explicit LanAnnouncer(LanDiscoveryOptions options = {}, QObject* parent = nullptr);
    ~LanAnnouncer() override;

    // Announces `name` at once and then every period. Throws LanDiscoveryError.
    void start(const QString& name, quint16 httpPort = kHttpPort);
    void stop();
    bool isAnnouncing() const { return m_socket != nullptr; }

private:
    void announce();

    LanDiscoveryOptions m_options;
    std::unique_ptr<QUdpSocket> m_socket;
    std::unique_ptr<QTimer> m_timer;
    QByteArray m_datagram;
};

class LanListener : public QObject {
    Q_OBJECT
public:
    static constexpr qsizetype kMaxDevices = 32;
    // Ports listed for one source address.
    static constexpr qsizetype kMaxPerAddress = 4;
    static constexpr qsizetype kMaxDatagramBytes = 4096;
    static constexpr qsizetype kMaxNameLength = 255;
    // Heard computers being tried at once, and those that did not answer, left
    // alone for kUnreachableMs.
    static constexpr qsizetype kMaxTries = 64;
    // The most of an answer read before it is judged not to be a publishing server's.
    static constexpr qsizetype kMaxAnswerBytes = 1024;
    static constexpr qsizetype kMaxUnreachable = 256;
    static constexpr qint64 kUnreachableMs = 30'000;

    explicit LanListener(Clock& clock, LanDiscoveryOptions options = {}, QObject* parent = nullptr);
    ~LanListener() override;

    // Throws LanDiscoveryError when the port cannot be bound or the group joined.
    void start();
    // Forgets every device without publishing a list.
    void stop();
    bool isListening() const { return m_socket != nullptr; }
    QList<DiscoveredDevice> currentDevices() const { return m_devices; }

signals:
    // The whole list, in the order the computers were first heard: when a computer
    // was added, renamed or forgotten, not when a known one was heard again.
    void devices(const QList<DiscoveredDevice>& list);

private:
    void readDatagrams();
    void take(const QByteArray& bytes, const QHostAddress& source);
    // Lists a heard computer once its port answers as a publishing server.
    void tryReach(const DiscoveredDevice& device);
    void readAnswer(const QString& key);
    void reached(const QString& key, bool answered);
    // The computer fits the caps: a place for its address, and one in all or one
    // that an address holding more can give up (see giveUpPlaceFor).
    bool hasRoomFor(const QString& address) const;
    // With the list full, the newest place of the address that holds most, when it
    // holds more than `address` would after taking one; -1 when there is none.
    qsizetype placeToGiveUpFor(const QString& address) const;
    void prune();

    struct Trying {
        DiscoveredDevice device;
        QTcpSocket* socket = nullptr;
        QByteArray answer;
    };
    Clock& m_clock;
    LanDiscoveryOptions m_options;
    std::unique_ptr<QUdpSocket> m_socket;
    ClockTimer m_prune;
    QList<DiscoveredDevice> m_devices;
    QHash<QString, Trying> m_trying;
    // Key to when it may be tried again.
    QHash<QString, qint64> m_unreachable;
};

} // namespace zorva
