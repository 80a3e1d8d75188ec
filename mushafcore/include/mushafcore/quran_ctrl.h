#pragma once
// The reader controller: the Quran model grouped into the pages of the active
// print, the reader's state, navigation through the one shared page controller,
// the display mode and flow, and the cache of page-font render blocks. One per
// process (instance()); views are rebuilt from it at any time. Everything runs on
// the UI thread; long work is cooperative.
//
// Listeners hear update() as updated(), and update(ids) as notified(ids) on the
// channels "_pageViewBuild", "qpc_page_<index>", "selection_page_<index>",
// "isShowControl", "display_mode" and "quran_display_content".

#include "base/shared_task.h"
#include "mushafcore/page_blocks.h"
#include "mushafcore/page_controller.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_repository.h"
#include "mushafcore/quran_state.h"
#include "mushafcore/reader_core.h"

#include <QColor>
#include <QCoroTask>
#include <QFuture>
#include <QHash>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QKeyEvent;

namespace mushafcore {

class PageBlockCache;
struct PageReaderState;
class QuranGetters;
class QuranSearch;
class ReaderClock;
class ReaderOverlays;
class ReaderSelection;

// The surah metadata document: {"code": int, "status": text, "data": {"surahs": [...]}}.
struct SurahResponseModel {
    std::vector<SurahNamesModel> surahs;
    // Throws FormatError when a member is missing or of another type.
    static SurahResponseModel fromJson(const AssetJson& document);
};

class QuranCtrl : public QObject, public ReaderCore {
    Q_OBJECT
public:
    // What the controller reads through; empty members take the packaged assets,
    // the steady clock and detached page controllers.
    // The program's controller (instance()) takes none of these: each empty one
    // falls back to the packaged source. Tests and benchmarks hand in their own.
    struct Dependencies {
        ReaderClock* clock = nullptr;
        PageControllerFactory pageControllers;
        // Optional; empty: the repository reads the packaged Quran text.
        std::function<QCoro::Task<std::vector<SurahModel>>()> loadQuranText;
        // Optional; empty: the repository reads the packaged surah names.
        std::function<QCoro::Task<AssetJson>()> loadSurahNames;
        // Optional; empty: the packaged page layout (QpcV4AssetsLoader::load).
        std::function<QCoro::Task<std::shared_ptr<const QpcV4AssetsStore>>()> loadLayout;
    };
    // The reader's neighbours, filled in by whoever builds them; each may stay empty.
    struct Neighbours {
        std::function<bool()> recitationPlaying;
        std::function<bool()> hasSelection;
        std::function<void()> clearSelection;
        std::function<void(int uniqueNumber)> toggleAyahSelection;
        std::function<bool()> autoScrollRunning;
        std::function<bool(int pages)> autoScrollStepPages;
        // A pending one-leaf curl turn, or none when no curl view is live.
        std::function<std::optional<QCoro::Task<>>(bool forward)> curlTurn;
        std::function<void()> thematicPagesChanged;
        std::function<void()> thematicStopFlash;
        // What the pages ask of thematic colouring while they are drawn.
        std::function<ThematicState()> thematicState;
        std::function<bool()> tasmeeEnabled;
    };

    QuranCtrl();
    explicit QuranCtrl(Dependencies dependencies, QObject* parent = nullptr);
    ~QuranCtrl() override;

    // The process's controller, made (and started) on first use.
    static QuranCtrl& instance();
    static bool hasInstance();
    // Wiring and tests: makes this the process's controller (already started).
    static void installInstance(std::unique_ptr<QuranCtrl> ctrl);
    // Tests: closes and forgets the process's controller.
    static void resetInstance();

    Neighbours& neighbours() { return m_neighbours; }
    ReaderClock& clock() const { return m_clock; }
    QuranState& state() { return *m_state; }
    const QuranState& state() const { return *m_state; }
    const QuranRepository& repository() const { return m_repository; }
    QuranRepository& repository() override { return m_repository; }

    // The selection and stop marks, the tasmee and word overlays and the text search.
    ReaderSelection& selection() { return *m_selection; }
    ReaderOverlays& overlays() { return *m_overlays; }
    QuranSearch& search() { return *m_search; }

