#pragma once
// The learner's own voice, as the memorization recorder and the tasmee recorder
// both use it: recordings from the microphone into M4A files (AAC-LC, 128 kbit/s,
// 44.1 kHz, two channels; no gain control, echo cancellation or noise suppression
// of ours) and their playback on a player of their own, apart from the recitation.
// Whether the microphone may be used is the desktop's word (the host's state)
// together with an input device to record from.

#include "platform/m4a_writer.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>

namespace mushafcore {
class MediaBackend;
}

namespace zorva {

class MicrophoneRecorder;

struct VoiceTakeDevices {
    // Whether the desktop lets the application record; empty: it does.
    std::function<bool()> microphoneAllowed;
    // The player of recordings; empty: libmpv on the default output.
    std::function<std::unique_ptr<mushafcore::MediaBackend>()> makePlayer;

    // The desktop's own: the host's microphone state and the default output.
    static VoiceTakeDevices desktop();
};

class VoiceTakeAudio : public QObject {
    Q_OBJECT
public:
    static inline const M4aSettings kTakeFormat{44'100, 2, 128'000};

    explicit VoiceTakeAudio(VoiceTakeDevices devices, QObject* parent = nullptr);
    // A running recording is finished and kept.
    ~VoiceTakeAudio() override;

    // The desktop allows recording and offers an input device.
    bool microphoneUsable() const;

    // Throws RecordingError or FileSystemError when the recording cannot start.
    QCoro::Task<> startRecording(QString path);
    // True when the file at the recording's path now holds its sound.
    QCoro::Task<bool> stopRecording();
    bool recording() const;
    qint64 recordedMs() const;

    // Plays the file from its start in place of whatever played: true once it plays,
    // or when a later play or stop took the player over; false (logged under
    // `area`) when it cannot be loaded or played.
    QCoro::Task<bool> play(QString path, QString area);
    void stopPlayback();

    // Lets go of the microphone (a running recording is finished and kept) and the
    // player; nothing is signalled after it.
    void release();

signals:
    // The file that play() started ran to its end; once for each play.
    void playbackCompleted();
    void recordedChanged(qint64 ms);

private:
    mushafcore::MediaBackend& player();

    VoiceTakeDevices m_devices;
    std::unique_ptr<MicrophoneRecorder> m_microphone;
    std::unique_ptr<mushafcore::MediaBackend> m_player;
    // Which play() the player's end belongs to.
    quint64 m_playGeneration = 0;
    quint64 m_watchedGeneration = 0;
    bool m_released = false;
};

} // namespace zorva
