#pragma once
// The microphone, the speech worker and a recitation listener behind one stream of
// transcripts, which the prayer mushaf and voice search listen to. The recogniser is
// loaded at the first start and kept until dispose, since loading the model is the
// slow part; the microphone and the listener are new at every start, so every capture
// period has a transcript of its own.

#include "features/prayer_mushaf/services/prayer_speech_source.h"
#include "features/prayer_mushaf/services/recitation_listener.h"

#include <QCoroTask>
#include <QObject>
#include <QString>

#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>

namespace zorva {

class MicrophoneStream;
class ZorvaWhisperWorker;

// No microphone could be opened: no permission, no device, or it failed to start.
class PrayerMicUnavailableException : public std::runtime_error {
public:
    PrayerMicUnavailableException() : std::runtime_error("PrayerMicUnavailableException") {}
};

// The recogniser could not be loaded: library, model or backend missing or broken.
class PrayerRecognizerUnavailableException : public std::runtime_error {
public:
    PrayerRecognizerUnavailableException() : std::runtime_error("PrayerRecognizerUnavailableException") {}
};

struct SpeechMicrophone {
    QString id;
    QString label;
    bool operator==(const SpeechMicrophone&) const = default;
};

class WhisperSpeechSource : public PrayerSpeechSource {
    Q_OBJECT
public:
    using MicrophoneFactory = std::function<std::unique_ptr<MicrophoneStream>()>;

    // `microphone` none: the system's default input. An empty factory takes the
    // desktop's microphone; an empty library path the plug-in this build made.
    WhisperSpeechSource(QString modelPath, std::optional<SpeechMicrophone> microphone,
                        MicrophoneFactory microphones = {}, QString libraryPath = {}, QObject* parent = nullptr);
    ~WhisperSpeechSource() override;

    // Starts capturing; nothing when already capturing. Throws
    // PrayerRecognizerUnavailableException (and stays as it was) or
    // PrayerMicUnavailableException (the recogniser stays loaded). Not to be called
    // again while a start runs.
    QCoro::Task<> start() override;
    // Stops capturing and keeps the recogniser; no transcript leaves after it.
    QCoro::Task<> stop() override;
    // Stops, closes the recogniser and ends the stream. The source is not used after.
    QCoro::Task<> dispose() override;

    bool isCapturing() const { return m_listener != nullptr; }
    bool hasRecognizer() const { return m_worker != nullptr; }

private:
    QString m_modelPath;
    std::optional<SpeechMicrophone> m_microphone;
    MicrophoneFactory m_microphones;
    QString m_libraryPath;
    std::unique_ptr<ZorvaWhisperWorker> m_worker;
    std::unique_ptr<MicrophoneStream> m_recorder;
    std::unique_ptr<RecitationListener> m_listener;
    bool m_disposed = false;
};

} // namespace zorva
