#pragma once
// The voice engine behind a read-to-a-teacher call: it joins the channel a call
// ticket names, turns what happens on the link into a few call events, mutes the
// microphone and lists and selects audio devices. TasmeeCall drives it. The
// engine that carries sound lives with the feature (it stands on the voice link);
// NullCallEngine serves where no audio device exists: its join fails.

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QString>

#include <optional>
#include <stdexcept>

namespace zorva {

// Credentials the server issues for one call: handed to the engine, kept nowhere
// else, never logged. Besides the channel and this side's uid, the ticket names
// the one participant this side talks to and where that participant is reached.
struct TasmeeCallTicket {
    QString appId;
    QString token;
    QString channel;
    qint64 uid = 0;
    std::optional<qint64> peerUid;
    QString peerHost;
    int peerPort = 0;

    bool operator==(const TasmeeCallTicket&) const = default;
};

struct CallDevice {
    QString id;
    QString name;
    bool operator==(const CallDevice&) const = default;
};

// A later value is a worse link; unknown comes first, so any known quality is worse than it.
enum class CallQuality { unknown, excellent, good, poor, bad, veryBad, down };
QString toName(CallQuality quality);
CallQuality worseQuality(CallQuality a, CallQuality b);

struct CallEvent {
    enum class Kind { joined, peerJoined, peerLeft, connectionLost, refused, microphoneLost, microphoneBack, qualityChanged };
    Kind kind = Kind::joined;
    // Only for qualityChanged.
    CallQuality quality = CallQuality::unknown;
    bool operator==(const CallEvent&) const = default;
};

// Device operations and muting before the first join or after dispose.
class CallStateError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class CallEngine : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    ~CallEngine() override = default;

    // Completes when the join request was accepted; the events tell the rest.
    virtual QCoro::Task<> join(TasmeeCallTicket ticket) = 0;
    // Nothing when never joined.
    virtual QCoro::Task<> leave() = 0;
    // The four below throw CallStateError "not joined" without a joined engine.
    virtual QCoro::Task<> setMuted(bool muted) = 0;
    virtual QCoro::Task<QList<CallDevice>> speakers() = 0;
    virtual QCoro::Task<QList<CallDevice>> microphones() = 0;
    virtual QCoro::Task<> useSpeaker(QString id) = 0;
    virtual QCoro::Task<> useMicrophone(QString id) = 0;
    // Releases the link; no event is emitted afterwards.
    virtual QCoro::Task<> dispose() = 0;

signals:
    void happened(const zorva::CallEvent& event);
};

// Where no audio device exists: nothing can be joined.
class NullCallEngine final : public CallEngine {
    Q_OBJECT
public:
    using CallEngine::CallEngine;
    QCoro::Task<> join(TasmeeCallTicket ticket) override;
    QCoro::Task<> leave() override;
    QCoro::Task<> setMuted(bool muted) override;
    QCoro::Task<QList<CallDevice>> speakers() override;
    QCoro::Task<QList<CallDevice>> microphones() override;
    QCoro::Task<> useSpeaker(QString id) override;
    QCoro::Task<> useMicrophone(QString id) override;
    QCoro::Task<> dispose() override;
};

} // namespace zorva
