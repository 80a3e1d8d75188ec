// Navigation through the shared page controller, and the display mode and flow.
#include "mushafcore/quran_ctrl.h"

#include "mushafcore/mushaf_print_manager.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/reader_box.h"
#include "quran/reader_log.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <utility>
#include <cmath>

namespace mushafcore {

namespace {

const QString kNavigationLog = QStringLiteral("QuranCtrl");

QString boolText(bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); }

// Clears the turn flag however the turn ends, also when the controller went away.
QCoro::Task<> finishTurn(QPointer<QuranCtrl> ctrl, QCoro::Task<> turn, bool* inProgress, int* keyTurnsKept)
{
    // The catch swallows whatever the turn throws, so control reaches the cleanup below after a
    // failed turn as after a finished one. Without it the turn flag would stay set and turnPages()
    // would refuse further turns.
    try {
        co_await std::move(turn);
    } catch (...) {
    }
    // Both raw pointers lead into the controller, so this check has to come before either of them
    // is touched.
    if (!ctrl)
        co_return;
    *inProgress = false;
    // The count is zeroed before the call, and the flag is already down, so turnPages() can start
    // a new turn that collects its own key presses. Three presses kept during one turn are played
    // as a single turn of three pages.
    if (const int kept = std::exchange(*keyTurnsKept, 0))
        ctrl->turnPages(kept);
}

} // namespace

// Creates the controller on first use. Stored pages count from 1 and the controller from 0, so
// stored page 5 opens at index 4, and a stored 0 is lifted to page 1, index 0.
std::shared_ptr<IPageController> QuranCtrl::quranPagesController()
{
    if (!m_pages)
        m_pages = m_deps.pageControllers(std::clamp(storedLastPageOrOne(), 1, kQuranPageCount) - 1, 1.0);
    return m_pages;
}

// Makes the given controller the shared one. The outgoing one is disposed here if it is still
// attached, and a throw from that does not keep the new one from being installed.
void QuranCtrl::setQuranPagesController(std::shared_ptr<IPageController> controller)
{
    if (m_pages && m_pages->attached()) {
        try {
            m_pages->dispose();
        } catch (...) {
        }
    }
    m_pages = std::move(controller);
}

void QuranCtrl::setPageControllerFactory(PageControllerFactory factory)
{
    if (!factory)
        return;
    m_deps.pageControllers = std::move(factory);
    // A controller that no view has taken up yet is rebuilt by the new factory with the same start
    // page and width. One that already has positions stays in use, and the new factory serves the
    // next installation.
    if (m_pages && m_pages->positionCount() == 0)
        m_pages = m_deps.pageControllers(m_pages->initialPage(), m_pages->viewportFraction());
}

void QuranCtrl::installController(int initialPage) { setQuranPagesController(m_deps.pageControllers(initialPage, 1.0)); }

void QuranCtrl::disposeAfterFrame(std::shared_ptr<IPageController> controller)
{
    if (!controller)
        return;
    // Runs on a later pass of the event loop, so a view still using the controller in the current
    // pass can let go first. The captured shared pointer keeps the controller alive until then,
    // and passing this as context drops the call if the QuranCtrl is destroyed.
    QTimer::singleShot(0, this, [this, controller] {
        // The controller may have been installed again in the meantime, and the current one must
        // not be disposed.
        if (controller == m_pages)
            return;
        try {
            controller->dispose();
        } catch (...) {
        }
    });
}

// Two pages side by side are recognised by a viewport fraction below 1.0. An unattached controller
// counts as a single page whatever its fraction.
bool QuranCtrl::isSpread()
{
    const std::shared_ptr<IPageController> pages = quranPagesController();
    return pages->attached() && pages->viewportFraction() < 1.0;
}

bool QuranCtrl::pagesAttached() { return quranPagesController()->attached(); }

