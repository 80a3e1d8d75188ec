/*
 * Rebuilds samples from raw bytes, groups them into 20 ms frames and compares each frame's
 * loudness with a threshold that follows the room. Quiet frames wait in a short pre-roll until a
 * voiced one opens a stretch, which a pause, its length or a long provisional text then cuts.
 * Finished and running stretches become jobs on one queue, and their answers update the final and
 * provisional texts that are emitted together. A job can finish inside the call that queues it, so
 * counters and flags are set before queuing. Code that resumes after the recogniser first checks
 * that the listener still exists.
 */
#include "features/prayer_mushaf/services/recitation_listener.h"

#include "base/async.h"
#include "features/prayer_mushaf/services/arabic_matching.h"

#include <QCoroSignal>

#include <algorithm>
#include <cmath>

namespace zorva {

RecitationListener::RecitationListener(Recognizer recognizer, QObject* parent)
    : QObject(parent), m_recognizer(std::move(recognizer))
{
    m_frame.reserve(kFrameSamples);
}

RecitationListener::~RecitationListener() = default;

void RecitationListener::addPcm16(const QByteArray& bytes)
{
    if (m_closed || bytes.isEmpty())
        return;
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.constData());
    qsizetype at = 0;
    if (m_carried) {
        // The low byte came last time, the high byte is this chunk's first.
        addSample(int16_t(uint16_t(*m_carried) | uint16_t(data[0]) << 8));
        m_carried.reset();
        at = 1;
    }
    // The bytes are joined unsigned and then read as signed: 0x18 0xFC gives 0xFC18, which is
    // -1000. An odd byte left at the end waits for the next chunk.
    for (; at + 1 < bytes.size(); at += 2)
        addSample(int16_t(uint16_t(data[at]) | uint16_t(data[at + 1]) << 8));
    if (at < bytes.size())
        m_carried = data[at];
}

void RecitationListener::addSample(int16_t sample)
{
    m_frame.push_back(float(sample) / 32768.0f);
    if (int(m_frame.size()) < kFrameSamples)
        return;
    std::vector<float> frame;
    frame.reserve(kFrameSamples);
    // The swap empties m_frame before the frame is handled and leaves it a buffer that is already
    // reserved.
    frame.swap(m_frame);
    onFrame(std::move(frame));
}

void RecitationListener::onFrame(std::vector<float> frame)
{
    // A slot may close the listener while addPcm16 is still looping; the rest of that chunk is
    // dropped here.
    if (m_closed)
        return;
    double sum = 0;
    for (float value : frame)
        sum += double(value) * value;
    const double level = std::sqrt(sum / double(frame.size()));
    // The room's floor: the quietest frame of the last 10 s, but during the first 2 s
    // never above the level that keeps the threshold at its lowest.
    double floor = m_history.empty() ? kLowestThreshold / kFloorMultiplier
                                     : *std::min_element(m_history.begin(), m_history.end());
    if (int(m_history.size()) < kWarmUpFrames)
        floor = std::min(floor, kLowestThreshold / kFloorMultiplier);
    // In a room at 0.005 the threshold is 0.008 during warm-up and 3 * 0.005 = 0.015 afterwards. A
    // steady sound that outlasts every quieter frame in the history becomes the floor itself and
    // no longer counts as voiced.
    const double threshold = std::max(kLowestThreshold, kFloorMultiplier * floor);
    const bool voiced = level > threshold;
    m_history.push_back(level);
    if (int(m_history.size()) > kHistoryFrames)
        m_history.pop_front();

    if (m_stretch.empty()) {
        if (!voiced) {
            m_preRoll.push_back(std::move(frame));
            m_preRollLevels.push_back(level);
            if (int(m_preRoll.size()) > kPreRollFrames) {
                m_preRoll.pop_front();
                m_preRollLevels.pop_front();
            }
            return;
        }
        // The pre-roll keeps a soft onset from being lost. It counts towards the spacing but not
        // as voiced, so after 15 such frames the first provisional request comes at the 25th
        // voiced frame, not the 15th.
        m_sinceProvisional = int(m_preRoll.size());
        for (size_t i = 0; i < m_preRoll.size(); ++i) {
            m_stretch.push_back(std::move(m_preRoll[i]));
            m_levels.push_back(m_preRollLevels[i]);
            m_voiced.push_back(false);
        }
        m_preRoll.clear();
        m_preRollLevels.clear();
        m_quietRun = 0;
        m_voicedCount = 0;
    }

    m_stretch.push_back(std::move(frame));
    m_levels.push_back(level);
    m_voiced.push_back(voiced);
    ++m_sinceProvisional;
    if (voiced) {
        m_quietRun = 0;
        ++m_voicedCount;
    } else {
        ++m_quietRun;
    }

    // With 15 frames of pre-roll, 40 voiced and 18 quiet, the cut is 73 - 18 + 10 = 65, and the
    // last 8 quiet frames are left for the next utterance.
    if (m_quietRun >= kEndQuietFrames) {
        closeStretch(int(m_stretch.size()) - m_quietRun + kKeptQuietFrames);
    } else if (m_cutRequested || int(m_stretch.size()) >= kLongestStretch) {
        // A cut asked for by a long provisional text happens here, on the next frame, not when the
        // answer arrives.
        closeStretch(quietestCut());
    } else if (!m_provisionalInFlight && m_finalsPending == 0 && m_voicedCount >= kLeastVoicedFrames &&
               m_sinceProvisional >= kProvisionalSpacing) {
        transcribeRunning();
    }
}

