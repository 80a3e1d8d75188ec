/*
 * Runs a voice call directly between two peers: a VoiceLink carries the sound, and short text
 * datagrams on the next port up say who is there. join() checks the ticket, binds the control
 * socket, opens the link and starts two timers, one repeating "hello" and one measuring the peer's
 * silence. Arriving words and growing silence become call events, which all pass through
 * emitEvent(). leave() says "bye" and takes the parts down; once the engine is closed, no further
 * event goes out.
 */
#include "features/read_teacher/voice_call_engine.h"

#include "base/async.h"
#include "base/log.h"
#include "content/live/tasmee_call.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QNetworkDatagram>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>

#include <algorithm>

namespace zorva {

namespace {

// A socket or timer may be let go from inside its own signal (a peer's "bye"
// ends the call, and the call leaves the engine there and then): deleting it at
// once would pull the object out from under the code that is emitting.
template <typename T>
void voiceCallDropLater(std::unique_ptr<T>& object)
{
    if (!object)
        return;
    // The socket closes now, although the object lives until the event loop deletes it. A timer
    // has nothing to close, so stopTimers() stops it first.
    if constexpr (std::is_base_of_v<QIODevice, T>)
        object->close();
    // Releasing empties the caller's pointer at once, so a later null test already sees the object
    // as gone.
    object.release()->deleteLater();
}

// "ZVC1 <word> <channel> <uid>": channel names carry no blanks.
constexpr char kVoiceCallMagic[] = "ZVC1";

struct VoiceCallControl {
    QByteArray word;
    QString channel;
    qint64 uid = 0;
};

// "ZVC1 hello room7 42" gives the word hello, the channel room7 and the uid 42. Anything but four
// parts is dropped, and so is a uid that is no number. The word is not checked here; readControl()
// passes over those it does not know.
std::optional<VoiceCallControl> voiceCallControlOf(const QByteArray& datagram)
{
    const QList<QByteArray> parts = datagram.split(' ');
    if (parts.size() != 4 || parts[0] != kVoiceCallMagic)
        return std::nullopt;
    bool number = false;
    const qint64 uid = parts[3].toLongLong(&number);
    if (!number)
        return std::nullopt;
    return VoiceCallControl{parts[1], QString::fromUtf8(parts[2]), uid};
}

QList<CallDevice> voiceCallDevicesOf(const QList<QAudioDevice>& devices)
{
    QList<CallDevice> list;
    for (const QAudioDevice& device : devices) {
        const QString id = QString::fromUtf8(device.id());
        // A device without an id could not be chosen later; one without a description is listed
        // under its id.
        if (id.isEmpty())
            continue;
        list.append({id, device.description().isEmpty() ? id : device.description()});
    }
    return list;
}

// Each limit belongs to the worse step: 999 ms is excellent, 1000 ms good, 4000 ms bad. "down"
// never comes from here; watch() sets it when the peer counts as lost.
CallQuality voiceCallQualityOf(qint64 silentMs)
{
    if (silentMs < 1000)
        return CallQuality::excellent;
    if (silentMs < 2000)
        return CallQuality::good;
    if (silentMs < 4000)
        return CallQuality::poor;
    return CallQuality::bad;
}

} // namespace

VoiceCallEngine::VoiceCallEngine(VoiceCallDevices devices, QObject* parent)
    : CallEngine(parent), m_devices(std::move(devices))
{
}

VoiceCallEngine::~VoiceCallEngine()
{
    // Dropped without leaving, the peer hears nothing more: to it, a lost connection.
    m_closed = true;
    stopTimers();
    voiceCallDropLater(m_control);
}

void VoiceCallEngine::emitEvent(CallEvent::Kind kind, CallQuality quality)
{
    // Also stops events already on their way, such as the queued "joined" of a call closed in the
    // meantime.
    if (m_closed)
        return;
    emit happened(CallEvent{kind, quality});
}

void VoiceCallEngine::stopTimers()
{
    // Stopped before they are dropped, as a timer waiting for its deletion could still fire.
    // Either may be null if join() did not get that far.
    for (const std::unique_ptr<QTimer>* timer : {&m_hello, &m_watch})
        if (*timer)
            (*timer)->stop();
    voiceCallDropLater(m_hello);
    voiceCallDropLater(m_watch);
}

void VoiceCallEngine::sendControl(const QByteArray& word, const QString& channel)
{
    if (!m_control)
        return;
    // An empty channel stands for this call's own; a refusal names the other side's channel
    // instead.
    const QString named = channel.isEmpty() ? m_channel : channel;
    const QByteArray datagram = QByteArray(kVoiceCallMagic) + ' ' + word + ' ' + named.toUtf8() + ' '
                                + QByteArray::number(m_uid);
    m_control->writeDatagram(datagram, m_peer, m_controlPort);
}

// The whole ticket is checked before any member changes, so a refused ticket leaves the engine as
// it was.
QCoro::Task<> VoiceCallEngine::join(TasmeeCallTicket ticket)
{
    if (m_closed)
        throw CallStateError("the engine was released");
    // Limits the host to four groups of digits, as setAddress alone also takes other notations. A
    // group of 999 passes the pattern and is then turned down by setAddress.
    static const QRegularExpression dotted(u"^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"_qs);
    QHostAddress peer;
    // The port must stay below 65535 because the control port is one higher: 65534 is the last
    // that fits.
    const bool reachable = ticket.peerUid && dotted.match(ticket.peerHost).hasMatch() && peer.setAddress(ticket.peerHost)
                           && ticket.peerPort > 0 && ticket.peerPort < 65535;
    if (!reachable)
        throw std::runtime_error("the ticket names no peer to call");
    // A blank in the channel would split a control datagram into five parts, and the reader
    // accepts only four.
    if (ticket.channel.isEmpty() || ticket.channel.contains(QLatin1Char(' ')))
        throw std::runtime_error("the ticket's channel cannot be used");
    m_peer = peer;
    m_channel = ticket.channel;
    m_uid = ticket.uid;
    m_peerUid = *ticket.peerUid;
    // With peer port 40000 and no local port set, voice uses 40000 on both sides and control
    // 40001. With local port 50000, this side binds 50001 for control but still sends to 40001.
    const quint16 voicePort = m_devices.localPort ? m_devices.localPort : quint16(ticket.peerPort);
    m_controlPort = quint16(ticket.peerPort + 1);

    auto control = std::make_unique<QUdpSocket>();
    if (!control->bind(m_devices.link.bindAddress, quint16(voicePort + 1),
                       QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        throw VoiceSocketException(u"the call's control port could not be bound: "_qs + control->errorString());
    m_control = std::move(control);
    connect(m_control.get(), &QUdpSocket::readyRead, this, &VoiceCallEngine::readControl);

    VoiceLinkDevices linkDevices = m_devices.link;
    linkDevices.localPort = voicePort;
    linkDevices.duplex = true;
    m_link = std::make_unique<VoiceLink>(linkDevices);
    QPointer<VoiceCallEngine> self(this);
    // The mask keeps the number made from the channel name within 31 bits, so it is never
    // negative.
    QCoro::Task<> opening = m_link->open(ticket.peerHost, ticket.peerPort, qint64(qHash(ticket.channel) & 0x7fffffff));
    co_await std::move(opening);
    if (!self || m_closed)
        co_return;
    m_joined = true;

    m_hello = std::make_unique<QTimer>();
    // Repeated because a datagram can get lost, and because each hello restarts the peer's count
    // of silence.
    m_hello->setInterval(int(m_devices.helloPeriod.count()));
    connect(m_hello.get(), &QTimer::timeout, this, [this] { sendControl("hello"); });
    m_hello->start();
    m_watch = std::make_unique<QTimer>();
    // Twice as fine as the narrowest quality step, which is 1000 ms wide.
    m_watch->setInterval(500);
    connect(m_watch.get(), &QTimer::timeout, this, &VoiceCallEngine::watch);
    m_watch->start();
    sendControl("hello");
    // Joined once this call has returned, as an engine's callback would come.
    QMetaObject::invokeMethod(this, [this] { emitEvent(CallEvent::Kind::joined); }, Qt::QueuedConnection);
    // Not awaited, so a slow or missing microphone does not hold up the join; a link failure
    // arrives as an event.
    fireAndForget(talk(), u"[voice call] microphone"_qs);
}

// Starts recording after a join, an unmute or a change of microphone. While muted it returns
// without an event. A link failure is not thrown on: it is logged and reported as microphoneLost,
// and each success as microphoneBack, the first one included.
QCoro::Task<> VoiceCallEngine::talk()
{
    if (!m_link || m_muted)
        co_return;
    QPointer<VoiceCallEngine> self(this);
    bool lost = false;
    try {
        QCoro::Task<> starting = m_link->startTalking();
        co_await std::move(starting);
    } catch (const VoiceLinkException& error) {
        logLine(u"[voice call] microphone failed: "_qs + error.message());
        lost = true;
    }
    if (!self)
        co_return;
    emitEvent(lost ? CallEvent::Kind::microphoneLost : CallEvent::Kind::microphoneBack);
}

void VoiceCallEngine::readControl()
{
    // Whoever hears an event may leave the call or drop this engine.
    QPointer<VoiceCallEngine> self(this);
    while (self && m_control && m_control->hasPendingDatagrams()) {
        const QNetworkDatagram datagram = m_control->receiveDatagram(512);
        // A socket open to both IP versions may report an IPv4 sender in its mapped IPv6 form; the
        // conversion lets the two compare equal.
        if (!datagram.isValid() || !datagram.senderAddress().isEqual(m_peer, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        const std::optional<VoiceCallControl> control = voiceCallControlOf(datagram.data());
        // Only the participant the ticket names is the peer.
        if (!control || control->uid != m_peerUid)
            continue;
        if (control->channel != m_channel) {
            // The peer came with a ticket for another channel (an older request's, say):
            // the two tickets are not for one call. It is told so, as the voice service
            // refuses a ticket, and this side's call is refused too: which of the two
            // tickets is the stale one, neither side can tell.
            if (control->word == "hello") {
                // Sent under the peer's channel, because the peer ignores a refusal that names any
                // other. Only a hello is answered this way, so refusals do not bounce back and
                // forth.
                sendControl("refuse", control->channel);
                refuse();
            }
            continue;
        }
        if (control->word == "refuse") {
            refuse();
        } else if (control->word == "hello") {
            // Started before the peer counts as present, so watch() never reads a clock that has
            // not run.
            m_lastHeard.start();
            if (!m_peerPresent) {
                m_peerPresent = true;
                // Answered at once, so a peer that joined later need not wait for the next timed
                // hello. Only the first hello gets this answer, or the two sides would keep
                // replying to each other. After a loss or a bye, the next hello counts as a first
                // one again.
                sendControl("hello");
                emitEvent(CallEvent::Kind::peerJoined);
            }
        } else if (control->word == "bye" && m_peerPresent) {
            m_peerPresent = false;
            emitEvent(CallEvent::Kind::peerLeft);
        }
    }
}

void VoiceCallEngine::refuse()
{
    // A peer with another ticket keeps sending its hello, so the refusal is reported only once.
    if (m_refused)
        return;
    m_refused = true;
    emitEvent(CallEvent::Kind::refused);
}

void VoiceCallEngine::watch()
{
    // Silence counts only while the peer is present: not before its first hello, nor after its
    // bye.
    if (!m_peerPresent)
        return;
    const qint64 silent = m_lastHeard.elapsed();
    if (silent > m_devices.silenceLimit.count()) {
        // Lowered before the events go out, so one loss is reported once, until a new hello brings
        // the peer back.
        m_peerPresent = false;
        m_quality = CallQuality::down;
        emitEvent(CallEvent::Kind::qualityChanged, CallQuality::down);
        emitEvent(CallEvent::Kind::connectionLost);
        return;
    }
    const CallQuality quality = voiceCallQualityOf(silent);
    // Only a change is reported: looks at 1000 and 1500 ms of silence both give good, so the
    // second stays quiet.
    if (quality != m_quality) {
        m_quality = quality;
        emitEvent(CallEvent::Kind::qualityChanged, quality);
    }
}

QCoro::Task<> VoiceCallEngine::leave()
{
    if (!m_joined)
        co_return;
    // Lowered before the await, so a second leave() during the closing returns at once.
    m_joined = false;
    // Must come before the control socket is dropped, since sendControl() does nothing without
    // one.
    sendControl("bye");
    stopTimers();
    m_peerPresent = false;
    // Moved into the coroutine's frame, so the link lives until it has closed even if the engine
    // is deleted meanwhile, and the other methods see no link from here on.
    std::unique_ptr<VoiceLink> link = std::move(m_link);
    voiceCallDropLater(m_control);
    if (link) {
        QCoro::Task<> closing = link->close();
        co_await std::move(closing);
    }
}

QCoro::Task<> VoiceCallEngine::setMuted(bool muted)
{
    if (!m_joined || !m_link)
        throw CallStateError("not joined");
    // Set before talk(), which returns without recording while this is true.
    m_muted = muted;
    if (muted) {
        QCoro::Task<> stopping = m_link->stopTalking();
        co_await std::move(stopping);
    } else {
        QCoro::Task<> talking = talk();
        co_await std::move(talking);
    }
}

QCoro::Task<QList<CallDevice>> VoiceCallEngine::speakers()
{
    if (!m_joined)
        throw CallStateError("not joined");
    co_return voiceCallDevicesOf(QMediaDevices::audioOutputs());
}

QCoro::Task<QList<CallDevice>> VoiceCallEngine::microphones()
{
    if (!m_joined)
        throw CallStateError("not joined");
    co_return voiceCallDevicesOf(QMediaDevices::audioInputs());
}

QCoro::Task<> VoiceCallEngine::useSpeaker(QString id)
{
    if (!m_joined || !m_link)
        throw CallStateError("not joined");
    QPointer<VoiceCallEngine> self(this);
    QCoro::Task<> moving = m_link->useSpeaker(id.toUtf8());
    co_await std::move(moving);
    // Noted only after the link has moved; if that throws, the former choice stands.
    if (self)
        m_speaker = id;
}

QCoro::Task<> VoiceCallEngine::useMicrophone(QString id)
{
    if (!m_joined || !m_link)
        throw CallStateError("not joined");
    // The desktop's own recorder takes an id it does not know for the default input:
    // a microphone gone since it was listed is an error, not a quiet change of device.
    if (!m_devices.link.makeRecorder) {
        const QList<CallDevice> inputs = voiceCallDevicesOf(QMediaDevices::audioInputs());
        if (std::none_of(inputs.begin(), inputs.end(), [&id](const CallDevice& input) { return input.id == id; }))
            throw std::runtime_error("no microphone has this id");
    }
    m_microphone = id;
    QPointer<VoiceCallEngine> self(this);
    QCoro::Task<> moving = m_link->useMicrophone(id.toUtf8());
    co_await std::move(moving);
    // While muted, the new microphone is chosen but recording waits for the unmute. The call may
    // also have been left during the await, which takes the link away.
    if (!self || m_closed || !m_link || m_muted)
        co_return;
    // Recording again on the chosen one, also after the last one was lost.
    QCoro::Task<> talking = talk();
    co_await std::move(talking);
}

QCoro::Task<> VoiceCallEngine::dispose()
{
    QPointer<VoiceCallEngine> self(this);
    QCoro::Task<> leaving = leave();
    co_await std::move(leaving);
    // Closed only after leaving, and only if the engine still exists by then; a later join()
    // throws.
    if (self)
        m_closed = true;
}

// Only a missing output device leads to the null engine. A missing microphone does not count here,
// so the call can still be listened to.
std::unique_ptr<TasmeeCall> makeTasmeeCall(Clock& clock)
{
    if (QMediaDevices::audioOutputs().isEmpty())
        return std::make_unique<TasmeeCall>(std::make_unique<NullCallEngine>(), clock);
    return std::make_unique<TasmeeCall>(std::make_unique<VoiceCallEngine>(), clock);
}

} // namespace zorva