int QuranCtrl::leafIndexOf(int pageIndex)
{
    if (pageIndex < 0)
        return 0;
    // In a spread the even index of the pair stands for both pages: index 7 gives 7 - 1 = 6, and
    // index 6 stays 6.
    return isSpread() ? pageIndex - pageIndex % 2 : pageIndex;
}

// Prefers the controller's live position over the stored state, which serves when nothing is
// attached or no position is known. A position of 6.6 rounds to index 7, which is page 8 in single
// view, or page 7 in a spread because the leaf is 6.
int QuranCtrl::shownPageNumber()
{
    const std::shared_ptr<IPageController> pages = quranPagesController();
    if (pages->attached()) {
        const std::optional<double> page = pages->page();
        if (page && *page >= 0)
            return leafIndexOf(static_cast<int>(std::lround(*page))) + 1;
    }
    return m_state->currentPage.get();
}

void QuranCtrl::jumpToPage(int pageIndex)
{
    const int leaf = leafIndexOf(pageIndex);
    // The state keeps the requested page, not the leaf. In a spread, index 7 sets page 8 here
    // while the controller moves to leaf 6. This also happens when the controller can't move.
    m_state->currentPage.set(pageIndex + 1);
    const std::shared_ptr<IPageController> pages = quranPagesController();
    if (pages->attached()) {
        readerLog(kNavigationLog, QStringLiteral("Jumping to page: %1 (requested: %2, spread: %3)")
                                      .arg(leaf).arg(pageIndex).arg(boolText(isSpread())));
        pages->jumpToPage(leaf);
    } else if (pages->positionCount() == 0) {
        // The view that attaches next opens at this page.
        readerLog(kNavigationLog, QStringLiteral("Creating new PageController for page: %1").arg(leaf));
        installController(leaf);
    }
}

QCoro::Task<> QuranCtrl::animateToPage(int pageIndex, QEasingCurve curve, std::chrono::milliseconds duration)
{
    // This local copy keeps the controller alive across the co_await, even if another one is
    // installed while the animation runs. Unlike jumpToPage(), this method leaves currentPage
    // alone.
    const std::shared_ptr<IPageController> pages = quranPagesController();
    if (pages->attached()) {
        const int leaf = leafIndexOf(pageIndex);
        readerLog(kNavigationLog, QStringLiteral("Animating to page: %1 (requested: %2, spread: %3)")
                                      .arg(leaf).arg(pageIndex).arg(boolText(isSpread())));
        co_await pages->animateToPage(leaf, curve, duration);
    } else if (pages->positionCount() == 0) {
        readerLog(kNavigationLog, QStringLiteral("Creating new PageController for page: %1").arg(pageIndex));
        installController(pageIndex);
    }
}

// Hands out a full-width controller, replacing one made for the spread. The page is read from the
// old controller before the swap, since the new one has no position to report yet.
std::shared_ptr<IPageController> QuranCtrl::getPageController()
{
    const std::shared_ptr<IPageController> pages = quranPagesController();
    if (pages->viewportFraction() != 1.0) {
        const int shown = pages->attached() ? shownPageNumber() : storedLastPageOrOne();
        const int index = std::clamp(shown - 1, 0, kQuranPageCount - 1);
        readerLog(kNavigationLog, QStringLiteral("Creating new PageController with initialPage: %1").arg(index));
        installController(index);
        disposeAfterFrame(pages);
    }
    return m_pages;
}

