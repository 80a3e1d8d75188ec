/*
 * Holds the playback state that engines share and the rules for changing it. Commands such as
 * load, play and seek update that state and drive the engine through the engine hooks; the engine
 * answers through the report methods, which store the news and emit signals. A load is numbered by
 * m_generation and ends in settleLoad, which is what open waits for. Between reports the position
 * is estimated from the clock.
 */
#include "mushafcore/media_backend.h"

#include "base/next_emission.h"

#include <QDir>

#include <cmath>
#include <tuple>

namespace mushafcore {

namespace {

// How far a position read may run ahead of the engine's last report. Engines
// report many times a second while they play (libmpv goes quiet only while the
// end of the last item plays out), so a longer silence means they stalled
// without saying so yet.
constexpr Micros kMaxExtrapolation = std::chrono::milliseconds(1000);

// The error an awaited open throws when another load or a stop overtakes it.
const QString kInterrupted = QStringLiteral("loading interrupted");

} // namespace

QString toName(ProcessingState state)
{
    switch (state) {
    case ProcessingState::idle: return QStringLiteral("idle");
    case ProcessingState::loading: return QStringLiteral("loading");
    case ProcessingState::buffering: return QStringLiteral("buffering");
    case ProcessingState::ready: return QStringLiteral("ready");
    case ProcessingState::completed: return QStringLiteral("completed");
    }
    return {};
}

MediaError::MediaError(const QString& message) : std::runtime_error(message.toStdString()) {}

MediaBackend::MediaBackend(PlaybackClock& clock, QObject* parent) : QObject(parent), m_clock(clock)
{
    // Registered so that signals carrying these types can also cross queued connections.
    qRegisterMetaType<mushafcore::Micros>();
    qRegisterMetaType<mushafcore::ProcessingState>();
}

MediaBackend::~MediaBackend()
{
    // Without this, a coroutine waiting in open would stay suspended after the backend is gone.
    if (m_loadPending)
        settleLoad(QStringLiteral("the player was released"));
}

void MediaBackend::checkAddress(const QUrl& address)
{
    const QString scheme = address.scheme();
    bool allowed = false;
    if (scheme == QLatin1String("file"))
        allowed = address.host().isEmpty() && QDir::isAbsolutePath(address.toLocalFile());
    else if (scheme == QLatin1String("http") || scheme == QLatin1String("https"))
        allowed = !address.host().isEmpty();
    if (!allowed || !address.isValid())
        throw MediaError(QStringLiteral("the player does not open ") + address.toDisplayString());
}

void MediaBackend::load(const QList<QUrl>& items, int startIndex, Micros startAt)
{
    // All checks come before the first change, so a refused load leaves the current playlist as it
    // was.
    if (items.isEmpty())
        throw MediaError(QStringLiteral("nothing to play"));
    for (const QUrl& item : items)
        checkAddress(item);
    if (startIndex < 0 || startIndex >= items.size())
        throw MediaError(QStringLiteral("no item at index %1").arg(startIndex));

    // The old load must settle before the number goes up, or its waiter would not recognise its
    // own generation.
    if (m_loadPending)
        settleLoad(kInterrupted);
    ++m_generation;
    m_loadPending = true;
    m_count = int(items.size());
    reportIndex(startIndex);
    reportDuration(std::nullopt);
    m_position = std::max(startAt, Micros::zero());
    m_reportedAt = m_clock.now();
    reportState(ProcessingState::loading);
    engineLoad(items, startIndex, m_position);
    engineSetPaused(enginePaused());
}

// The arguments are taken by value because the coroutine may outlive the caller's temporaries.
QCoro::Task<> MediaBackend::open(QList<QUrl> items, int startIndex, Micros startAt)
{
    load(items, startIndex, startAt);
    const quint64 generation = m_generation;
    // An engine may settle the load before this first waits.
    if (m_lastSettled && m_lastSettled->first == generation) {
        if (!m_lastSettled->second.isEmpty())
            throw MediaError(m_lastSettled->second);
        co_return;
    }
    while (true) {
        // Settled also as the backend goes, which a wait queued on the backend would miss.
        const zorva::NextEmission settling(this, &MediaBackend::loadSettled);
        const std::tuple<quint64, QString> settled = co_await settling;
        // Another load's result is passed over. From here on just locals are used, since the
        // backend may be in its destructor.
        if (std::get<0>(settled) != generation)
            continue;
        if (!std::get<1>(settled).isEmpty())
            throw MediaError(std::get<1>(settled));
        co_return;
    }
}

void MediaBackend::play()
{
    if (m_playing)
        return;
    // The engine takes a moment to start sounding: the position moves on from its
    // next report, not from now.
    m_awaitingMotion = true;
    m_reportedAt = m_clock.now();
    setPlaying(true);
    engineSetPaused(enginePaused());
}

void MediaBackend::pause()
{
    if (!m_playing)
        return;
    // Must come before the playing flag is cleared: position() stops estimating then, and the
    // position would jump back to the last report.
    freezePosition();
    setPlaying(false);
    engineSetPaused(enginePaused());
}

void MediaBackend::stop()
{
    if (m_loadPending)
        settleLoad(kInterrupted);
    unload();
}

// Does not settle a pending load; stop and reportError do that themselves.
void MediaBackend::unload()
{
    engineStop();
    setPlaying(false);
    m_position = Micros::zero();
    m_reportedAt = m_clock.now();
    reportDuration(std::nullopt);
    m_count = 0;
    reportIndex(-1);
    reportState(ProcessingState::idle);
}

void MediaBackend::seek(Micros position, std::optional<int> index)
{
    if (m_count == 0)
        return;
    if (index && (*index < 0 || *index >= m_count))
        throw MediaError(QStringLiteral("no item at index %1").arg(*index));
    // A seek to the current item is a plain seek, which keeps the known duration.
    if (index && *index == m_index)
        index.reset();
    if (index) {
        reportIndex(*index);
        reportDuration(std::nullopt);
    }
    // Lets reportCompleted notice a seek made by one of its listeners.
    ++m_seeks;
    m_position = std::max(position, Micros::zero());
    m_reportedAt = m_clock.now();
    if (m_state != ProcessingState::loading)
        reportState(ProcessingState::buffering);
    engineSeek(m_position, index);
    engineSetPaused(enginePaused());
}

void MediaBackend::next()
{
    if (hasNext())
        seek(Micros::zero(), m_index + 1);
}

void MediaBackend::previous()
{
    if (hasPrevious())
        seek(Micros::zero(), m_index - 1);
}

void MediaBackend::setSpeed(double speed)
{
    // Written as a negated range so that NaN, which fails both comparisons, is refused too.
    if (!(speed >= 0.01 && speed <= 100.0))
        throw MediaError(QStringLiteral("speed %1 is out of range").arg(speed));
    // Time already played is counted at the old speed. Going from 1.0 to 2.0 at 400 ms after a
    // report adds 400 ms, not 800.
    freezePosition();
    m_speed = speed;
    engineSetSpeed(speed);
}

void MediaBackend::setVolume(int volume)
{
    m_volume = std::clamp(volume, 0, 100);
    engineSetVolume(m_volume);
}

Micros MediaBackend::position() const
{
    if (m_state != ProcessingState::ready || !m_playing || m_awaitingMotion)
        return m_position;
    // A report of 2 s that is 400 ms old gives 2.6 s at speed 1.5. One that is 3 s old counts as 1
    // s and gives 3.5 s.
    const Micros elapsed = std::min(m_clock.now() - m_reportedAt, kMaxExtrapolation);
    Micros moved = m_position + Micros(std::llround(double(elapsed.count()) * m_speed));
    if (m_duration)
        moved = std::min(moved, *m_duration);
    return std::max(moved, m_position);
}

void MediaBackend::reportPosition(Micros position)
{
    m_position = std::max(position, Micros::zero());
    m_reportedAt = m_clock.now();
    m_awaitingMotion = false;
    emit positionChanged(m_position);
}

void MediaBackend::reportState(ProcessingState state)
{
    if (state == m_state)
        return;
    // Leaving ready fixes the estimate while m_state still allows one. Entering it restarts the
    // clock, so time spent buffering is not counted as played.
    if (m_state == ProcessingState::ready)
        freezePosition();
    else if (state == ProcessingState::ready)
        m_reportedAt = m_clock.now();
    m_state = state;
    emit processingStateChanged(state);
    if (state == ProcessingState::ready && m_loadPending)
        settleLoad(QString());
}

void MediaBackend::reportDuration(std::optional<Micros> duration)
{
    if (duration == m_duration)
        return;
    m_duration = duration;
    // A duration that becomes unknown is stored without a signal.
    if (duration)
        emit durationChanged(*duration);
}

void MediaBackend::reportIndex(int index)
{
    if (index == m_index)
        return;
    m_index = index;
    emit currentIndexChanged(index);
}

void MediaBackend::reportCompleted()
{
    if (m_state == ProcessingState::completed)
        return;
    // Taken before the position is reported, because its listeners run inside that call.
    const quint64 seeks = m_seeks;
    const quint64 generation = m_generation;
    reportPosition(m_duration ? *m_duration : position());
    // A listener of that last position may have sought back (a loop), loaded
    // something else or stopped: the item is then no longer at its end.
    if (m_seeks != seeks || m_generation != generation || m_state == ProcessingState::idle)
        return;
    reportState(ProcessingState::completed);
    engineSetPaused(enginePaused());
    emit completed();
}

void MediaBackend::reportError(const QString& message)
{
    // Listeners hear of the error while the failed item is still current. The load settles after
    // unloading, so a waiter that resumes finds the backend idle.
    emit errorOccurred(message);
    unload();
    if (m_loadPending)
        settleLoad(message);
}

void MediaBackend::settleLoad(const QString& error)
{
    // Cleared and recorded before the signal, so a listener that starts another load finds none
    // pending.
    m_loadPending = false;
    m_lastSettled.emplace(m_generation, error);
    emit loadSettled(m_generation, error);
}

void MediaBackend::setPlaying(bool playing)
{
    if (playing == m_playing)
        return;
    m_playing = playing;
    emit playingChanged(playing);
}

void MediaBackend::freezePosition()
{
    m_position = position();
    m_reportedAt = m_clock.now();
}

} // namespace mushafcore
