#pragma once
// Our own engine behind a read-to-a-teacher call, on the voice link of the
// lesson (Opus frames over UDP, the jitter buffer, the PCM player) in duplex.
// The ticket names the one participant this side talks to and where it is
// reached; a small control exchange beside the voice port ("hello" while in
// the channel, "bye" on leaving) tells each side that the other has come or
// gone. Only datagrams from the ticket's peer address that carry the ticket's
// channel and the peer's uid count: any other uid is nobody. The named peer in
// another channel is answered "refuse", and either side refuses its call then:
// the two tickets are not for one call. A peer heard from for no longer
// than the silence limit is a lost connection. The chosen speaker and microphone
// carry the call's sound from then on.

#include "content/live/call_engine.h"
#include "features/lan/voice_link.h"

#include <QElapsedTimer>
#include <QHostAddress>

#include <chrono>
#include <memory>
#include <optional>

class QTimer;
class QUdpSocket;

namespace zorva {

class Clock;
class TasmeeCall;

struct VoiceCallDevices {
    // The microphone, player, codec and bind address of the voice link; its
    // port is the ticket's unless `localPort` is set.
    VoiceLinkDevices link;
    quint16 localPort = 0;
    std::chrono::milliseconds helloPeriod{250};
    std::chrono::milliseconds silenceLimit{8000};
};

class VoiceCallEngine final : public CallEngine {
    Q_OBJECT
public:
    explicit VoiceCallEngine(VoiceCallDevices devices = {}, QObject* parent = nullptr);
    ~VoiceCallEngine() override;

    QCoro::Task<> join(TasmeeCallTicket ticket) override;
    QCoro::Task<> leave() override;
    QCoro::Task<> setMuted(bool muted) override;
    QCoro::Task<QList<CallDevice>> speakers() override;
    QCoro::Task<QList<CallDevice>> microphones() override;
    QCoro::Task<> useSpeaker(QString id) override;
    QCoro::Task<> useMicrophone(QString id) override;
    QCoro::Task<> dispose() override;

    // The devices last chosen, if any.
    std::optional<QString> chosenSpeaker() const { return m_speaker; }
    std::optional<QString> chosenMicrophone() const { return m_microphone; }

private:
    void emitEvent(CallEvent::Kind kind, CallQuality quality = CallQuality::unknown);
    // Names this side's channel unless `channel` is given.
    void sendControl(const QByteArray& word, const QString& channel = {});
    void readControl();
    // Tells the call, once, that its ticket was refused.
    void refuse();
    void watch();
    QCoro::Task<> talk();
    void stopTimers();

    VoiceCallDevices m_devices;
    std::unique_ptr<VoiceLink> m_link;
    std::unique_ptr<QUdpSocket> m_control;
    std::unique_ptr<QTimer> m_hello;
    std::unique_ptr<QTimer> m_watch;
    QHostAddress m_peer;
    quint16 m_controlPort = 0;
    QString m_channel;
    qint64 m_uid = 0;
    qint64 m_peerUid = 0;
    bool m_joined = false;
    bool m_peerPresent = false;
    bool m_muted = false;
    bool m_closed = false;
    bool m_refused = false;
    CallQuality m_quality = CallQuality::unknown;
    QElapsedTimer m_lastHeard;
    std::optional<QString> m_speaker;
    std::optional<QString> m_microphone;
};

// A voice call on this machine's engine, or on NullCallEngine where no audio
// device exists.
std::unique_ptr<TasmeeCall> makeTasmeeCall(Clock& clock);

} // namespace zorva