void QuranCtrl::rebaseOnViewChange(QuranDisplayMode mode, bool vertical)
{
    const std::optional<QuranDisplayMode> previousMode = m_lastViewMode;
    const std::optional<bool> previousVertical = m_lastViewVertical;
    // Recorded ahead of the early returns, so the next call compares with this view even when
    // nothing is rebased. turnPages() reads the same two values to tell whether pages are chained.
    m_lastViewMode = mode;
    m_lastViewVertical = vertical;
    // The first call has nothing to compare with and just records the view.
    if (!previousMode || (*previousMode == mode && previousVertical == vertical))
        return;
    const std::shared_ptr<IPageController> pages = quranPagesController();
    if (!pages->attached())
        return;
    const int page = std::clamp(shownPageNumber(), 1, kQuranPageCount);
    m_state->currentPage.set(page);
    // The spread view makes its own controller.
    if (mode == QuranDisplayMode::dualPage)
        return;
    // A full-width controller that already starts at this page would be replaced by its equal.
    if (pages->viewportFraction() == 1.0 && pages->initialPage() == page - 1)
        return;
    readerLog(kNavigationLog, QStringLiteral("View changed %1 → %2 (vertical: %3), rebasing on page %4")
                                  .arg(toName(*previousMode), toName(mode), boolText(vertical))
                                  .arg(page));
    installController(page - 1);
    disposeAfterFrame(pages);
}

bool QuranCtrl::isPageViewScrolling() const
{
    // Looks at the member directly, because quranPagesController() would create a controller for a
    // mere question.
    if (!m_pages || !m_pages->attached())
        return false;
    try {
        return m_pages->isScrolling();
    } catch (...) {
        return false;
    }
}

bool QuranCtrl::controlRLByKeyboard(const QKeyEvent& event)
{
    // Key repeats arrive as presses with isAutoRepeat set.
    if (event.type() != QEvent::KeyPress)
        return false;
    // Combinations with a modifier are left to other handlers.
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier | Qt::ShiftModifier))
        return false;
    // Pages advance to the left, as in a right-to-left book.
    if (event.key() == Qt::Key_Left) {
        turnPagesByKey(1);
        // The key counts as handled even when no turn follows, for instance on the last page.
        return true;
    }
    if (event.key() == Qt::Key_Right) {
        turnPagesByKey(-1);
        return true;
    }
    return false;
}

void QuranCtrl::saveLastPage(int page)
{
    // Kept in memory in every case. The repository is written only when tasmee is off and
    // holdLastPage is not set.
    lastPage = page;
    const bool tasmee = m_neighbours.tasmeeEnabled && m_neighbours.tasmeeEnabled();
    if (tasmee || holdLastPage)
        return;
    m_repository.saveLastPage(page);
    readerLog(kNavigationLog, QStringLiteral("Saved last page: %1").arg(page));
}

void QuranCtrl::junpTolastPage()
{
    lastPage = m_state->currentPage.get();
    // Page numbers start at 1, so 0 means there is no page to go to and would become index -1
    // below.
    if (lastPage == 0)
        return;
    readerLog(kNavigationLog, QStringLiteral("Jumping to last page: %1").arg(lastPage));
    jumpToPage(lastPage - 1);
}

int QuranCtrl::pageOfBookmark(const BookmarkModel& bookmark)
{
    // Without a positive ayah id the bookmark's own page is all there is. With one, the page is
    // looked up through the ayah, and the stored page returns as the fallback if the lookup falls
    // outside the mushaf.
    if (bookmark.ayahId <= 0)
        return bookmark.page;
    const AyahModel ayah = getAyahByUq(bookmark.ayahId);
    const int page = Mushaf1405::instance().pageOf(ayah.number, ayah.storedPage);
    return page >= 1 && page <= kQuranPageCount ? page : bookmark.page;
}

