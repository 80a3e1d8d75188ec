/*
 * Records, lists, plays and deletes the takes of one session on top of VoiceTakeAudio. startTake
 * reserves a file name and start time, and stopTake turns them into a list entry once the file
 * proves to be there. Commands are coroutines that may outlive the recorder, so flags set before a
 * wait keep out overlapping calls and a QPointer is checked after it. dispose ends the recorder's
 * use, and releaseTasmeeRecorder runs it in the background for an owner that cannot wait.
 */
#include "features/tasmee/tasmee_recorder.h"

#include "base/async.h"
#include "base/log.h"
#include "utils/clock.h"

#include <QFile>
#include <QFileInfo>
#include <QPointer>

#include <algorithm>

namespace zorva {

namespace {

// The by-value parameter lives in the coroutine frame, so the recorder stays alive until dispose
// has finished and is deleted when the frame goes.
QCoro::Task<> tasmeeReleaseOwned(std::unique_ptr<TasmeeRecorder> recorder)
{
    QCoro::Task<> releasing = recorder->dispose();
    co_await std::move(releasing);
}

// Removes a take's file; one that cannot be removed is left for the orphan sweep.
void tasmeeRemoveTakeFile(const TasmeeSessionStore& store, const TasmeeTake& take)
{
    if (const std::optional<QString> path = store.takeFile(take.file); path && QFileInfo(*path).isFile())
        QFile::remove(*path);
}

} // namespace

void releaseTasmeeRecorder(std::unique_ptr<TasmeeRecorder> recorder)
{
    if (!recorder)
        return;
    // Without this a QObject parent destroyed in the meantime would delete the recorder that the
    // unique_ptr still owns.
    recorder->setParent(nullptr);
    fireAndForget(tasmeeReleaseOwned(std::move(recorder)), QStringLiteral("[tasmee] release recorder"));
}

TasmeeAudioRecorder::TasmeeAudioRecorder(QString sessionId, TasmeeSessionStore store, Clock& clock,
                                         VoiceTakeDevices devices, QObject* parent)
    : TasmeeRecorder(parent)
    , m_sessionId(std::move(sessionId))
    , m_store(store)
    , m_clock(clock)
    , m_audio(std::make_unique<VoiceTakeAudio>(std::move(devices)))
{
    connect(m_audio.get(), &VoiceTakeAudio::playbackChanged, this, &TasmeeAudioRecorder::notify);
}

TasmeeAudioRecorder::~TasmeeAudioRecorder() = default;

qint64 TasmeeAudioRecorder::recordedMs() const
{
    return state() == TasmeeRecorderState::recording ? m_audio->recordedMs() : 0;
}

void TasmeeAudioRecorder::notify()
{
    // Playback changes can still arrive from m_audio after dispose; they stop here.
    if (!m_closed)
        emit changed();
}

QCoro::Task<bool> TasmeeAudioRecorder::hasMicPermission() { co_return m_audio->microphoneUsable(); }

QCoro::Task<bool> TasmeeAudioRecorder::startTake()
{
    // A take that is playing also refuses the start, since the state must be idle.
    if (state() != TasmeeRecorderState::idle || m_starting || m_stopping || m_disposed)
        co_return false;
    // The folder is checked before the microphone, so a missing folder does not set
    // m_micUnavailable.
    const std::optional<QString> folder = m_store.ensureAudioDir();
    if (!folder)
        co_return false;
    QPointer<TasmeeAudioRecorder> self(this);
    // Set before the first wait, so a second startTake during the permission question returns
    // false. Each path below that still has a living recorder clears it again.
    m_starting = true;
    QCoro::Task<bool> asking = hasMicPermission();
    const bool allowed = co_await std::move(asking);
    if (!self)
        co_return false;
    if (!allowed) {
        m_starting = false;
        m_micUnavailable = true;
        notify();
        co_return false;
    }
    // The number is used up here, even by a start that fails.
    const QString name = m_sessionId + u'_' + QString::number(m_counter++) + u".m4a"_qs;
    const std::optional<QString> path = m_store.takeFile(name);
    // The failure is kept rather than handled in the catch block, so a bad name and a failed start
    // share one cleanup, which runs after the check that the recorder still exists.
    std::exception_ptr failure;
    if (!path) {
        failure = std::make_exception_ptr(RecordingError(u"a take name outside the takes folder: "_qs + name));
    } else {
        try {
            QCoro::Task<> starting = m_audio->startRecording(*path);
            co_await std::move(starting);
        } catch (...) {
            failure = std::current_exception();
        }
    }
    if (!self)
        co_return false;
    m_starting = false;
    if (failure) {
        logLine(u"[tasmee] the take could not start: "_qs + errorText(failure));
        m_micUnavailable = true;
        notify();
        co_return false;
    }
    m_micUnavailable = false;
    m_currentFile = name;
    m_takeStart = m_clock.nowMs();
    notify();
    co_return true;
}

QCoro::Task<> TasmeeAudioRecorder::stopTake()
{
    if (state() != TasmeeRecorderState::recording || m_stopping)
        co_return;
    m_stopping = true;
    QPointer<TasmeeAudioRecorder> self(this);
    QCoro::Task<VoiceTakeAudio::Ended> stopping = m_audio->stopRecording();
    const std::exception_ptr failure = (co_await std::move(stopping)).failure;
    if (!self)
        co_return;
    m_stopping = false;
    // The length runs to the moment the stop has completed: a take started at 1000 with the clock
    // now at 3000 gets 2000 ms.
    const qint64 now = m_clock.nowMs();
    const QString name = m_currentFile.value_or(QString());
    const qint64 start = m_takeStart.value_or(now);
    m_currentFile.reset();
    m_takeStart.reset();
    if (failure)
        logLine(u"[tasmee] the take could not be kept: "_qs + errorText(failure));
    const std::optional<QString> path = m_store.takeFile(name);
    const QFileInfo file(path.value_or(QString()));
    // A missing or empty file is not listed, even when the stop reported no failure.
    if (!failure && path && file.isFile() && file.size() > 0) {
        m_takes.push_back({name, start, now - start});
        capTakes();
    }
    notify();
    if (failure && !m_closed)
        emit takeLost();
}

void TasmeeAudioRecorder::capTakes()
{
    // With five takes kept, a sixth drops the front one, which is the oldest because takes are
    // appended.
    while (m_takes.size() > size_t(TasmeeSession::kMaxTakes)) {
        // This must be a copy: erasing the entry would leave a reference to it dangling before its
        // file is removed.
        const TasmeeTake oldest = m_takes.front();
        m_takes.erase(m_takes.begin());
        tasmeeRemoveTakeFile(m_store, oldest);
    }
}

QCoro::Task<> TasmeeAudioRecorder::deleteTake(TasmeeTake take)
{
    const auto found = std::find(m_takes.begin(), m_takes.end(), take);
    // A take not in the list leaves its file untouched and sends no change.
    if (found == m_takes.end())
        co_return;
    m_takes.erase(found);
    tasmeeRemoveTakeFile(m_store, take);
    notify();
}

QCoro::Task<> TasmeeAudioRecorder::play(TasmeeTake take)
{
    if (m_disposed || state() == TasmeeRecorderState::recording || m_starting)
        co_return;
    // The take is looked up by file and not in m_takes, so takes recorded elsewhere in the folder
    // play too.
    const std::optional<QString> path = m_store.takeFile(take.file);
    if (!path || !QFileInfo(*path).isFile())
        co_return;
    // The voice says when it plays and when it ends.
    QCoro::Task<> playing = m_audio->play(*path, u"[tasmee]"_qs);
    co_await std::move(playing);
}

QCoro::Task<> TasmeeAudioRecorder::stopPlayback()
{
    m_audio->stopPlayback();
    co_return;
}

QCoro::Task<> TasmeeAudioRecorder::dispose()
{
    if (m_disposed)
        co_return;
    // Set before the stop is awaited, so no new take or playback begins meanwhile. m_closed is set
    // last, so listeners still hear of the take that this stop adds.
    m_disposed = true;
    QPointer<TasmeeAudioRecorder> self(this);
    if (state() == TasmeeRecorderState::recording) {
        QCoro::Task<> stopping = stopTake();
        co_await std::move(stopping);
        if (!self)
            co_return;
    }
    m_audio->release();
    m_closed = true;
}

TasmeeRecorderMaker tasmeeAudioRecorders(Clock& clock, VoiceTakeDevices devices)
{
    // The clock is captured by reference and must outlive the maker and its recorders; the devices
    // are copied for each recorder.
    return [&clock, devices](QString sessionId, TasmeeSessionStore store) -> std::unique_ptr<TasmeeRecorder> {
        return std::make_unique<TasmeeAudioRecorder>(std::move(sessionId), store, clock, devices);
    };
}

} // namespace zorva
