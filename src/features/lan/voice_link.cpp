/*
 * Carries speech over one UDP socket in both directions. Captured bytes are cut into frames,
 * encoded, numbered and sent to the peer; arriving datagrams pass a sender check and a codec check
 * on their way into the jitter buffer, which a timer empties into the PCM player. A non-null
 * m_socket is what marks the link as open, so open has to succeed in binding before a talk can
 * start. A link can be closed or destroyed while one of its coroutines is suspended, which is why
 * several of them test a QPointer and m_socket on resuming.
 */
#include "features/lan/voice_link.h"

#include "base/async.h"
#include "base/log.h"
#include "features/lan/zorva_pcm_player.h"
#include "l10n/app_localizations.h"
#include "platform/microphone_privacy.h"

#include <QNetworkDatagram>
#include <QPointer>
#include <QRegularExpression>
#include <QTimer>
#include <QUdpSocket>
#include <QtEndian>

namespace zorva {

namespace {

// Dotted quads only: a host name, a short form ("10.1") or IPv6 is refused.
std::optional<QHostAddress> voicePeerAddress(const QString& text)
{
    static const QRegularExpression dotted(u"^\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"_qs);
    if (!dotted.match(text).hasMatch())
        return std::nullopt;
    QHostAddress address;
    if (!address.setAddress(text) || address.protocol() != QHostAddress::IPv4Protocol)
        return std::nullopt;
    return address;
}

QByteArray voiceSamplesAsBytes(const std::vector<int16_t>& samples)
{
    // Left uninitialised because the loop writes both bytes of every sample; 320 samples give 640
    // bytes.
    QByteArray bytes(qsizetype(samples.size()) * 2, Qt::Uninitialized);
    for (size_t i = 0; i < samples.size(); ++i)
        qToLittleEndian(samples[i], bytes.data() + i * 2);
    return bytes;
}

// Written in order and never awaited: the player's ring smooths what a tick hands over.
QCoro::Task<> voiceWriteToPlayer(ZorvaPcmPlayer& player, QByteArray bytes)
{
    // The bytes come in by value, so the coroutine owns them after playOut has gone on to the next
    // slot.
    co_await player.write(std::move(bytes));
}

// Takes the player and not the link, because the destructor starts it and the link is gone before
// it need finish.
QCoro::Task<> voiceReleasePlayer(ZorvaPcmPlayer& player)
{
    co_await player.flush();
    co_await player.stop();
}

} // namespace

VoiceLink::VoiceLink(VoiceLinkDevices devices, QObject* parent) : QObject(parent), m_devices(std::move(devices)) {}

VoiceLink::~VoiceLink()
{
    // Copied first, since closeNow clears the flag.
    const bool owed = m_playerOwed;
    closeNow();
    // Dropped without its close: the speaker still goes, without anyone waiting for it.
    if (owed)
        fireAndForget(voiceReleasePlayer(player()), u"[voice] releasing the player"_qs);
}

ZorvaPcmPlayer& VoiceLink::player() const
{
    return m_devices.player ? *m_devices.player : ZorvaPcmPlayer::instance();
}

quint16 VoiceLink::localPort() const { return m_socket ? m_socket->localPort() : 0; }

std::optional<QString> VoiceLink::peerCodecFault() const
{
    // The text is looked up at each call, so it follows the interface language of the moment.
    if (!m_codecFault)
        return std::nullopt;
    return AppLocalizations::of().lanVoiceCodecFault();
}

QCoro::Task<> VoiceLink::open(QString peerAddress, int voicePort, qint64 sessionId)
{
    // An open that failed on the address or the bind left m_socket null, so it may be tried again
    // on the same link.
    if (m_socket)
        co_return;
    m_sessionId = sessionId;
    m_nextSeq = 0;
    m_jitter.reset();
    // A codec kept from a failed open is used again. Otherwise Opus is taken when its library
    // yields a codec, and PCM when not; each end decides for itself, so the two can differ.
    if (!m_codec) {
        ZorvaOpusLibrary& library = m_devices.opus ? *m_devices.opus : ZorvaOpusLibrary::shared();
        if (std::unique_ptr<OpusVoiceCodec> opus = OpusVoiceCodec::tryCreate(library))
            m_codec = std::move(opus);
        else
            m_codec = std::make_unique<PcmVoiceCodec>();
    }
    m_codecFault = false;
    // Checked before anything is bound. The port range must be tested while it is still an int:
    // narrowed to quint16, 65537 would pass as 1.
    const std::optional<QHostAddress> peer = voicePeerAddress(peerAddress);
    if (!peer || voicePort < 1 || voicePort > 65535)
        throw VoiceLinkException(AppLocalizations::of().lanVoiceBadAddress());
    m_peer = *peer;
    m_voicePort = quint16(voicePort);

    // Held in a local until the bind succeeds, so that a failed bind does not make the link look
    // open.
    auto socket = std::make_unique<QUdpSocket>();
    if (!socket->bind(m_devices.bindAddress, m_devices.localPort,
                      QAbstractSocket::ShareAddress | QAbstractSocket::ReuseAddressHint))
        throw VoiceSocketException(u"the voice port could not be bound: "_qs + socket->errorString());
    m_socket = std::move(socket);
    connect(m_socket.get(), &QUdpSocket::readyRead, this, &VoiceLink::readDatagrams);

    QPointer<VoiceLink> self(this);
    ZorvaPcmPlayer& speaker = player();
    // Set before the await: if the start throws, or the link is destroyed during it, the
    // destructor still releases the player.
    m_playerOwed = true;
    co_await speaker.start();
    if (!self || !m_socket)
        co_return;
    // Created after the player has started, so no tick writes to a speaker that is still opening.
    m_drain = std::make_unique<QTimer>();
    m_drain->setTimerType(Qt::PreciseTimer);
    m_drain->setInterval(kFrameMs);
    connect(m_drain.get(), &QTimer::timeout, this, &VoiceLink::playOut);
    m_drain->start();
}

QCoro::Task<> VoiceLink::startTalking()
{
    // m_talking turns true only at the end, so m_startingTalk is what stops a second call made
    // while the first is suspended.
    if (m_talking || m_startingTalk || !m_socket)
        co_return;
    m_startingTalk = true;
    QPointer<VoiceLink> self(this);
    std::unique_ptr<MicrophoneStream> recorder =
        m_devices.makeRecorder ? m_devices.makeRecorder()
                               : std::make_unique<DesktopMicrophoneStream>([] {
                                     return MicrophonePrivacy::instance().check() == MicrophoneAccess::Allowed;
                                 });
    bool usable = false;
    try {
        usable = co_await recorder->hasPermission();
        if (usable) {
            MicrophoneStreamFormat format;
            format.deviceId = m_microphone;
            co_await recorder->start(format);
        }
    } catch (const RecordingError& error) {
        // A recording error takes the same way out as a refused permission: usable stays false and
        // the caller gets one VoiceLinkException for both.
        logLine(u"[voice] the microphone did not start: "_qs + error.message());
        usable = false;
    } catch (...) {
        // Left set, the flag would turn every later startTalking into a silent no-op.
        if (self)
            self->m_startingTalk = false;
        throw;
    }
    if (!self)
        co_return;
    m_startingTalk = false;
    if (!usable)
        throw VoiceLinkException(AppLocalizations::of().lanVoiceNoMicrophone());
    // The recorder is still a local at this point, so the close could not have reached it and it
    // has to be stopped here.
    if (!m_socket) {
        // Closed while the microphone was starting.
        co_await recorder->stop();
        co_return;
    }
    m_pending.clear();
    m_recorder = std::move(recorder);
    m_capture = connect(m_recorder.get(), &MicrophoneStream::chunk, this, &VoiceLink::takeCaptured);
    m_talking = true;
}

QCoro::Task<> VoiceLink::stopTalking()
{
    if (!m_talking)
        co_return;
    // First, so that frames arriving during the stop already count.
    m_talking = false;
    // Cut before the stop is awaited, so chunks delivered during it are not sent.
    disconnect(m_capture);
    // Moved into the coroutine, which keeps the stream alive through the await even if the link is
    // destroyed meanwhile.
    std::unique_ptr<MicrophoneStream> recorder = std::move(m_recorder);
    QPointer<VoiceLink> self(this);
    if (recorder) {
        try {
            co_await recorder->stop();
        } catch (...) {
            // Logged and swallowed, so a microphone that fails to stop does not keep close from
            // finishing.
            logLine(u"[voice] stopping the microphone failed: "_qs + errorText(std::current_exception()));
        }
    }
    recorder.reset();
    if (!self)
        co_return;
    m_pending.clear();
    // A close may have dropped the codec during the await.
    if (m_codec)
        m_codec->reset();
}

QCoro::Task<> VoiceLink::close()
{
    QPointer<VoiceLink> self(this);
    // Comes before closeNow, which would destroy the recorder without awaiting its stop.
    co_await stopTalking();
    if (!self)
        co_return;
    closeNow();
    // From here on only the player is used, and it lives outside the link.
    ZorvaPcmPlayer& speaker = player();
    co_await speaker.flush();
    co_await speaker.stop();
}

QCoro::Task<> VoiceLink::useSpeaker(QByteArray deviceId)
{
    ZorvaPcmPlayer& speaker = player();
    co_await speaker.setOutput(std::move(deviceId));
}

QCoro::Task<> VoiceLink::useMicrophone(QByteArray deviceId)
{
    m_microphone = std::move(deviceId);
    co_await stopTalking();
}

void VoiceLink::dropRecorder()
{
    m_talking = false;
    disconnect(m_capture);
    m_recorder.reset();
    m_pending.clear();
}

void VoiceLink::closeNow()
{
    dropRecorder();
    m_drain.reset();
    if (m_socket) {
        // Disconnected first, so that closing cannot call back into readDatagrams.
        disconnect(m_socket.get(), nullptr, this, nullptr);
        m_socket->close();
        m_socket.reset();
    }
    m_jitter.reset();
    m_codecFault = false;
    if (m_codec) {
        m_codec->dispose();
        m_codec.reset();
    }
    // The release now falls to the caller: close awaits it, and the destructor has its own copy of
    // the flag.
    m_playerOwed = false;
}

void VoiceLink::takeCaptured(const QByteArray& bytes)
{
    if (!m_codec || !m_socket || m_peer.isNull())
        return;
    m_pending.append(bytes);
    if (m_pending.size() < kFrameBytes)
        return;
    // Whole frames are taken by moving an offset, and the used bytes are removed once at the end:
    // 660 waiting bytes give one 640-byte frame and leave 20.
    qsizetype at = 0;
    std::vector<int16_t> samples(kFrameSamples);
    while (m_pending.size() - at >= kFrameBytes) {
        const char* in = m_pending.constData() + at;
        for (int i = 0; i < kFrameSamples; ++i)
            samples[size_t(i)] = qFromLittleEndian<int16_t>(in + i * 2);
        at += kFrameBytes;
        VoiceFrame frame;
        try {
            frame.payload = m_codec->encode(samples);
        } catch (const VoiceCodecException&) {
            // The offset has already moved on, so the loop ends; no sequence number was used, so
            // the receiver sees no gap.
            continue;
        }
        frame.codec = m_codec->id();
        frame.sessionId = m_sessionId;
        // Runs on from one talk to the next and restarts only in open.
        frame.seq = m_nextSeq++;
        frame.frameMs = kFrameMs;
        // A send that fails costs that frame only; the receiver conceals it.
        m_socket->writeDatagram(frame.encode(), m_peer, m_voicePort);
    }
    m_pending.remove(0, at);
}

void VoiceLink::readDatagrams()
{
    while (m_socket && m_socket->hasPendingDatagrams()) {
        // One byte beyond the largest frame: a longer datagram arrives cut and is refused.
        const QNetworkDatagram datagram = m_socket->receiveDatagram(VoiceFrame::kMaxDatagramBytes + 1);
        // Tested after the read, so that frames sent during a talk leave the socket's queue and do
        // not play once it ends.
        if (!datagram.isValid() || (m_talking && !m_devices.duplex))
            continue;
        if (!datagram.senderAddress().isEqual(m_peer, QHostAddress::ConvertV4MappedToIPv4))
            continue;
        std::optional<VoiceFrame> frame = VoiceFrame::decode(datagram.data());
        if (!frame || !m_codec)
            continue;
        if (frame->codec != m_codec->id()) {
            m_codecFault = true;
            continue;
        }
        m_jitter.add(*std::move(frame));
    }
}

void VoiceLink::playOut()
{
    if (!m_codec)
        return;
    ZorvaPcmPlayer& speaker = player();
    for (const VoiceSlot& slot : m_jitter.drain()) {
        std::vector<int16_t> samples;
        try {
            if (slot.kind == VoiceSlotKind::frame && slot.frame) {
                samples = m_codec->decode(slot.frame->payload);
            } else {
                // A missing frame is first rebuilt from the one after it, if that has arrived;
                // failing that, concealment fills slot.ms.
                if (slot.next) {
                    if (std::optional<std::vector<int16_t>> rebuilt = m_codec->recoverFrom(slot.next->payload, slot.ms))
                        samples = *std::move(rebuilt);
                }
                if (samples.empty())
                    samples = m_codec->conceal(slot.ms);
            }
        } catch (const VoiceCodecException&) {
            // Gives up this slot only; the rest of the tick still plays.
            continue;
        }
        if (!samples.empty())
            fireAndForget(voiceWriteToPlayer(speaker, voiceSamplesAsBytes(samples)), u"[voice] playing a frame"_qs);
    }
}

} // namespace zorva
