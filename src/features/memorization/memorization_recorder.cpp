/*
 * Records, plays and deletes one audio file per plan, leaving the device work to VoiceTakeAudio,
 * whose state is also the recorder's state. m_hasRecording caches whether the file exists and
 * stays false until init() or a finished recording reads the disk. m_busy covers the waits in
 * starting and stopping, when the state alone cannot keep a second call out. Changes reach
 * listeners through notify(), which falls silent after dispose().
 */
#include "features/memorization/memorization_recorder.h"

#include "base/async.h"
#include "base/file_system_error.h"
#include "base/log.h"
#include "features/memorization/memorization_plan.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>


namespace zorva {

MemorizationRecorder::MemorizationRecorder(QString planId, QString profileId, AssetFolder assetFolder,
                                           VoiceTakeDevices devices, QObject* parent)
    : Observable(parent)
    , m_planId(std::move(planId))
    , m_profileId(std::move(profileId))
    , m_assetFolder(std::move(assetFolder))
    , m_audio(std::make_unique<VoiceTakeAudio>(std::move(devices)))
{
    // The assert acts in debug builds only; file() repeats the check at run time and throws.
    Q_ASSERT(isSafePlanId(m_planId));
    // play() and stopPlayback() send no notice themselves; listeners learn of playback through
    // this connection.
    connect(m_audio.get(), &VoiceTakeAudio::playbackChanged, this, &MemorizationRecorder::notify);
}

MemorizationRecorder::~MemorizationRecorder() { dispose(); }

// Asks for the folder on each call, so whatever m_assetFolder throws also comes out of init() and
// the other callers.
QString MemorizationRecorder::file() const
{
    // The id names a file of the folder itself: never a path of its own.
    if (!isSafePlanId(m_planId))
        throw RecordingError(u"an unsafe plan id"_qs);
    return QDir(m_assetFolder(m_profileId)).filePath(m_planId + u".m4a"_qs);
}

bool MemorizationRecorder::fileExists() const { return QFileInfo(file()).isFile(); }

qint64 MemorizationRecorder::recordedMs() const
{
    return state() == MemorizationRecordingState::recording ? m_audio->recordedMs() : 0;
}

void MemorizationRecorder::notify()
{
    if (!m_disposed)
        notifyChanged();
}

void MemorizationRecorder::init()
{
    m_hasRecording = fileExists();
    notify();
}

QCoro::Task<bool> MemorizationRecorder::hasMicPermission() { co_return m_audio->microphoneUsable(); }

QCoro::Task<bool> MemorizationRecorder::startRecording()
{
    if (state() != MemorizationRecordingState::idle || m_busy || m_disposed)
        co_return false;
    QPointer<MemorizationRecorder> self(this);
    // Set before the first wait, so a second call meanwhile returns false. Each way out below has
    // to clear it, unless the recorder itself is gone.
    m_busy = true;
    QCoro::Task<bool> asking = hasMicPermission();
    const bool allowed = co_await std::move(asking);
    if (!self)
        co_return false;
    if (!allowed) {
        m_busy = false;
        co_return false;
    }
    QString path;
    try {
        path = file();
        const QString folder = QFileInfo(path).absolutePath();
        // mkpath() also succeeds when the folder already exists.
        if (!QDir().mkpath(folder))
            throw FileSystemError(folder, u"the folder could not be made"_qs);
    } catch (...) {
        // A folder that cannot be had is no question of the microphone: the caller hears of it.
        m_busy = false;
        throw;
    }
    try {
        QCoro::Task<> starting = m_audio->startRecording(path);
        co_await std::move(starting);
    } catch (...) {
        // The recorder may have been destroyed during the wait; its members are touched only if it
        // still lives.
        if (self) {
            logLine(u"memorization: the recording could not start: "_qs + errorText(std::current_exception()));
            m_busy = false;
        }
        co_return false;
    }
    if (!self)
        co_return false;
    m_busy = false;
    notify();
    co_return true;
}

QCoro::Task<> MemorizationRecorder::stopRecording()
{
    if (state() != MemorizationRecordingState::recording || m_busy)
        co_return;
    QPointer<MemorizationRecorder> self(this);
    m_busy = true;
    QCoro::Task<VoiceTakeAudio::Ended> stopping = m_audio->stopRecording();
    // The failure arrives as a value rather than a throw, so the flags are reset and listeners
    // told before it is rethrown.
    const std::exception_ptr failure = (co_await std::move(stopping)).failure;
    if (!self)
        co_return;
    // Cleared before fileExists(), which can throw and would otherwise leave the recorder busy for
    // good.
    m_busy = false;
    m_hasRecording = fileExists();
    notify();
    if (failure)
        std::rethrow_exception(failure);
}

QCoro::Task<> MemorizationRecorder::play()
{
    if (!m_hasRecording || state() != MemorizationRecordingState::idle || m_busy || m_disposed)
        co_return;
    // The voice says when it plays and when it ends.
    QCoro::Task<> playing = m_audio->play(file(), u"memorization:"_qs);
    co_await std::move(playing);
}

QCoro::Task<> MemorizationRecorder::stopPlayback()
{
    m_audio->stopPlayback();
    co_return;
}

QCoro::Task<> MemorizationRecorder::deleteRecording()
{
    const QString path = file();
    // A file already missing counts as deleted. If removal fails, the throw comes before
    // m_hasRecording changes, so the recording is still offered.
    if (QFileInfo(path).isFile() && !QFile::remove(path))
        throw FileSystemError(path, u"the recording could not be deleted"_qs);
    m_hasRecording = false;
    notify();
    co_return;
}

void MemorizationRecorder::dispose()
{
    if (m_disposed)
        return;
    // Set before release(), so that changes caused by letting go of the devices notify nobody.
    // m_audio itself stays, since state() still reads it.
    m_disposed = true;
    m_audio->release();
}

} // namespace zorva