// Returns how many frames to send; the quietest frame itself starts the remainder. Of 400 frames,
// 399 down to 325 are compared, and a minimum at 349 sends frames 0 to 348 and keeps 51. The lower
// bound of 1 keeps the cut from being empty.
int RecitationListener::quietestCut() const
{
    const int n = int(m_stretch.size());
    int best = n - 1;
    // Walking backwards and taking only a strictly lower level lets the later of two
    // equal frames win.
    for (int i = n - 1; i >= std::max(n - kCutWindow, 1); --i) {
        if (m_levels[size_t(i)] < m_levels[size_t(best)])
            best = i;
    }
    return best;
}

std::vector<float> RecitationListener::joinFrames(int count) const
{
    std::vector<float> audio;
    audio.reserve(size_t(count) * kFrameSamples);
    for (int i = 0; i < count; ++i)
        audio.insert(audio.end(), m_stretch[size_t(i)].begin(), m_stretch[size_t(i)].end());
    return audio;
}

void RecitationListener::closeStretch(int cut)
{
    // Audio and voiced count are taken before the erasures. Frames, levels and voiced flags share
    // one index and must be shortened together.
    std::vector<float> audio = joinFrames(cut);
    const int voicedInCut = int(std::count(m_voiced.begin(), m_voiced.begin() + cut, true));
    m_stretch.erase(m_stretch.begin(), m_stretch.begin() + cut);
    m_levels.erase(m_levels.begin(), m_levels.begin() + cut);
    m_voiced.erase(m_voiced.begin(), m_voiced.begin() + cut);
    // A provisional answer still on its way for the old stretch no longer matches this number and
    // is ignored.
    ++m_serial;
    m_cutRequested = false;
    m_quietRun = 0;
    m_voicedCount = int(std::count(m_voiced.begin(), m_voiced.end(), true));
    if (m_voicedCount == 0) {
        // Only quiet is left: its tail is the pre-roll of the next utterance.
        const size_t keep = std::min<size_t>(kPreRollFrames, m_stretch.size());
        for (size_t i = m_stretch.size() - keep; i < m_stretch.size(); ++i) {
            m_preRoll.push_back(std::move(m_stretch[i]));
            m_preRollLevels.push_back(m_levels[i]);
        }
        m_stretch.clear();
        m_levels.clear();
        m_voiced.clear();
    }
    m_sinceProvisional = int(m_stretch.size());
    if (voicedInCut >= kLeastVoicedFrames) {
        ++m_finalsPending;
        enqueue([this, audio = std::move(audio)]() mutable { return finalJob(std::move(audio)); });
    } else if (!m_provisional.isEmpty()) {
        // A short noise that had shown a provisional text takes it back.
        m_provisional.clear();
        emitTranscript(true);
    }
}

void RecitationListener::transcribeRunning()
{
    const int serial = m_serial;
    std::vector<float> audio = joinFrames(int(m_stretch.size()));
    m_sinceProvisional = 0;
    // Set before queuing: a job that finished at once would otherwise have its reset overwritten,
    // and no further provisional request would be made.
    m_provisionalInFlight = true;
    enqueue([this, audio = std::move(audio), serial]() mutable { return provisionalJob(std::move(audio), serial); });
}

