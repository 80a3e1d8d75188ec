/*
 * Announces a publishing computer over UDP and keeps the list of those heard. In the listener a
 * datagram goes from readDatagrams to take, which refreshes a computer already listed or hands a
 * new one to tryReach. That opens a TCP connection and sends a request; the answer, an error or
 * the time limit ends in reached, which lists the computer or sets its key aside. Tries and
 * set-aside entries share the key "address:port", and prune ages out both silent computers and
 * expired entries. Everything runs from Qt signals and timers, so entries are looked up again by
 * key on each callback.
 */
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
    // Starting again replaces the earlier announcement. m_socket is set only after a successful
    // bind, so a throw leaves the announcer stopped.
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
    // The timer first fires after a whole period, so the first announcement is sent by hand.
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
    // Held locally until bound and joined: a throw leaves m_socket null and start() can be called
    // again.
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
    // Emptied before the sockets are aborted, so a late callback finds no entry and returns.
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
    // m_socket is tested on every turn because take can emit devices, and a slot may call stop().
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
    // The range check also keeps the later cast to quint16 lossless.
    if (!name || name->size() > kMaxNameLength || !port || *port < 1 || *port > 65535)
        return;
    bool isIpv4 = false;
    // An IPv4-mapped IPv6 source is converted too, so a computer has one spelling of its address
    // in comparisons and keys.
    const quint32 ipv4 = source.toIPv4Address(&isIpv4);
    if (!isIpv4)
        return;
    const QString address = QHostAddress(ipv4).toString();
    const DiscoveredDevice device{*name, address, static_cast<int>(*port), m_clock.now()};
    for (DiscoveredDevice& existing : m_devices) {
        // Address and port identify a computer; the name is only a label. A listed one has its
        // time refreshed without being tried again.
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

namespace {

qsizetype listedFrom(const QList<DiscoveredDevice>& devices, const QString& address)
{
    return std::count_if(devices.cbegin(), devices.cend(),
                         [&address](const DiscoveredDevice& d) { return d.address == address; });
}

// What a publishing server answers to a request for a route it does not have.
bool isPublishingServersAnswer(const QByteArray& answer)
{
    const qsizetype headEnd = answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return false;
    if (!answer.startsWith("HTTP/1.1 404 ") && !answer.startsWith("HTTP/1.0 404 "))
        return false;
    const QByteArray body = answer.mid(headEnd + 4);
    static const QByteArray expected = QByteArrayLiteral("Route not found");
    // The body must match exactly: even a trailing newline makes it another server's answer.
    return body == expected;
}

} // namespace

// With eight addresses holding four places each, a newcomer holding none gets the last place of
// the first such address, leaving it three. When that address asks again, most is 4 and own is 3,
// so it gets -1: places do not pass back and forth.
qsizetype LanListener::placeToGiveUpFor(const QString& address) const
{
    if (m_devices.size() < kMaxDevices)
        return -1;
    const qsizetype own = listedFrom(m_devices, address);
    qsizetype most = 0;
    QString holder;
    for (const DiscoveredDevice& device : m_devices) {
        const qsizetype count = listedFrom(m_devices, device.address);
        if (count > most) {
            most = count;
            holder = device.address;
        }
    }
    // Taking a place must leave the giver with at least as many as the taker.
    if (most <= own + 1)
        return -1;
    for (qsizetype i = m_devices.size() - 1; i >= 0; --i)
        if (m_devices[i].address == holder)
            return i;
    return -1;
}

bool LanListener::hasRoomFor(const QString& address) const
{
    // Full, with every address holding no more than this one: a new computer waits
    // until a silent one is forgotten.
    if (listedFrom(m_devices, address) >= kMaxPerAddress)
        return false;
    return m_devices.size() < kMaxDevices || placeToGiveUpFor(address) >= 0;
}

void LanListener::tryReach(const DiscoveredDevice& device)
{
    const QString key = device.address + u':' + QString::number(device.port);
    // A repeat during a try only updates the name and time to be listed; no second connection is
    // opened.
    if (const auto trying = m_trying.find(key); trying != m_trying.end()) {
        trying->device = device;
        return;
    }
    const auto unreachable = m_unreachable.constFind(key);
    if (unreachable != m_unreachable.constEnd() && *unreachable > m_clock.nowMs())
        return;
    // One address can hold 4 of the 64 tries, so a flood from it leaves the others free.
    const qsizetype tryingFromAddress =
        std::count_if(m_trying.cbegin(), m_trying.cend(),
                      [&device](const Trying& attempt) { return attempt.device.address == device.address; });
    // Those not tried now are heard again at their next announcement.
    if (m_trying.size() >= kMaxTries || tryingFromAddress >= kMaxPerAddress || !hasRoomFor(device.address))
        return;
    auto* socket = new QTcpSocket(this);
    // Inserted before connecting, since the handlers find their try through this entry.
    m_trying.insert(key, Trying{device, socket, {}});
    auto* limit = new QTimer(socket);
    limit->setSingleShot(true);
    // One limit covers both connecting and answering. The timer is the socket's child and is
    // deleted with it.
    connect(limit, &QTimer::timeout, this, [this, key] { reached(key, false); });
    // A route no publishing server has: it answers without a code and counts nothing
    // against this computer, and a port that only takes connections answers nothing.
    connect(socket, &QTcpSocket::connected, this, [socket, device] {
        socket->write("GET / HTTP/1.1\r\nHost: " + device.address.toLatin1() + ':' +
                      QByteArray::number(device.port) + "\r\nConnection: close\r\n\r\n");
    });
    connect(socket, &QTcpSocket::readyRead, this, [this, key] { readAnswer(key); });
    // A refused connection also ends here, with an empty answer that counts as a failure.
    connect(socket, &QTcpSocket::errorOccurred, this, [this, key] {
        // The server closes after its answer: what came before the close decides.
        const auto trying = m_trying.constFind(key);
        if (trying == m_trying.constEnd())
            return;
        trying->socket->disconnect(this);
        const QByteArray rest = trying->socket->read(kMaxAnswerBytes + 1);
        reached(key, isPublishingServersAnswer(trying->answer + rest));
    });
    limit->start(m_options.reachWithin);
    socket->connectToHost(QHostAddress(device.address), quint16(device.port));
}

void LanListener::readAnswer(const QString& key)
{
    const auto trying = m_trying.find(key);
    if (trying == m_trying.end())
        return;
    // Reads at most one byte past the cap, enough to reveal an overrun: with 1,000 bytes held, up
    // to 25 more.
    trying->answer += trying->socket->read(kMaxAnswerBytes + 1 - trying->answer.size());
    if (trying->answer.size() > kMaxAnswerBytes) {
        reached(key, false);
        return;
    }
    const qsizetype headEnd = trying->answer.indexOf("\r\n\r\n");
    if (headEnd < 0)
        return;
    // The head names the body's length: judged once the whole body is in.
    const QByteArray head = trying->answer.left(headEnd).toLower();
    const qsizetype lengthAt = head.indexOf("\r\ncontent-length:");
    // Without a length the end of the body is known only when the server closes, so errorOccurred
    // decides.
    if (lengthAt < 0)
        return;
    // The search skips the line break that opens this header. None is found when it is the last
    // one, and the rest of the head is then taken.
    const qsizetype lineEnd = head.indexOf("\r\n", lengthAt + 2);
    bool ok = false;
    const qint64 length =
        head.mid(lengthAt + 17, lineEnd < 0 ? -1 : lineEnd - lengthAt - 17).trimmed().toLongLong(&ok);
    if (!ok || length < 0 || length > kMaxAnswerBytes) {
        reached(key, false);
        return;
    }
    // With headEnd at 80 and a length of 15, the body starts at 84 and is judged once 99 bytes are
    // in.
    if (trying->answer.size() - (headEnd + 4) >= length)
        reached(key, isPublishingServersAnswer(trying->answer.left(headEnd + 4 + length)));
}

// The single end of a try: whichever outcome comes first erases the entry, and a later one finds
// nothing.
void LanListener::reached(const QString& key, bool answered)
{
    const auto trying = m_trying.find(key);
    if (trying == m_trying.end())
        return;
    // Copied because erasing invalidates the iterator.
    const Trying attempt = *trying;
    m_trying.erase(trying);
    attempt.socket->disconnect(this);
    attempt.socket->abort();
    // Deleted later because this usually runs inside a signal of the socket itself or of its
    // timer.
    attempt.socket->deleteLater();
    if (!answered) {
        // When full, the entry closest to expiring makes way for the new one.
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
    // Asked again because other computers may have been listed during the try. One turned away
    // here is not set aside, so its next announcement can start a new try.
    if (!hasRoomFor(attempt.device.address))
        return;
    if (const qsizetype given = placeToGiveUpFor(attempt.device.address); given >= 0)
        m_devices.removeAt(given);
    m_devices.append(attempt.device);
    emit devices(m_devices);
}

void LanListener::prune()
{
    // With forgetAfter at 8,000 ms, a computer heard exactly that long ago stays until a later
    // prune.
    const QDateTime oldest = m_clock.now().addMSecs(-m_options.forgetAfter.count());
    const qsizetype before = m_devices.size();
    m_devices.removeIf([&oldest](const DiscoveredDevice& device) { return device.seen < oldest; });
    const qint64 now = m_clock.nowMs();
    m_unreachable.removeIf([now](const auto& entry) { return entry.value() <= now; });
    if (m_devices.size() != before)
        emit devices(m_devices);
}

} // namespace zorva