// Positive counts go forward, negative ones back. Returns true when a turn has begun, not when it
// has ended, and false when there is nowhere to go or a turn is already running.
bool QuranCtrl::turnPages(int pages)
{
    if (pages == 0 || m_turnInProgress || m_closed)
        return false;
    // A running auto-scroll takes the step over itself, and the turn flag is not raised for it.
    if (m_neighbours.autoScrollRunning && m_neighbours.autoScrollRunning())
        return m_neighbours.autoScrollStepPages ? m_neighbours.autoScrollStepPages(pages) : false;
    const std::shared_ptr<IPageController> controller = quranPagesController();
    if (!controller->attached())
        return false;

    int target = 0;
    int step = 1;
    // The vertical flag is optional and compares unequal to true while unset, so pages do not
    // count as chained before rebaseOnViewChange() has run.
    const bool chained = m_lastViewMode == QuranDisplayMode::defaultMode && m_lastViewVertical == true;
    if (chained) {
        // Chained pages may stop between two pages.
        const double x = controller->page().value_or(0.0);
        const double r = std::round(x);
        int index = 0;
        // Positions within 0.02 of a whole page count as resting on it: 12.01 with one page
        // forward gives index 13.
        if (std::abs(x - r) < 0.02) {
            index = std::clamp(static_cast<int>(r) + pages, 0, kQuranPageCount - 1);
            if (index == static_cast<int>(r))
                return false;
        } else {
            // Backwards from a half-shown page first returns to its top.
            const int base = static_cast<int>(std::floor(x));
            // At 12.4 the base is 12: one page forward gives 13, one back gives 12, and two back
            // give 11.
            index = std::clamp(pages > 0 ? base + pages : base + pages + 1, 0, kQuranPageCount - 1);
        }
        target = index + 1;
    } else {
        const int shown = std::clamp(shownPageNumber(), 1, kQuranPageCount);
        // In a spread one turn passes two pages, so page 7 leads to page 9.
        step = isSpread() ? 2 : 1;
        target = std::clamp(shown + step * pages, 1, kQuranPageCount);
        if (target == shown)
            return false;
    }

    // Raised before the turn starts, because a turn that ends at once runs finishTurn() to its end
    // inside this call. Set afterwards, the flag would stay up for good.
    m_turnInProgress = true;
    m_turnTarget = target;
    m_turnStep = step;
    std::optional<QCoro::Task<>> turn;
    // The curl handles one page at a time. Longer turns, and those for which it gives no task, are
    // animated below.
    if ((pages == 1 || pages == -1) && m_neighbours.curlTurn)
        turn = m_neighbours.curlTurn(pages > 0);
    if (!turn)
        turn = animateToPage(target - 1, QEasingCurve::OutCubic, std::chrono::milliseconds(420));
    // Not awaited: the coroutine carries on by itself after this method returns, which is why it
    // holds a QPointer.
    finishTurn(QPointer<QuranCtrl>(this), std::move(*turn), &m_turnInProgress, &m_keyTurnsKept);
    return true;
}

std::optional<int> QuranCtrl::turnLanding() const
{
    if (!m_turnInProgress || m_turnTarget < 1)
        return std::nullopt;
    // Adds the key presses still waiting to the page now being turned to: target 9 with two kept
    // presses in a spread gives 9 + 2 * 2 = 13.
    return std::clamp(m_turnTarget + m_keyTurnsKept * m_turnStep, 1, kQuranPageCount);
}

bool QuranCtrl::turnPagesByKey(int pages)
{
    if (pages != 0 && m_turnInProgress && !m_closed) {
        // Presses during a turn are summed for finishTurn() to play, and opposite ones cancel out.
        // The clamp keeps a held key from growing the sum without end.
        m_keyTurnsKept = std::clamp(m_keyTurnsKept + pages, -kQuranPageCount, kQuranPageCount);
        return true;
    }
    return turnPages(pages);
}

void QuranCtrl::setDisplayMode(QuranDisplayMode mode)
{
    if (m_closed || mode == m_state->displayMode.get())
        return;
    // Read before the controller is swapped, while the old one can still tell its position.
    const int index = std::clamp(shownPageNumber() - 1, 0, kQuranPageCount - 1);
    m_state->currentPage.set(index + 1);
    saveLastPage(index + 1);
    const std::shared_ptr<IPageController> previous = quranPagesController();
    installController(index);
    disposeAfterFrame(previous);
    // Set once the new controller is in place, so whatever reacts to the mode finds a controller
    // that opens at the right page.
    m_state->displayMode.set(mode);
    ReaderBox::current().put(QLatin1String(StorageConstants::kDisplayMode), static_cast<int>(mode));
    update({QStringLiteral("display_mode"), QStringLiteral("quran_display_content")});
}

