#include "features/lan/lan_discovery.h"

#include "utils/clock.h"
#include "utils/json.h"

#include <QNetworkDatagram>
#include <QTcpSocket>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

namespace zorva {

LanAnnouncer::LanAnnouncer(LanDiscoveryOptions options, QObject* parent)
    : QObject(parent), m_options(std::move(options))
{
}

LanAnnouncer::~LanAnnouncer() = default;

void LanAnnouncer::start(const QString& name, quint16 httpPort)
{
    stop();
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(QHostAddress(QHostAddress::AnyIPv4), 0, QAbstractSocket::ShareAddress))
        throw LanDiscoveryError(socket->errorString().toStdString());
    // One hop: announcements never leave the local network.
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    Json announcement = Json::object();
    announcement["name"] = toStd(name);
    announcement["port"] = httpPort;
    m_datagram = jsonBytes(announcement);
    m_socket = std::move(socket);
    m_timer = std::make_unique<QTimer>();
    m_timer->setInterval(m_options.period);
    connect(m_timer.get(), &QTimer::timeout, this, &LanAnnouncer::announce);
    m_timer->start();
    announce();
}

void LanAnnouncer::stop()
{
    m_timer.reset();
    m_socket.reset();
}

void LanAnnouncer::announce()
{
    // A refused send is not retried: the next period sends again.
    if (m_socket)
        m_socket->writeDatagram(m_datagram, m_options.group, m_options.port);
}

LanListener::LanListener(Clock& clock, LanDiscoveryOptions options, QObject* parent)
    : QObject(parent), m_clock(clock), m_options(std::move(options))
{
}

LanListener::~LanListener()
{
    stop();
}

void LanListener::start()
{
    if (m_socket)
        return;
    auto socket = std::make_unique<QUdpSocket>();
    const bool joins = !m_options.group.isNull();
    const QHostAddress bindTo = joins ? QHostAddress(QHostAddress::AnyIPv4) : QHostAddress(QHostAddress::LocalHost);
    if (!socket->bind(bindTo, m_options.port, QAbstractSocket::ShareAddress))
        throw LanDiscoveryError(socket->errorString().toStdString());
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    if (joins && !socket->joinMulticastGroup(m_options.group))
        throw LanDiscoveryError(socket->errorString().toStdString());
    connect(socket.get(), &QUdpSocket::readyRead, this, &LanListener::readDatagrams);
    m_socket = std::move(socket);
    m_prune.startPeriodic(m_clock, m_options.period, [this] { prune(); });
}

void LanListener::stop()
{
    m_prune.stop();
    m_socket.reset();
    m_devices.clear();
    const QHash<QString, Trying> trying = std::exchange(m_trying, {});
    for (const Trying& attempt : trying) {
        attempt.socket->disconnect(this);
        attempt.socket->abort();
        attempt.socket->deleteLater();
    }
    m_unreachable.clear();
}

void LanListener::readDatagrams()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // One larger than the cap is read whole only to be dropped.
        const bool tooLarge = m_socket->pendingDatagramSize() > kMaxDatagramBytes;
        const QNetworkDatagram datagram = m_socket->receiveDatagram(kMaxDatagramBytes);
        if (!tooLarge)
            take(datagram.data(), datagram.senderAddress());
    }
}

void LanListener::take(const QByteArray& bytes, const QHostAddress& source)
{
    const std::optional<Json> parsed = tryParseJson(bytes);
    if (!parsed || !parsed->is_object())
        return;
    const std::optional<QString> name = jsonString(*parsed, "name");
    const std::optional<qint64> port = jsonInt(*parsed, "port");
    if (!name || name->size() > kMaxNameLength || !port || *port < 1 || *port > 65535)
        return;
    bool isIpv4 = false;
    const quint32 ipv4 = source.toIPv4Address(&isIpv4);
    if (!isIpv4)
        return;
    const QString address = QHostAddress(ipv4).toString();
    const DiscoveredDevice device{*name, address, static_cast<int>(*port), m_clock.now()};
    for (DiscoveredDevice& existing : m_devices) {
        if (existing.address == device.address && existing.port == device.port) {
            const bool renamed = existing.name != device.name;
            existing = device;
            if (renamed)
                emit devices(m_devices);
            return;
        }
    }
    tryReach(device);
}

bool LanListener::hasRoomFor(const QString& address) const
{
    // Full: a new computer waits until a silent one is forgotten.
    const qsizetype fromAddress = std::count_if(m_devices.cbegin(), m_devices.cend(),
                                                [&address](const DiscoveredDevice& d) { return d.address == address; });
    return fromAddress < kMaxPerAddress && m_devices.size() < kMaxDevices;
}

void LanListener::tryReach(const DiscoveredDevice& device)
{
    const QString key = device.address + u':' + QString::number(device.port);
    if (const auto trying = m_trying.find(key); trying != m_trying.end()) {
        trying->device = device;
        return;
    }
    const auto unreachable = m_unreachable.constFind(key);
    if (unreachable != m_unreachable.constEnd() && *unreachable > m_clock.nowMs())
        return;
    const qsizetype tryingFromAddress =
        std::count_if(m_trying.cbegin(), m_trying.cend(),
                      [&device](const Trying& attempt) { return attempt.device.address == device.address; });
    // Those not tried now are heard again at their next announcement.
    if (m_trying.size() >= kMaxTries || tryingFromAddress >= kMaxPerAddress || !hasRoomFor(device.address))
        return;
    auto* socket = new QTcpSocket(this);
    m_trying.insert(key, Trying{device, socket});
    auto* limit = new QTimer(socket);
    limit->setSingleShot(true);
    connect(limit, &QTimer::timeout, this, [this, key] { reached(key, false); });
    connect(socket, &QTcpSocket::connected, this, [this, key] { reached(key, true); });
    connect(socket, &QTcpSocket::errorOccurred, this, [this, key] { reached(key, false); });
    limit->start(m_options.reachWithin);
    socket->connectToHost(QHostAddress(device.address), quint16(device.port));
}

void LanListener::reached(const QString& key, bool answered)
{
    const auto trying = m_trying.find(key);
    if (trying == m_trying.end())
        return;
    const Trying attempt = *trying;
    m_trying.erase(trying);
    attempt.socket->disconnect(this);
    attempt.socket->abort();
    attempt.socket->deleteLater();
    if (!answered) {
        if (m_unreachable.size() >= kMaxUnreachable) {
            auto soonest = m_unreachable.begin();
            for (auto it = m_unreachable.begin(); it != m_unreachable.end(); ++it)
                if (*it < *soonest)
                    soonest = it;
            m_unreachable.erase(soonest);
        }
        m_unreachable.insert(key, m_clock.nowMs() + kUnreachableMs);
        return;
    }
    if (!hasRoomFor(attempt.device.address))
        return;
    m_devices.append(attempt.device);
    emit devices(m_devices);
}

void LanListener::prune()
{
    const QDateTime oldest = m_clock.now().addMSecs(-m_options.forgetAfter.count());
    const qsizetype before = m_devices.size();
    m_devices.removeIf([&oldest](const DiscoveredDevice& device) { return device.seen < oldest; });
    const qint64 now = m_clock.nowMs();
    m_unreachable.removeIf([now](const auto& entry) { return entry.value() <= now; });
    if (m_devices.size() != before)
        emit devices(m_devices);
}

} // namespace zorva
