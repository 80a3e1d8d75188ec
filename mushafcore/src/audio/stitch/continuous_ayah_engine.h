#pragma once
// Turns playback positions of a continuous recitation into decisions: the ayah to
// highlight, the page to show, a jump back for another round of a loop, the next
// chunk, the end of the run. Passive: the runner feeds it positions and carries
// out what each decision says.

#include "mushafcore/ayah_timeline.h"

#include <functional>
#include <memory>

namespace mushafcore {

struct ContinuousLoop {
    Micros start{};
    Micros end{};
    int rounds = 0; // plays in all; -1 endless
    int left = 0;

    bool hasAnotherRound() const { return rounds < 0 || left > 1; }
    void consumeRound()
    {
        if (rounds >= 0 && left > 0)
            --left;
    }
    int roundsLeft() const { return rounds < 0 ? -1 : left; }
    QString toString() const;
    bool operator==(const ContinuousLoop&) const = default;
};

struct ContinuousDecision {
    std::optional<int> highlight; // an ayah that has just begun
    std::optional<int> page;      // 1-based page to show
    std::optional<int> chunk;     // the chunk to play next
    bool chunkEnd = false;        // the current chunk has played to its end
    bool done = false;            // nothing more to play
    std::optional<Micros> seek;   // jump here within the current chunk
    std::optional<int> rounds;    // rounds left of the loop after this jump; -1 endless
    bool loopEnd = false;         // the loop played its last round and is disarmed

    bool isEmpty() const { return *this == ContinuousDecision{}; }
    QString toString() const;
    bool operator==(const ContinuousDecision&) const = default;
};

class ContinuousAyahEngine {
public:
    using PageOf = std::function<int(int ayahUQ)>;

    ContinuousAyahEngine(std::shared_ptr<StitchedTimelineSet> set, PageOf pageOf, int chunk, int lastPage);

    StitchedTimelineSet& set() { return *m_set; }
    const StitchedTimelineSet& set() const { return *m_set; }
    const AyahTimeline& timeline() const { return m_set->timelines().at(std::size_t(m_chunk)); }
    bool hasNextChunk() const { return std::size_t(m_chunk) + 1 < m_set->timelines().size(); }

    int chunk() const { return m_chunk; }
    void setChunk(int chunk) { m_chunk = chunk; }
    std::optional<int> lastHighlight() const { return m_lastHighlight; }
    // After a seek or a new source: the next decision names the ayah under the position again.
    void forgetHighlight() { m_lastHighlight.reset(); }
    int lastPage() const { return m_lastPage; }
    const std::optional<ContinuousLoop>& loop() const { return m_loop; }

    ContinuousDecision onPosition(Micros p, bool atEnd = false);
    // Arms a loop over [start, end) of the current chunk; disarms it when the
    // clamped span is empty.
    void armLoop(Micros start, Micros end, int rounds);
    // Loops from the first ayah to the last; true when a loop is armed.
    bool armLoopOverAyat(int firstUQ, int rounds, int lastUQ);

private:
    std::shared_ptr<StitchedTimelineSet> m_set;
    PageOf m_pageOf;
    int m_chunk = 0;
    std::optional<int> m_lastHighlight;
    int m_lastPage = 0;
    std::optional<ContinuousLoop> m_loop;
};

} // namespace mushafcore
