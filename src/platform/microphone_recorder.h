#pragma once
// Recording from the desktop's default input device, or a chosen one, into an M4A file. The sound
// is taken from Qt Multimedia's audio source and encoded (m4a_writer.h) on a
// thread of the recorder's own, so a busy window never makes it drop sound. When
// the system stops delivering sound (the stream is corked, the device goes), the
// recording simply pauses: what was taken stays and is written at the stop.
//
// Live speech (the LAN voice link) is taken as a raw PCM stream instead, with no file:
// MicrophoneStream hands each chunk over as it comes, on the window's thread.

#include "platform/m4a_writer.h"

#include <QByteArray>
#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

class QAudioSource;
class QIODevice;
class QThread;

namespace zorva {

class MicrophoneRecorder : public QObject {
    Q_OBJECT
public:
    explicit MicrophoneRecorder(QObject* parent = nullptr);
    // A running recording is finished and kept before the thread ends.
    ~MicrophoneRecorder() override;

    // Whether the desktop offers an input device to record from.
    static bool inputDeviceAvailable();

    // Starts recording into `path`, which appears once the recording stops, from the
    // input device of `deviceId` (QAudioDevice::id); the default input when it is
    // empty or no longer there. Throws RecordingError (no device, a device that
    // refuses, an encoder that fails, a recording already running) or
    // FileSystemError (a folder that cannot be written).
    QCoro::Task<> start(QString path, M4aSettings settings = {}, QByteArray deviceId = {});
    // Ends the recording: true when the file now holds its sound, false when no
    // sound came at all (nothing is written then). Throws as start() does.
    QCoro::Task<bool> stop();

    bool recording() const { return m_recording; }
    // The sound taken by the running or last recording.
    qint64 recordedMs() const { return m_recordedMs; }

signals:
    // More sound was taken; at most every few tens of milliseconds.
    void recordedChanged(qint64 ms);

private:
    struct Capture;
    void ensureThread();
    void finishNow();

    std::unique_ptr<QThread> m_thread;
    // Lives on m_thread, which creates and deletes what it holds.
    std::shared_ptr<Capture> m_capture;
    bool m_recording = false;
    bool m_busy = false;
    qint64 m_recordedMs = 0;
};

// What a live stream asks of the microphone: signed 16-bit samples at this rate and
// channel count, and the sound server's own processing.
struct MicrophoneStreamFormat {
    int sampleRate = 16'000;
    int channels = 1;
    bool autoGain = false;
    bool echoCancel = true;
    bool noiseSuppress = true;
    // The input device's id (QAudioDevice::id); empty, or a device no longer there,
    // means the system's default input.
    QByteArray deviceId;
};

// A PCM stream from the microphone. The voice link makes one per talk and tests
// put a scripted one in its place.
class MicrophoneStream : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    // Whether the microphone may be used: the desktop allows it and offers a device.
    virtual QCoro::Task<bool> hasPermission() = 0;
    // Starts the stream; throws RecordingError when the device refuses it.
    virtual QCoro::Task<> start(MicrophoneStreamFormat format) = 0;
    // Ends the stream; no chunk comes after it.
    virtual QCoro::Task<> stop() = 0;

signals:
    // Interleaved little-endian samples in the started format, in any chunk size.
    void chunk(const QByteArray& bytes);
};

// The default input device through Qt Multimedia, read on the window's thread (a
// stream of speech is small and the source buffers it). Qt's audio source offers no
// gain control, echo cancellation or noise suppression of its own: what the desktop's
// sound server does to the input applies, and the format's wishes go no further.
class DesktopMicrophoneStream final : public MicrophoneStream {
public:
    // `allowed`: the desktop's word on the microphone; empty means it allows it.
    explicit DesktopMicrophoneStream(std::function<bool()> allowed = {}, QObject* parent = nullptr);
    ~DesktopMicrophoneStream() override;

    QCoro::Task<bool> hasPermission() override;
    QCoro::Task<> start(MicrophoneStreamFormat format) override;
    QCoro::Task<> stop() override;

private:
    void stopNow();

    std::function<bool()> m_allowed;
    std::unique_ptr<QAudioSource> m_source;
    QIODevice* m_input = nullptr;
};

} // namespace zorva
