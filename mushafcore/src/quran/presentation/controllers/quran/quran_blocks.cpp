// The cache of page-font render blocks: built around the shown page on demand,
// and for every page in a cooperative background pass once the reader rests.
#include "mushafcore/quran_ctrl.h"

#include "base/shared_task.h"
#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_clock.h"
#include "quran/reader_log.h"
#include "quran/render/page_assembly.h"

#include <QCoroFuture>
#include <QPointer>
#include <QTimer>

namespace mushafcore {

namespace {

const QString kBlocksLog = QStringLiteral("QPCv4");

// The pass builds for this long, then gives the event loop kPrebuildPause.
constexpr std::chrono::microseconds kPrebuildSlice{3000};
constexpr std::chrono::milliseconds kPrebuildPause{4};
constexpr std::chrono::milliseconds kScrollRecheck{80};
constexpr std::chrono::milliseconds kPrebuildIdle{2000};

} // namespace

int QuranCtrl::cachedPageCount() const { return m_qpcBlocks ? m_qpcBlocks->cachedCount() : 0; }

bool QuranCtrl::isPageCached(int page) const { return m_qpcBlocks && m_qpcBlocks->find(page); }

// Loads the text, then the layout, and hands failures back as a LoadResult instead of throwing.
// The controller can be destroyed during either wait, so self is tested before members are touched
// again.
QCoro::Task<QuranCtrl::LoadResult> QuranCtrl::runLayoutLoad()
{
    QPointer<QuranCtrl> self(this);
    // Both counters are noted before the first wait. If either has moved when the layout arrives,
    // the result belongs to a print or a reader that is gone and is dropped.
    const int generation = m_printGeneration;
    const int releases = m_layoutReleases;
    LoadResult result{true, {}};
    std::shared_ptr<QpcV4PageRenderer> renderer;
    try {
        // The renderer resolves ayahs through the model, so the model comes first.
        QCoro::Task<bool> core = ensureCoreDataLoaded();
        const bool loaded = co_await std::move(core);
        if (!self)
            co_return LoadResult{false, QStringLiteral("the reader was closed")};
        if (!loaded)
            throw FormatError(QStringLiteral("the Quran text is not loaded"));
        std::shared_ptr<const QpcV4AssetsStore> builtIn;
        const Mushaf1405& prints = Mushaf1405::instance();
        // An active print with its own store needs no built-in layout, so builtIn stays null on
        // that path.
        if (!(prints.isActive() && prints.store())) {
            QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>> loading =
                m_deps.loadLayout ? m_deps.loadLayout() : QpcV4AssetsLoader::load();
            builtIn = co_await std::move(loading);
            if (!builtIn)
                throw FormatError(QStringLiteral("no layout"));
        }
        if (!self)
            co_return LoadResult{false, QStringLiteral("the reader was closed")};
        if (m_layoutReleases != releases)
            result = LoadResult{false, QStringLiteral("the reader closed")};
        else if (m_printGeneration == generation)
            renderer = QpcV4PageRenderer::forActivePrint(std::move(builtIn), m_model);
        else
            result = LoadResult{false, QStringLiteral("the print changed")};
    } catch (const std::exception& error) {
        result = LoadResult{false, QString::fromUtf8(error.what())};
        if (self) {
            readerLog(kBlocksLog, QStringLiteral("Failed to load QPC v4 assets: ") + result.error);
            emit layoutLoadFailed(result.error);
        }
    }
    if (!self)
        co_return result;
    // The renderer is null after a failed or outdated load, which leaves the current store and
    // cache alone. The store is taken from it first, because the next line moves it away.
    if (renderer) {
        m_qpcStore = renderer->store;
        m_qpcBlocks = std::make_unique<PageBlockCache>(std::move(renderer));
    }
    update();
    co_return result;
}

QCoro::Task<bool> QuranCtrl::ensureQpcV4AssetsLoaded()
{
    if (m_closed || !isQpcV4Enabled())
        co_return false;
    if (m_qpcBlocks)
        co_return true;
    // Remembers that a page asked for the layout, so a print switch loads the new one by itself;
    // releasePageLayout() clears it.
    m_layoutWanted = true;
    QPointer<QuranCtrl> self(this);
    auto [pending, ticket] = m_qpcStoreLoad.join([this] { return runLayoutLoad(); });
    const LoadResult result = co_await pending;
    if (!self)
        co_return false;
    // A failed load is not kept: the next request tries again.
    m_qpcStoreLoad.finished(ticket);
    // A good result is not enough: the blocks may have been dropped between the end of the load
    // and this line.
    co_return result.ok && m_qpcBlocks != nullptr;
}

// Returns a copy of the cached blocks, or an empty list after queuing a build, so callers must
// accept an empty page.
std::vector<QpcV4RenderBlock> QuranCtrl::getQpcV4BlocksForPageSync(int page)
{
    if (m_qpcBlocks) {
        if (const std::vector<QpcV4RenderBlock>* blocks = m_qpcBlocks->find(page))
            return *blocks;
    }
    readerLog(kBlocksLog, QStringLiteral("Building QPC v4 blocks for page %1 synchronously").arg(page));
    // Building here would stall the frame: the page asks again when its channel tells it.
    if (!m_closed && isQpcV4Enabled()) {
        QPointer<QuranCtrl> self(this);
        QTimer::singleShot(0, this, [self, page] {
            // Pages count from 1 and the prewarm takes an index from 0, so page 5 is passed as 4.
            if (self)
                self->prewarmQpcV4Pages(page - 1);
        });
    }
    return {};
}

std::vector<QpcV4RenderBlock> QuranCtrl::getQpcFlowBlocksForPage(int page)
{
    return PageBlockCache::flowBlocksOf(getQpcLayoutBlocksForPageSync(page));
}

QCoro::Task<> QuranCtrl::prewarmQpcV4Pages(int pageIndex)
{
    if (!isQpcV4Enabled())
        co_return;
    QPointer<QuranCtrl> self(this);
    QCoro::Task<bool> loading = ensureQpcV4AssetsLoaded();
    if (!co_await std::move(loading) || !self || !m_qpcBlocks)
        co_return;
    // The page itself, then one and two on either side, nearest first.
    std::vector<int> candidates;
    // Index 0 yields 1, 0, 2, -1, 3, of which pages 1, 2 and 3 remain.
    for (const int page : {pageIndex + 1, pageIndex, pageIndex + 2, pageIndex - 1, pageIndex + 3}) {
        if (page >= 1 && page <= kQuranPageCount && std::find(candidates.begin(), candidates.end(), page) == candidates.end())
            candidates.push_back(page);
    }
    bool built = false;
    for (const int page : candidates) {
        if (!m_qpcBlocks->find(page)) {
            m_qpcBlocks->insert(page, m_qpcBlocks->renderer()->buildPage(page));
            built = true;
        }
    }
    if (!built)
        co_return;
    QStringList ids;
    // Channel ids use the index from 0: page 5 is told through qpc_page_4. Candidates that were
    // already cached are told as well.
    for (const int page : candidates)
        ids << QStringLiteral("qpc_page_") + QString::number(page - 1);
    update(ids);
}

void QuranCtrl::scheduleQpcV4AllPagesPrebuild()
{
    if (m_closed || !isQpcV4Enabled() || cachedPageCount() >= kQuranPageCount || m_prebuildStarted)
        return;
    readerLog(kBlocksLog, QStringLiteral("Scheduling QPC v4 prebuild for all pages after 0:00:02.000000 of idle time"));
    // A newer request cancels the wait of an older one.
    prebuildAfterIdle(++m_prebuildTimerSerial);
}

QCoro::Task<> QuranCtrl::prebuildAfterIdle(int timerSerial)
{
    QPointer<QuranCtrl> self(this);
    co_await m_clock.sleep(kPrebuildIdle);
    // Closing, a print switch and a layout release also raise the serial, so a wait begun before
    // any of them ends here.
    if (!self || m_closed || timerSerial != m_prebuildTimerSerial)
        co_return;
    if (isQpcV4Enabled() && !m_prebuildStarted)
        co_await ensureQpcV4AllPagesPrebuilt();
}

QCoro::Task<> QuranCtrl::ensureQpcV4AllPagesPrebuilt()
{
    if (!isQpcV4Enabled())
        co_return;
    QPointer<QuranCtrl> self(this);
    QCoro::Task<bool> loading = ensureQpcV4AssetsLoaded();
    if (!co_await std::move(loading) || !self)
        co_return;
    // Callers share this one pass; its future stays until a print switch or a layout release
    // resets it.
    if (!m_qpcPrebuild)
        m_qpcPrebuild = zorva::shareTask(runPrebuild());
    // Copied before the wait, as m_qpcPrebuild can be reset while this coroutine is suspended.
    QFuture<bool> pending = *m_qpcPrebuild;
    co_await pending;
}

// Fills the cache page by page and returns false when it stops early. Pages inserted until then
// stay cached, and a later pass skips them unless the cache was dropped.
QCoro::Task<bool> QuranCtrl::runPrebuild()
{
    QPointer<QuranCtrl> self(this);
    if (!m_qpcBlocks || cachedPageCount() >= kQuranPageCount)
        co_return true;
    m_prebuildStarted = true;
    const int generation = m_printGeneration;
    // The renderer the pass began with: a print switch ends the pass instead of mixing prints.
    const std::shared_ptr<const QpcV4PageRenderer> renderer = m_qpcBlocks->renderer();
    std::chrono::microseconds sliceStart = m_clock.now();
    for (int page = 1; page <= kQuranPageCount; ++page) {
        if (!isQpcV4Enabled() || m_printGeneration != generation)
            co_return false;
        if (isPageCached(page))
            continue;
        // No page is built while the reader scrolls. The slice starts afresh after each wait, so
        // the time slept is not counted as building time.
        while (isPageViewScrolling()) {
            co_await m_clock.sleep(kScrollRecheck);
            if (!self || m_closed)
                co_return false;
            sliceStart = m_clock.now();
        }
        // The scroll wait may have let a print switch or a release in, and a release empties
        // m_qpcBlocks without changing the generation.
        if (m_printGeneration != generation || !m_qpcBlocks)
            co_return false;
        m_qpcBlocks->insert(page, renderer->buildPage(page));
        // Measured after a page is done, so a slow page is finished, not cut. With pages of 1 ms
        // each, three are built before the 4 ms pause.
        if (m_clock.now() - sliceStart >= kPrebuildSlice) {
            co_await m_clock.sleep(kPrebuildPause);
            if (!self || m_closed)
                co_return false;
            sliceStart = m_clock.now();
        }
    }
    co_return true;
}

void QuranCtrl::onMushafPrintChanged()
{
    if (m_closed)
        return;
    // Raised before anything is dropped: loads and passes still running compare it on waking and
    // give up their results.
    ++m_printGeneration;
    ++m_prebuildTimerSerial;
    m_qpcStore.reset();
    m_qpcStoreLoad.drop();
    m_qpcBlocks.reset();
    m_qpcPrebuild.reset();
    m_prebuildStarted = false;
    if (m_neighbours.thematicPagesChanged)
        m_neighbours.thematicPagesChanged();
    // The page list has this size only after regroupPages() has run, so a switch before the text
    // is loaded groups nothing.
    if (m_state->pages.size() == static_cast<size_t>(kQuranPageCount))
        regroupPages();
    if (isQpcV4Enabled() && m_layoutWanted) {
        QPointer<QuranCtrl> self(this);
        // The reload starts on the next turn of the event loop, after this method has sent its
        // updates.
        QTimer::singleShot(0, this, [self] {
            if (self)
                self->ensureQpcV4AssetsLoaded();
        });
    }
    update();
    QStringList ids{QStringLiteral("_pageViewBuild")};
    for (int i = 0; i < kQuranPageCount; ++i)
        ids << QStringLiteral("qpc_page_") + QString::number(i) << QStringLiteral("selection_page_") + QString::number(i);
    update(ids);
}

void QuranCtrl::releasePageLayout()
{
    // Kept apart from the print generation so that a running load can tell a release from a print
    // switch in its error.
    ++m_layoutReleases;
    ++m_prebuildTimerSerial;
    m_layoutWanted = false;
    m_qpcStore.reset();
    m_qpcStoreLoad.drop();
    m_qpcBlocks.reset();
    m_qpcPrebuild.reset();
    m_prebuildStarted = false;
}

} // namespace mushafcore
