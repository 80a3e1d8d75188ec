/*
 * Turns the recitation's timing into display windows for ayat and commentary pages. The timing
 * functions place each ayah after the lead-in; planAyahVideo lays their starts out with
 * sequenceWindows, then splits each ayah's span among its pages with settleTimes and runs the page
 * starts through sequenceWindows again. Within a sequence one window ends where the next begins,
 * so one fades out before the next fades in.
 */
#include "features/ayah_video/ayah_video_timeline.h"

#include <algorithm>

namespace zorva {

QString toName(AyahVideoCommentary kind)
{
    return kind == AyahVideoCommentary::english ? QStringLiteral("english") : QStringLiteral("muyassar");
}

QString VideoWindow::toString() const
{
    return QStringLiteral("VideoWindow(%1\u2013%2, in %3, out %4)").arg(startMs).arg(endMs).arg(fadeInMs).arg(fadeOutMs);
}

size_t qHash(const VideoWindow& window, size_t seed)
{
    // The same four fields that operator== compares, so equal windows hash alike.
    return qHashMulti(seed, window.startMs, window.endMs, window.fadeInMs, window.fadeOutMs);
}

QList<VideoWindow> sequenceWindows(const QList<int64_t>& starts, int64_t endMs, int64_t capMs, int64_t startMs)
{
    QList<VideoWindow> windows;
    if (starts.isEmpty())
        return windows;
    // The first fade-in gets only the time between startMs and the first start, and none when that
    // start comes earlier.
    int64_t fadeIn = std::max<int64_t>(std::min(capMs, starts.first() - startMs), 0);
    for (qsizetype i = 0; i < starts.size(); ++i) {
        const bool last = i + 1 == starts.size();
        const int64_t next = last ? endMs : starts[i + 1];
        // A fade takes a third of the gap, up to the cap, and serves both sides: for starts 800
        // and 1400 with a cap of 320 it is 200, so the first window ends at 1200 and the second
        // opens there, fully shown at 1400. A negative gap gives 0.
        const int64_t fadeOut = std::max<int64_t>(std::min((next - starts[i]) / 3, capMs), 0);
        windows.append({starts[i] - fadeIn, last ? endMs : next - fadeOut, fadeIn, fadeOut});
        fadeIn = fadeOut;
    }
    return windows;
}

QList<int64_t> settleTimes(int64_t startMs, int64_t endMs, const QList<int64_t>& weights)
{
    const int64_t span = std::max<int64_t>(endMs - startMs, 0);
    int64_t total = 0;
    for (int64_t weight : weights)
        total += weight;
    QList<int64_t> starts;
    int64_t before = 0;
    for (int64_t weight : weights) {
        // Multiplying before dividing keeps the rounding under a millisecond; weights that sum to
        // zero put every start at startMs.
        starts.append(startMs + (total == 0 ? 0 : span * before / total));
        before += weight;
    }
    return starts;
}

AyahVideoPlan planAyahVideo(const QList<AyahTiming>& timings, int64_t totalMs, const QList<AyahVideoPart>& parts)
{
    QList<int64_t> ayahStarts;
    for (const AyahTiming& timing : timings)
        ayahStarts.append(timing.startMs);
    const QList<VideoWindow> ayahWindows = sequenceWindows(ayahStarts, totalMs, kAyahVideoAyahFadeCapMs);

    AyahVideoPlan plan;
    // The shortest list rules: a timing without a part, or a part without a timing, is left out.
    const qsizetype count = std::min({timings.size(), parts.size(), ayahWindows.size()});
    for (AyahVideoCommentary kind : {AyahVideoCommentary::english, AyahVideoCommentary::muyassar}) {
        for (qsizetype k = 0; k < count; ++k) {
            const auto found = parts[k].pages.find(kind);
            if (found == parts[k].pages.end() || found->second.isEmpty())
                continue;
            QList<int64_t> weights;
            for (const QString& page : found->second)
                weights.append(page.size());
            // An ayah's window can close before its recitation ends, to make room for the fades,
            // so the pages share the time up to whichever end comes first.
            const QList<int64_t> starts = settleTimes(
                timings[k].startMs, std::min(timings[k].endMs, ayahWindows[k].endMs), weights);
            const QList<VideoWindow> windows
                = sequenceWindows(starts, ayahWindows[k].endMs, kAyahVideoPageFadeCapMs, ayahWindows[k].startMs);
            for (qsizetype p = 0; p < windows.size(); ++p)
                plan.pages.append({int(k), kind, found->second[p], windows[p]});
        }
    }
    for (qsizetype k = 0; k < count; ++k)
        plan.ayat.append({parts[k].text, parts[k].number, ayahWindows[k]});
    return plan;
}

QList<AyahTiming> reciterAyahTimings(const QList<int64_t>& durationsMs)
{
    QList<AyahTiming> timings;
    int64_t start = kAyahVideoLeadInMs;
    for (int64_t duration : durationsMs) {
        timings.append({start, start + duration});
        start += duration;
    }
    return timings;
}

QList<AyahTiming> ownVoiceAyahTimings(const QList<int64_t>& marks, int64_t durationMs)
{
    // Marks are expected in ascending order within the take; they cut it into one part more than
    // there are marks.
    QList<int64_t> bounds{0};
    bounds.append(marks);
    bounds.append(durationMs);
    QList<AyahTiming> timings;
    for (qsizetype i = 0; i + 1 < bounds.size(); ++i)
        timings.append({bounds[i] + kAyahVideoLeadInMs, bounds[i + 1] + kAyahVideoLeadInMs});
    return timings;
}

int64_t ayahVideoTotalMs(const QList<AyahTiming>& timings)
{
    // With no timings this is 800 + 900 = 1700 ms.
    return (timings.isEmpty() ? kAyahVideoLeadInMs : timings.last().endMs) + kAyahVideoTailMs;
}

} // namespace zorva
