/*
 * Simulates loading, seeking and gapless playback of scripted addresses, with time taken from a
 * manual clock. A started item becomes ready through a queued call or, when its script has a load
 * time, through a later clock move. From then on each clock move adds the elapsed time, scaled by
 * the speed, to the position and may carry it into the following items. Starting an item,
 * stopping, and seeking in a loaded item raise the attempt number, so that answers queued for an
 * older request are dropped.
 */
#include "mushafcore/testing/fake_media_backend.h"

#include <QMetaObject>

#include <cmath>

namespace mushafcore::testing {

FakeMediaBackend::FakeMediaBackend(ManualPlaybackClock& clock, QObject* parent)
    : MediaBackend(clock, parent), m_clock(clock)
{
    connect(&m_clock, &PlaybackClock::moved, this, &FakeMediaBackend::onClockMoved);
}

void FakeMediaBackend::script(const QUrl& address, FakeMedia media)
{
    m_scripts.insert(address, std::move(media));
}

void FakeMediaBackend::failNow(const QString& message)
{
    reportError(message);
}

// An index outside the playlist and an address without a script both give no value, and loading
// reports either as an item that cannot be opened.
std::optional<FakeMedia> FakeMediaBackend::mediaOf(int index) const
{
    if (index < 0 || index >= m_items.size())
        return std::nullopt;
    const auto found = m_scripts.constFind(m_items[index]);
    if (found == m_scripts.constEnd())
        return std::nullopt;
    return *found;
}

void FakeMediaBackend::engineLoad(const QList<QUrl>& items, int startIndex, Micros startAt)
{
    m_items = items;
    startItem(startIndex, startAt);
}

void FakeMediaBackend::startItem(int index, Micros position)
{
    const quint64 attempt = ++m_attempt;
    m_loaded = false;
    m_itemPosition = position;
    m_readyAt.reset();
    const std::optional<FakeMedia> media = mediaOf(index);
    // Only the load time is looked at here. A scripted error shows up when the load finishes, so a
    // load time delays a failure too.
    if (media && media->loadTime > Micros::zero()) {
        m_readyAt = m_clock.now() + media->loadTime;
        return;
    }
    // Like a real engine, it answers later, never inside the call.
    QMetaObject::invokeMethod(
        this,
        [this, attempt] {
            if (attempt == m_attempt)
                becomeReady();
        },
        Qt::QueuedConnection);
}

void FakeMediaBackend::becomeReady()
{
    const std::optional<FakeMedia> media = mediaOf(currentIndex());
    if (!media) {
        reportError(QStringLiteral("cannot open ") + m_items.value(currentIndex()).toDisplayString());
        return;
    }
    if (!media->loadError.isEmpty()) {
        reportError(media->loadError);
        return;
    }
    m_loaded = true;
    // A start position past the end is held to the duration.
    m_itemPosition = std::min(m_itemPosition, media->duration);
    // Time that passed while loading must not count as played.
    m_lastTick = m_clock.now();
    reportDuration(media->duration);
    reportPosition(m_itemPosition);
    reportState(ProcessingState::ready);
}

void FakeMediaBackend::engineStop()
{
    // Drops an answer still in the event queue; clearing the ready time below does the same for a
    // load waiting on the clock.
    ++m_attempt;
    m_items.clear();
    m_loaded = false;
    m_readyAt.reset();
}

void FakeMediaBackend::engineSeek(Micros position, std::optional<int> index)
{
    // A seek that names an index loads that item anew, even when it is the current one.
    if (index) {
        startItem(*index, position);
        return;
    }
    if (!m_loaded) {
        m_itemPosition = position; // taken when the load finishes
        return;
    }
    const quint64 attempt = ++m_attempt;
    // An item counts as loaded only after its script was found, so there is a value to
    // dereference.
    m_itemPosition = std::min(position, mediaOf(currentIndex())->duration);
    QMetaObject::invokeMethod(
        this,
        [this, attempt] {
            if (attempt != m_attempt)
                return;
            m_lastTick = m_clock.now();
            reportPosition(m_itemPosition);
            reportState(ProcessingState::ready);
        },
        Qt::QueuedConnection);
}

void FakeMediaBackend::engineSetPaused(bool paused)
{
    if (paused != m_paused)
        m_lastTick = m_clock.now();
    m_paused = paused;
}

void FakeMediaBackend::engineSetSpeed(double speed)
{
    m_lastTick = m_clock.now();
    m_engineSpeed = speed;
}

void FakeMediaBackend::engineSetVolume(int volume)
{
    m_engineVolume = volume;
}

void FakeMediaBackend::onClockMoved()
{
    const Micros now = m_clock.now();
    if (m_readyAt && now >= *m_readyAt) {
        m_readyAt.reset();
        becomeReady();
        // The whole clock step goes to the load: with a load time of 2 s, one move of 5 s leaves
        // the position at the start.
        return;
    }
    const Micros elapsed = now - m_lastTick;
    // Moves on even when nothing plays, so that a pause is not added to the position afterwards.
    m_lastTick = now;
    if (!m_loaded || m_paused || processingState() != ProcessingState::ready)
        return;
    m_itemPosition += Micros(std::llround(double(elapsed.count()) * m_engineSpeed));
    Micros length = mediaOf(currentIndex())->duration;
    // One step can cross several items: with lengths of 3 s and 2 s, 4 s from the start at normal
    // speed ends 1 s into the second. Landing exactly on the end counts as finished.
    while (m_itemPosition >= length) {
        if (!hasNext()) {
            reportCompleted();
            return;
        }
        const std::optional<FakeMedia> next = mediaOf(currentIndex() + 1);
        if (!next || !next->loadError.isEmpty()) {
            reportError(next ? next->loadError
                             : QStringLiteral("cannot open ") + m_items[currentIndex() + 1].toDisplayString());
            return;
        }
        // Items follow each other without a gap, as libmpv plays them.
        m_itemPosition -= length;
        length = next->duration;
        // The next pass asks hasNext() and currentIndex() again, so the index has to move before
        // it.
        reportIndex(currentIndex() + 1);
        reportDuration(length);
    }
    reportPosition(m_itemPosition);
}

} // namespace mushafcore::testing
