/*
 * Keeps the open routes, the in-memory caches and the host's background activity in step with
 * whether the window is hidden. conceal() closes the routes above the first, queues release() for
 * the caches and starts the timer behind trimMemory(). reveal() stops that timer and clears the
 * flag, which release() reads again when its turn comes. Both, like holdForAlerts(), end in
 * syncHold(), which calls the host only when the wanted hold has changed.
 */
#include "app/background_mode.h"

#include "features/arabic_language/arabic_language.h"
#include "features/ayah_video/ayah_video_texts.h"
#include "features/library/hadith/hadith_service.h"
#include "features/mushaf/waqf_imams_catalog.h"
#include "features/search/global_search_service.h"
#include "features/mutashabihat/mutashabihat_catalog.h"
#include "features/quiz/quiz_engine.h"
#include "features/quran_topics/quran_verse_index.h"
#include "features/quran_voice_search/voice_search_index.h"
#include "features/tadabbur/tadabbur_repository.h"
#include "base/async.h"
#include "platform/app_shell.h"
#include "utils/clock.h"
#include "utils/clock_timer.h"

#include <QPixmapCache>

namespace zorva {

// Holds references to the shell and the clock, so both must outlive this object.
BackgroundMode::BackgroundMode(AppShell& shell, Clock& clock, QObject* parent)
    : QObject(parent), m_shell(shell), m_clock(clock), m_trimTimer(std::make_unique<ClockTimer>())
{
}

// Defined here because the header only forward-declares ClockTimer, and the unique_ptr needs the
// full type to delete it.
BackgroundMode::~BackgroundMode() = default;

void BackgroundMode::RouteStack::didPush(ZorvaNavigator& navigator, QWidget* page)
{
    routes.append({&navigator, page});
}

void BackgroundMode::RouteStack::didRemove(ZorvaNavigator& navigator, QWidget* page)
{
    for (qsizetype i = routes.size() - 1; i >= 0; --i) {
        // Searching from the top takes out the newest entry that fits. A page already destroyed
        // reads as null and can no longer be compared, so a null entry of the same navigator
        // counts as a match.
        if (routes[i].first == &navigator && (routes[i].second == page || routes[i].second.isNull())) {
            routes.removeAt(i);
            return;
        }
    }
}

void BackgroundMode::RouteStack::closeAllButFirst()
{
    // removeRoute() comes back into didRemove(), which shrinks routes, so the loop walks a copy.
    // With home, one and two in the list, the copy holds one and two, and two is closed first.
    const auto above = routes.mid(1);
    for (qsizetype i = above.size() - 1; i >= 0; --i) {
        const auto& [navigator, page] = above[i];
        if (navigator && page)
            navigator->removeRoute(page);
    }
}

bool BackgroundMode::isTrimScheduled() const
{
    return m_trimTimer->isActive();
}

void BackgroundMode::conceal()
{
    m_concealed.setValue(true);
    m_routeStack.closeAllButFirst();
    // After the next frame, so the screens just closed are gone before their caches.
    QPointer<BackgroundMode> self(this);
    QMetaObject::invokeMethod(
        this, [self] { if (self) self->release(); }, Qt::QueuedConnection);
    // The single shot hands the same timer over to the period, so trims fall 5 s, 905 s and 1805 s
    // after hiding.
    m_trimTimer->start(m_clock, kFirstTrim, [this] {
        trimMemory();
        m_trimTimer->startPeriodic(m_clock, kTrimPeriod, [this] { trimMemory(); });
    });
    syncHold();
}

void BackgroundMode::reveal()
{
    m_trimTimer->stop();
    m_concealed.setValue(false);
    syncHold();
}

void BackgroundMode::holdForAlerts(bool hold)
{
    m_alertsHold = hold;
    syncHold();
}

namespace {

struct DroppedCache {
    const char* name;
    void (*drop)();
};

// The large caches, in the order they are dropped; each owner builds its own
// again, lazily, on its next use.
const DroppedCache kDroppedCaches[] = {
    // The decoded pictures of every screen, the live ones with them.
    {"decoded images", [] { QPixmapCache::clear(); }},
    {"global search index", [] { GlobalSearchService::instance().release(); }},
    {"Arabic-language library", [] { ArabicLanguage::release(); }},
    {"hadith collections", [] { HadithService::instance().release(); }},
    // The topics' verse index, which holds the quiz's list of every ayah as well.
    {"topics verse index", [] { QuranVerseIndex::release(); }},
    {"quiz corpus", [] { QuizCorpus::instance().release(); }},
    {"similar verses", [] { MutashabihatCatalog::instance().release(); }},
    {"voice search index", [] { VoiceSearchIndex::instance().release(); }},
    // The sealed vault keeps the cards for the next opening.
    {"tadabbur cards", [] { TadabburRepository::releaseShared(); }},
    {"ayah video texts", [] { AyahVideoTexts::instance().release(); }},
    {"waqf imams", [] { WaqfImamsCatalog::instance().release(); }},
};

} // namespace

QStringList BackgroundMode::droppedCaches()
{
    QStringList names;
    for (const DroppedCache& cache : kDroppedCaches)
        names << QString::fromLatin1(cache.name);
    return names;
}

void BackgroundMode::release()
{
    // reveal() may have run since this call was queued; the caches then stay.
    if (!isConcealed())
        return;
    for (const DroppedCache& cache : kDroppedCaches)
        cache.drop();
}

void BackgroundMode::trimMemory()
{
    fireAndForget(m_shell.trimMemory(), QStringLiteral("app shell: trimMemory"));
}

void BackgroundMode::syncHold()
{
    const bool wanted = isConcealed() || m_alertsHold;
    // While alerts hold, conceal() and reveal() leave wanted at true, so nothing is sent.
    if (wanted == m_holdSent)
        return;
    m_holdSent = wanted;
    fireAndForget(m_shell.holdMacBackground(wanted), QStringLiteral("app shell: background hold"));
}

} // namespace zorva