QCoro::Task<std::optional<QString>> RecitationListener::recognizeCleaned(std::vector<float> audio,
                                                                        void (RecitationListener::*settled)())
{
    // The listener may be destroyed during the await; `this` is touched afterwards only if this
    // pointer still holds.
    QPointer<RecitationListener> self(this);
    QString text;
    try {
        text = withoutLoop(co_await m_recognizer(std::move(audio)));
    } catch (...) {
        // Settled on failure too: a failed request never holds back the later ones.
        if (self)
            (this->*settled)();
        throw;
    }
    if (!self)
        co_return std::nullopt;
    (this->*settled)();
    co_return text;
}

QCoro::Task<> RecitationListener::finalJob(std::vector<float> audio)
{
    const std::optional<QString> text = co_await recognizeCleaned(std::move(audio), &RecitationListener::finalSettled);
    // No text means the listener is gone, so it is tested before m_closed. An empty text is a real
    // answer: it adds nothing but still withdraws the provisional one.
    if (!text || m_closed)
        co_return;
    if (!text->isEmpty())
        m_finals.append(*text);
    m_provisional.clear();
    emitTranscript(true);
}

QCoro::Task<> RecitationListener::provisionalJob(std::vector<float> audio, int serial)
{
    const std::optional<QString> text =
        co_await recognizeCleaned(std::move(audio), &RecitationListener::provisionalSettled);
    if (!text || m_closed || serial != m_serial)
        co_return;
    // The length is measured on the whole text, before the last word, which the running audio may
    // have cut short, is taken off.
    m_cutRequested = text->size() >= kProvisionalCutLength;
    m_provisional = withoutLastWord(*text);
    emitTranscript(false);
}

void RecitationListener::finalSettled() { --m_finalsPending; }

void RecitationListener::provisionalSettled() { m_provisionalInFlight = false; }

void RecitationListener::enqueue(std::function<QCoro::Task<>()> job)
{
    m_jobs.push_back(std::move(job));
    // One runner serves the queue; a job added while it is busy is only appended and picked up by
    // its loop.
    if (!m_running) {
        m_running = true;
        fireAndForget(runJobs(), QStringLiteral("[prayer_mushaf] recognizer queue"));
    }
}

QCoro::Task<> RecitationListener::runJobs()
{
    QPointer<RecitationListener> self(this);
    while (self && !m_jobs.empty()) {
        std::function<QCoro::Task<>()> job = std::move(m_jobs.front());
        m_jobs.pop_front();
        try {
            co_await job();
        } catch (...) {
            const QString error = errorText(std::current_exception());
            if (self && !m_closed)
                emit failed(error);
        }
    }
    if (!self)
        co_return;
    // Cleared before the signal, so a slot that queues new work starts a new runner.
    m_running = false;
    emit idle();
}

void RecitationListener::emitTranscript(bool isFinal)
{
    QStringList parts = m_finals;
    if (!m_provisional.isEmpty())
        parts.append(m_provisional);
    emit transcript(RecitationTranscript{parts.join(QLatin1Char(' ')), isFinal});
}

QCoro::Task<> RecitationListener::close()
{
    if (!m_closed) {
        m_closed = true;
        emit ended();
    }
    // A second close emits nothing but still waits. Without a runner no idle signal would come, so
    // the wait is skipped.
    if (m_running)
        co_await qCoro(this, &RecitationListener::idle);
}

QString RecitationListener::withoutLastWord(const QString& text)
{
    qsizetype last = -1;
    for (qsizetype i = text.size() - 1; i >= 0; --i) {
        if (text[i].isSpace()) {
            last = i;
            break;
        }
    }
    if (last < 0)
        return QString();
    QString before = text.left(last);
    while (!before.isEmpty() && before.back().isSpace())
        before.chop(1);
    return before;
}

// For the words a b b b c the run starts at index 1 and reaches three at index 3, so only "a" is
// returned: the whole run and all after it go. Words whose matching form is empty restart the run,
// which leaves "12 12 12" intact.
QString RecitationListener::withoutLoop(const QString& text)
{
    const QString trimmed = text.trimmed();
    const QStringList words = splitAtWhiteSpace(trimmed);
    int runStart = 0;
    QString previous = words.isEmpty() ? QString() : normalizeArabic(words[0]);
    for (int i = 1; i < int(words.size()); ++i) {
        const QString form = normalizeArabic(words[i]);
        if (form.isEmpty() || form != previous)
            runStart = i;
        else if (i - runStart + 1 >= 3)
            return words.mid(0, runStart).join(QLatin1Char(' '));
        previous = form;
    }
    return trimmed;
}

} // namespace zorva
