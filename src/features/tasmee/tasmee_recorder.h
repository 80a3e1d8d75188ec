#pragma once
// What a running tasmee session needs of the recorder of its takes: the takes
// recorded so far (oldest first), whether it records or plays, whether the
// microphone could be had, and the commands. A recorder belongs to one session
// and names its files after it, inside the store's takes folder: the session id,
// "_", the take's number from 0 and ".m4a". TasmeeAudioRecorder records from the
// microphone and keeps at most five takes, dropping the oldest.

#include "features/tasmee/tasmee_session.h"
#include "features/tasmee/tasmee_session_store.h"
#include "platform/voice_take_audio.h"

#include <QCoroTask>
#include <QObject>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace zorva {

class Clock;

using TasmeeRecorderState = VoiceTakeState;

class TasmeeRecorder : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    virtual std::vector<TasmeeTake> takes() const = 0;
    virtual TasmeeRecorderState state() const = 0;
    virtual bool micUnavailable() const = 0;
    // False when the take could not start (busy, no folder, no microphone).
    virtual QCoro::Task<bool> startTake() = 0;
    virtual QCoro::Task<> stopTake() = 0;
    virtual QCoro::Task<> deleteTake(TasmeeTake take) = 0;
    virtual QCoro::Task<> play(TasmeeTake take) = 0;
    virtual QCoro::Task<> stopPlayback() = 0;
    // Stops a running take (its file stays) and lets go of the devices.
    virtual QCoro::Task<> dispose() = 0;

signals:
    void changed();
    // A take that was recording could not be kept (its file could not be written).
    void takeLost();
};

class TasmeeAudioRecorder final : public TasmeeRecorder {
    Q_OBJECT
public:
    TasmeeAudioRecorder(QString sessionId, TasmeeSessionStore store, Clock& clock, VoiceTakeDevices devices = {},
                        QObject* parent = nullptr);
    ~TasmeeAudioRecorder() override;

    std::vector<TasmeeTake> takes() const override { return m_takes; }
    TasmeeRecorderState state() const override { return m_audio->state(); }
    bool micUnavailable() const override { return m_micUnavailable; }
    // The desktop allows recording and offers an input device.
    QCoro::Task<bool> hasMicPermission();
    QCoro::Task<bool> startTake() override;
    QCoro::Task<> stopTake() override;
    QCoro::Task<> deleteTake(TasmeeTake take) override;
    QCoro::Task<> play(TasmeeTake take) override;
    QCoro::Task<> stopPlayback() override;
    QCoro::Task<> dispose() override;

    // The number the next take file gets.
    int takeCounter() const { return m_counter; }
    // The sound taken by the running take so far.
    qint64 recordedMs() const;
    VoiceTakeAudio& audio() const { return *m_audio; }

private:
    void notify();
    void capTakes();

    QString m_sessionId;
    TasmeeSessionStore m_store;
    Clock& m_clock;
    std::unique_ptr<VoiceTakeAudio> m_audio;
    std::vector<TasmeeTake> m_takes;
    bool m_micUnavailable = false;
    int m_counter = 0;
    std::optional<qint64> m_takeStart;
    std::optional<QString> m_currentFile;
    // A start or a stop awaits the microphone.
    bool m_starting = false;
    bool m_stopping = false;
    bool m_disposed = false;
    bool m_closed = false;
};

// Lets the recorder stop and let go in its own time, and deletes it after.
void releaseTasmeeRecorder(std::unique_ptr<TasmeeRecorder> recorder);

// Makes the recorder of a session; an empty maker means the session runs without recording.
using TasmeeRecorderMaker = std::function<std::unique_ptr<TasmeeRecorder>(QString sessionId, TasmeeSessionStore store)>;

// Makes TasmeeAudioRecorders on these devices, their takes timed by `clock`.
TasmeeRecorderMaker tasmeeAudioRecorders(Clock& clock, VoiceTakeDevices devices);

} // namespace zorva
