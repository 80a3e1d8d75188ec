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

#include <exception>
#include <functional>
#include <memory>

namespace mushafcore {
class MediaBackend;
}

namespace zorva {

class MicrophoneRecorder;

// What the voice does now; both recorders' states are this one.
enum class VoiceTakeState { idle, recording, playing };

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
    // Recording from a successful start to the stop; playing from play() to the end,
    // a failure or stopPlayback().
    VoiceTakeState state() const;

    // Throws RecordingError or FileSystemError when the recording cannot start.
    QCoro::Task<> startRecording(QString path);
    // How a recording ended: what made it fail to keep its file (a write, the
    // encoder), or none when the file now holds its sound or no sound came at all.
    struct Ended {
        std::exception_ptr failure;
    };
    QCoro::Task<Ended> stopRecording();
    bool recording() const;
    qint64 recordedMs() const;

    // Plays the file from its start in place of whatever played; nothing while
    // recording. A file that cannot be loaded or played is logged under `area` and
    // ends the playing.
    QCoro::Task<> play(QString path, QString area);
    // Ends the playing, if any.
    void stopPlayback();

    // Lets go of the microphone (a running recording is finished and kept) and the
    // player; nothing is signalled after it.
    void release();

signals:
    // Playing began (also in place of another file), or ended: once when a file runs
    // to its end, fails, or is stopped.
    void playbackChanged();
    void recordedChanged(qint64 ms);

private:
    mushafcore::MediaBackend& player();
    void setPlaying(bool playing);

    VoiceTakeDevices m_devices;
    std::unique_ptr<MicrophoneRecorder> m_microphone;
    std::unique_ptr<mushafcore::MediaBackend> m_player;
    // Which play() the player's events belong to.
    quint64 m_playGeneration = 0;
    bool m_playing = false;
    bool m_released = false;
};

} // namespace zorva
