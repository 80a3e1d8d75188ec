#include "features/prayer_mushaf/services/whisper_speech_source.h"

#include "features/prayer_mushaf/services/zorva_whisper_worker.h"
#include "platform/microphone_recorder.h"

#include <QPointer>

namespace zorva {

namespace {

// A plain function, so its frame owns copies of what it was given: a coroutine
// lambda's captures would live in the lambda, which may go first.
QCoro::Task<QString> speechSourceTranscribe(QPointer<ZorvaWhisperWorker> worker, std::vector<float> samples)
{
    if (!worker)
        throw ZorvaWhisperStateError("ZorvaWhisperWorker is closed");
    co_return co_await worker->transcribe(std::move(samples));
}

} // namespace

WhisperSpeechSource::WhisperSpeechSource(QString modelPath, std::optional<SpeechMicrophone> microphone,
                                         MicrophoneFactory microphones, QString libraryPath, QObject* parent)
    : PrayerSpeechSource(parent),
      m_modelPath(std::move(modelPath)),
      m_microphone(std::move(microphone)),
      m_microphones(std::move(microphones)),
      m_libraryPath(libraryPath.isEmpty() ? ZorvaWhisperLibrary::installedPath() : std::move(libraryPath))
{
    if (!m_microphones)
        m_microphones = [] { return std::make_unique<DesktopMicrophoneStream>(); };
}

WhisperSpeechSource::~WhisperSpeechSource()
{
    // Nothing may leave a source that is going away; the worker's destructor ends its thread.
    if (m_listener)
        disconnect(m_listener.get(), nullptr, this, nullptr);
    if (m_recorder)
        disconnect(m_recorder.get(), nullptr, nullptr, nullptr);
}

QCoro::Task<> WhisperSpeechSource::start()
{
    if (isCapturing() || m_disposed)
        co_return;
    QPointer<WhisperSpeechSource> self(this);
    if (!m_worker) {
        std::unique_ptr<ZorvaWhisperWorker> worker;
        try {
            worker = co_await ZorvaWhisperWorker::spawn(m_libraryPath, m_modelPath, ZorvaWhisperWorker::defaultThreads());
        } catch (const ZorvaWhisperException&) {
            throw PrayerRecognizerUnavailableException();
        }
        if (!self)
            co_return;
        m_worker = std::move(worker);
    }

    std::unique_ptr<MicrophoneStream> recorder = m_microphones();
    bool started = false;
    try {
        if (co_await recorder->hasPermission()) {
            MicrophoneStreamFormat format;
            format.sampleRate = 16'000;
            format.channels = 1;
            // The listener's detector relies on the raw signal: gain control and noise
            // processing would move its noise floor.
            format.autoGain = false;
            format.echoCancel = false;
            format.noiseSuppress = false;
            if (m_microphone)
                format.deviceId = m_microphone->id.toUtf8();
            co_await recorder->start(format);
            started = true;
        }
    } catch (...) {
        started = false;
    }
    if (!self)
        co_return;
    if (!started)
        throw PrayerMicUnavailableException();

    m_recorder = std::move(recorder);
    QPointer<ZorvaWhisperWorker> worker(m_worker.get());
    m_listener = std::make_unique<RecitationListener>(
        [worker](std::vector<float> samples) { return speechSourceTranscribe(worker, std::move(samples)); });
    connect(m_listener.get(), &RecitationListener::transcript, this, &WhisperSpeechSource::transcript);
    connect(m_listener.get(), &RecitationListener::failed, this, &WhisperSpeechSource::failed);
    connect(m_recorder.get(), &MicrophoneStream::chunk, m_listener.get(), &RecitationListener::addPcm16);
}

QCoro::Task<> WhisperSpeechSource::stop()
{
    std::unique_ptr<MicrophoneStream> recorder = std::move(m_recorder);
    std::unique_ptr<RecitationListener> listener = std::move(m_listener);
    // Cut both ways at once: not even a transcript the listener is still finishing
    // leaves the source.
    if (listener)
        disconnect(listener.get(), nullptr, this, nullptr);
    if (recorder && listener)
        disconnect(recorder.get(), nullptr, listener.get(), nullptr);
    if (recorder) {
        try {
            co_await recorder->stop();
        } catch (...) {
            // A microphone that fails to stop is still let go.
        }
    }
    if (listener)
        co_await listener->close();
}

QCoro::Task<> WhisperSpeechSource::dispose()
{
    if (m_disposed)
        co_return;
    m_disposed = true;
    QPointer<WhisperSpeechSource> self(this);
    co_await stop();
    if (!self)
        co_return;
    if (m_worker) {
        std::unique_ptr<ZorvaWhisperWorker> worker = std::move(m_worker);
        co_await worker->close();
    }
    if (self)
        emit ended();
}

} // namespace zorva
