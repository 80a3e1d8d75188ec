#pragma once
// Recording from the desktop's default input device into an M4A file. The sound
// is taken from Qt Multimedia's audio source and encoded (m4a_writer.h) on a
// thread of the recorder's own, so a busy window never makes it drop sound. When
// the system stops delivering sound (the stream is corked, the device goes), the
// recording simply pauses: what was taken stays and is written at the stop.

#include "platform/m4a_writer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <memory>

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

    // Starts recording into `path`, which appears once the recording stops. Throws
    // RecordingError (no device, a device that refuses, an encoder that fails, a
    // recording already running) or FileSystemError (a folder that cannot be written).
    QCoro::Task<> start(QString path, M4aSettings settings = {});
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

} // namespace zorva
