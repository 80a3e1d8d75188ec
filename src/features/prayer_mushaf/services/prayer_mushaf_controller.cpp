/*
 * Runs one listening session: transcripts from the speech source go into the follower, and the
 * place it finds goes out through m_highlight, m_focus and change notifications. The listening
 * state gates this flow, as transcripts count only while Listening and errors only while Preparing
 * or Listening. Starting and stopping are coroutines, so a pause, an error or disposal can come
 * between their steps; m_attempt and m_disposed tell the resumed code whether its result still
 * applies.
 */
#include "features/prayer_mushaf/services/prayer_mushaf_controller.h"

#include "base/async.h"
#include "base/log.h"
#include "features/prayer_mushaf/services/whisper_speech_source.h"

#include <QPointer>

#include <algorithm>

namespace zorva {

namespace {

// The source's own dispose may outlast the controller; the task keeps it alive.
QCoro::Task<> prayerDisposeSource(std::unique_ptr<PrayerSpeechSource> source)
{
    co_await source->dispose();
}

// Nobody awaits this task to the end, so it holds a QPointer, which turns null if the source is
// destroyed first.
QCoro::Task<> prayerStopSource(QPointer<PrayerSpeechSource> source)
{
    if (source)
        co_await source->stop();
}

} // namespace

// The corpus parameter is moved from first, so m_follower has to read m_corpus, which must stay
// declared before it.
PrayerMushafController::PrayerMushafController(std::shared_ptr<const PrayerMushafCorpus> corpus,
                                               std::unique_ptr<PrayerSpeechSource> source,
                                               std::optional<int> startWord, QObject* parent)
    : Observable(parent),
      m_corpus(std::move(corpus)),
      m_follower(m_corpus, startWord),
      m_source(std::move(source)),
      m_hasSource(m_source != nullptr),
      m_focus(startWord)
{
    if (m_source) {
        m_transcripts = connect(m_source.get(), &PrayerSpeechSource::transcript, this,
                                [this](const RecitationTranscript& transcript) { onTranscript(transcript); });
        m_errors = connect(m_source.get(), &PrayerSpeechSource::failed, this,
                           [this](const QString& error) { onError(error); });
    }
}

PrayerMushafController::~PrayerMushafController() { dispose(); }

std::optional<int> PrayerMushafController::focusWord() const
{
    const int count = int(m_corpus->words().size());
    std::optional<int> word = m_follower.lastWord();
    if (!word)
        word = m_follower.nextWord();
    // An empty corpus has to leave here, because std::clamp with an upper bound of -1 is
    // undefined.
    if (!word || count == 0)
        return std::nullopt;
    return std::clamp(*word, 0, count - 1);
}

std::optional<PrayerMushafAyah> PrayerMushafController::currentAyah() const
{
    const std::optional<int> word = focusWord();
    if (!word)
        return std::nullopt;
    return m_corpus->ayahOfWord(*word);
}

QCoro::Task<> PrayerMushafController::start()
{
    if (m_disposed || !m_source || m_listening == PrayerMushafListening::Preparing
        || m_listening == PrayerMushafListening::Listening)
        co_return;
    // Marks this start as the latest one. If it takes number 1 and a pause raises m_attempt to 2
    // during the wait, the comparison below fails and the source is stopped instead of shown as
    // Listening.
    const int attempt = ++m_attempt;
    // Every start brings a new, empty transcript.
    m_follower.restartTranscript();
    set(PrayerMushafListening::Preparing);
    QPointer<PrayerMushafController> self(this);
    QPointer<PrayerSpeechSource> source(m_source.get());
    // Kept in a local so that no member is touched until the check after the wait has shown that
    // the controller still exists.
    std::optional<PrayerMushafListening> failure;
    try {
        co_await source->start();
    } catch (const PrayerMicUnavailableException&) {
        failure = PrayerMushafListening::NoMicrophone;
    } catch (const PrayerRecognizerUnavailableException&) {
        failure = PrayerMushafListening::Unavailable;
    } catch (const std::exception& error) {
        logLine(QStringLiteral("[prayer_mushaf] start failed: ") + QString::fromUtf8(error.what()));
        failure = PrayerMushafListening::Failed;
    }
    if (!self || m_disposed)
        co_return;
    // A failure of an outdated attempt is dropped, so it can't overwrite the state set by whatever
    // replaced it.
    if (failure) {
        if (attempt == m_attempt)
            set(*failure);
        co_return;
    }
    if (attempt == m_attempt) {
        set(PrayerMushafListening::Listening);
        co_return;
    }
    // A pause or an error came during the start: the microphone must close again.
    if (source)
        co_await source->stop();
}

QCoro::Task<> PrayerMushafController::pause()
{
    // Raised before the wait, so a start still in progress sees at once that it is outdated.
    ++m_attempt;
    QPointer<PrayerMushafController> self(this);
    if (m_source && !m_disposed) {
        QPointer<PrayerSpeechSource> source(m_source.get());
        co_await source->stop();
    }
    if (self)
        set(PrayerMushafListening::Off);
}

void PrayerMushafController::onError(const QString& error)
{
    if (m_disposed
        || (m_listening != PrayerMushafListening::Preparing && m_listening != PrayerMushafListening::Listening))
        return;
    logLine(QStringLiteral("[prayer_mushaf] recognition failed: ") + error);
    // Keeps a start still in progress from replacing Failed with Listening.
    ++m_attempt;
    fireAndForget(prayerStopSource(m_source.get()), QStringLiteral("[prayer_mushaf] stop"));
    set(PrayerMushafListening::Failed);
}

void PrayerMushafController::onTranscript(const RecitationTranscript& transcript)
{
    if (m_disposed || m_listening != PrayerMushafListening::Listening)
        return;
    // Taken before the follower moves, since its call below changes all three.
    const bool hadNext = m_follower.nextWord().has_value();
    const PrayerFollowStatus statusBefore = status();
    const std::optional<PrayerMushafAyah> ayahBefore = currentAyah();
    if (!m_follower.onTranscript(transcript.text, transcript.isFinal))
        return;
    m_highlight.setValue(m_follower.lastWord());
    m_focus.setValue(focusWord());
    const std::optional<PrayerMushafAyah> ayahAfter = currentAyah();
    const auto uqOf = [](const std::optional<PrayerMushafAyah>& ayah) { return ayah ? ayah->uq : 0; };
    // Word-by-word progress reaches listeners through m_highlight and m_focus alone: a step from
    // word 10 to 11 within one ayah doesn't notify.
    if (hadNext != m_follower.nextWord().has_value() || statusBefore != status() || uqOf(ayahBefore) != uqOf(ayahAfter))
        notify();
}

void PrayerMushafController::anchorAt(int word)
{
    const int count = int(m_corpus->words().size());
    if (count == 0)
        return;
    m_follower.anchorAt(std::clamp(word, 0, count - 1));
    // Nothing has been heard at the new place yet, so no word is highlighted and focusWord() falls
    // back to the follower's next word, the anchor.
    m_highlight.setValue(std::nullopt);
    m_focus.setValue(focusWord());
    notify();
}

void PrayerMushafController::dispose()
{
    if (m_disposed)
        return;
    // Set first, so that notify() stays silent from here on and a second call, such as the
    // destructor's after an explicit dispose, returns early.
    m_disposed = true;
    ++m_attempt;
    disconnect(m_transcripts);
    disconnect(m_errors);
    if (m_source)
        fireAndForget(prayerDisposeSource(std::move(m_source)), QStringLiteral("[prayer_mushaf] dispose"));
    m_highlight.disconnect();
    m_focus.disconnect();
}

void PrayerMushafController::set(PrayerMushafListening listening)
{
    if (listening == m_listening)
        return;
    m_listening = listening;
    notify();
}

void PrayerMushafController::notify()
{
    if (!m_disposed)
        notifyChanged();
}

} // namespace zorva