    // --- model and loading
    void onInit();
    void onClose();
    bool isClosed() const override { return m_closed; }
    int currentPage() const override;
    // Restores the last page and fills the model once; a failure goes to the caller.
    QCoro::Task<> loadQuranDataV3();
    // False when the model could not be loaded (logged and signalled); the next call tries again.
    QCoro::Task<bool> ensureCoreDataLoaded();
    QCoro::Task<> fetchSurahs();
    bool isModelLoaded() const;
    const std::vector<SurahModel>& surahs() const override;
    const std::vector<AyahModel>& allAyahs() const override;
    std::shared_ptr<const std::vector<AyahModel>> heldAyahs() const override;
    // The loaded model's lookups; null before the load.
    std::shared_ptr<const QuranGetters> model() const { return m_model; }
    AyahModel getAyahByUq(int uniqueNumber);
    AyahModel getAyahByUq(int uniqueNumber) const override;
    int resolveAyahUq(int ayahNumber, int surahNumber);
    void buildAyahUqIndexIfNeeded();
    const QHash<int, int>& ayahUqByKey() const { return m_ayahUqByKey; }

    ReaderValue<std::vector<SurahNamesModel>> surahNames;
    ReaderValue<bool> isLoadingSurahNames{true};
    ReaderValue<bool> isShowControl{false};
    int lastPage = 1;
    bool holdLastPage = false;
    bool braemActive = false;

    // The word shading of mistakes; the application sets a lighter one for dark palettes.
    ReaderValue<QColor> wordMistakeColor{QColor::fromRgba(0xFFC0392Bu)};

    bool isQpcV4Enabled() const;
    bool isFlowingLayout() const;
    bool isTajweedShown() const;
    // Copies what the page renderer reads of this controller (tajweed, text scale, font choice).
    void fillPageReaderState(PageReaderState& out) const;
    void showControlToggle();

    void update() override;
    void update(const QStringList& ids) override;

    // --- navigation
    std::shared_ptr<IPageController> quranPagesController();
    void setQuranPagesController(std::shared_ptr<IPageController> controller);
    // The widgets' controllers, installed once they exist; a controller made
    // before (no view attached) is replaced by one of theirs on the same page.
    void setPageControllerFactory(PageControllerFactory factory);
    bool isSpread();
    bool pagesAttached();
    int leafIndexOf(int pageIndex);
    int shownPageNumber();
    void jumpToPage(int pageIndex);
    QCoro::Task<> animateToPage(int pageIndex, QEasingCurve curve = QEasingCurve::OutCubic,
                                std::chrono::milliseconds duration = std::chrono::milliseconds(420));
    std::shared_ptr<IPageController> getPageController();
    void rebaseOnViewChange(QuranDisplayMode mode, bool vertical);
    bool isPageViewScrolling() const;
    bool controlRLByKeyboard(const QKeyEvent& event);
    void saveLastPage(int page);
    void junpTolastPage();
    int pageOfBookmark(const BookmarkModel& bookmark);
    // A signed page count, forward when positive; false when nothing moves.
    bool turnPages(int pages);
    // The same for a key press: one that comes while a turn runs is kept, and the
    // presses kept are turned together once the turn ends, so none is lost.
    bool turnPagesByKey(int pages);
    bool turnInProgress() const { return m_turnInProgress; }
    // The page (1-based) a turn in flight lands on, with the key presses kept
    // for after it; none between turns. What the reader is read at when the
    // application quits before the turn has shown its page.
    std::optional<int> turnLanding() const;
    std::optional<QuranDisplayMode> lastViewMode() const { return m_lastViewMode; }
    std::optional<bool> lastViewVertical() const { return m_lastViewVertical; }

    // --- display modes and flow
    void setDisplayMode(QuranDisplayMode mode);
    void loadSavedDisplayMode();
    void loadSavedPageFlow();
    void applyNonArabicFirstRunDisplayMode(const QString& languageCode);
    void setPageFlow(PageFlow flow);
    void setPageCurl(bool on);
    void setBookFillsWindow(bool on);
    static constexpr double kMinPageZoom = 1.0;
    static constexpr double kMaxPageZoom = 2.5;
    static constexpr double kPageZoomStep = 0.25;
    // Clamped to the range and rounded to a whole step; kept in the box.
    void setPageZoom(double zoom);
    bool firstRunModeApplied() const { return m_firstRunModeApplied; }

