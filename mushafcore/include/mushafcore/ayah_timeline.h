#pragma once
// Position questions about stitched clips: which ayah is under a playback
// position, where an ayah starts and ends, what comes before and after. Positions
// are microseconds from the start of the clip's file; rows convert between
// samples and time with truncating integer arithmetic, as StitchedAyah does.

#include "mushafcore/stitched_clip.h"

#include <QHash>

#include <algorithm>

#include <utility>
#include <vector>

namespace mushafcore {

// The time span of one ayah.
struct AyahSpan {
    Micros start{};
    Micros end{};

    Micros length() const { return end - start; }
    // p from the span's start, kept within 0 .. length.
    Micros within(Micros p) const { return std::clamp(p - start, Micros::zero(), length()); }
    bool operator==(const AyahSpan&) const = default;
};

class AyahTimeline {
public:
    // Throws std::invalid_argument for a clip without rows.
    explicit AyahTimeline(StitchedClip clip);

    const StitchedClip& clip() const { return m_clip; }
    Micros duration() const { return m_clip.duration(); }
    int firstAyahUQ() const { return m_clip.firstAyahUQ(); }
    int lastAyahUQ() const { return m_clip.lastAyahUQ(); }

    Micros clampPosition(Micros p) const;
    // The row under p: the last row that starts at or before it (a boundary
    // belongs to the later row).
    int indexAt(Micros p) const;
    const StitchedAyah& ayahAt(Micros p) const { return m_clip.ayat[indexAt(p)]; }
    std::optional<StitchedAyah> ayah(int uq) const;
    std::optional<Micros> startOf(int uq) const;
    std::optional<Micros> endOf(int uq) const;
    std::optional<Micros> seekTargetFor(int uq) const;
    // The nearest following or preceding ayah (uq > 0) in this clip.
    std::optional<int> nextAyahUQ(int uq) const;
    std::optional<int> previousAyahUQ(int uq) const;
    Micros remainingAfter(Micros p) const { return duration() - clampPosition(p); }
    // From the start of the first to the end of the last ayah numbered between a and b.
    std::optional<std::pair<Micros, Micros>> boundsOf(int a, int b) const;
    QString toString() const;

private:
    qint64 samplesOf(Micros p) const;
    std::optional<int> stepFrom(int uq, int step) const;

    StitchedClip m_clip;
    QHash<int, int> m_byUQ; // a uq that occurs twice maps to its later row
};

// The chunks of one continuous run, in play order; chunks are only appended.
class StitchedTimelineSet {
public:
    static StitchedTimelineSet ofClips(const QList<StitchedClip>& clips);

    const std::vector<AyahTimeline>& timelines() const { return m_timelines; }
    void appendClip(const StitchedClip& clip) { m_timelines.emplace_back(clip); }
    int lastAyahUQ() const { return m_timelines.back().lastAyahUQ(); }

private:
    std::vector<AyahTimeline> m_timelines;
};

} // namespace mushafcore
