/*
 * Runs a listening attempt as coroutines over a speech source: start opens the source, transcripts
 * re-arm a quiet timer, and finish or fail closes the attempt and then sets the final phase.
 * Sleeping timers are not cancelled; they compare the serial or attempt number they were given
 * with the current one and do nothing when it is stale. Since the session can be destroyed while a
 * coroutine is suspended, each checks a QPointer to it before touching members again.
 */
#include "features/quran_voice_search/voice_search_session.h"

#include "base/async.h"
#include "base/log.h"
#include "features/prayer_mushaf/services/arabic_matching.h"
#include "features/prayer_mushaf/services/prayer_speech_source.h"
#include "features/prayer_mushaf/services/whisper_speech_source.h"
#include "utils/clock.h"
#include "widgets/window_shown_watch.h"

#include <QGuiApplication>
#include <QPointer>

namespace zorva {

namespace {

// Stops a source that was capturing, then lets it go; runs on after its session is gone.
QCoro::Task<> voiceSearchRetireSource(std::shared_ptr<PrayerSpeechSource> source, bool capturing)
{
    if (capturing) {
        QCoro::Task<> stopping = source->stop();
        co_await std::move(stopping);
    }
    // Disposing waits for the stop to return. The shared pointer in this coroutine's frame keeps
    // the source alive until both are through.
    QCoro::Task<> disposing = source->dispose();
    co_await std::move(disposing);
}

} // namespace

VoiceSearchSession::VoiceSearchSession(std::unique_ptr<PrayerSpeechSource> source, Clock& clock, QWidget* window,
                                       QObject* parent)
    : Observable(parent), m_source(std::move(source)), m_clock(clock), m_window(window)
{
}

VoiceSearchSession::~VoiceSearchSession() { dispose(); }

void VoiceSearchSession::notify()
{
    if (!m_disposed)
        notifyChanged();
}

QCoro::Task<> VoiceSearchSession::start()
{
    QPointer<VoiceSearchSession> self(this);
    QCoro::Task<> closing = close();
    co_await std::move(closing);
    // self must be tested first: with the session destroyed, reading m_disposed would touch freed
    // memory.
    if (!self || m_disposed)
        co_return;
    // Taken after close, which raises the counter too: on a fresh session close makes it 1 and
    // this attempt is number 2.
    const int attempt = ++m_attempt;
    m_heard.clear();
    m_error.reset();
    m_phase = VoiceSearchPhase::preparing;
    if (!m_shownWatch) {
        m_shownWatch = new WindowShownWatch(m_window, this);
        connect(m_shownWatch, &WindowShownWatch::shownChanged, this, [this](bool shown) {
            if (!shown)
                appHidden();
        });
    }
    notify();

    // A local reference, so the source outlives the session if that is destroyed during the wait
    // below.
    std::shared_ptr<PrayerSpeechSource> source = m_source;
    std::optional<VoiceSearchError> failure;
    m_starting = true;
    try {
        QCoro::Task<> starting = source->start();
        co_await std::move(starting);
    } catch (const PrayerMicUnavailableException&) {
        failure = VoiceSearchError::noMicrophone;
    } catch (const PrayerRecognizerUnavailableException&) {
        failure = VoiceSearchError::recognizer;
    } catch (...) {
        logLine(QStringLiteral("[voice_search] the listen could not start: ") + errorText(std::current_exception()));
        failure = VoiceSearchError::failed;
    }
    if (!self || m_disposed) {
        // The session went while the source was starting: it is let go here, once.
        fireAndForget(voiceSearchRetireSource(source, !failure), QStringLiteral("[voice_search] dispose"));
        co_return;
    }
    m_starting = false;
    if (attempt != m_attempt) {
        // A newer start or a close overtook this one: no microphone stays open for it.
        if (!failure) {
            QCoro::Task<> stopping = source->stop();
            co_await std::move(stopping);
        }
        co_return;
    }
    if (failure) {
        // m_capturing is still false here, so the close inside fail does not call stop on a source
        // that never started.
        QCoro::Task<> failing = fail(*failure);
        co_await std::move(failing);
        co_return;
    }
    // Set only after a successful start; it is what makes close and dispose stop the source.
    m_capturing = true;
    m_subscription.append(connect(source.get(), &PrayerSpeechSource::transcript, this, &VoiceSearchSession::onTranscript));
    m_subscription.append(connect(source.get(), &PrayerSpeechSource::failed, this, &VoiceSearchSession::onSourceError));
    m_phase = VoiceSearchPhase::listening;
    m_timersArmed = true;
    armQuiet(kFirstQuiet);
    // The cap is tied to the attempt and is not re-armed by transcripts, so it counts 20 seconds
    // from here however often the text changes.
    fireAndForget(finishAfter(kCap, 0, attempt), QStringLiteral("[voice_search] cap"));
    notify();
}

void VoiceSearchSession::armQuiet(std::chrono::milliseconds length)
{
    // Raising the serial makes earlier quiet timers stale. If timer 3 is asleep when a transcript
    // arms timer 4, timer 3 wakes, sees 3 against 4 and returns.
    fireAndForget(finishAfter(length, ++m_quietSerial, 0), QStringLiteral("[voice_search] quiet"));
}

// Both timers end listening when they run out, unless a newer quiet timer or
// another attempt took their place meanwhile.
QCoro::Task<> VoiceSearchSession::finishAfter(std::chrono::milliseconds length, int quietSerial, int attempt)
{
    QPointer<VoiceSearchSession> self(this);
    QCoro::Task<> sleeping = m_clock.sleep(length);
    co_await std::move(sleeping);
    // A zero means that this number is not checked; real serials and attempts start at 1, as both
    // counters are raised before use.
    if (!self || !m_timersArmed || (quietSerial && quietSerial != m_quietSerial) || (attempt && attempt != m_attempt))
        co_return;
    QCoro::Task<> finishing = finish();
    co_await std::move(finishing);
}

void VoiceSearchSession::onTranscript(const RecitationTranscript& transcript)
{
    if (m_phase != VoiceSearchPhase::listening)
        return;
    const QString text = transcript.text.trimmed();
    // A repeat of the same text must not re-arm the timer, or a recogniser that keeps reporting it
    // would put off the end until the cap.
    if (text == m_heard)
        return;
    m_heard = text;
    // One word (1 < 2) keeps the wait at 8000 ms; from two words on it is 2200 ms, counted from
    // this transcript.
    armQuiet(tokenizeArabic(text).size() < kWordsForShortQuiet ? kFirstQuiet : kQuietAfterWords);
    notify();
}

void VoiceSearchSession::onSourceError(const QString& error)
{
    logLine(QStringLiteral("[voice_search] the recognizer failed: ") + error);
    if (m_phase == VoiceSearchPhase::listening)
        fireAndForget(fail(VoiceSearchError::failed), QStringLiteral("[voice_search] fail"));
}

QCoro::Task<> VoiceSearchSession::fail(VoiceSearchError error)
{
    QPointer<VoiceSearchSession> self(this);
    QCoro::Task<> closing = close();
    co_await std::move(closing);
    if (!self)
        co_return;
    // Set after close has returned, so observers hear of the failure once the stop is through. The
    // next start clears the error.
    m_error = error;
    m_phase = VoiceSearchPhase::failed;
    notify();
}

QCoro::Task<> VoiceSearchSession::finish()
{
    // Outside listening this returns without a notice, so a timer, the user and a hidden window
    // may all ask for the end. The text stays in m_heard, which close does not clear.
    if (m_phase != VoiceSearchPhase::listening)
        co_return;
    QPointer<VoiceSearchSession> self(this);
    QCoro::Task<> closing = close();
    co_await std::move(closing);
    if (!self)
        co_return;
    m_phase = VoiceSearchPhase::done;
    notify();
}

void VoiceSearchSession::appHidden()
{
    if (m_phase == VoiceSearchPhase::listening)
        fireAndForget(finish(), QStringLiteral("[voice_search] finish"));
}

QCoro::Task<> VoiceSearchSession::close()
{
    // Everything down to the capturing check runs before any suspension, so timers and a start
    // still waiting are stale before the stop is awaited.
    ++m_attempt;
    ++m_quietSerial;
    m_timersArmed = false;
    for (const QMetaObject::Connection& c : std::as_const(m_subscription))
        disconnect(c);
    m_subscription.clear();
    if (!m_capturing)
        co_return;
    // Cleared before the wait, so a second close during it does not stop the source again.
    m_capturing = false;
    // The recogniser stays loaded for the next attempt.
    std::shared_ptr<PrayerSpeechSource> source = m_source;
    QCoro::Task<> stopping = source->stop();
    co_await std::move(stopping);
}

void VoiceSearchSession::dispose()
{
    if (m_disposed)
        return;
    // Set first: it silences notify and makes a repeated call, such as the destructor's after an
    // explicit dispose, return at once.
    m_disposed = true;
    delete m_shownWatch;
    m_shownWatch = nullptr;
    ++m_attempt;
    ++m_quietSerial;
    m_timersArmed = false;
    for (const QMetaObject::Connection& c : std::as_const(m_subscription))
        disconnect(c);
    m_subscription.clear();
    if (m_starting)
        return; // the start's own end lets the source go
    fireAndForget(voiceSearchRetireSource(m_source, m_capturing), QStringLiteral("[voice_search] dispose"));
    m_capturing = false;
}

} // namespace zorva
