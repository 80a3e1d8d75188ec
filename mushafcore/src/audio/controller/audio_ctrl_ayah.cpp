// Ayah recitation of the recitation controller: single ayahs, the continuous
// runner over stitched chunks, and the repeat modes that bound and loop a run.

#include "audio/audio_log.h"
#include "mushafcore/readers_constants.h"
#include "mushafcore/audio_ctrl.h"
#include "mushafcore/audio_handler.h"
#include "mushafcore/recitation_reader.h"
#include "mushafcore/reciter_hosts.h"
#include "audio/stitch/continuous_ayah_engine.h"
#include "mushafcore/stitched_clip_cache.h"
#include "audio/stitch/stitched_surah_provider.h"
#include "base/async.h"
#include "base/shared_task.h"
#include "mushafcore/reader_clock.h"

#include <QCoroFuture>
#include <QRegularExpression>
#include <QTimer>

namespace mushafcore {

namespace {

// Plays Quran recitation either as one ayah's file or as a long run made of clips stitched into
// chunks. A request enters through playAyah(), which checks that audio can be had, then goes to
// playSingleAyahFile() or through playAyahsFile() to playContinuousFrom(). Position reports and a
// timer feed the engine, whose decisions handleDecision() turns into highlights, seeks and
// counters. At a chunk's end onRunCompleted() opens the next chunk or asks finishRun() where to go
// on. A run owns the player only while its engine is the one in m_state, so that is checked again
// after waits.
const QString kLog = QStringLiteral("AudioController");
// Applies to each attempt at the first chunk. playContinuousFrom() makes at most two, so a slow
// connection can hold the start for about 24 seconds.
constexpr std::chrono::seconds kFirstChunkBudget{12};
constexpr std::chrono::seconds kChunkFetchLimit{30};
constexpr std::chrono::seconds kStitchAheadWindow{20};
constexpr std::chrono::milliseconds kContinueDelay{250};
constexpr std::chrono::milliseconds kTick{40};
// Lets a pause mark fire up to 30 ms before the ayah's end, so the pause lands before the next
// ayah is heard. With an end at 5,000,000 µs the mark fires from 4,970,000 µs on.
constexpr Micros kMarkTolerance{30000};

// Waits for the future by polling it every 20 ms on the reader's clock. An empty result means
// either that time ran out or that the work itself gave nothing; callers can't tell the two apart.
// Running out of time does not cancel the work behind the future.
template <typename T>
QCoro::Task<std::optional<T>> awaitWithin(ReaderClock& clock, QFuture<std::optional<T>> future,
                                          std::chrono::milliseconds limit)
{
    const std::chrono::microseconds deadline = clock.now() + limit;
    // The finished state is tested before the deadline, so a result that arrives during the last
    // sleep is still used.
    while (!future.isFinished()) {
        if (clock.now() >= deadline)
            co_return std::nullopt;
        co_await clock.sleep(std::chrono::milliseconds(20));
    }
    co_return future.result();
}

} // namespace

// One continuous run; nothing of it outlives the run.
struct AudioCtrl::Run {
    int surah = 0;
    // Global ayah numbers of the run in recitation order, consecutive within one surah.
    QList<int> uqs;
    ReaderInfo reader;
    std::unique_ptr<StitchedSurahProvider> provider;
    // Index into uqs of the first ayah not yet stitched. It moves on by what a clip really holds,
    // so it equals uqs.size() once the whole run is stitched.
    int nextIndex = 0;
    std::shared_ptr<StitchedTimelineSet> set;
    std::shared_ptr<ContinuousAyahEngine> engine;
    // Set while a chunk is being stitched in the background, which keeps a second one from
    // starting on the same ayahs.
    std::optional<QFuture<bool>> aheadInFlight;
    // True while a chunk's file is being opened. Position, tick and completion handlers ignore the
    // player then, because its reports may belong to either file.
    bool switching = false;
    // True during a talqeen pause, so that decisions arriving meanwhile do not start a second
    // pause.
    bool inGap = false;
    // The furthest position taken since the player last jumped (MediaBackend::jumps).
    // Ticks read the player's estimate, which can run a little ahead of the report
    // that follows; that report is no step back, or an ayah boundary lights twice.
    Micros furthest{};
    quint64 jumps = 0;
    // A page repeat over several runs counts plays of the whole page.
    bool pageOfSeveralRuns = false;
    // Called once the last ayah of the run has played. True means the recitation goes on
    // elsewhere, false that it ends here.
    std::function<QCoro::Task<bool>()> onFinished;
};

// What _playAyahsFile decided for a run; the finish handler goes on from it.
struct RunBounds {
    std::vector<QuranPageSegment> segments;
    // Index of the first page segment in this run's surah, or -1 when no page repeat covers it.
    int segIndex = -1;
    int count = 0;
    int surah = 0;
    bool pageMode = false;
    bool rangeMode = false;
    // Zero-based index in surahUqs of the last ayah this run plays, inclusive.
    int lastIndex = 0;
    int ayahRepeat = 0;
    int ayahRounds = 1;
    std::vector<int> surahUqs;
};

// Builds the clip's cache name from the reader, the surah and the two ends of the list. [0, 8, 9]
// in surah 2 ends in "_s2_8_9_b", and [8, 9] in "_s2_8_9_n". Ayahs in the middle are not part of
// the name, so the list has to be consecutive; otherwise two different clips would share a key.
QString AudioCtrl::stitchCacheKey(const QList<int>& uqs, const QString& readerFolder, int surah)
{
    int first = 0;
    for (const int uq : uqs)
        if (uq > 0) {
            first = uq;
            break;
        }
    const int last = uqs.isEmpty() ? 0 : uqs.last();
    // A leading entry below 1 is no ayah but still adds sound to the clip, so it needs a name of
    // its own.
    const QString kind = !uqs.isEmpty() && uqs.first() < 1 ? QStringLiteral("b") : QStringLiteral("n");
    return StitchedClipCache::readerPrefix(readerFolder) + QStringLiteral("_s%1_%2_%3_").arg(surah).arg(first).arg(last) +
           kind;
}

// --- single ayahs and the play request

QCoro::Task<bool> AudioCtrl::validateBeforePlayAyah()
{
    if (currentAyahPath())
        co_return true;
    RecitationStreamSource* source = ReciterStreams::instance().source();
    const ReaderInfo reader = ayahReader();
    if (source && source->hasShelfEntry(ReciterKind::ayah, reader)) {
        QCoro::Task<bool> probing = source->reachable(ReciterKind::ayah, reader);
        const bool reachable = co_await std::move(probing);
        if (reachable)
            co_return true;
        ReciterStreams::instance().notify(ReciterStreamNotice::offline);
        co_return false;
    }
    ReciterStreams::instance().notify(ReciterStreamNotice::unavailable);
    co_return false;
}

// Entry point for both kinds of playback. startPosition matters only to the continuous kind; a
// single ayah starts from its beginning.
QCoro::Task<> AudioCtrl::playAyah(int uq, bool singleAyah, std::optional<Micros> startPosition)
{
    // The media browser's queue no longer plays: its items stop following the player.
    m_handler->unbindAyahIndexFromMediaItem();
    m_state.preparingAyahs.set(true);
    // The ayah asked for is the one to check, not the one the page last showed.
    m_state.currentAyahUQ.set(uq);
    QCoro::Task<bool> validating = validateBeforePlayAyah();
    const bool valid = co_await std::move(validating);
    if (!valid) {
        // The flag was raised before the check, so a refusal has to lower it or the player would
        // seem to be loading for good.
        m_state.preparingAyahs.set(false);
        audioLog(kLog, QStringLiteral("Ayah audio is neither installed nor reachable for this reciter."));
        co_return;
    }
    audioLog(kLog, QStringLiteral("Playing single ayah: %1").arg(uq));
    m_state.singleAyahMode = singleAyah;
    disableSurahPositionSaving();
    m_state.surahMode = false;
    m_reader.showControls();
    if (m_player.playing())
        co_await pausePlayer();
    if (singleAyah)
        co_await playSingleAyahFile(uq);
    else
        co_await playAyahsFile(uq, startPosition);
}

// Finds a streamed clip for the current ayah, taking a cached one before downloading. Empty when
// there is no source, when the reader is not listed or when the download gives nothing.
QCoro::Task<std::optional<QString>> AudioCtrl::streamedCurrentAyah()
{
    RecitationStreamSource* source = ReciterStreams::instance().source();
    const ReaderInfo reader = ayahReader();
    if (!source || !source->hasShelfEntry(ReciterKind::ayah, reader))
        co_return std::nullopt;
    const int surah = currentSurahNumber();
    const int ayah = currentAyah().numberInSurah;
    if (std::optional<QString> cached = source->cachedAyahClip(reader, surah, ayah))
        co_return cached;
    QCoro::Task<std::optional<QString>> fetching = source->fetchAyahClip(reader, surah, ayah);
    const std::optional<QString> fetched = co_await std::move(fetching);
    co_return fetched;
}

// Plays the file of currentAyahUQ; uq itself only goes into the log text. Callers therefore move
// currentAyahUQ before they call this.
QCoro::Task<> AudioCtrl::playSingleAyahFile(int uq)
{
    std::optional<QString> path = currentAyahPath();
    if (!path)
        path = co_await streamedCurrentAyah();
    if (!path) {
        audioLog(kLog, QStringLiteral("Ayah audio is neither installed nor reachable for this reciter."));
        m_state.preparingAyahs.set(false);
        // A reader that can only be streamed fails for want of a connection; for others the audio
        // simply isn't there.
        ReciterStreams::instance().notify(ReciterStreams::instance().streamsOnly(ReciterKind::ayah, ayahReader())
                                              ? ReciterStreamNotice::offline
                                              : ReciterStreamNotice::unavailable);
        co_return;
    }
    co_await stopAllAudio();
    m_reader.selectAyah(m_state.currentAyahUQ.get(), false);
    QList<QUrl> items{QUrl::fromLocalFile(*path)};
    const QString failure = co_await openSource(std::move(items), Micros::zero());
    if (!failure.isEmpty()) {
        m_state.preparingAyahs.set(false);
        m_state.playing.set(false);
        m_player.stop();
        audioLog(kLog, QStringLiteral("Error in playFile: ") + failure + QStringLiteral(" (ayah %1)").arg(uq));
        co_return;
    }
    m_state.preparingAyahs.set(false);
    m_state.playing.set(true);
    m_player.play();
    // Connects only when no subscription is held, so playing several single ayahs does not pile up
    // handlers that each stop the player.
    if (!m_playerStateSubscription)
        m_playerStateSubscription =
            connect(&m_player, &MediaBackend::processingStateChanged, this, [this](ProcessingState state) {
                if (state != ProcessingState::completed)
                    return;
                m_state.playing.set(false);
                m_player.stop();
            });
}

// Splits a 1-based page into stretches of one surah each. A page with 112:1-4, 113:1-5 and 114:1-6
// gives {112, 1, 4, 6222}, {113, 1, 5, 6226} and {114, 1, 6, 6231}. A page out of range gives an
// empty list.
std::vector<QuranPageSegment> AudioCtrl::quranPageSegments(int page) const
{
    std::vector<QuranPageSegment> segments;
    const auto& pages = m_reader.pages();
    if (page < 1 || page > int(pages.size()))
        return segments;
    for (const AyahModel& ayah : pages[std::size_t(page - 1)]) {
        int surah = 0;
        // Finds the surah by global number: an ayah belongs to the surah whose first and last
        // numbers enclose it.
        for (const SurahModel& candidate : m_reader.surahs())
            if (!candidate.ayahs.empty() && candidate.ayahs.front().number <= ayah.number &&
                ayah.number <= candidate.ayahs.back().number) {
                surah = candidate.number;
                break;
            }
        if (surah == 0)
            continue;
        if (!segments.empty() && segments.back().surah == surah)
            segments.back().lastAyah = ayah.numberInSurah;
        else
            segments.push_back({surah, ayah.numberInSurah, ayah.numberInSurah, ayah.number});
    }
    return segments;
}

std::vector<QuranPageSegment> AudioCtrl::activePageSegments() const
{
    return m_state.isPageRepeatActive() ? quranPageSegments(m_state.repeatPage.get()) : std::vector<QuranPageSegment>{};
}

// Works out what a run covers and how often it loops, then hands it to playContinuousFrom(). Page
// repeat wins over range repeat, and both win over ayah repeat. With a page or range bound the run
// starts at the bound's first ayah, not at uq; uq then only selects the surah.
QCoro::Task<> AudioCtrl::playAyahsFile(int uq, std::optional<Micros> startPosition)
{
    m_state.preparingAyahs.set(true);
    m_state.ayahRecitationEnded = false;
    m_player.stop();
    cancelAllSubscriptions();
    // Has to come before currentAyahsSurah(), which takes no argument and looks the surah up from
    // the state.
    m_state.currentAyahUQ.set(uq);
    const SurahModel* surah = currentAyahsSurah();
    if (!surah || surah->ayahs.empty()) {
        m_state.preparingAyahs.set(false);
        m_state.playing.set(false);
        audioLog(kLog, QStringLiteral("Error in ayahs playFile: no surah holds ayah %1").arg(uq));
        co_return;
    }
    {
        // Shared because finishRun() needs these values when the run ends, long after this
        // coroutine has returned.
        auto bounds = std::make_shared<RunBounds>();
        bounds->segments = activePageSegments();
        bounds->surah = surah->number;
        bounds->count = int(surah->ayahs.size());
        for (const AyahModel& ayah : surah->ayahs)
            bounds->surahUqs.push_back(ayah.number);
        for (std::size_t i = 0; i < bounds->segments.size(); ++i)
            if (bounds->segments[i].surah == bounds->surah) {
                bounds->segIndex = int(i);
                break;
            }
        const QuranPageSegment* segment = bounds->segIndex >= 0 ? &bounds->segments[std::size_t(bounds->segIndex)] : nullptr;
        bounds->pageMode = segment && segment->lastAyah <= bounds->count;
        // A page within one surah fits in one run, so the engine can loop it. A page over several
        // surahs plays each segment once, and finishRun() counts the rounds.
        const bool singleSegment = bounds->pageMode && bounds->segments.size() == 1;
        bounds->rangeMode = !bounds->pageMode && m_state.isRangeRepeatActive() &&
                            m_state.rangeSurah.get() == bounds->surah && m_state.rangeEndAyah.get() <= bounds->count;
        const bool bounded = bounds->pageMode || bounds->rangeMode;
        int startIndex = 0;
        if (bounded) {
            startIndex = (bounds->pageMode ? segment->firstAyah : m_state.rangeStartAyah.get()) - 1;
            bounds->lastIndex = (bounds->pageMode ? segment->lastAyah : m_state.rangeEndAyah.get()) - 1;
        } else {
            for (int i = 0; i < bounds->count; ++i)
                if (bounds->surahUqs[std::size_t(i)] == uq)
                    startIndex = i;
            bounds->lastIndex = bounds->count - 1;
        }
        // Endless looping is left to the engine only where one run covers the whole bound.
        const bool endless = bounds->pageMode  ? singleSegment && m_state.pageRounds.get() == -1
                             : bounds->rangeMode ? m_state.rangeRounds.get() == -1
                                                 : false;
        // With pageRounds at 3, a page of one segment gets 3 rounds in its run, while a page of
        // three segments gets 1 round in each of its runs.
        const int boundRounds = bounds->pageMode  ? (!singleSegment || endless ? 1 : m_state.pageRounds.get())
                                : bounds->rangeMode ? (endless ? 1 : m_state.rangeRounds.get())
                                                    : 0;
        bounds->ayahRepeat = bounded ? 0 : m_state.ayahRepeatCount.get();
        bounds->ayahRounds = bounds->ayahRepeat >= 2 ? bounds->ayahRepeat : 1;
        const bool loopEachAyah = !bounded && bounds->ayahRepeat != 0;
        // In this value -1 loops without end, 0 arms no loop and a positive number is the count of
        // plays. An ayah repeat of 3 gives 3; a plain recitation gives 0.
        const int rounds = loopEachAyah ? (bounds->ayahRepeat == -1 ? -1 : bounds->ayahRounds)
                           : bounded    ? (endless ? -1 : boundRounds)
                                        : 0;
        // The clamp keeps a stored bound from indexing outside the surah. The list can't be empty
        // here, since a surah without ayahs was turned away above.
        const int startUQ = bounds->surahUqs[std::size_t(std::clamp(startIndex, 0, bounds->count - 1))];
        std::optional<int> endUQ;
        if (bounded)
            endUQ = bounds->surahUqs[std::size_t(std::clamp(bounds->lastIndex, 0, bounds->count - 1))];
        std::function<QCoro::Task<bool>()> onFinished = [this, bounds] {
            return finishRun(bounds);
        };
        QCoro::Task<ContinuousStart> starting =
            playContinuousFrom(startUQ, rounds, loopEachAyah, std::move(onFinished), startPosition, endUQ);
        ContinuousStart started = ContinuousStart::unavailable;
        std::exception_ptr failure;
        try {
            started = co_await std::move(starting);
        } catch (...) {
            // A MediaError thrown by playChunk() for a file that won't open arrives here through
            // the awaited task.
            failure = std::current_exception();
        }
        if (failure) {
            m_state.preparingAyahs.set(false);
            m_state.playing.set(false);
            m_player.stop();
            audioLog(kLog, QStringLiteral("Error in ayahs playFile: ") + zorva::errorText(failure));
            co_return;
        }
        // A superseded start matches neither branch on purpose: the newer request owns the player
        // and the flags, and touching them here would undo its work.
        if (started == ContinuousStart::playing) {
            audioLog(kLog, QStringLiteral("Continuous recitation from %1 (surah %2).").arg(startUQ).arg(bounds->surah));
        } else if (started == ContinuousStart::unavailable) {
            audioLog(kLog, QStringLiteral("Continuous recitation could not start: no clip was available."));
            m_state.preparingAyahs.set(false);
            m_state.playing.set(false);
            m_state.ayahRecitationEnded = true;
            if (ReciterStreams::instance().streamsOnly(ReciterKind::ayah, ayahReader()))
                ReciterStreams::instance().notify(ReciterStreamNotice::offline);
        }
    }
}

// Schedules the next run and returns at once, so the finishing run can unwind before
// playAyahsFile() starts a new one. That run begins 250 ms later, and only if playing is still
// true.
QCoro::Task<> AudioCtrl::continueAt(int uq)
{
    cancelAllSubscriptions();
    m_state.currentAyahUQ.set(uq);
    // The controller and the ayah are passed as parameters, which live in the coroutine's frame.
    // Captures would die with the lambda object when continueAt() returns, before the sleep is
    // over.
    auto later = [](QPointer<AudioCtrl> self, int uq) -> QCoro::Task<> {
        co_await self->m_clock.sleep(kContinueDelay);
        // A pause in the meantime ends the recitation here.
        if (self && self->m_state.playing.get())
            co_await self->playAyahsFile(uq);
    };
    zorva::fireAndForget(later(QPointer<AudioCtrl>(this), uq), QStringLiteral("AudioCtrl: continue"));
    co_return;
}

// Decides what follows a finished run, in this order: the page's next segment, another round of
// the page, the ayah after the bound, another round of the surah, the next surah. True means that
// continueAt() has been scheduled.
QCoro::Task<bool> AudioCtrl::finishRun(std::shared_ptr<RunBounds> bounds)
{
    if (bounds->pageMode || bounds->rangeMode) {
        if (bounds->pageMode) {
            const auto& segments = bounds->segments;
            if (bounds->segIndex >= 0 && bounds->segIndex + 1 < int(segments.size())) {
                co_await continueAt(segments[std::size_t(bounds->segIndex + 1)].firstAyahUQ);
                co_return true;
            }
            // Only a page of several segments counts its rounds here. With 3 rounds the counter
            // goes from 3 to 2 to 1, and at 1 the page has been played three times.
            if (segments.size() > 1 && (m_state.pageRounds.get() == -1 || m_state.pageRoundsLeft.get() > 1)) {
                if (m_state.pageRounds.get() != -1)
                    m_state.pageRoundsLeft.set(m_state.pageRoundsLeft.get() - 1);
                co_await continueAt(segments.front().firstAyahUQ);
                co_return true;
            }
            m_state.clearPageRepeat();
        } else {
            m_state.clearRangeRepeat();
        }
        // The repeat was cleared just above, so the next run is unbounded. After range 3-7 in a
        // surah of 20, lastIndex is 6 and the recitation goes on at index 7, ayah 8. A bound
        // ending with the surah falls through to the steps for a finished surah.
        if (bounds->lastIndex < bounds->count - 1) {
            co_await continueAt(bounds->surahUqs[std::size_t(bounds->lastIndex + 1)]);
            co_return true;
        }
    }
    // The counter includes the play that has just ended: a count of 3 goes 3, 2, 1 and stops there
    // after three plays.
    if (m_state.surahRepeatCount.get() == -1 || m_state.surahRepeatsLeft.get() > 1) {
        if (m_state.surahRepeatCount.get() != -1)
            m_state.surahRepeatsLeft.set(m_state.surahRepeatsLeft.get() - 1);
        m_state.ayahRepeatsLeft.set(bounds->ayahRepeat < 2 ? 0 : bounds->ayahRounds);
        // Tells playContinuousFrom() to leave surahRepeatsLeft alone this once. Without it each
        // restart would refill the counter and the repeat would never end.
        m_surahRestart = true;
        co_await continueAt(bounds->surahUqs.front());
        co_return true;
    }
    // A counted surah repeat that has run out ends the recitation instead of moving on to the next
    // surah.
    if (m_state.surahRepeatCount.get() > 0) {
        m_state.surahRepeatCount.set(0);
        m_state.surahRepeatsLeft.set(0);
        co_return false;
    }
    // Ayah repeat is switched off before the recitation enters the next surah, which then plays
    // straight through.
    m_state.ayahRepeatCount.set(0);
    m_state.ayahRepeatsLeft.set(0);
    const int next = bounds->surah + 1;
    if (next > 114)
        co_return false;
    for (const SurahModel& surah : m_reader.surahs())
        if (surah.number == next && !surah.ayahs.empty()) {
            audioLog(kLog, QStringLiteral("Auto-advancing to next surah %1.").arg(next));
            co_await continueAt(surah.ayahs.front().number);
            co_return true;
        }
    co_return false;
}

// --- skips, resume point, talqeen

QCoro::Task<> AudioCtrl::skipNextAyah(int uq)
{
    if (m_state.singleAyahMode)
        co_await pausePlayer();
    if (uq >= 6236 || isLastAyahInPage())
        co_return;
    // Moved before playing, because playSingleAyahFile() takes its file from this value.
    m_state.currentAyahUQ.set(m_state.currentAyahUQ.get() + 1);
    m_reader.selectAyah(m_state.currentAyahUQ.get(), true);
    if (m_state.singleAyahMode)
        co_await playSingleAyahFile(uq);
    else
        co_await seekRelativeAyah(+1);
}

// Mirror of skipNextAyah(), bounded by ayah 1 and the page's first ayah.
QCoro::Task<> AudioCtrl::skipPreviousAyah(int uq)
{
    if (m_state.singleAyahMode)
        co_await pausePlayer();
    if (uq <= 1 || isFirstAyahInPage())
        co_return;
    m_state.currentAyahUQ.set(m_state.currentAyahUQ.get() - 1);
    m_reader.selectAyah(m_state.currentAyahUQ.get(), true);
    if (m_state.singleAyahMode)
        co_await playSingleAyahFile(uq);
    else
        co_await seekRelativeAyah(-1);
}

// Seeks to a neighbouring ayah inside the chunk now loaded. It starts from the ayah at the
// player's position, not from currentAyahUQ, which the skip methods have already moved.
QCoro::Task<> AudioCtrl::seekRelativeAyah(int direction)
{
    if (!m_state.continuousEngine)
        co_return;
    const AyahTimeline& timeline = m_state.continuousEngine->timeline();
    const StitchedAyah& entry = timeline.ayahAt(m_player.position());
    const int here = entry.uq;
    std::optional<int> target;
    // An entry with a number below 1 is not an ayah and has no neighbours to look up, so a forward
    // skip from it goes to the clip's first entry.
    if (here > 0)
        target = direction < 1 ? timeline.previousAyahUQ(here) : timeline.nextAyahUQ(here);
    else if (direction >= 1)
        target = timeline.clip().ayat.first().uq;
    std::optional<Micros> seek;
    // With nothing earlier in the chunk, a backward skip returns to the start of the ayah being
    // heard. A forward skip with no target does nothing.
    if (target)
        seek = timeline.seekTargetFor(*target);
    else if (direction == -1 && here > 0)
        seek = entry.start();
    if (!seek)
        co_return;
    m_state.continuousEngine->forgetHighlight();
    m_player.seek(*seek);
}

// Tells where a paused continuous recitation should resume, as an ayah and an offset into it.
// Paused at 12.5 s in an ayah that starts at 10 s, the offset is 2.5 s. Empty in surah mode, while
// playing, without a saved timeline or when the player has no source ready.
std::optional<AyahResumePoint> AudioCtrl::pausedAyahResumePoint() const
{
    const ProcessingState processing = m_player.processingState();
    if (m_state.surahMode || m_player.playing() || !m_state.pausedTimeline ||
        (processing != ProcessingState::ready && processing != ProcessingState::buffering))
        return std::nullopt;
    const AyahTimeline& timeline = *m_state.pausedTimeline;
    const Micros position = m_player.position();
    const StitchedAyah& entry = timeline.ayahAt(position);
    // Paused ahead of the first ayah there is no ayah to measure from, so the resume point is that
    // first ayah's start.
    if (entry.uq < 1)
        return AyahResumePoint{timeline.firstAyahUQ(), Micros::zero()};
    return AyahResumePoint{entry.uq, std::max(Micros::zero(), position - entry.start())};
}

// Bounds the pause for repeating an ayah to between 0.4 seconds and 3 minutes: 150 ms becomes 400,
// and 5200 ms stays as it is.
std::chrono::milliseconds AudioCtrl::talqeenPause(qint64 ayahMs)
{
    return std::chrono::milliseconds(std::clamp<qint64>(ayahMs, 400, 180000));
}

// Holds the player at the start of the ayah just reached, so the listener can repeat the one
// before it. Returns true only if playback was resumed here; on false the caller drops its
// decision.
QCoro::Task<bool> AudioCtrl::talqeenGap(qint64 gapMs)
{
    QPointer<AudioCtrl> self(this);
    // Gives control back to the event loop before the player is touched, as this is reached from
    // inside the player's own position signal. Things can change even in that short time, hence
    // the check that follows.
    co_await m_clock.sleep(std::chrono::milliseconds(0));
    if (!self || !m_state.continuousEngine)
        co_return false;
    const std::shared_ptr<ContinuousAyahEngine> engine = m_state.continuousEngine;
    m_player.pause();
    const int here = engine->timeline().ayahAt(m_player.position()).uq;
    m_player.seek(engine->timeline().seekTargetFor(here).value_or(Micros::zero()));
    co_await m_clock.sleep(talqeenPause(gapMs));
    // During the pause the user may have stopped, started another run or skipped to another ayah.
    // In each case the player is no longer this pause's to restart.
    if (!self || !m_state.playing.get() || m_state.continuousEngine != engine ||
        engine->timeline().ayahAt(m_player.position()).uq != here)
        co_return false;
    engine->forgetHighlight();
    m_player.play();
    co_return true;
}

// --- the continuous runner

bool AudioCtrl::alive(const std::shared_ptr<Run>& run) const
{
    return run->engine && m_state.continuousEngine == run->engine;
}

// Builds a run from startUQ to endUQ, or to the surah's end, and starts its first chunk.
// startPosition is a position in that chunk, which begins with startUQ, so it equals an offset
// into that ayah. The handlers are connected only after playback has begun.
QCoro::Task<ContinuousStart> AudioCtrl::playContinuousFrom(int startUQ, int rounds, bool loopEachAyah,
                                                           std::function<QCoro::Task<bool>()> onFinished,
                                                           std::optional<Micros> startPosition, std::optional<int> endUQ)
{
    // Numbers the request. Stitching can take seconds, and comparing this number afterwards shows
    // whether a newer request has come in.
    const quint64 start = ++m_runSerial;
    const SurahModel* surah = currentAyahsSurah();
    if (!surah)
        co_return ContinuousStart::unavailable;
    int first = -1;
    int last = int(surah->ayahs.size()) - 1;
    for (int i = 0; i < int(surah->ayahs.size()); ++i) {
        if (surah->ayahs[std::size_t(i)].number == startUQ)
            first = i;
        if (endUQ && surah->ayahs[std::size_t(i)].number == *endUQ)
            last = i;
    }
    if (first < 0)
        co_return ContinuousStart::unavailable;
    // Refuses an end that is not in this surah or lies before the start, rather than reciting past
    // the wanted bound.
    if (endUQ && (last < first || surah->ayahs[std::size_t(last)].number != *endUQ))
        co_return ContinuousStart::unavailable;
    auto run = std::make_shared<Run>();
    run->surah = surah->number;
    for (int i = first; i <= last; ++i)
        run->uqs.append(surah->ayahs[std::size_t(i)].number);
    if (run->uqs.isEmpty())
        co_return ContinuousStart::unavailable;
    run->onFinished = std::move(onFinished);
    run->pageOfSeveralRuns = m_state.isPageRepeatActive() && activePageSegments().size() > 1;
    // A loop is armed over the timeline of the first clip, so looped or bounded runs ask for all
    // their ayahs in one clip. A plain run takes a few ayahs first and starts sooner.
    const bool takeAll = endUQ.has_value() || rounds != 0;

    StitchedClipCache& cache = m_stitchedCache ? *m_stitchedCache : StitchedClipCache::instance();
    // Gives up the clips held for the previous run; playChunk() takes hold of the new ones as it
    // opens them.
    cache.releaseAll();
    m_state.pausedTimeline.reset();
    run->reader = ayahReader();
    RecitationStreamSource* source = ReciterStreams::instance().source();
    // Drops downloads still queued for an earlier request, so that they don't delay this run's
    // clips.
    if (source)
        source->cancelPending();

    // The provider: installed clips first, then the clip cache, then downloads.
    QHash<int, int> numberInSurah;
    for (const AyahModel& ayah : surah->ayahs)
        numberInSurah.insert(ayah.number, ayah.numberInSurah);
    const int surahNumber = surah->number;
    const ReaderInfo reader = run->reader;
    const bool streams = source && ReciterStreams::instance().streams(ReciterKind::ayah, reader);
    StitchedSurahProvider::LocalPath localPath = [this, numberInSurah, surahNumber, reader, streams](int uq) {
        const auto found = numberInSurah.constFind(uq);
        if (found == numberInSurah.constEnd())
            return std::optional<QString>();
        // An installed file comes before a cached download, and the cache is asked only for
        // readers that can be streamed.
        if (std::optional<QString> path = ayahPathFor(surahNumber, *found))
            return path;
        RecitationStreamSource* source = ReciterStreams::instance().source();
        if (streams && source)
            return source->cachedAyahClip(reader, surahNumber, *found);
        return std::optional<QString>();
    };
    // Stays empty when the reader can't be streamed. hasFetch() is then false, which turns off the
    // downloads, the time limit and the connection notice further on.
    StitchedSurahProvider::Fetch fetch;
    if (streams)
        fetch = [numberInSurah, surahNumber, reader](int uq) -> QCoro::Task<std::optional<QString>> {
            const auto found = numberInSurah.constFind(uq);
            RecitationStreamSource* source = ReciterStreams::instance().source();
            if (found == numberInSurah.constEnd() || !source)
                return []() -> QCoro::Task<std::optional<QString>> { co_return std::nullopt; }();
            return source->fetchAyahClip(reader, surahNumber, *found);
        };
    StitchedSurahProvider::Folder folder = [&cache] { return cache.ready(); };
    run->provider = std::make_unique<StitchedSurahProvider>(std::move(folder), std::move(localPath), std::move(fetch));

    // Requests the missing clips of the whole run in recitation order, so later chunks are likely
    // to find theirs on disk. The results are dropped here; stitching looks the files up by
    // itself.
    if (run->provider->hasFetch())
        for (const int uq : std::as_const(run->uqs))
            if (!run->provider->localPath(uq))
                zorva::fireAndForget(
                    [](QCoro::Task<std::optional<QString>> task) -> QCoro::Task<> { co_await std::move(task); }(
                        run->provider->fetch(uq)),
                    QStringLiteral("AudioCtrl: queue clip"));
    std::optional<std::chrono::milliseconds> budget;
    if (run->provider->hasFetch())
        budget = kFirstChunkBudget;

    std::optional<StitchedClip> clip = co_await stitchNext(run, takeAll ? 0 : kFirstChunkAyat, budget, true);
    // A failed or late first attempt leaves nextIndex unmoved, so this one begins at the same
    // ayah. A plain run now asks for only two ayahs, which need fewer downloads.
    if (!clip && run->provider->hasFetch())
        clip = co_await stitchNext(run, takeAll ? 0 : 2, budget, true);
    // A later request took over while this one stitched: it owns the player now.
    if (start != m_runSerial)
        co_return ContinuousStart::superseded;
    if (!clip)
        co_return ContinuousStart::unavailable;

    cancelAllSubscriptions();
    run->set = std::make_shared<StitchedTimelineSet>(StitchedTimelineSet::ofClips({*clip}));
    run->engine = std::make_shared<ContinuousAyahEngine>(
        run->set, [this](int uq) { return pageOfAyah(uq); }, 0, m_reader.currentPage().get());
    // From here on alive() holds for this run and fails for the one before it. playChunk() needs
    // this, as it checks alive() before it starts the player.
    m_state.continuousEngine = run->engine;
    co_await playChunk(run, 0, startPosition);
    if (!alive(run))
        co_return ContinuousStart::superseded;

    stitchAheadOfTime(run);
    if (rounds != 0) {
        // An ayah repeat loops just the starting ayah; a page or range repeat loops from the run's
        // first ayah to the clip's last.
        const int from = loopEachAyah ? startUQ : run->uqs.first();
        const int to = loopEachAyah ? startUQ : run->set->lastAyahUQ();
        if (!run->engine->armLoopOverAyat(from, rounds, to))
            audioLog(kLog, QStringLiteral("Continuous loop could not be armed; recitation continues once."));
    }
    zorva::fireAndForget(cache.evictOverflow(), QStringLiteral("AudioCtrl: trim stitched clips"));
    m_state.preparingAyahs.set(false);
    m_state.playing.set(true);
    // A fresh start fills the counter, with an endless repeat (-1) shown as 0. A restart made by
    // finishRun() keeps the counter it has just lowered.
    if (!m_surahRestart)
        m_state.surahRepeatsLeft.set(std::max(0, m_state.surahRepeatCount.get()));
    m_surahRestart = false;
    run->inGap = false;

    // The handlers share ownership of the run, so it stays alive for as long as they are
    // connected.
    m_enginePositionSubscription.append(
        connect(&m_player, &MediaBackend::positionChanged, this, [this, run](Micros p) { onRunPosition(run, p); }));
    // Position reports alone may come too late to catch a loop's end or a pause mark, so the
    // player is also looked at every 40 ms.
    m_engineTicker = std::make_unique<QTimer>();
    m_engineTicker->setInterval(kTick);
    connect(m_engineTicker.get(), &QTimer::timeout, this, [this, run] { onRunTick(run); });
    m_engineTicker->start();
    m_playerStateSubscription =
        connect(&m_player, &MediaBackend::processingStateChanged, this, [this, run](ProcessingState state) {
            // A completed state seen while a file is being swapped does not mean that the new
            // chunk has ended.
            if (state == ProcessingState::completed && !run->switching)
                zorva::fireAndForget(onRunCompleted(run), QStringLiteral("AudioCtrl: chunk end"));
        });
    co_return ContinuousStart::playing;
}

// Stitches the next ayahs of the run into one clip; take 0 means all that remain. With 20 ayahs,
// nextIndex 5 and take 2, it asks for indexes 5 and 6 and then stands at 7. Empty when nothing is
// left, when stitching fails or when the budget runs out.
QCoro::Task<std::optional<StitchedClip>> AudioCtrl::stitchNext(std::shared_ptr<Run> run, int take,
                                                               std::optional<std::chrono::milliseconds> budget,
                                                               bool waitForClips)
{
    if (run->nextIndex >= run->uqs.size())
        co_return std::nullopt;
    const int end = take == 0 ? int(run->uqs.size()) : std::min(run->nextIndex + take, int(run->uqs.size()));
    const QList<int> slice = run->uqs.mid(run->nextIndex, end - run->nextIndex);
    const StitchRequest request{stitchCacheKey(slice, run->reader.readerNamePath, run->surah), slice};
    QFuture<std::optional<StitchedClip>> future = run->provider->prepare(request, waitForClips);
    std::optional<StitchedClip> clip;
    if (budget)
        clip = co_await awaitWithin(m_clock, future, *budget);
    else
        clip = co_await future;
    // The clip may hold fewer ayahs than were asked for. Counting those it has keeps the rest for
    // the next call, so none is skipped.
    if (clip)
        run->nextIndex += int(clip->ayat.size());
    co_return clip;
}

// Starts a background stitch unless the run is fully stitched, one is under way or a chunk is
// already waiting. It can therefore be called on every position report.
void AudioCtrl::stitchAheadOfTime(std::shared_ptr<Run> run)
{
    if (run->nextIndex >= run->uqs.size() || run->aheadInFlight || run->engine->hasNextChunk())
        return;
    run->aheadInFlight = zorva::shareTask(stitchAhead(run));
}

QCoro::Task<bool> AudioCtrl::stitchAhead(std::shared_ptr<Run> run)
{
    // The stitch ahead outlives the controller when it goes mid-run: its
    // result then lands on the run alone, never on the controller.
    QPointer<AudioCtrl> self(this);
    const std::optional<StitchedClip> clip = co_await stitchNext(run, 0, std::nullopt, false);
    // The order of the tests matters: alive() reads the controller, so self has to be checked
    // first.
    if (self && clip && alive(run))
        run->set->appendClip(*clip);
    // Cleared only after the clip was added, so no second stitch can begin while the new chunk is
    // not yet visible.
    run->aheadInFlight.reset();
    co_return self && clip.has_value();
}

// Opens a chunk and plays it from the given position, or from its start. Throws MediaError when
// the file can't be opened.
QCoro::Task<> AudioCtrl::playChunk(std::shared_ptr<Run> run, int index, std::optional<Micros> at)
{
    const AyahTimeline& timeline = run->set->timelines().at(std::size_t(index));
    const QString path = timeline.clip().path;
    (m_stitchedCache ? *m_stitchedCache : StitchedClipCache::instance()).retain(path);
    // Silences the run's handlers until engine and player agree on the chunk again. It has to be
    // cleared on the failure path as well, or they would stay silent.
    run->switching = true;
    const Micros start = at ? timeline.clampPosition(*at) : Micros::zero();
    QList<QUrl> items{QUrl::fromLocalFile(path)};
    const QString failure = co_await openSource(std::move(items), start);
    if (!failure.isEmpty()) {
        run->switching = false;
        throw MediaError(failure);
    }
    // The engine changes chunk only once the file is open; doing it earlier would measure
    // positions in the old file against the new timeline.
    run->engine->setChunk(index);
    run->engine->forgetHighlight();
    run->switching = false;
    // Another request may have taken the player while the file was opening, and play() would then
    // start that request's audio.
    if (!alive(run))
        co_return;
    m_player.play();
}

// Serves pause marks and loops, which need closer timing than position reports give. Without a
// loop it stops before fallsBack(), so its estimates do not move the furthest position, and
// highlights are left to the reports.
void AudioCtrl::onRunTick(std::shared_ptr<Run> run)
{
    if (run->switching || !m_player.playing() || !alive(run))
        return;
    const Micros p = m_player.position();
    if (pausedAtMark(run, p) || !run->engine->loop() || fallsBack(*run, p))
        return;
    zorva::fireAndForget(handleDecision(run, run->engine->onPosition(p), false), QStringLiteral("AudioCtrl: tick"));
}

// Handles the player's own reports, which move the highlight and trigger the stitching of the next
// chunk.
void AudioCtrl::onRunPosition(std::shared_ptr<Run> run, Micros p)
{
    if (run->switching || m_player.processingState() == ProcessingState::idle || !alive(run) || fallsBack(*run, p) ||
        pausedAtMark(run, p))
        return;
    zorva::fireAndForget(handleDecision(run, run->engine->onPosition(p), false), QStringLiteral("AudioCtrl: position"));
    // In the last 20 seconds of a chunk this tries again if the earlier stitch ahead brought
    // nothing. alive() is asked anew because handling the decision may have ended the run.
    if (alive(run) && run->engine->timeline().remainingAfter(p) <= kStitchAheadWindow)
        stitchAheadOfTime(run);
}

// Tells whether a position lies behind one already handled, and records it if not. After a tick at
// 10.040 s, a report of 10.020 s is ignored. A changed jump count means a real seek, so the new
// position is accepted even if it is earlier, as when a loop starts over.
bool AudioCtrl::fallsBack(Run& run, Micros p)
{
    if (run.jumps != m_player.jumps()) {
        run.jumps = m_player.jumps();
        run.furthest = p;
        return false;
    }
    if (p < run.furthest)
        return true;
    run.furthest = p;
    return false;
}

// Pauses at the end of the marked ayah and returns true if it did. Marks wait while a loop is
// armed, and a mark outside the current chunk has no end here and is left for a later one.
bool AudioCtrl::pausedAtMark(const std::shared_ptr<Run>& run, Micros p)
{
    if (!m_state.pauseAfterAyahUQ || run->engine->loop())
        return false;
    const std::optional<Micros> end = run->engine->timeline().endOf(*m_state.pauseAfterAyahUQ);
    if (!end || p + kMarkTolerance < *end)
        return false;
    const int mark = *m_state.pauseAfterAyahUQ;
    // Cleared before the pause, which runs on its own; the next tick would otherwise fire the same
    // mark again.
    m_state.pauseAfterAyahUQ.reset();
    // The position can pass a short ayah whole between two looks at it (a busy
    // machine): the recitation pauses showing the ayah the mark ends, not one before.
    if (m_state.currentAyahUQ.get() != mark) {
        ContinuousDecision shown;
        shown.highlight = mark;
        applyContinuousDecision(shown);
    }
    auto pauseThenTell = [](QPointer<AudioCtrl> self, int mark) -> QCoro::Task<> {
        co_await self->pausePlayer();
        if (self && self->m_state.onPauseMark)
            self->m_state.onPauseMark(mark);
    };
    zorva::fireAndForget(pauseThenTell(QPointer<AudioCtrl>(this), mark), QStringLiteral("AudioCtrl: mark"));
    return true;
}

// Carries out one engine decision: talqeen pause, highlight and page, seek, then counters.
// restartLap says that the file has played to its end.
QCoro::Task<> AudioCtrl::handleDecision(std::shared_ptr<Run> run, ContinuousDecision decision, bool restartLap)
{
    if (decision.isEmpty())
        co_return;
    const std::optional<ContinuousLoop>& loop = run->engine->loop();
    // When the loop ends with the file, the player may complete before a seek back takes effect.
    // The chunk is then opened again at the loop's start instead of being sought in.
    const bool lapEndsWithFile = loop && loop->end >= run->engine->timeline().clip().ayat.last().end();
    const bool restart = decision.seek && (restartLap || lapEndsWithFile);
    if (decision.highlight && m_state.talqeenMode.get() && !run->inGap) {
        // The chunk's first ayah has none before it on this timeline, so no pause is made for it.
        const std::optional<int> before = run->engine->timeline().previousAyahUQ(*decision.highlight);
        if (before) {
            // Durations are in microseconds and the pause takes milliseconds: 5,200,000 becomes
            // 5200.
            const qint64 gap = run->engine->timeline().ayah(*before)->duration().count() / 1000;
            run->inGap = true;
            const bool resumed = co_await talqeenGap(gap);
            run->inGap = false;
            if (!resumed)
                co_return;
        }
    }
    applyContinuousDecision(decision);
    if (decision.highlight)
        publishAyahMediaItem(*decision.highlight);
    if (restart) {
        if (alive(run))
            co_await playChunk(run, run->engine->chunk(), decision.seek);
    } else if (decision.seek) {
        m_player.seek(*decision.seek);
    }
    if (decision.rounds)
        reportRoundsLeft(run, *decision.rounds);
    if (decision.loopEnd)
        clearRepeatBadges(run);
}

// Runs when the player reaches the end of a chunk. It restarts a loop's lap, opens the next chunk,
// stitches one that is still missing, or ends the run. It holds its own share of the run, which
// the handler that started it may give up meanwhile.
QCoro::Task<> AudioCtrl::onRunCompleted(std::shared_ptr<Run> run)
{
    if (!alive(run))
        co_return;
    // Passes the chunk's full length instead of the player's position, which may stop a little
    // short of it.
    const ContinuousDecision decision = run->engine->onPosition(run->engine->timeline().duration(), true);
    co_await handleDecision(run, decision, true);
    // A seek means that a new lap has already been started in this chunk.
    if (decision.seek || !decision.chunkEnd || !alive(run))
        co_return;
    if (!run->engine->hasNextChunk() && run->nextIndex < run->uqs.size()) {
        m_state.preparingAyahs.set(true);
        if (run->aheadInFlight) {
            // Works on a copy because stitchAhead() empties the optional before its future
            // finishes.
            QFuture<bool> ahead = *run->aheadInFlight;
            co_await ahead;
        }
        if (!alive(run))
            co_return;
        // Waits up to 30 seconds for the next ayah alone, then stitches whatever else is at hand
        // with it. Adding the clip makes hasNextChunk() true and ends the loop; a failed fetch or
        // stitch leaves nextIndex short, which leads to the pause below.
        while (!run->engine->hasNextChunk() && run->nextIndex < run->uqs.size()) {
            const int uq = run->uqs.at(run->nextIndex);
            if (run->provider->hasFetch() && !run->provider->localPath(uq)) {
                QFuture<std::optional<QString>> fetched = zorva::shareTask(run->provider->fetch(uq));
                const std::optional<QString> path = co_await awaitWithin(m_clock, fetched, kChunkFetchLimit);
                if (!alive(run))
                    co_return;
                if (!path)
                    break;
            }
            const std::optional<StitchedClip> clip = co_await stitchNext(run, 0, std::nullopt, false);
            if (!alive(run))
                co_return;
            if (!clip)
                break;
            run->set->appendClip(*clip);
        }
        m_state.preparingAyahs.set(false);
    }
    if (!alive(run))
        co_return;
    if (run->engine->hasNextChunk()) {
        co_await playChunk(run, run->engine->chunk() + 1, std::nullopt);
    } else if (run->nextIndex < run->uqs.size()) {
        audioLog(kLog, QStringLiteral("Continuous recitation paused: ayah %1 could not be stitched.")
                           .arg(run->uqs.at(run->nextIndex)));
        m_state.playing.set(false);
        m_player.pause();
        if (run->provider->hasFetch())
            ReciterStreams::instance().notify(ReciterStreamNotice::connectionLost);
    } else {
        if (m_engineTicker)
            m_engineTicker->stop();
        // When the recitation goes on, playing must stay true, because continueAt() checks it
        // after its delay. The flags are therefore lowered only when nothing follows.
        const bool continued = co_await run->onFinished();
        if (!continued) {
            m_state.continuousEngine.reset();
            m_state.playing.set(false);
            m_state.ayahRecitationEnded = true;
            m_player.stop();
        }
    }
}

// Shows a decision on the page. pausedAtMark() also uses it, with only the highlight set, so no
// page is turned there.
void AudioCtrl::applyContinuousDecision(const ContinuousDecision& decision)
{
    if (decision.highlight) {
        m_state.currentAyahUQ.set(*decision.highlight);
        m_reader.selectAyah(*decision.highlight, false);
    }
    if (decision.page)
        m_reader.turnTo(*decision.page);
}

// Writes the engine's count to the one counter that fits the active repeat; a negative count
// becomes 0.
void AudioCtrl::reportRoundsLeft(const std::shared_ptr<Run>& run, int rounds)
{
    const int left = std::max(rounds, 0);
    if (m_state.isPageRepeatActive()) {
        // Each run of such a page is a single round to the engine, so its count would overwrite
        // the page count that finishRun() keeps.
        if (!run->pageOfSeveralRuns)
            m_state.pageRoundsLeft.set(left);
    } else if (m_state.rangeRounds.get() != 0) {
        m_state.rangeRoundsLeft.set(left);
    } else {
        m_state.ayahRepeatsLeft.set(left);
    }
}

void AudioCtrl::clearRepeatBadges(const std::shared_ptr<Run>& run)
{
    m_state.ayahRepeatsLeft.set(0);
    // finishRun() still reads this counter to decide on another round of the page. Zeroing it here
    // would end the repeat after the first segment's run.
    if (!run->pageOfSeveralRuns)
        m_state.pageRoundsLeft.set(0);
    m_state.rangeRoundsLeft.set(0);
}

// --- repeat modes

QCoro::Task<> AudioCtrl::startAdvancedRangeRepeat(int surah, int firstAyah, int lastAyah, int count)
{
    if (firstAyah < 1 || lastAyah < firstAyah || count == 0)
        co_return;
    const SurahModel* model = nullptr;
    for (const SurahModel& candidate : m_reader.surahs())
        if (candidate.number == surah)
            model = &candidate;
    if (!model || int(model->ayahs.size()) < lastAyah)
        co_return;
    // The other repeats are cleared first because playAyahsFile() puts a page repeat before a
    // range.
    m_state.clearAyahAndSurahRepeat();
    m_state.clearPageRepeat();
    m_state.rangeSurah.set(surah);
    m_state.rangeStartAyah.set(firstAyah);
    m_state.rangeEndAyah.set(lastAyah);
    m_state.rangeRounds.set(count);
    m_state.rangeRoundsLeft.set(std::max(count, 0));
    const int uq = model->ayahs[std::size_t(firstAyah - 1)].number;
    m_state.currentAyahUQ.set(uq);
    co_await playAyah(uq, false);
}

// The running clip was stitched and looped for the range, so clearing the state is not enough:
// playback restarts from the current ayah without a bound.
QCoro::Task<> AudioCtrl::clearAdvancedRangeRepeat()
{
    // Has to be read before the clearing below, which makes the range inactive.
    const bool restart = m_state.isRangeRepeatActive() && m_state.playing.get() && !m_state.singleAyahMode;
    const int uq = m_state.currentAyahUQ.get();
    m_state.clearRangeRepeat();
    if (restart)
        co_await playAyah(uq, false);
}

// Sets up a page repeat. With play false it only stores the repeat and moves to the page's first
// ayah; a later playAyahsFile() picks it up. A page without ayahs or a count of 0 changes nothing.
QCoro::Task<> AudioCtrl::startPageRepeat(int count, int page, bool play)
{
    if (count == 0)
        co_return;
    const std::vector<QuranPageSegment> segments = quranPageSegments(page);
    if (segments.empty())
        co_return;
    m_state.clearAyahAndSurahRepeat();
    m_state.clearRangeRepeat();
    m_state.repeatPage.set(page);
    m_state.pageRounds.set(count);
    m_state.pageRoundsLeft.set(std::max(count, 0));
    m_state.currentAyahUQ.set(segments.front().firstAyahUQ);
    if (play)
        co_await playAyah(segments.front().firstAyahUQ, false);
}

// Like clearAdvancedRangeRepeat(), restarts from the current ayah, since the running clip still
// ends or loops at the page's bound.
QCoro::Task<> AudioCtrl::clearPageRepeat()
{
    const bool restart = m_state.isPageRepeatActive() && m_state.playing.get() && !m_state.singleAyahMode;
    const int uq = m_state.currentAyahUQ.get();
    m_state.clearPageRepeat();
    if (restart)
        co_await playAyah(uq, false);
}

// Moves to the next repeat count. Loops are armed when a run starts, so a recitation under way is
// restarted at the current ayah to take the new count.
QCoro::Task<> AudioCtrl::cycleAyahRepeat()
{
    const int count = nextRepeatCount(m_state.ayahRepeatCount.get());
    m_state.ayahRepeatCount.set(count);
    if (count != 0)
        m_state.clearPageRepeat();
    m_state.ayahRepeatsLeft.set(std::max(count, 0));
    if (m_state.playing.get() && !m_state.singleAyahMode)
        co_await playAyah(m_state.currentAyahUQ.get(), false);
}

// Needs no restart, unlike cycleAyahRepeat(): finishRun() reads this count only when the surah
// ends, so a change made during playback still takes effect.
void AudioCtrl::cycleSurahRepeat()
{
    const int count = nextRepeatCount(m_state.surahRepeatCount.get());
    m_state.surahRepeatCount.set(count);
    if (count != 0)
        m_state.clearPageRepeat();
    m_state.surahRepeatsLeft.set(std::max(count, 0));
}

} // namespace mushafcore
