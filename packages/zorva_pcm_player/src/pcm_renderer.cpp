#include "pcm_renderer.h"

#include <QAudioSink>
#include <QCoreApplication>
#include <QIODevice>
#include <QMediaDevices>
#include <QMetaObject>
#include <QThread>
#include <QTimer>

#include <atomic>
#include <limits>

namespace zorva::pcm {

namespace {

// What the sink buffers ahead of the ring: short, since the ring is where a live
// stream waits. Qt's PulseAudio sink pulls 20 ms at a time and the server starts
// playing once the buffer is full, so it must be a whole number of pulls, and more
// than one: with 40 ms it stalled.
constexpr int kPcmSinkBufferMs = 60;
constexpr int kPcmSpeakerWatchMs = 1000;

QString pcmSinkErrorText(QAudio::Error error)
{
    switch (error) {
    case QAudio::OpenError:
        return QStringLiteral("the audio device refused the stream");
    case QAudio::IOError:
        return QStringLiteral("writing to the audio device failed");
    case QAudio::UnderrunError:
        return QStringLiteral("the audio device ran dry");
    case QAudio::FatalError:
        return QStringLiteral("the sound system failed");
    case QAudio::NoError:
        break;
    }
    return QStringLiteral("the audio stream stopped as soon as it started");
}

// The sink's source: an endless stream read from the ring, silence where it is dry.
class PcmRingSource final : public QIODevice {
public:
    PcmRingSource(PcmQueue& queue, int channels) : m_queue(queue), m_channels(channels) {}

    bool isSequential() const override { return true; }
    // How many times the sink has pulled.
    quint64 pulls() const { return m_pulls.load(std::memory_order_relaxed); }
    // Never at an end: whatever the sink asks for, it gets.
    qint64 bytesAvailable() const override { return std::numeric_limits<int>::max(); }

protected:
    qint64 readData(char* data, qint64 maxSize) override
    {
        const qint64 frameBytes = static_cast<qint64>(m_channels) * static_cast<qint64>(sizeof(float));
        const qint64 frames = std::min<qint64>(maxSize / frameBytes, std::numeric_limits<int>::max() / m_channels);
        if (frames <= 0)
            return 0;
        m_pulls.fetch_add(1, std::memory_order_relaxed);
        // Qt hands out byte buffers of its own allocation, aligned for any sample type.
        m_queue.render(reinterpret_cast<float*>(data), static_cast<int>(frames), m_channels);
        return frames * frameBytes;
    }
    qint64 writeData(const char*, qint64) override { return -1; }

private:
    PcmQueue& m_queue;
    int m_channels;
    std::atomic<quint64> m_pulls{0};
};

// The listed output of this id, the default one for an empty id; a null device
// when there is none.
QAudioDevice pcmOutputOf(const QByteArray& id)
{
    if (id.isEmpty())
        return QMediaDevices::defaultAudioOutput();
    const QList<QAudioDevice> outputs = QMediaDevices::audioOutputs();
    for (const QAudioDevice& output : outputs)
        if (output.id() == id)
            return output;
    return {};
}

// The chosen output while it is listed, else the default one.
QAudioDevice pcmChosenOrDefault(const QByteArray& id)
{
    const QAudioDevice chosen = pcmOutputOf(id);
    return chosen.isNull() ? QMediaDevices::defaultAudioOutput() : chosen;
}

} // namespace

// The audio thread's half: the sink and its source, made, restarted and dropped there.
// When the stream dies under it (its output went away) the speaker is interrupted: it
// keeps the ring and opens its chosen output, or the default one while the chosen
// one is not there, again once one plays. Qt 6.4's
// PulseAudio sink reports neither a stream the server ended nor an output that came
// back, so the speaker watches for itself: a sink that took nothing from the ring for
// a whole second, or that stopped, is opened again.
class PcmSpeaker final : public QObject {
public:
    explicit PcmSpeaker(PcmQueue& queue) : m_queue(queue), m_watch(this)
    {
        m_watch.setInterval(kPcmSpeakerWatchMs);
        QObject::connect(&m_watch, &QTimer::timeout, this, [this] { watch(); });
    }
    ~PcmSpeaker() override { close(); }

    // Empty when the sink plays; otherwise why not. `chosen`: the id of the output a
    // caller chose, empty for the default.
    QString open(const QAudioDevice& device, const QAudioFormat& format, const QByteArray& chosen)
    {
        close();
        m_format = format;
        m_chosen = chosen;
        const QString failure = openSink(device);
        if (failure.isEmpty()) {
            m_warned = false;
            m_watch.start();
        }
        return failure;
    }

    void close()
    {
        m_watch.stop();
        if (m_sink)
            m_sink->stop();
        m_sink.reset();
        m_source.reset();
    }

private:
    QString openSink(const QAudioDevice& device)
    {
        m_sink.reset();
        m_source = std::make_unique<PcmRingSource>(m_queue, m_format.channelCount());
        // Unbuffered: each pull of the sink's reads the ring at that moment, not a
        // read-ahead of QIODevice's own that would hold audio back from a flush.
        m_source->open(QIODevice::ReadOnly | QIODevice::Unbuffered);
        m_sink = std::make_unique<QAudioSink>(device, m_format);
        m_sink->setBufferSize(m_format.bytesForDuration(kPcmSinkBufferMs * 1000));
        m_sink->start(m_source.get());
        if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
            const QString reason = pcmSinkErrorText(m_sink->error());
            m_sink.reset();
            m_source.reset();
            return reason;
        }
        m_pullsSeen = 0;
        return {};
    }

