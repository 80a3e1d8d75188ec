/*
 * Converts between playback positions in a stitched clip and the ayahs heard there. The
 * constructor takes over the clip's rows and indexes those with a uq above 0. Lookups by uq go
 * through that index, while lookups by position turn microseconds into samples and search the
 * rows, which must be in order of their start. A clip without rows is refused, so the other
 * methods can read the first and last row unchecked.
 */
#include "mushafcore/ayah_timeline.h"

#include <stdexcept>

namespace mushafcore {

AyahTimeline::AyahTimeline(StitchedClip clip) : m_clip(std::move(clip))
{
    if (m_clip.ayat.isEmpty())
        throw std::invalid_argument("a stitched clip without ayahs has no timeline");
    for (int i = 0; i < m_clip.ayat.size(); ++i) {
        // A later row replaces an earlier one with the same uq: for 5, 6, 5 the index of 5 is 2.
        // Rows with uq 0 can be found by position alone.
        if (m_clip.ayat[i].uq > 0)
            m_byUQ.insert(m_clip.ayat[i].uq, i);
    }
}

Micros AyahTimeline::clampPosition(Micros p) const
{
    if (p < Micros::zero())
        return Micros::zero();
    return std::min(p, duration());
}

// The first row's rate stands for the whole clip. At 44100 Hz, 999989 µs is 44099.51 samples and
// becomes 44100.
qint64 AyahTimeline::samplesOf(Micros p) const
{
    // Rounded to the nearest sample.
    return (p.count() * m_clip.ayat.first().r + 500000) / 1000000;
}

int AyahTimeline::indexAt(Micros p) const
{
    const qint64 x = samplesOf(p);
    const QList<StitchedAyah>& rows = m_clip.ayat;
    if (x <= rows.first().s)
        return 0;
    if (x >= rows.last().e)
        return int(rows.size()) - 1;
    int lo = 0;
    int hi = int(rows.size()) - 1;
    while (lo < hi) {
        // Rounds up so that "lo = mid" makes progress: with lo 0 and hi 1, rounding down would
        // give 0 again and loop forever. Row lo starts at or before x throughout.
        const int mid = lo + (hi - lo + 1) / 2;
        if (rows[mid].s > x)
            hi = mid - 1;
        else
            lo = mid;
    }
    return lo;
}

std::optional<StitchedAyah> AyahTimeline::ayah(int uq) const
{
    const auto found = m_byUQ.constFind(uq);
    if (found == m_byUQ.constEnd())
        return std::nullopt;
    return m_clip.ayat[*found];
}

std::optional<Micros> AyahTimeline::startOf(int uq) const
{
    const std::optional<StitchedAyah> row = ayah(uq);
    return row ? std::optional(row->start()) : std::nullopt;
}

std::optional<Micros> AyahTimeline::endOf(int uq) const
{
    const std::optional<StitchedAyah> row = ayah(uq);
    return row ? std::optional(row->end()) : std::nullopt;
}

std::optional<Micros> AyahTimeline::seekTargetFor(int uq) const
{
    const std::optional<Micros> start = startOf(uq);
    return start ? std::optional(clampPosition(*start)) : std::nullopt;
}

std::optional<int> AyahTimeline::stepFrom(int uq, int step) const
{
    const auto found = m_byUQ.constFind(uq);
    if (found == m_byUQ.constEnd())
        return std::nullopt;
    // Walks in row order, not by number, and passes over entries that are no ayah.
    for (int i = *found + step; i >= 0 && i < m_clip.ayat.size(); i += step) {
        if (m_clip.ayat[i].uq > 0)
            return m_clip.ayat[i].uq;
    }
    return std::nullopt;
}

std::optional<int> AyahTimeline::nextAyahUQ(int uq) const
{
    return stepFrom(uq, 1);
}

std::optional<int> AyahTimeline::previousAyahUQ(int uq) const
{
    return stepFrom(uq, -1);
}

std::optional<std::pair<Micros, Micros>> AyahTimeline::boundsOf(int a, int b) const
{
    const int low = std::min(a, b);
    const int high = std::max(a, b);
    std::optional<std::pair<Micros, Micros>> bounds;
    for (const StitchedAyah& row : m_clip.ayat) {
        if (row.uq <= 0 || row.uq < low || row.uq > high)
            continue;
        // The first match sets both ends and later ones move the end, so gaps between matching
        // rows are included.
        if (!bounds)
            bounds.emplace(row.start(), row.end());
        else
            bounds->second = row.end();
    }
    return bounds;
}

QString AyahTimeline::toString() const
{
    return QStringLiteral("AyahTimeline(%1..%2, %3 آية, %4ms)")
        .arg(firstAyahUQ())
        .arg(lastAyahUQ())
        .arg(m_clip.ayat.size())
        .arg(duration().count() / 1000);
}

StitchedTimelineSet StitchedTimelineSet::ofClips(const QList<StitchedClip>& clips)
{
    StitchedTimelineSet set;
    for (const StitchedClip& clip : clips)
        set.appendClip(clip);
    return set;
}

} // namespace mushafcore