    // --- page-font blocks
    // False when the layout could not be loaded (logged); the next call tries again.
    QCoro::Task<bool> ensureQpcV4AssetsLoaded();
    // The loaded page-font layout, or null before it is loaded.
    std::shared_ptr<const QpcV4AssetsStore> qpcStore() const { return m_qpcStore; }
    std::vector<QpcV4RenderBlock> getQpcV4BlocksForPageSync(int page);
    std::vector<QpcV4RenderBlock> pageBlocksNow(int page) override { return getQpcV4BlocksForPageSync(page); }
    std::vector<QpcV4RenderBlock> getQpcLayoutBlocksForPageSync(int page) { return getQpcV4BlocksForPageSync(page); }
    std::vector<QpcV4RenderBlock> getQpcFlowBlocksForPage(int page);
    QCoro::Task<> prewarmQpcV4Pages(int pageIndex);
    void scheduleQpcV4AllPagesPrebuild();
    QCoro::Task<> ensureQpcV4AllPagesPrebuilt();
    bool isQpcV4AllPagesPrebuilt() const { return cachedPageCount() > 603; }
    int cachedPageCount() const;
    bool isPageCached(int page) const;
    bool qpcPrebuildStarted() const { return m_prebuildStarted; }
    int printGeneration() const { return m_printGeneration; }
    void onMushafPrintChanged();
    // Forgets the page-font layout and its render blocks once no reader shows
    // pages; the next page asked for loads them again.
    void releasePageLayout();
    // Lets the print manager reach this controller (page, print changes, prewarm).
    void attachToPrints();

signals:
    void updated();
    void notified(const QStringList& ids);
    void coreDataLoadFailed(const QString& error);
    void layoutLoadFailed(const QString& error);

private:
    struct LoadResult {
        bool ok = false;
        QString error;
    };
    QCoro::Task<LoadResult> runCoreDataLoad();
    QCoro::Task<LoadResult> fillModel();
    QCoro::Task<LoadResult> runLayoutLoad();
    QCoro::Task<bool> runPrebuild();
    QCoro::Task<> prebuildAfterIdle(int timerSerial);
    void regroupPages();
    void installController(int initialPage);
    void disposeAfterFrame(std::shared_ptr<IPageController> controller);
    int storedLastPageOrOne() const;

    Dependencies m_deps;
    ReaderClock& m_clock;
    Neighbours m_neighbours;
    QuranRepository m_repository;
    std::unique_ptr<QuranState> m_state;
    std::unique_ptr<ReaderSelection> m_selection;
    std::unique_ptr<ReaderOverlays> m_overlays;
    std::unique_ptr<QuranSearch> m_search;
    bool m_closed = false;

    std::shared_ptr<const QuranGetters> m_model;
    QHash<int, int> m_ayahUqByKey;
    QHash<int, AyahModel> m_ayahByUq;
    zorva::SharedLoad<LoadResult> m_coreDataLoad;
    zorva::SharedLoad<LoadResult> m_modelLoad;

    std::shared_ptr<IPageController> m_pages;
    std::optional<QuranDisplayMode> m_lastViewMode;
    std::optional<bool> m_lastViewVertical;
    bool m_turnInProgress = false;
    int m_keyTurnsKept = 0;
    // The landing page of the turn in flight and the pages one kept key press moves.
    int m_turnTarget = 0;
    int m_turnStep = 1;
    bool m_firstRunModeApplied = false;

    std::shared_ptr<const QpcV4AssetsStore> m_qpcStore;
    zorva::SharedLoad<LoadResult> m_qpcStoreLoad;
    std::unique_ptr<PageBlockCache> m_qpcBlocks;
    std::optional<QFuture<bool>> m_qpcPrebuild;
    bool m_prebuildStarted = false;
    int m_prebuildTimerSerial = 0;
    int m_printGeneration = 0;
    // Bumped by releasePageLayout, so a load still running keeps nothing.
    int m_layoutReleases = 0;
    // A page has asked for the layout since the last release: a print change loads it again.
    bool m_layoutWanted = false;
    bool m_attachedToPrints = false;
};

} // namespace mushafcore
