/*
 * Plays a queue of locally stored tafsir parts one after another. play() sets the queue and
 * start() opens one part; when the backend reports completion, onProcessing() goes on to the next
 * part or stops after the last. Each start, stop and dispose raises m_generation, and a suspended
 * start() compares its own number to learn that it was replaced. The sleep timer pauses playback
 * for good, while an alert leaves a hold that resumeAfterAlert() can use.
 */
#include "features/audio_tafsir/audio_tafsir_player.h"

#include "base/async.h"
#include "base/log.h"
#include "content/content_root.h"
#include "content/stream/media_stream_player.h"

#include "mushafcore/media_backend.h"
#include "mushafcore/mpv_media_backend.h"

#include <QPointer>
#include <QUrl>

namespace zorva {

std::function<std::unique_ptr<mushafcore::MediaBackend>()> AudioTafsirPlayer::defaultCreatePlayer()
{
    return [] { return std::unique_ptr<mushafcore::MediaBackend>(new mushafcore::MpvMediaBackend()); };
}

// Returned by reference so that another factory can be assigned. That affects only players whose
// backend has not been created yet.
std::function<std::unique_ptr<mushafcore::MediaBackend>()>& AudioTafsirPlayer::createPlayer()
{
    static std::function<std::unique_ptr<mushafcore::MediaBackend>()> hook = defaultCreatePlayer();
    return hook;
}

std::function<QCoro::Task<>()>& AudioTafsirPlayer::silenceReader()
{
    // The same routine the stream players run before they sound.
    static std::function<QCoro::Task<>()> hook = MediaStreamPlayer::defaultCollaborators().silenceReader;
    return hook;
}

// Null pointers select the shared focus and sleep timer. Both keep this object registered until
// dispose() removes it.
AudioTafsirPlayer::AudioTafsirPlayer(const ContentRoot& root, AlertAudioFocus* focus, SleepTimer* sleepTimer,
                                     QObject* parent)
    : Observable(parent),
      m_root(root),
      m_focus(focus ? *focus : AlertAudioFocus::instance()),
      m_sleepTimer(sleepTimer ? *sleepTimer : SleepTimer::instance())
{
    m_sleepTimer.registerTarget(this);
    m_focus.registerTarget(this);
}

AudioTafsirPlayer::~AudioTafsirPlayer() { dispose(); }

bool AudioTafsirPlayer::canPlay(const TafsirTrack& track) const { return m_root.has(track.contentId()); }

bool AudioTafsirPlayer::playing() const
{
    if (m_loading || !m_current)
        return false;
    return m_player && m_player->playing();
}

std::optional<TafsirTrack> AudioTafsirPlayer::currentTrack() const
{
    if (!m_current || *m_current < 0 || *m_current >= m_queue.size())
        return std::nullopt;
    return m_queue.at(*m_current);
}

// The backend is created on first use, so a player that never starts a part never opens one.
mushafcore::MediaBackend& AudioTafsirPlayer::player()
{
    if (!m_player) {
        m_player = createPlayer()();
        using mushafcore::MediaBackend;
        // The backend reports a state only when it changes, so no duplicates reach us.
        m_subscriptions.append(
            connect(m_player.get(), &MediaBackend::processingStateChanged, this, &AudioTafsirPlayer::onProcessing));
        m_subscriptions.append(connect(m_player.get(), &MediaBackend::playingChanged, this, [this] { notifyChanged(); }));
    }
    return *m_player;
}

QCoro::Task<> AudioTafsirPlayer::play(QList<TafsirTrack> tracks, int index)
{
    // A bad index returns before the queue is replaced, leaving current playback alone.
    if (index < 0 || index >= tracks.size())
        co_return;
    m_queue = std::move(tracks);
    co_await start(index);
}

QCoro::Task<> AudioTafsirPlayer::start(int index)
{
    QPointer<AudioTafsirPlayer> self(this);
    // If this start holds number 5 and another part is picked while it loads, the counter becomes
    // 6; on waking, 5 no longer matches and this start leaves the newer state untouched.
    const quint64 generation = ++m_generation;
    m_current = index;
    m_loading = true;
    notifyChanged();

    const std::optional<ContentRef> located = m_root.locate(m_queue.at(index).contentId());
    const FileContent* file = located ? std::get_if<FileContent>(&*located) : nullptr;
    if (!file) {
        co_await stop();
        co_return;
    }
    // A list made before any co_await: GCC 12 cannot keep a braced list in a coroutine frame.
    QList<QUrl> source;
    source.append(QUrl::fromLocalFile(file->file));
    // co_await is not allowed inside a catch block, so the message is carried out and stop() is
    // awaited after it.
    std::optional<QString> failure;
    try {
        const std::function<QCoro::Task<>()> silence = silenceReader();
        if (silence) {
            QCoro::Task<> silencing = silence();
            co_await std::move(silencing);
        }
        // self comes first: if the player was destroyed during the wait, reading m_generation
        // would touch freed memory.
        if (!self || m_generation != generation)
            co_return;
        QCoro::Task<> opening = player().open(source);
        co_await std::move(opening);
        if (!self || m_generation != generation)
            co_return;
        m_loading = false;
        notifyChanged();
        // An alert came while the part was prepared: it waits, loaded and paused.
        if (m_alertHold == generation)
            co_return;
        m_player->play();
    } catch (const std::exception& error) {
        failure = QString::fromUtf8(error.what());
    }
    // A load that a newer start replaced fails too; that is no failure to report.
    if (!failure || !self || m_generation != generation)
        co_return;
    logLine(QStringLiteral("[audio-tafsir] playback failed: ") + *failure);
    co_await stop();
}

void AudioTafsirPlayer::onProcessing(mushafcore::ProcessingState state)
{
    // A completed state seen while loading does not count as the end of the new part, so the queue
    // cannot skip ahead.
    if (state != mushafcore::ProcessingState::completed || m_loading || !m_current)
        return;
    if (*m_current + 1 < m_queue.size())
        fireAndForget(next(), QStringLiteral("[audio-tafsir] next part"));
    else
        fireAndForget(stop(), QStringLiteral("[audio-tafsir] end"));
}

QCoro::Task<> AudioTafsirPlayer::next()
{
    if (m_current && *m_current + 1 < m_queue.size())
        co_await start(*m_current + 1);
}

QCoro::Task<> AudioTafsirPlayer::previous()
{
    if (m_current && *m_current > 0)
        co_await start(*m_current - 1);
}

QCoro::Task<> AudioTafsirPlayer::toggle()
{
    if (!m_current || m_loading || !m_player)
        co_return;
    // The user's own action overrides a pending automatic resume.
    m_alertHold.reset();
    if (m_player->playing())
        m_player->pause();
    else
        m_player->play();
}

// Raising the generation cancels a start still in progress and makes an older alert hold stale.
// The state is cleared before the backend stops, so signals sent meanwhile find no current part.
QCoro::Task<> AudioTafsirPlayer::stop()
{
    ++m_generation;
    m_queue.clear();
    m_current.reset();
    m_loading = false;
    notifyChanged();
    if (m_player)
        m_player->stop();
    co_return;
}

QCoro::Task<> AudioTafsirPlayer::yieldToAlert()
{
    if (!m_current)
        co_return;
    // Nothing sounds yet, so there is nothing to pause; the hold tells start() to leave the part
    // paused once it is open.
    if (m_loading) {
        m_alertHold = m_generation;
    } else if (playing()) {
        m_alertHold = m_generation;
        m_player->pause();
    }
}

QCoro::Task<> AudioTafsirPlayer::resumeAfterAlert()
{
    // The hold is used up even when nothing resumes. If the part is still loading, clearing it is
    // enough, because start() then plays by itself. A hold from an earlier generation is ignored.
    const std::optional<quint64> held = std::exchange(m_alertHold, std::nullopt);
    if (held != m_generation || m_loading || !m_current)
        co_return;
    if (m_player && !m_player->playing())
        m_player->play();
}

QCoro::Task<> AudioTafsirPlayer::sleep()
{
    // Without this, the end of an alert would start playback again after the sleep timer had ended
    // it.
    m_alertHold.reset();
    if (playing())
        m_player->pause();
    co_return;
}

// May run more than once, since the destructor calls it too. The signals are disconnected before
// the backend is destroyed, so its teardown cannot call back into this object.
void AudioTafsirPlayer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    ++m_generation;
    m_sleepTimer.unregisterTarget(this);
    m_focus.unregisterTarget(this);
    for (const QMetaObject::Connection& subscription : std::as_const(m_subscriptions))
        disconnect(subscription);
    m_subscriptions.clear();
    m_player.reset();
}

} // namespace zorva
