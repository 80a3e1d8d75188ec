#pragma once
// The half-duplex voice path between the teacher's computer and the student's who
// holds the floor. Each side binds UDP port 47613 and sends to the other's. While
// the local user holds the talk button the link records the microphone and sends
// one frame per 20 ms of speech; the rest of the time it takes the other side's
// frames, puts them back in order and every 20 ms plays what is due, lost frames
// rebuilt or concealed, on the PCM player. Frames that come while the local user
// talks are dropped, as is every datagram from an address other than the peer's.

#include "features/lan/voice_codec.h"
#include "features/lan/voice_jitter_buffer.h"
#include "platform/microphone_recorder.h"

#include <QByteArray>
#include <QCoroTask>
#include <QHostAddress>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

class QTimer;
class QUdpSocket;

namespace zorva {

class ZorvaPcmPlayer;

class VoiceLinkException : public std::runtime_error {
public:
    explicit VoiceLinkException(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
    QString message() const { return m_message; }

private:
    QString m_message;
};

// The voice port could not be bound (another program holds it, say).
class VoiceSocketException : public std::runtime_error {
public:
    explicit VoiceSocketException(const QString& reason) : std::runtime_error(reason.toStdString()) {}
};

// What a link works with; every part left empty is the desktop's own.
struct VoiceLinkDevices {
    // A fresh microphone stream per talk; empty: the default input device.
    std::function<std::unique_ptr<MicrophoneStream>()> makeRecorder;
    // Empty: the process's player.
    ZorvaPcmPlayer* player = nullptr;
    // Empty: the Opus library of this installation.
    ZorvaOpusLibrary* opus = nullptr;
    // Where the link listens: every local IPv4 address unless a test picks one.
    QHostAddress bindAddress = QHostAddress(QHostAddress::AnyIPv4);
    quint16 localPort = 47613;
    // Keeps taking the peer's frames while this side talks: a call, where both
    // speak at once, rather than the lesson's one floor.
    bool duplex = false;
};

class VoiceLink : public QObject {
    Q_OBJECT
public:
    static constexpr quint16 kVoicePort = 47613;
    static constexpr int kFrameMs = 20;
    static constexpr int kFrameSamples = VoiceCodec::samplesFor(kFrameMs);
    static constexpr int kFrameBytes = kFrameSamples * 2;

    explicit VoiceLink(VoiceLinkDevices devices = {}, QObject* parent = nullptr);
    // Lets go of the microphone, the socket and the codec at once.
    ~VoiceLink() override;

    // Binds the voice port and starts the player; a link that is open ignores it.
    // Throws VoiceLinkException for a peer that is not a dotted IPv4 address,
    // VoiceSocketException when the port cannot be bound, PcmPlayerException when
    // the speaker cannot be opened (the caller then closes the link).
    QCoro::Task<> open(QString peerAddress, int voicePort = kVoicePort, qint64 sessionId = 0);
    // Throws VoiceLinkException when the microphone cannot be used; the link keeps listening.
    QCoro::Task<> startTalking();
    QCoro::Task<> stopTalking();
    // Safe on a link that never opened; a closed link is not opened again.
    QCoro::Task<> close();

    // Where a call's sound goes and comes from (QAudioDevice ids; empty: the
    // system's default). The speaker of an open link moves at once (until the link
    // closes) and throws PcmPlayerException when it cannot; the microphone applies
    // from the next talk, and a running talk stops so that the caller can start it
    // again there.
    QCoro::Task<> useSpeaker(QByteArray deviceId);
    QCoro::Task<> useMicrophone(QByteArray deviceId);
    QByteArray microphone() const { return m_microphone; }

    bool talking() const { return m_talking; }
    // The message while frames of the other codec have come since the open.
    std::optional<QString> peerCodecFault() const;
    // The codec this end sends and expects (1 PCM, 2 Opus), 0 while closed.
    int codecId() const { return m_codec ? m_codec->id() : 0; }
    // The bound local port, 0 while closed.
    quint16 localPort() const;

private:
    ZorvaPcmPlayer& player() const;
    void takeCaptured(const QByteArray& bytes);
    void readDatagrams();
    void playOut();
    void dropRecorder();
    void closeNow();

    VoiceLinkDevices m_devices;
    std::unique_ptr<QUdpSocket> m_socket;
    std::unique_ptr<QTimer> m_drain;
    std::unique_ptr<MicrophoneStream> m_recorder;
    QMetaObject::Connection m_capture;
    std::unique_ptr<VoiceCodec> m_codec;
    VoiceJitterBuffer m_jitter;
    QHostAddress m_peer;
    quint16 m_voicePort = kVoicePort;
    qint64 m_sessionId = 0;
    qint64 m_nextSeq = 0;
    QByteArray m_pending;
    QByteArray m_microphone;
    bool m_talking = false;
    bool m_startingTalk = false;
    bool m_codecFault = false;
    bool m_playerOwed = false;
};

} // namespace zorva
