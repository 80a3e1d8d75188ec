/*
 * Turns a surah number into sound: play looks the episode up in the feed and hands its address to
 * the stream player, and status merges the lookup stage with the stream's own status. Play and
 * stop raise a generation counter, so a lookup that returns late changes nothing. When an episode
 * ends, the next surah starts, and after surah 114 the player stops.
 */
#include "features/audio_tafsir/mukhtasar_player.h"

#include "base/async.h"

#include <QPointer>

namespace zorva {

namespace {

MukhtasarStatus fromStream(StreamStatus status)
{
    switch (status) {
    case StreamStatus::idle: return MukhtasarStatus::idle;
    case StreamStatus::connecting: return MukhtasarStatus::connecting;
    case StreamStatus::playing: return MukhtasarStatus::playing;
    case StreamStatus::paused: return MukhtasarStatus::paused;
    case StreamStatus::offline: return MukhtasarStatus::offline;
    case StreamStatus::failed: return MukhtasarStatus::failed;
    }
    return MukhtasarStatus::idle;
}

} // namespace

MukhtasarPlayer::MukhtasarPlayer(MukhtasarStream* feed, StreamPlayerOptions options, QObject* parent)
    : Observable(parent), m_feed(feed ? *feed : MukhtasarStream::instance())
{
    // These two replace whatever the caller put in the options, and must be set before the options
    // are moved into the stream player.
    options.resumable = true;
    options.onFinished = [this] { onFinished(); };
    m_stream = std::make_unique<MediaStreamPlayer>(std::move(options));
    connect(m_stream.get(), &Observable::changed, this, &MukhtasarPlayer::notifyChanged);
}

MukhtasarPlayer::~MukhtasarPlayer() { dispose(); }

MukhtasarStatus MukhtasarPlayer::status() const
{
    // The order decides. No surah means idle whatever the stream says, the lookup comes before the
    // stream has anything to report, and an unset feed is told apart before the offline and failed
    // cases.
    if (!m_surah)
        return MukhtasarStatus::idle;
    if (m_connecting)
        return MukhtasarStatus::connecting;
    if (m_error && m_error->feedUnset())
        return MukhtasarStatus::noServer;
    if (m_error)
        return m_error->offline() ? MukhtasarStatus::offline : MukhtasarStatus::failed;
    return fromStream(m_stream->status());
}

QCoro::Task<> MukhtasarPlayer::play(int surah)
{
    if (surah < 1 || surah > 114)
        co_return;
    QPointer<MukhtasarPlayer> self(this);
    // If play(3) is called while play(2) still waits, the counter goes from 1 to 2; the first
    // lookup then finds 1 != 2 and leaves without touching the state of surah 3.
    const quint64 generation = ++m_generation;
    m_surah = surah;
    m_connecting = true;
    m_error.reset();
    notifyChanged();
    QUrl episode;
    try {
        QCoro::Task<QUrl> lookup = m_feed.episodeOf(surah);
        episode = co_await std::move(lookup);
    } catch (const MukhtasarFeedException& failure) {
        if (!self || m_generation != generation)
            co_return;
        m_connecting = false;
        m_error = failure;
        notifyChanged();
        co_return;
    }
    if (!self || m_generation != generation)
        co_return;
    // The stream player's own notices follow.
    m_connecting = false;
    QList<QUrl> addresses;
    addresses.append(episode);
    QCoro::Task<> connecting = m_stream->connect(std::move(addresses));
    co_await std::move(connecting);
}

QCoro::Task<> MukhtasarPlayer::toggle()
{
    if (!m_surah)
        co_return;
    switch (status()) {
    case MukhtasarStatus::playing: m_stream->pause(); break;
    case MukhtasarStatus::paused: co_await m_stream->resume(); break;
    case MukhtasarStatus::idle:
    case MukhtasarStatus::offline:
    case MukhtasarStatus::failed: co_await play(*m_surah); break;
    case MukhtasarStatus::connecting:
    case MukhtasarStatus::noServer: break;
    }
}

QCoro::Task<> MukhtasarPlayer::next()
{
    if (m_surah && *m_surah < 114)
        co_await play(*m_surah + 1);
}

QCoro::Task<> MukhtasarPlayer::previous()
{
    if (m_surah && *m_surah > 1)
        co_await play(*m_surah - 1);
}

void MukhtasarPlayer::onFinished()
{
    if (!m_surah || *m_surah >= 114)
        fireAndForget(stop(), QStringLiteral("[audio-tafsir] short tafsir ended"));
    else
        fireAndForget(next(), QStringLiteral("[audio-tafsir] next surah"));
}

QCoro::Task<> MukhtasarPlayer::stop()
{
    // Raised first, so a lookup still under way cannot start the stream again. Listeners see idle
    // before the wait for the stream begins.
    ++m_generation;
    m_surah.reset();
    m_connecting = false;
    m_error.reset();
    notifyChanged();
    co_await m_stream->stop();
}

void MukhtasarPlayer::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    ++m_generation;
    disconnect(m_stream.get(), nullptr, this, nullptr);
    m_stream->dispose();
}

} // namespace zorva