    void watch()
    {
        const bool alive = m_sink && m_sink->state() != QAudio::StoppedState && m_source &&
                           m_source->pulls() != m_pullsSeen;
        if (m_source)
            m_pullsSeen = m_source->pulls();
        if (alive)
            return;
        const QAudioDevice device = pcmChosenOrDefault(m_chosen);
        const QString failure = device.isNull() ? QStringLiteral("there is no audio output") : openSink(device);
        if (failure.isEmpty()) {
            m_warned = false;
            return;
        }
        if (!m_warned)
            qWarning("pcm player: the speaker did not come back: %s", qUtf8Printable(failure));
        m_warned = true;
    }

    PcmQueue& m_queue;
    QAudioFormat m_format;
    QByteArray m_chosen;
    std::unique_ptr<PcmRingSource> m_source;
    std::unique_ptr<QAudioSink> m_sink;
    QTimer m_watch;
    quint64 m_pullsSeen = 0;
    bool m_warned = false;
};

PcmRenderer::PcmRenderer() = default;

PcmRenderer::~PcmRenderer()
{
    stop();
    if (m_audioThread) {
        QMetaObject::invokeMethod(m_speaker, [speaker = m_speaker] { delete speaker; }, Qt::BlockingQueuedConnection);
        m_audioThread->quit();
        m_audioThread->wait();
    }
}

bool PcmRenderer::start(int sampleRate, int channels, QString* reason)
{
    QAudioFormat format;
    format.setSampleRate(sampleRate);
    format.setChannelCount(channels);
    format.setSampleFormat(QAudioFormat::Float);
    if (!QCoreApplication::instance()) {
        *reason = QStringLiteral("the speaker could not be opened: the program has no Qt application object");
        return false;
    }
    // Asked here first, so that Qt's view of the sound system is made on the
    // application's thread; the audio thread asks again only to come back after its
    // output went away.
    const QAudioDevice device = pcmChosenOrDefault(m_output);
    if (!device.isNull() && !device.isFormatSupported(format)) {
        *reason = QStringLiteral("the format %1 Hz \u00d7 %2 is not one the engine plays").arg(sampleRate).arg(channels);
        return false;
    }
    m_queue.reset(sampleRate, channels);
    if (device.isNull()) {
        *reason = QStringLiteral("the speaker could not be opened: there is no audio output");
        return false;
    }
    if (!m_audioThread) {
        m_audioThread = std::make_unique<QThread>();
        m_audioThread->setObjectName(QStringLiteral("zorva-pcm-player"));
        m_speaker = new PcmSpeaker(m_queue);
        m_speaker->moveToThread(m_audioThread.get());
        m_audioThread->start(QThread::TimeCriticalPriority);
    }
    QString failure;
    const QByteArray chosen = m_output;
    QMetaObject::invokeMethod(
        m_speaker, [&] { failure = m_speaker->open(device, format, chosen); }, Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        *reason = QStringLiteral("the speaker could not be opened: ") + failure;
        return false;
    }
    m_format = format;
    m_hasEngine = true;
    return true;
}

void PcmRenderer::stop()
{
    if (m_hasEngine) {
        QMetaObject::invokeMethod(m_speaker, [speaker = m_speaker] { speaker->close(); }, Qt::BlockingQueuedConnection);
        m_hasEngine = false;
    }
    m_queue.flush();
    m_output.clear();
}

bool PcmRenderer::setOutput(const QByteArray& deviceId, QString* reason)
{
    if (!m_hasEngine && deviceId.isEmpty()) {
        m_output.clear();
        return true;
    }
    const QAudioDevice device = pcmOutputOf(deviceId);
    if (device.isNull()) {
        *reason = deviceId.isEmpty() ? QStringLiteral("there is no audio output")
                                     : QStringLiteral("no audio output has the id ") + QString::fromUtf8(deviceId);
        return false;
    }
    if (!m_hasEngine) {
        m_output = deviceId;
        return true;
    }
    if (!device.isFormatSupported(m_format)) {
        *reason = QStringLiteral("the output %1 does not play %2 Hz \u00d7 %3")
                      .arg(device.description())
                      .arg(m_format.sampleRate())
                      .arg(m_format.channelCount());
        return false;
    }
    QString failure;
    const QAudioFormat format = m_format;
    QMetaObject::invokeMethod(
        m_speaker, [&] { failure = m_speaker->open(device, format, deviceId); }, Qt::BlockingQueuedConnection);
    if (!failure.isEmpty()) {
        // Back where it played: a failed move leaves the stream as it was.
        const QAudioDevice previous = pcmChosenOrDefault(m_output);
        const QByteArray kept = m_output;
        QMetaObject::invokeMethod(
            m_speaker, [&] { m_speaker->open(previous, format, kept); }, Qt::BlockingQueuedConnection);
        *reason = QStringLiteral("the output could not be opened: ") + failure;
        return false;
    }
    m_output = deviceId;
    return true;
}

} // namespace zorva::pcm
