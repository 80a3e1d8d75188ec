/*
 * Takes sound from an input device in two ways: into an M4A file, or as chunks of 16-bit PCM
 * passed on by signal. File recording has its own thread: start and stop queue jobs there through
 * micOnThread and await their futures, Capture holds the stream and the writer on that thread, and
 * progress comes back as queued calls. The live stream has no such thread and reads on the thread
 * of its own object.
 */
#include "platform/microphone_recorder.h"

#include "base/async.h"
#include "base/log.h"

#include <QAudioDevice>
#include <QAudioSource>
#include <QCoroFuture>
#include <QMediaDevices>
#include <QPointer>
#include <QPromise>
#include <QThread>

namespace zorva {

namespace {

// How often the window hears how much sound was taken.
constexpr qint64 kMicReportEveryMs = 50;

// The input device of `id`; the system's default when the id is empty or the
// device is no longer there.
QAudioDevice micInputDevice(const QByteArray& id)
{
    if (!id.isEmpty()) {
        for (const QAudioDevice& input : QMediaDevices::audioInputs())
            if (input.id() == id)
                return input;
    }
    // Null when the system has no input device at all; both start methods check for that.
    return QMediaDevices::defaultAudioInput();
}

QString micErrorName(QAudio::Error error)
{
    switch (error) {
    case QAudio::NoError: return u"no error"_qs;
    case QAudio::OpenError: return u"the device could not be opened"_qs;
    case QAudio::IOError: return u"the device failed while reading"_qs;
    case QAudio::UnderrunError: return u"the device ran dry"_qs;
    case QAudio::FatalError: return u"the sound server is unreachable"_qs;
    }
    return u"unknown"_qs;
}

PcmFormat micPcmOf(const QAudioFormat& format)
{
    PcmFormat pcm;
    pcm.sampleRate = format.sampleRate();
    pcm.channels = format.channelCount();
    switch (format.sampleFormat()) {
    case QAudioFormat::Int32: pcm.sample = PcmSampleFormat::int32; break;
    case QAudioFormat::Float: pcm.sample = PcmSampleFormat::float32; break;
    default: pcm.sample = PcmSampleFormat::int16; break;
    }
    return pcm;
}

// Runs `job` on the thread of `context`; its result or what it threw comes back.
template <typename T>
QFuture<T> micOnThread(QObject* context, std::function<T()> job)
{
    // The future is taken and the promise started before the job is queued, so the caller can
    // await it however soon the job runs. Shared ownership keeps the promise alive until then.
    auto promise = std::make_shared<QPromise<T>>();
    QFuture<T> future = promise->future();
    promise->start();
    QMetaObject::invokeMethod(
        context,
        [promise, job = std::move(job)] {
            try {
                if constexpr (std::is_void_v<T>)
                    job();
                else
                    promise->addResult(job());
            } catch (...) {
                // An exception must not leave a function run by the event loop. Stored in the
                // future, it is thrown again where the caller awaits.
                promise->setException(std::current_exception());
            }
            // Needed after a result and after an exception alike: the awaiting side resumes on
            // finish.
            promise->finish();
        },
        Qt::QueuedConnection);
    return future;
}

} // namespace

// What the recording thread owns; touched on that thread alone.
struct MicrophoneRecorder::Capture {
    // Lives on the recording thread. Naming it as the receiver is what makes jobs and slots run
    // there.
    QObject* context = nullptr;
    std::unique_ptr<QAudioSource> source;
    // Borrowed from source, which owns it, so it is cleared before source is reset.
    QIODevice* input = nullptr;
    std::unique_ptr<M4aWriter> writer;
    // A write that failed while sound came in; the stop reports it.
    std::exception_ptr failure;
    // The length at the last progress report; -1 until the first one of a recording.
    qint64 reportedMs = -1;

    void take(MicrophoneRecorder* owner)
    {
        if (!input || !writer)
            return;
        // Read even after a failed write, so that the device's buffer keeps draining while the
        // sound is dropped.
        const QByteArray sound = input->readAll();
        if (sound.isEmpty() || failure)
            return;
        try {
            writer->write(sound.constData(), sound.size());
        } catch (...) {
            failure = std::current_exception();
            logLine(u"[recorder] writing the recording failed: "_qs + errorText(failure));
            return;
        }
        const qint64 ms = writer->durationMs();
        // The first write reports whatever its length. After a report at 20 ms, a length of 60 is
        // skipped (40 is under 50) and 75 goes out (55).
        if (reportedMs < 0 || ms - reportedMs >= kMicReportEveryMs) {
            reportedMs = ms;
            // m_recordedMs is written on the owner's thread, not here. With the owner as receiver,
            // Qt drops the call if the owner is destroyed before it runs.
            QMetaObject::invokeMethod(
                owner,
                [owner, ms] {
                    owner->m_recordedMs = ms;
                    emit owner->recordedChanged(ms);
                },
                Qt::QueuedConnection);
        }
    }