void QuranCtrl::loadSavedDisplayMode()
{
    const std::optional<int> stored = readerBoxInt(StorageConstants::kDisplayMode);
    if (!stored)
        return;
    const std::optional<QuranDisplayMode> mode = displayModeFromIndex(*stored);
    // An unknown index falls back in memory, and the stored value is left as it was. Retired modes
    // below are also overwritten in storage.
    if (!mode) {
        m_state->displayMode.set(QuranDisplayMode::defaultMode);
        return;
    }
    // The two-page view now follows from the spread flow, and the scrollable page is gone.
    if (*mode == QuranDisplayMode::dualPage || *mode == QuranDisplayMode::singleScrollable) {
        m_state->displayMode.set(QuranDisplayMode::defaultMode);
        ReaderBox::current().put(QLatin1String(StorageConstants::kDisplayMode), 0);
        return;
    }
    m_state->displayMode.set(*mode);
}

void QuranCtrl::loadSavedPageFlow()
{
    const std::optional<int> flow = readerBoxInt(StorageConstants::kPageFlow);
    m_state->pageFlow.set(flow ? pageFlowFromIndex(*flow).value_or(PageFlow::spread) : PageFlow::spread);
    m_state->bookFillsWindow.set(readerBoxBool(StorageConstants::kBookFillsWindow).value_or(false));
    m_state->pageCurl.set(readerBoxBool(StorageConstants::kPageCurl).value_or(false));
    // Goes through the setter, so a stored zoom out of range or between steps is corrected and
    // written back.
    setPageZoom(readerBoxDouble(StorageConstants::kPageZoom).value_or(kMinPageZoom));
}

void QuranCtrl::applyNonArabicFirstRunDisplayMode(const QString& languageCode)
{
    if (m_firstRunModeApplied)
        return;
    // Set before the language check, so the choice is made once per controller and a later change
    // of language does not reopen it.
    m_firstRunModeApplied = true;
    if (languageCode == QLatin1String("ar"))
        return;
    // A stored mode wins over the first-run default.
    if (ReaderBox::current().get(QLatin1String(StorageConstants::kDisplayMode)))
        return;
    m_state->displayMode.set(QuranDisplayMode::ayahWithTafsirInline);
    ReaderBox::current().put(QLatin1String(StorageConstants::kDisplayMode),
                             static_cast<int>(QuranDisplayMode::ayahWithTafsirInline));
}

void QuranCtrl::setPageFlow(PageFlow flow)
{
    if (flow == m_state->pageFlow.get())
        return;
    m_state->pageFlow.set(flow);
    ReaderBox::current().put(QLatin1String(StorageConstants::kPageFlow), static_cast<int>(flow));
}

void QuranCtrl::setPageCurl(bool on)
{
    if (on == m_state->pageCurl.get())
        return;
    m_state->pageCurl.set(on);
    ReaderBox::current().put(QLatin1String(StorageConstants::kPageCurl), on);
}

void QuranCtrl::setPageZoom(double zoom)
{
    // Clamps first, then rounds to a whole number of steps. With a step of 0.1, 1.26 would become
    // 13 steps, or 1.3. Inputs that round to the same step give the same double, so the exact
    // comparison below works.
    const double stepped = std::round(std::clamp(zoom, kMinPageZoom, kMaxPageZoom) / kPageZoomStep) * kPageZoomStep;
    if (stepped == m_state->pageZoom.get())
        return;
    m_state->pageZoom.set(stepped);
    ReaderBox::current().put(QLatin1String(StorageConstants::kPageZoom), stepped);
}

void QuranCtrl::setBookFillsWindow(bool on)
{
    if (on == m_state->bookFillsWindow.get())
        return;
    m_state->bookFillsWindow.set(on);
    ReaderBox::current().put(QLatin1String(StorageConstants::kBookFillsWindow), on);
}

} // namespace mushafcore
