/*
 * Answers each reported position with one decision and remembers, between calls, the last ayah and
 * page announced and the armed loop. onPosition works out highlight and page first, then lets
 * playback run on, jumps back for another round or ends the loop. Loop bounds are positions in the
 * current chunk's timeline. A decision that names another chunk does not switch to it: the caller
 * does that with setChunk before feeding positions of the new chunk.
 */
#include "audio/stitch/continuous_ayah_engine.h"

namespace mushafcore {

namespace {

QString boolText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

QString intText(const std::optional<int>& value)
{
    return value ? QString::number(*value) : QStringLiteral("null");
}

// H:MM:SS.ffffff
QString durationText(const std::optional<Micros>& value)
{
    if (!value)
        return QStringLiteral("null");
    const qint64 us = value->count();
    // The sign is taken off first so that the remainders below work on a non-negative number:
    // 500000 us becomes 0:00:00.500000.
    const qint64 magnitude = us < 0 ? -us : us;
    return QStringLiteral("%1%2:%3:%4.%5")
        .arg(us < 0 ? QStringLiteral("-") : QString())
        .arg(magnitude / 3600000000)
        .arg(magnitude / 60000000 % 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude / 1000000 % 60, 2, 10, QLatin1Char('0'))
        .arg(magnitude % 1000000, 6, 10, QLatin1Char('0'));
}

} // namespace

QString ContinuousLoop::toString() const
{
    return QStringLiteral("ContinuousLoop(%1..%2ms, rounds: %3, left: %4)")
        .arg(start.count() / 1000)
        .arg(end.count() / 1000)
        .arg(rounds)
        .arg(roundsLeft());
}

QString ContinuousDecision::toString() const
{
    return QStringLiteral("ContinuousDecision(highlight: %1, page: %2, chunk: %3, seek: %4, rounds: %5, "
                          "chunkEnd: %6, loopEnd: %7, done: %8)")
        .arg(intText(highlight), intText(page), intText(chunk), durationText(seek), intText(rounds),
             boolText(chunkEnd), boolText(loopEnd), boolText(done));
}

ContinuousAyahEngine::ContinuousAyahEngine(std::shared_ptr<StitchedTimelineSet> set, PageOf pageOf, int chunk,
                                           int lastPage)
    : m_set(std::move(set)), m_pageOf(std::move(pageOf)), m_chunk(chunk), m_lastPage(lastPage)
{
}

void ContinuousAyahEngine::armLoop(Micros start, Micros end, int rounds)
{
    // In a chunk of 3500 ms, a loop from 5 s to 9 s clamps to 3500..3500, which is empty and
    // disarms whatever loop was there.
    const Micros s = timeline().clampPosition(start);
    const Micros e = timeline().clampPosition(end);
    if (s < e)
        m_loop = ContinuousLoop{s, e, rounds, rounds};
    else
        m_loop.reset();
}

bool ContinuousAyahEngine::armLoopOverAyat(int firstUQ, int rounds, int lastUQ)
{
    const auto bounds = timeline().boundsOf(firstUQ, lastUQ);
    if (!bounds)
        return false;
    armLoop(bounds->first, bounds->second, rounds);
    return m_loop.has_value();
}

ContinuousDecision ContinuousAyahEngine::onPosition(Micros p, bool atEnd)
{
    ContinuousDecision decision;
    const int ayah = timeline().ayahAt(p).uq;
    // An entry numbered below 1 is no ayah and leaves the remembered highlight as it was.
    if (ayah >= 1 && ayah != m_lastHighlight) {
        m_lastHighlight = ayah;
        decision.highlight = ayah;
        const int page = m_pageOf(ayah);
        if (page >= 1 && page != m_lastPage) {
            m_lastPage = page;
            decision.page = page;
        }
    }

    // The loop's end is exclusive, so a position equal to it already finishes the round.
    if (!m_loop || p < m_loop->end) {
        if (atEnd) {
            decision.chunkEnd = true;
            if (hasNextChunk())
                decision.chunk = m_chunk + 1;
            else
                decision.done = true;
        }
        return decision;
    }

    if (m_loop->hasAnotherRound()) {
        m_loop->consumeRound();
        // Without this, a loop over a single ayah would not announce it again in the next round.
        m_lastHighlight.reset();
        decision.seek = m_loop->start;
        decision.rounds = m_loop->roundsLeft();
        return decision;
    }
    // Disarmed before returning, so loopEnd is reported once; unless the chunk ends here too,
    // playback runs on past the loop.
    m_loop.reset();
    if (atEnd && hasNextChunk())
        decision.chunk = m_chunk + 1;
    decision.chunkEnd = atEnd;
    decision.done = atEnd && !hasNextChunk();
    decision.loopEnd = true;
    return decision;
}

} // namespace mushafcore