    // Ends the stream and the file: true when the file holds sound.
    bool finish(MicrophoneRecorder* owner)
    {
        // The order matters: the sound still buffered is taken while the input works, then the
        // device stops, then the borrowed pointer goes before the source that owns it.
        take(owner);
        if (source)
            source->stop();
        input = nullptr;
        source.reset();
        // Writer and failure are both moved out before anything below can throw, so an error
        // leaves nothing behind for the next recording.
        std::unique_ptr<M4aWriter> ending = std::move(writer);
        if (std::exception_ptr failed = std::exchange(failure, nullptr))
            std::rethrow_exception(failed);
        // Without a writer there is nothing to close, as when the recorder is destroyed after a
        // completed stop.
        if (!ending)
            return false;
        const qint64 ms = ending->durationMs();
        QMetaObject::invokeMethod(
            owner, [owner, ms] { owner->m_recordedMs = ms; }, Qt::QueuedConnection);
        return ending->finish();
    }
};

MicrophoneRecorder::MicrophoneRecorder(QObject* parent) : QObject(parent) {}

// Returns after the recording thread has ended, which is why the jobs there can hold the owner as
// a raw pointer.
MicrophoneRecorder::~MicrophoneRecorder() { finishNow(); }

bool MicrophoneRecorder::inputDeviceAvailable() { return !QMediaDevices::defaultAudioInput().isNull(); }

void MicrophoneRecorder::ensureThread()
{
    if (m_thread)
        return;
    m_thread = std::make_unique<QThread>();
    m_thread->setObjectName(u"microphone"_qs);
    m_capture = std::make_shared<Capture>();
    // Made without a parent, since a QObject that has one cannot be moved to another thread.
    auto* context = new QObject;
    context->moveToThread(m_thread.get());
    m_capture->context = context;
    // The context goes with the thread's last events.
    connect(m_thread.get(), &QThread::finished, context, &QObject::deleteLater);
    m_thread->start();
}

QCoro::Task<> MicrophoneRecorder::start(QString path, M4aSettings settings, QByteArray deviceId)
{
    if (m_recording || m_busy)
        throw RecordingError(u"a recording is running"_qs);
    // Asked here, on the window's thread, where the device list lives.
    const QAudioDevice device = micInputDevice(deviceId);
    if (device.isNull())
        throw RecordingError(u"no input device"_qs);
    ensureThread();
    // Set before the first suspension: while the device opens, a second start throws and a stop
    // returns false.
    m_busy = true;
    m_recordedMs = 0;
    // The recorder may be destroyed during the await. Afterwards self tells whether its members
    // may still be touched, and the shared capture stays valid either way.
    QPointer<MicrophoneRecorder> self(this);
    std::shared_ptr<Capture> capture = m_capture;
    std::function<void()> job = [capture, device, path, settings, owner = this] {
        QAudioFormat format;
        format.setSampleRate(settings.sampleRate);
        format.setChannelCount(settings.channels);
        format.setSampleFormat(QAudioFormat::Int16);
        // The sound server converts; a device that cannot is taken as it comes.
        if (!device.isFormatSupported(format))
            format = device.preferredFormat();
        capture->failure = nullptr;
        capture->reportedMs = -1;
        // The writer is told the format the device really delivers, which can differ from the
        // settings, for example float samples where 16-bit ones were requested.
        capture->writer = std::make_unique<M4aWriter>(path, micPcmOf(format), settings);
        capture->source = std::make_unique<QAudioSource>(device, format);
        capture->input = capture->source->start();
        if (!capture->input || capture->source->error() != QAudio::NoError) {
            // Read before the source is reset, because the error goes with it.
            const QString reason = micErrorName(capture->source->error());
            capture->input = nullptr;
            capture->source.reset();
            capture->writer.reset();
            throw RecordingError(u"the input device did not start: "_qs + reason);
        }
        // The slot holds a share of capture, and the connection lives as long as capture's own
        // input. Resetting the source in finish breaks that circle; without it, capture would not
        // be freed.
        QObject::connect(capture->input, &QIODevice::readyRead, capture->context,
                         [capture, owner] { capture->take(owner); });
        QObject::connect(capture->source.get(), &QAudioSource::stateChanged, capture->context,
                         [capture](QAudio::State state) {
                             if (state == QAudio::StoppedState && capture->source &&
                                 capture->source->error() != QAudio::NoError)
                                 logLine(u"[recorder] the input stopped, the recording pauses: "_qs +
                                         micErrorName(capture->source->error()));
                         });
    };
    QFuture<void> starting = micOnThread(capture->context, std::move(job));
    try {
        co_await starting;
    } catch (...) {
        // Clearing the flag lets the caller try again, perhaps with another device.
        if (self)
            self->m_busy = false;
        throw;
    }
    if (!self)
        throw RecordingError(u"the recorder was released"_qs);
    m_busy = false;
    m_recording = true;
}

QCoro::Task<bool> MicrophoneRecorder::stop()
{
    if (!m_recording || m_busy)
        co_return false;
    m_busy = true;
    QPointer<MicrophoneRecorder> self(this);
    std::shared_ptr<Capture> capture = m_capture;
    std::function<bool()> job = [capture, owner = this] { return capture->finish(owner); };
    QFuture<bool> stopping = micOnThread(capture->context, std::move(job));
    bool written = false;
    try {
        written = co_await stopping;
    } catch (...) {
        // finish has already released the stream and the writer when it throws, so the recorder
        // leaves the recording state before the error goes on.
        if (self) {
            self->m_busy = false;
            self->m_recording = false;
        }
        throw;
    }
    if (self) {
        m_busy = false;
        m_recording = false;
    }
    co_return written;
}

void MicrophoneRecorder::finishNow()
{
    if (!m_thread)
        return;
    // Whatever was started or queued runs first; then the recording is closed and kept.
    std::shared_ptr<Capture> capture = m_capture;
    // Blocks until the file is closed. It must not be called from the recording thread, which
    // would then wait for itself. Errors are logged inside the job, as the destructor also comes
    // through here and has no caller to tell.
    QMetaObject::invokeMethod(
        capture->context,
        [capture, owner = this] {
            try {
                capture->finish(owner);
            } catch (...) {
                logLine(u"[recorder] finishing the recording on release failed: "_qs +
                        errorText(std::current_exception()));
            }
        },
        Qt::BlockingQueuedConnection);
    // A QThread must not be destroyed while it runs, hence quit, then wait, then reset. A later
    // start builds a new thread and Capture.
    m_thread->quit();
    m_thread->wait();
    m_thread.reset();
    m_recording = false;
}

DesktopMicrophoneStream::DesktopMicrophoneStream(std::function<bool()> allowed, QObject* parent)
    : MicrophoneStream(parent), m_allowed(std::move(allowed))
{
}

DesktopMicrophoneStream::~DesktopMicrophoneStream() { stopNow(); }

QCoro::Task<bool> DesktopMicrophoneStream::hasPermission()
{
    // Without a callback the answer rests on the input device alone.
    if (m_allowed && !m_allowed())
        co_return false;
    co_return MicrophoneRecorder::inputDeviceAvailable();
}

QCoro::Task<> DesktopMicrophoneStream::start(MicrophoneStreamFormat format)
{
    if (m_source)
        throw RecordingError(u"a stream is running"_qs);
    const QAudioDevice device = micInputDevice(format.deviceId);
    if (device.isNull())
        throw RecordingError(u"no input device"_qs);
    QAudioFormat pcm;
    pcm.setSampleRate(format.sampleRate);
    pcm.setChannelCount(format.channels);
    pcm.setSampleFormat(QAudioFormat::Int16);
    // The stream's reader counts on this exact format; no other is taken in its place.
    if (!device.isFormatSupported(pcm))
        throw RecordingError(u"the input device does not take 16-bit PCM at this rate"_qs);
    // The buffer size takes effect only if set before start. At 16000 Hz, one channel and 2 bytes
    // a sample, 100'000 microseconds come to 3200 bytes.
    m_source = std::make_unique<QAudioSource>(device, pcm);
    // About 100 ms: small enough for live speech, large enough for a busy window.
    m_source->setBufferSize(pcm.bytesForDuration(100'000));
    m_input = m_source->start();
    if (!m_input || m_source->error() != QAudio::NoError) {
        const QString reason = micErrorName(m_source->error());
        m_input = nullptr;
        m_source.reset();
        throw RecordingError(u"the input device did not start: "_qs + reason);
    }
    // The slot runs on this object's thread, and an empty read emits nothing.
    connect(m_input, &QIODevice::readyRead, this, [this] {
        if (!m_input)
            return;
        const QByteArray bytes = m_input->readAll();
        if (!bytes.isEmpty())
            emit chunk(bytes);
    });
    // Nothing above suspends, so the device is already open when the call returns its task.
    co_return;
}

QCoro::Task<> DesktopMicrophoneStream::stop()
{
    stopNow();
    co_return;
}

void DesktopMicrophoneStream::stopNow()
{
    if (!m_source)
        return;
    // Disconnected before the device stops, so that no further chunk is emitted once a stop has
    // begun.
    if (m_input)
        disconnect(m_input, nullptr, this, nullptr);
    m_input = nullptr;
    m_source->stop();
    m_source.reset();
}

} // namespace zorva
