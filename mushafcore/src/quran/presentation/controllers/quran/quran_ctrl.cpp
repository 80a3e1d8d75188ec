/*
 * Holds the reader's central state: the Quran text, the page shown, the lookup indexes and the
 * links to selection, overlays and search. Loading runs from ensureCoreDataLoaded() through
 * runCoreDataLoad(), which reads text and surah names together, to fillModel(), which builds the
 * model, the page groups and the index. Callers share running loads, and coroutines test a
 * QPointer after a wait because the controller may be gone by then. instance() creates, attaches
 * and initialises the process-wide controller; onClose() marks it closed, after which new loads
 * are refused. Listeners hear of changes through update().
 */
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/reader_hosts.h"

#include "mushafcore/reader_overlays.h"
#include "mushafcore/reader_selection.h"
#include "quran/presentation/controllers/quran/quran_search.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "mushafcore/reader_clock.h"
#include "quran/reader_log.h"
#include "quran/render/page_assembly.h"

#include <QCoroFuture>
#include <QPointer>
#include <QTimer>

namespace mushafcore {

namespace {

const QString kCtrlLog = QStringLiteral("QuranCtrl");

// The slot of the process-wide controller, null until instance() or installInstance() fills it.
std::unique_ptr<QuranCtrl>& processCtrl()
{
    static std::unique_ptr<QuranCtrl> ctrl;
    return ctrl;
}

QString errorOf(const std::exception& error) { return QString::fromUtf8(error.what()); }

QCoro::Task<> nothingToDo() { co_return; }

} // namespace

// Tests presence and type of each field before reading it, so a malformed document ends in a
// FormatError that names the field. The code and status must be there but are not kept.
SurahResponseModel SurahResponseModel::fromJson(const AssetJson& document)
{
    if (!document.is_object())
        throw FormatError(QStringLiteral("surah metadata is not an object"));
    if (!document.contains("code") || !document.at("code").is_number_integer())
        throw FormatError(QStringLiteral("\"code\" is not an integer"));
    if (!document.contains("status") || !document.at("status").is_string())
        throw FormatError(QStringLiteral("\"status\" is not a text"));
    if (!document.contains("data") || !document.at("data").is_object())
        throw FormatError(QStringLiteral("\"data\" is not an object"));
    const AssetJson& data = document.at("data");
    if (!data.contains("surahs") || !data.at("surahs").is_array())
        throw FormatError(QStringLiteral("\"surahs\" is not a list"));
    SurahResponseModel model;
    for (const AssetJson& surah : data.at("surahs"))
        model.surahs.push_back(SurahNamesModel::fromJson(surah));
    return model;
}

QuranCtrl::QuranCtrl() : QuranCtrl(Dependencies{}) {}

// The clock is read from m_deps, not from the moved-from parameter, so m_deps has to be
// initialised before m_clock.
QuranCtrl::QuranCtrl(Dependencies dependencies, QObject* parent)
    : QObject(parent)
    , m_deps(std::move(dependencies))
    , m_clock(m_deps.clock ? *m_deps.clock : ReaderClock::steady())
    , m_state(std::make_unique<QuranState>())
    , m_selection(std::make_unique<ReaderSelection>(*this))
    , m_overlays(std::make_unique<ReaderOverlays>(*this))
    , m_search(std::make_unique<QuranSearch>(*this))
{
    // The controller's own parts answer for the selection and tasmee until whoever
    // builds the reader gives other answers.
    m_neighbours.hasSelection = [this] { return !m_selection->selectedAyahs().empty(); };
    m_neighbours.clearSelection = [this] { m_selection->clearSelection(); };
    m_neighbours.toggleAyahSelection = [this](int uniqueNumber) { m_selection->toggleAyahSelection(uniqueNumber); };
    m_neighbours.tasmeeEnabled = [this] { return m_overlays->tasmeeEnabled(); };
    // The page fonts far from the page shown are let go.
    connect(&m_state->currentPage, &ReaderValueBase::changed, this,
            [this] { QuranFontsService::setShownPage(m_state->currentPage.get()); });
    // Without a factory from outside, pages get a detached controller, so m_deps.pageControllers
    // can be called from here on.
    if (!m_deps.pageControllers) {
        m_deps.pageControllers = [](int initialPage, double fraction) {
            return std::make_shared<DetachedPageController>(initialPage, fraction);
        };
    }
}

QuranCtrl::~QuranCtrl()
{
    // Only a controller that attached itself clears the hooks; another one going away must not cut
    // off the attached reader.
    if (m_attachedToPrints) {
        Mushaf1405::Hooks& hooks = Mushaf1405::instance().hooks();
        hooks.readerPage = nullptr;
        hooks.printChanged = nullptr;
        hooks.prewarmPages = nullptr;
    }
}

QuranCtrl& QuranCtrl::instance()
{
    std::unique_ptr<QuranCtrl>& ctrl = processCtrl();
    if (!ctrl) {
        // The slot is filled before the two calls below, so code they run that asks for instance()
        // gets this controller instead of making a second.
        ctrl = std::make_unique<QuranCtrl>();
        ctrl->attachToPrints();
        ctrl->onInit();
    }
    return *ctrl;
}

// The previous controller is closed and destroyed first. The new one is stored as it is:
// attachToPrints() and onInit() are not called here.
void QuranCtrl::installInstance(std::unique_ptr<QuranCtrl> ctrl)
{
    resetInstance();
    processCtrl() = std::move(ctrl);
}

bool QuranCtrl::hasInstance() { return processCtrl() != nullptr; }

void QuranCtrl::resetInstance()
{
    std::unique_ptr<QuranCtrl>& ctrl = processCtrl();
    if (ctrl)
        ctrl->onClose();
    ctrl.reset();
}

// The hooks sit in a process-wide object and can outlast this controller, so they hold a QPointer.
// A closed controller answers like a missing one.
void QuranCtrl::attachToPrints()
{
    m_attachedToPrints = true;
    QPointer<QuranCtrl> self(this);
    Mushaf1405::Hooks& hooks = Mushaf1405::instance().hooks();
    hooks.readerPage = [self]() -> std::optional<int> {
        if (!self || self->isClosed())
            return std::nullopt;
        return self->state().currentPage.get();
    };
    hooks.printChanged = [self] {
        if (self && !self->isClosed())
            self->onMushafPrintChanged();
    };
    hooks.prewarmPages = [self](int pageIndex) {
        // A caller gets a task it can await in either case; the empty one finishes at once.
        return self && !self->isClosed() ? self->prewarmQpcV4Pages(pageIndex) : nothingToDo();
    };
}

// Both a missing page and a failing read give page 1.
int QuranCtrl::storedLastPageOrOne() const
{
    try {
        return m_repository.getLastPage().value_or(1);
    } catch (const std::exception&) {
        return 1;
    }
}

// The page is set before any text is loaded, so the reader opens in the right place. Loading
// itself waits for the next turn of the event loop.
void QuranCtrl::onInit()
{
    m_state->currentPage.set(storedLastPageOrOne());
    junpTolastPage();
    QPointer<QuranCtrl> self(this);
    QTimer::singleShot(0, this, [self] {
        if (self)
            self->ensureCoreDataLoaded();
    });
    loadSavedDisplayMode();
    loadSavedPageFlow();
}

// Runs once; later calls return early. The flash is stopped while the controller still counts as
// open, and the closed flag is set before the pages are disposed of.
void QuranCtrl::onClose()
{
    if (m_closed)
        return;
    if (m_neighbours.thematicStopFlash)
        m_neighbours.thematicStopFlash();
    m_closed = true;
    if (m_pages) {
        // An exception from dispose must not keep the caches below from being released.
        try {
            m_pages->dispose();
        } catch (...) {
        }
    }
    m_qpcBlocks.reset();
    m_ayahUqByKey.clear();
    m_ayahByUq.clear();
    m_qpcStore.reset();
    m_qpcStoreLoad.drop();
    // Ends a prebuild that is still waiting for idle time.
    ++m_prebuildTimerSerial;
}

bool QuranCtrl::isModelLoaded() const { return m_model && !m_model->allAyahs().empty() && !m_state->pages.empty(); }

// Returns a reference even with no model, so the empty list has to be static to outlive the call.
const std::vector<SurahModel>& QuranCtrl::surahs() const
{
    static const std::vector<SurahModel> none;
    return m_model ? m_model->surahs() : none;
}

const std::vector<AyahModel>& QuranCtrl::allAyahs() const
{
    static const std::vector<AyahModel> none;
    return m_model ? m_model->allAyahs() : none;
}

// The pointer shares ownership of the whole model while pointing at its ayahs, so a holder can go
// on reading after the controller is gone.
std::shared_ptr<const std::vector<AyahModel>> QuranCtrl::heldAyahs() const
{
    if (m_model)
        return {m_model, &m_model->allAyahs()};
    static const auto none = std::make_shared<const std::vector<AyahModel>>();
    return none;
}

// Members are written only after the text was read and found not empty, so a failed load leaves
// the previous state in place.
QCoro::Task<QuranCtrl::LoadResult> QuranCtrl::fillModel()
{
    QPointer<QuranCtrl> self(this);
    std::vector<SurahModel> surahs;
    try {
        QCoro::Task<std::vector<SurahModel>> reading =
            m_deps.loadQuranText ? m_deps.loadQuranText() : m_repository.loadSurahModels();
        surahs = co_await std::move(reading);
    } catch (const std::exception& error) {
        co_return LoadResult{false, errorOf(error)};
    }
    if (!self || m_closed)
        co_return LoadResult{false, QStringLiteral("the reader was closed")};
    if (surahs.empty())
        co_return LoadResult{false, QStringLiteral("the Quran text holds no surahs")};
    m_model = std::make_shared<const QuranGetters>(std::move(surahs));
    // Reads the ayahs through m_model, so the model must be set first; pagesReady follows once the
    // groups exist.
    regroupPages();
    m_state->pagesReady = true;
    buildAyahUqIndexIfNeeded();
    // The page-font layout waits for the first page that asks for it.
    co_return LoadResult{true, {}};
}

// Restores the stored page on each call, even when the model is already there, and turns a failed
// fill into a FormatError.
QCoro::Task<> QuranCtrl::loadQuranDataV3()
{
    if (m_closed)
        co_return;
    lastPage = storedLastPageOrOne();
    m_state->currentPage.set(lastPage);
    // Page 0 would become index -1, so it is not jumped to.
    if (lastPage != 0)
        jumpToPage(lastPage - 1);
    if (isModelLoaded())
        co_return;
    // One fill of the model however many callers arrive while it runs.
    QPointer<QuranCtrl> self(this);
    auto [pending, ticket] = m_modelLoad.join([this] { return fillModel(); });
    const LoadResult result = co_await pending;
    if (self)
        m_modelLoad.finished(ticket);
    if (!result.ok)
        throw FormatError(result.error);
}

QCoro::Task<QuranCtrl::LoadResult> QuranCtrl::runCoreDataLoad()
{
    QPointer<QuranCtrl> self(this);
    LoadResult result{true, {}};
    // Both coroutines start here, before either is awaited, so the names are read while the text
    // loads.
    QCoro::Task<> data = loadQuranDataV3();
    QCoro::Task<> names = fetchSurahs();
    try {
        co_await std::move(data);
    } catch (const std::exception& error) {
        result = LoadResult{false, errorOf(error)};
    }
    // Awaited even after the text failed. fetchSurahs() handles its own errors, so the text alone
    // decides the result.
    co_await std::move(names);
    if (!self)
        co_return result;
    if (!result.ok) {
        readerLog(kCtrlLog, QStringLiteral("Failed to load core Quran data: ") + result.error);
        emit coreDataLoadFailed(result.error);
    }
    update();
    update({QStringLiteral("_pageViewBuild")});
    co_return result;
}

QCoro::Task<bool> QuranCtrl::ensureCoreDataLoaded()
{
    if (m_closed)
        co_return false;
    if (isModelLoaded())
        co_return true;
    QPointer<QuranCtrl> self(this);
    auto [pending, ticket] = m_coreDataLoad.join([this] { return runCoreDataLoad(); });
    // Set before the wait, so the tajweed setting is in place when the load's updates reach the
    // pages.
    m_state->isTajweed.set(readerBoxBool(StorageConstants::kIsTajweed).value_or(false));
    const LoadResult result = co_await pending;
    // A failed load is not kept: the next request tries again.
    if (self)
        m_coreDataLoad.finished(ticket);
    co_return result.ok;
}

QCoro::Task<> QuranCtrl::fetchSurahs()
{
    QPointer<QuranCtrl> self(this);
    isLoadingSurahNames.set(true);
    try {
        QCoro::Task<AssetJson> reading = m_deps.loadSurahNames ? m_deps.loadSurahNames() : m_repository.getSurahs();
        const AssetJson document = co_await std::move(reading);
        // The document is parsed before the value is set, so a malformed one leaves the earlier
        // names in place.
        if (self)
            surahNames.set(SurahResponseModel::fromJson(document).surahs);
    } catch (const std::exception& error) {
        readerLog(kCtrlLog, QStringLiteral("Error fetching data: ") + errorOf(error));
    }
    if (!self)
        co_return;
    isLoadingSurahNames.set(false);
    update();
}

// A filled index is not built again. Before the text is loaded there are no surahs, so it stays
// empty and the next call tries once more.
void QuranCtrl::buildAyahUqIndexIfNeeded()
{
    if (!m_ayahUqByKey.isEmpty())
        return;
    for (const SurahModel& surah : surahs()) {
        for (const AyahModel& ayah : surah.ayahs) {
            m_ayahUqByKey.insert(ayahKeyOf(surah.number, ayah.numberInSurah), ayah.number);
            m_ayahByUq.insert(ayah.number, ayah);
        }
    }
}

AyahModel QuranCtrl::getAyahByUq(int uniqueNumber)
{
    buildAyahUqIndexIfNeeded();
    if (const auto found = m_ayahByUq.constFind(uniqueNumber); found != m_ayahByUq.constEnd())
        return *found;
    // Reached only when the index has no entry; an unknown number costs a full scan and gives
    // AyahModel::empty().
    for (const AyahModel& ayah : allAyahs()) {
        if (ayah.number == uniqueNumber)
            return ayah;
    }
    return AyahModel::empty();
}

// Returns 0 when the surah and ayah pair is unknown.
int QuranCtrl::resolveAyahUq(int ayahNumber, int surahNumber)
{
    buildAyahUqIndexIfNeeded();
    return m_ayahUqByKey.value(ayahKeyOf(surahNumber, ayahNumber), 0);
}

// Page 1 goes to slot 0, and ayahs with a page out of range are left out. The list has
// kQuranPageCount entries even without a model.
void QuranCtrl::regroupPages()
{
    std::vector<std::vector<AyahModel>> pages(kQuranPageCount);
    for (const AyahModel& ayah : allAyahs()) {
        const int page = ayah.page();
        if (page >= 1 && page <= kQuranPageCount)
            pages[static_cast<size_t>(page - 1)].push_back(ayah);
    }
    m_state->pages = std::move(pages);
}

bool QuranCtrl::isQpcV4Enabled() const { return m_state->fontsSelected.get() == 0; }

bool QuranCtrl::isFlowingLayout() const { return m_state->textScale.get() > 1.3; }

// The setting can be on and still not show: a print with an active archive overrides it.
bool QuranCtrl::isTajweedShown() const { return m_state->isTajweed.get() && !Mushaf1405::instance().activeArchive(); }

void QuranCtrl::fillPageReaderState(PageReaderState& out) const
{
    out.tajweed = m_state->isTajweed.get();
    out.zoom = m_state->textScale.get();
    out.fontSelection = m_state->fontsSelected.get();
    m_selection->fillPageState(out);
    m_overlays->fillPageState(out);
    // A click on a word pauses or resumes a running auto-scroll instead of its own action.
    out.autoScrollRunning = m_neighbours.autoScrollRunning && m_neighbours.autoScrollRunning();
    if (m_neighbours.thematicState)
        out.thematic = m_neighbours.thematicState();
    // Through the host, so a page laid out before a change of the notes is laid out again.
    out.notesCount = &AyahNotesHost::count;
    out.notesRevision = AyahNotesHost::revision();
}

int QuranCtrl::currentPage() const
{
    return m_state->currentPage.get();
}

// The cast selects the non-const overload; without it this method would call itself without end.
AyahModel QuranCtrl::getAyahByUq(int uniqueNumber) const
{
    // The lookup index is built on first use; building it changes nothing a caller sees.
    return const_cast<QuranCtrl*>(this)->getAyahByUq(uniqueNumber);
}

// During recitation the selection is neither looked at nor cleared, and each tap toggles the
// controls.
void QuranCtrl::showControlToggle()
{
    if (m_closed)
        return;
    m_state->ayahMenuOpen.set(false);
    const bool reciting = m_neighbours.recitationPlaying && m_neighbours.recitationPlaying();
    if (!reciting) {
        // A tap first dismisses a selection; only the next one toggles the chrome.
        const bool hadSelection = m_neighbours.hasSelection && m_neighbours.hasSelection();
        if (m_neighbours.clearSelection)
            m_neighbours.clearSelection();
        if (hadSelection)
            return;
    }
    isShowControl.set(!isShowControl.get());
    // The selection channel counts from 0, so page 5 is told through selection_page_4.
    update({QStringLiteral("isShowControl"),
            QStringLiteral("selection_page_") + QString::number(m_state->currentPage.get() - 1)});
}

void QuranCtrl::update() { emit updated(); }

void QuranCtrl::update(const QStringList& ids) { emit notified(ids); }

} // namespace mushafcore
