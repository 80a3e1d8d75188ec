/*
 * Sends reveal, hide and page requests to the reader and runs the auto-reveal with a timer that
 * exists only while it runs, so m_timer doubles as the running flag. Changes to the timer or the
 * settings reach observers through notify(), which is silent after dispose(). The stored settings
 * apply once init() has finished.
 */
#include "features/tasmee/tasmee_controller.h"

#include "features/tasmee/tasmee_reader.h"
#include "features/tasmee/tasmee_store.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>

namespace zorva {

TasmeeController::TasmeeController(TasmeeReader& reader, ProfileToolData& profiles, QObject* parent)
    : Observable(parent), m_reader(reader), m_profiles(profiles)
{
}

TasmeeController::~TasmeeController() { dispose(); }

QCoro::Task<> TasmeeController::init()
{
    // The controller may be destroyed or disposed during either read, so each resume checks for
    // both. Members are set after the second read, so an early end leaves both defaults.
    QPointer<TasmeeController> self(this);
    ProfileToolData& profiles = m_profiles;
    const int seconds = co_await TasmeeStore::timerSeconds(profiles);
    if (!self || m_disposed)
        co_return;
    const bool autoNext = co_await TasmeeStore::autoNextPage(profiles);
    if (!self || m_disposed)
        co_return;
    m_intervalSeconds = std::max(seconds, kMinIntervalSeconds);
    m_autoNextPage = autoNext;
    notify();
}

int TasmeeController::revealCount() const { return m_reader.revealCount(); }
int TasmeeController::pageAyahCount() const { return m_reader.pageAyahCount(); }
int TasmeeController::currentPage() const { return m_reader.currentPage(); }
int TasmeeController::timerIntervalMs() const { return m_timer ? m_timer->interval() : 0; }

void TasmeeController::revealNext() { m_reader.revealNext(); }
void TasmeeController::hideLast() { m_reader.hideLast(); }
void TasmeeController::hideAll() { m_reader.hideAll(); }
void TasmeeController::revealAll() { m_reader.revealAll(); }

void TasmeeController::gotoPage(int delta)
{
    const int current = m_reader.currentPage();
    const int target = std::clamp(current + delta, 1, kMaxPage);
    // At page 604 a delta of +1 clamps back to 604, and the reader is not asked to turn.
    if (target == current)
        return;
    m_reader.turnTo(target);
}

void TasmeeController::toggleTimer()
{
    if (m_timer)
        stopTimer();
    else
        startTimer();
}

void TasmeeController::startTimer()
{
    if (m_disposed)
        return;
    // Replaces a running timer, so setIntervalSeconds() can call this to begin a full new period.
    delete m_timer;
    m_timer = new QTimer(this);
    m_timer->setInterval(std::max(m_intervalSeconds, kMinIntervalSeconds) * 1000);
    connect(m_timer, &QTimer::timeout, this, &TasmeeController::tick);
    m_timer->start();
    notify();
}

void TasmeeController::stopTimer()
{
    delete m_timer;
    m_timer = nullptr;
    notify();
}

QCoro::Task<> TasmeeController::setIntervalSeconds(int seconds)
{
    m_intervalSeconds = std::max(seconds, kMinIntervalSeconds);
    notify();
    if (m_timer)
        startTimer();
    co_await TasmeeStore::setTimerSeconds(m_profiles, m_intervalSeconds);
}

QCoro::Task<> TasmeeController::setAutoNextPage(bool flag)
{
    m_autoNextPage = flag;
    notify();
    co_await TasmeeStore::setAutoNextPage(m_profiles, flag);
}

void TasmeeController::tick()
{
    if (m_disposed)
        return;
    // Tested before revealing, so a finished page stays up one more period: with two ayahs, ticks
    // one and two reveal and the third turns or stops.
    if (m_reader.pageFullyRevealed()) {
        if (m_autoNextPage && m_reader.currentPage() < kMaxPage)
            gotoPage(+1);
        else
            stopTimer();
        return;
    }
    revealNext();
}

void TasmeeController::dispose()
{
    // The destructor calls this again after an explicit dispose().
    if (m_disposed)
        return;
    m_disposed = true;
    delete m_timer;
    m_timer = nullptr;
}

void TasmeeController::notify()
{
    if (!m_disposed)
        notifyChanged();
}

} // namespace zorva
