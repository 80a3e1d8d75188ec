/*
 * Runs one recitation session at a time: start hooks word taps in the reader and begins the first
 * take, taps toggle marks, and finish, cancel or dispose ends it. Each of these moves the recorder
 * out of the controller before stopping it, so the waiting coroutine owns it even if the
 * controller is destroyed. m_ending keeps a second ending from starting meanwhile, and QPointer
 * checks guard the members after a wait. Changes to the marks are published to the reader as a
 * whole set, and observers are notified until disposal.
 */
#include "features/tasmee/tasmee_session_controller.h"

#include "base/async.h"
#include "base/log.h"
#include "features/tasmee/tasmee_reader.h"
#include "utils/clock.h"

#include <QPointer>

#include <algorithm>

namespace zorva {

namespace {

using TasmeeMarkMistake = std::function<QCoro::Task<>(mushafcore::WordRef)>;

// Stops the recorder's take, saves the session with its takes, then hands the
// marked words to the word mistakes: the session is in the log before any of
// them can fail. Touches nothing of the controller, which may be gone.
QCoro::Task<TasmeeSession> tasmeeSaveSession(TasmeeRecorder* recorder, TasmeeSession session, TasmeeSessionStore store,
                                             TasmeeMarkMistake markMistake)
{
    // Without a recorder the session keeps the takes it came with. With one, the list is read only
    // after stopTake has completed, so that it reflects the take just ended.
    if (recorder) {
        co_await recorder->stopTake();
        co_await recorder->stopPlayback();
        session.takes = recorder->takes();
    }
    co_await store.save(session);
    if (markMistake) {
        for (const TasmeeMarkedWord& mark : session.marks) {
            const mushafcore::WordRef word{mark.surah, mark.ayah, mark.word};
            QCoro::Task<> marking = markMistake(word);
            co_await std::move(marking);
        }
    }
    // Comes after the save, when the log already holds the session that refers to these takes.
    co_await store.sweepOrphans();
    co_return session;
}

// Owns the recorder and its own copy of the session, because the controller is being released
// while this runs. A failure is logged and reported through told as false, not thrown.
QCoro::Task<> tasmeeSaveOnRelease(std::unique_ptr<TasmeeRecorder> recorder, TasmeeSession session,
                                  TasmeeSessionStore store, TasmeeMarkMistake markMistake,
                                  std::function<void(bool)> told)
{
    bool saved = false;
    try {
        co_await tasmeeSaveSession(recorder.get(), std::move(session), store, markMistake);
        saved = true;
    } catch (...) {
        logLine(QStringLiteral("[tasmee] saving the session left open failed: ") + errorText(std::current_exception()));
    }
    // Runs after a failed save too, and is awaited before the recorder is destroyed.
    if (recorder) {
        QCoro::Task<> releasing = recorder->dispose();
        co_await std::move(releasing);
    }
    if (told)
        told(saved);
}

} // namespace

TasmeeSessionController::TasmeeSessionController(TasmeeReader& reader, TasmeeSessionStore store, Services services,
                                                 QObject* parent)
    : Observable(parent), m_reader(reader), m_store(store), m_services(std::move(services))
{
}

// Destruction alone is enough to end a session; after an explicit dispose this call does nothing.
TasmeeSessionController::~TasmeeSessionController() { dispose(); }

int TasmeeSessionController::score() const { return TasmeeScore::percent(markCount(), words()); }

// Const, yet it fills in m_pageWords as counts become available. Pages counted as 120 and 0 sum to
// 120; once the second reports 130, the sum is 250 and both counts are kept.
int TasmeeSessionController::words() const
{
    int sum = 0;
    for (size_t i = 0; i < m_pages.size(); ++i) {
        // The reader counts a page only once it is laid out, which can come after the
        // session reached it (the layout is built off the event loop): a page that
        // counted nothing is counted again, so a clean session never scores 0 for it.
        if (m_pageWords[i] == 0)
            m_pageWords[i] = countWords(m_pages[i]);
        sum += m_pageWords[i];
    }
    return sum;
}

// A reader that throws or reports a negative number gives 0, which words() takes as not counted
// yet and tries again.
int TasmeeSessionController::countWords(int page) const
{
    try {
        return std::max(m_reader.pageWordCount(page), 0);
    } catch (...) {
        return 0;
    }
}

std::vector<TasmeeTake> TasmeeSessionController::takes() const
{
    return m_recorder ? m_recorder->takes() : std::vector<TasmeeTake>{};
}

bool TasmeeSessionController::micUnavailable() const
{
    // Without a way to record at all, the session runs as it would without a microphone.
    if (running() && !m_services.makeRecorder)
        return true;
    return m_recorder && m_recorder->micUnavailable();
}

TasmeeRecorderState TasmeeSessionController::recorderState() const
{
    return m_recorder ? m_recorder->state() : TasmeeRecorderState::idle;
}

bool TasmeeSessionController::isMarked(const mushafcore::WordRef& word) const
{
    return std::any_of(m_marks.begin(), m_marks.end(), [&word](const Mark& mark) { return mark.word == word; });
}

QCoro::Task<> TasmeeSessionController::start(int page)
{
    if (running() || m_disposed)
        co_return;
    const QDateTime now = (m_services.clock ? *m_services.clock : Clock::system()).now();
    // The clock is read in milliseconds and scaled to the microseconds the id is made from.
    m_sessionId = makeTasmeeSessionId(now.toMSecsSinceEpoch() * 1000);
    m_startedAt = now.toMSecsSinceEpoch();
    m_pages.clear();
    m_pageWords.clear();
    m_marks.clear();
    // A page number of 0 or less is ignored by addPage, so the session then starts with no pages.
    addPage(page);
    if (m_services.makeRecorder)
        adoptRecorder(m_services.makeRecorder(*m_sessionId, m_store));
    QPointer<TasmeeSessionController> self(this);
    // The reader holds on to this callback, so it captures a guarded pointer and does nothing once
    // the controller is gone.
    m_reader.setSessionWordTap([self](const mushafcore::WordRef& word) {
        if (self)
            self->toggleMark(word);
    });
    publishMarks();
    notify();
    // Observers have been notified by now, so the session shows without waiting for the
    // microphone. No member is used after the wait.
    if (m_recorder) {
        // A refused start shows through micUnavailable.
        QCoro::Task<bool> first = m_recorder->startTake();
        co_await std::move(first);
    }
}

void TasmeeSessionController::addPage(int page)
{
    if (!running() || page <= 0)
        return;
    // Returning to a page must not count its words twice.
    if (std::find(m_pages.begin(), m_pages.end(), page) != m_pages.end())
        return;
    m_pages.push_back(page);
    // m_pageWords runs parallel to m_pages: the same index means the same page, so both grow and
    // are cleared together.
    m_pageWords.push_back(countWords(page));
    notify();
}

// A second tap on a word takes its mark back, so each word is marked at most once and the number
// of marks can serve as the number of mistakes.
void TasmeeSessionController::toggleMark(const mushafcore::WordRef& word)
{
    if (!running())
        return;
    const auto found =
        std::find_if(m_marks.begin(), m_marks.end(), [&word](const Mark& mark) { return mark.word == word; });
    if (found != m_marks.end()) {
        m_marks.erase(found);
    } else {
        QString text;
        // The spelling is optional: if the reader has none or throws, the word is still marked,
        // with empty text.
        try {
            text = m_reader.plainWordText(word).value_or(QString());
        } catch (...) {
            text.clear();
        }
        m_marks.push_back({word, text});
    }
    publishMarks();
    notify();
}

QCoro::Task<> TasmeeSessionController::startTake()
{
    if (m_recorder)
        co_await m_recorder->startTake();
}

QCoro::Task<> TasmeeSessionController::stopTake()
{
    if (m_recorder)
        co_await m_recorder->stopTake();
}

QCoro::Task<> TasmeeSessionController::playTake(TasmeeTake take)
{
    if (m_recorder)
        co_await m_recorder->play(std::move(take));
}

QCoro::Task<> TasmeeSessionController::stopPlayback()
{
    if (m_recorder)
        co_await m_recorder->stopPlayback();
}

// A snapshot of the session as it stands, with the current time as its end. The takes come from
// m_recorder, so they are empty once takeRecorder has run.
TasmeeSession TasmeeSessionController::draft(const QString& note) const
{
    TasmeeSession session;
    session.id = m_sessionId.value_or(QString());
    session.from = m_startedAt;
    session.to = (m_services.clock ? *m_services.clock : Clock::system()).nowMs();
    session.pages = m_pages;
    session.words = words();
    for (const Mark& mark : m_marks)
        session.marks.push_back({mark.word.surah, mark.word.ayah, mark.word.word, mark.text});
    session.takes = takes();
    session.note = note.trimmed();
    return session;
}

QCoro::Task<std::optional<TasmeeSession>> TasmeeSessionController::finish(QString note)
{
    if (!running() || m_ending)
        co_return std::nullopt;
    // The recorder is the step's own from here: a release meanwhile neither saves the session twice
    // nor takes the recorder from under it.
    m_ending = true;
    QPointer<TasmeeSessionController> self(this);
    // A page the reader has not laid out yet counts no words, and a clean session
    // finished then would score nothing for it: its layout is waited for.
    const std::vector<int> pages = m_pages;
    // Goes over a copy, because addPage can grow m_pages while a layout is awaited.
    for (const int page : pages) {
        if (countWords(page) > 0)
            continue;
        try {
            QCoro::Task<> laying = m_reader.layOut(page);
            co_await std::move(laying);
        } catch (...) {
            // A page that cannot be laid out counts nothing, as before.
        }
        if (!self)
            co_return std::nullopt;
    }
    // Taken after the layouts, so that words() can count those pages.
    const TasmeeSession draftSession = draft(note);
    std::unique_ptr<TasmeeRecorder> recorder = takeRecorder();
    std::optional<TasmeeSession> saved;
    // The exception is carried out of the handler because C++ does not allow co_await inside a
    // catch block, and releasing the recorder further down must be awaited.
    std::exception_ptr failure;
    try {
        QCoro::Task<TasmeeSession> saving =
            tasmeeSaveSession(recorder.get(), draftSession, m_store, m_services.markMistake);
        saved = co_await std::move(saving);
    } catch (...) {
        failure = std::current_exception();
    }
    if (failure && self && !m_disposed) {
        // Not saved: the session goes on, with its recorder.
        m_ending = false;
        // Reconnects the signals that takeRecorder cut, so the resumed session follows its
        // recorder again.
        adoptRecorder(std::move(recorder));
        notify();
        std::rethrow_exception(failure);
    }
    // Reached after a successful save, or after a failed one when the controller is gone or
    // disposed and has no session to resume.
    if (recorder) {
        QCoro::Task<> releasing = recorder->dispose();
        co_await std::move(releasing);
    }
    if (self)
        self->clearSession();
    // The caller still learns of the failure, after the recorder has been released.
    if (failure)
        std::rethrow_exception(failure);
    co_return saved;
}

// Ends the session without saving it or passing its marks on, and deletes its takes.
QCoro::Task<> TasmeeSessionController::cancel()
{
    if (!running() || m_ending)
        co_return;
    m_ending = true;
    QPointer<TasmeeSessionController> self(this);
    // Copied into the coroutine, since the sweep at the end runs even if the controller is
    // destroyed during the waits.
    const TasmeeSessionStore store = m_store;
    std::unique_ptr<TasmeeRecorder> recorder = takeRecorder();
    if (recorder) {
        // A take still being recorded is ended before the list of takes to delete is read.
        co_await recorder->stopTake();
        for (const TasmeeTake& take : recorder->takes())
            co_await recorder->deleteTake(take);
        QCoro::Task<> releasing = recorder->dispose();
        co_await std::move(releasing);
    }
    if (self)
        self->clearSession();
    co_await store.sweepOrphans();
}

// Cuts the signals before handing over ownership, so a recorder being stopped elsewhere no longer
// notifies through this controller. Afterwards m_recorder is null and the take and playback calls
// do nothing.
std::unique_ptr<TasmeeRecorder> TasmeeSessionController::takeRecorder()
{
    disconnect(m_recorderChanges);
    disconnect(m_recorderLosses);
    return std::move(m_recorder);
}

// Accepts null, which leaves the session without a recorder. The connections are kept so that
// takeRecorder can cut exactly these two.
void TasmeeSessionController::adoptRecorder(std::unique_ptr<TasmeeRecorder> recorder)
{
    m_recorder = std::move(recorder);
    if (!m_recorder)
        return;
    m_recorderChanges = connect(m_recorder.get(), &TasmeeRecorder::changed, this, &TasmeeSessionController::notify);
    m_recorderLosses = connect(m_recorder.get(), &TasmeeRecorder::takeLost, this, [this] {
        if (!m_disposed)
            emit takeLost();
    });
}

void TasmeeSessionController::clearSession()
{
    m_ending = false;
    m_sessionId.reset();
    m_pages.clear();
    m_pageWords.clear();
    m_marks.clear();
    // dispose has already detached the reader, so only the controller's own state is reset.
    if (m_disposed)
        return;
    m_reader.setSessionWordTap({});
    // The marks are empty by now, so this clears the marked words in the reader.
    publishMarks();
    notify();
}

void TasmeeSessionController::dispose()
{
    if (m_disposed)
        return;
    // Set before anything else, so that notify and the takeLost handler stay silent from here on.
    m_disposed = true;
    m_reader.setSessionWordTap({});
    m_reader.setSessionMarkedWords({});
    std::unique_ptr<TasmeeRecorder> recorder = takeRecorder();
    if (running() && !m_ending) {
        // Closing the mushaf is no reason to lose the marks of a session in progress.
        if (recorder)
            recorder->setParent(nullptr);
        // The recorder has no QObject parent by now, so the coroutine is its only owner and a
        // parent cannot delete it as well. The draft lists no takes, as m_recorder is already
        // empty; tasmeeSaveSession fills them in from the recorder.
        fireAndForget(tasmeeSaveOnRelease(std::move(recorder), draft(QString()), m_store, m_services.markMistake,
                                          m_services.savedOnRelease),
                      QStringLiteral("[tasmee] save on release"));
        // Must follow draft, which reads the id.
        m_sessionId.reset();
    } else {
        // With no session there is nothing to save, and with one already ending that step does its
        // own work. The pointer is null if finish or cancel took the recorder first.
        releaseTasmeeRecorder(std::move(recorder));
    }
}

// Sends the complete set each time, so a removed mark disappears without a separate call.
void TasmeeSessionController::publishMarks()
{
    QSet<mushafcore::WordRef> words;
    for (const Mark& mark : m_marks)
        words.insert(mark.word);
    m_reader.setSessionMarkedWords(words);
}

void TasmeeSessionController::notify()
{
    if (!m_disposed)
        notifyChanged();
}

} // namespace zorva
