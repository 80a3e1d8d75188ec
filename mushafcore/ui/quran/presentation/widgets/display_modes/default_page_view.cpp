#include "mushafcore/ui/default_page_view.h"

#include "core/utils/mushaf_book_geometry.h"
#include "mushafcore/quran_ctrl.h"
#include "mushafcore/ui/page_view_build.h"
#include "mushafcore/ui/patched_preload_page_view.h"
#include "quran/presentation/widgets/display_modes/mushaf_page_curl.h"
#include "quran/presentation/widgets/display_modes/mushaf_sheet.h"

#include <QKeyEvent>
#include <QPointer>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {

// While the pages slide by themselves (a turn by key), no page is typeset ahead:
// a piece of that between two frames of the slide holds the next one up. The
// pages waiting are typeset once the window has painted the pages turned to, or
// soon if it paints nothing. A slide that follows the one before at once (a run
// of turns, a key held down) does not wait: the pages it brings into view would
// be typeset whole in their first paint instead. A child of the page view, so
// the hold ends with it.
class PagesAheadWhileSliding final : public QObject {
public:
    explicit PagesAheadWhileSliding(PatchedPreloadPageView* view) : QObject(view), m_view(view)
    {
        connect(view, &PatchedPreloadPageView::animatedMove, this,
                [this](bool running) { running ? hold() : releaseAfterFrame(); });
    }
    ~PagesAheadWhileSliding() override { release(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::UpdateRequest && watched == m_window && m_waitingFrame) {
            // Seen before the window paints: released after that paint.
            m_waitingFrame = false;
            releaseLater(0);
        }
        return false;
    }

private:
    void hold()
    {
        ++m_slide;
        const bool followsAtOnce = m_waitingFrame;
        m_waitingFrame = false;
        if (followsAtOnce && PageViewBuild::pagesAheadWaiting() > 0) {
            release();
            return;
        }
        if (m_holding)
            return;
        m_holding = true;
        PageViewBuild::holdPagesAhead();
    }
    void release()
    {
        m_waitingFrame = false;
        if (m_window)
            m_window->removeEventFilter(this);
        m_window = nullptr;
        if (!m_holding)
            return;
        m_holding = false;
        PageViewBuild::releasePagesAhead();
    }
    void releaseAfterFrame()
    {
        if (!m_holding)
            return;
        m_waitingFrame = true;
        if (QWidget* top = m_view->window(); top != m_window) {
            if (m_window)
                m_window->removeEventFilter(this);
            m_window = top;
            top->installEventFilter(this);
        }
        releaseLater(100);
    }
    // Released unless another slide began meanwhile.
    void releaseLater(int ms)
    {
        QTimer::singleShot(ms, this, [this, slide = m_slide] {
            if (slide == m_slide)
                release();
        });
    }

    PatchedPreloadPageView* m_view;
    QPointer<QWidget> m_window;
    bool m_holding = false;
    bool m_waitingFrame = false;
    int m_slide = 0;
};

} // namespace

std::shared_ptr<ViewPageController> attachableController(QuranCtrl& ctrl, std::shared_ptr<IPageController> given)
{
    if (auto view = std::dynamic_pointer_cast<ViewPageController>(given); view && !view->isDisposed())
        return view;
    const int initial = given ? given->initialPage() : std::max(0, ctrl.state().currentPage.get() - 1);
    auto made = std::make_shared<ViewPageController>(initial, given ? given->viewportFraction() : 1.0);
    ctrl.setQuranPagesController(made);
    return made;
}

ReaderPagedView::ReaderPagedView(const ReaderViewArgs& args, QWidget* parent) : QWidget(parent), m_args(args)
{
    setFocusPolicy(Qt::StrongFocus);
    setLayoutDirection(Qt::RightToLeft);
}

void ReaderPagedView::adopt(PatchedPreloadPageView* view)
{
    m_pageView = view;
    view->setParent(this);
    view->setGeometry(rect());
    view->setFocusPolicy(Qt::NoFocus);
    new PagesAheadWhileSliding(view);
    connect(view, &PatchedPreloadPageView::itemTapped, this, [this, view](int) {
        // A tap on a word opens the word's information instead of toggling the chrome.
        bool onWord = false;
        for (PageViewBuild* page : view->findChildren<PageViewBuild*>())
            onWord = page->takeTap() || onWord;
        if (onWord)
            return;
        if (m_args.onPageTapped)
            m_args.onPageTapped();
    });
}

void ReaderPagedView::wrapInCurl(bool enabled, int pagesPerView, std::function<QWidget*(int)> pageBuilder,
                                 std::function<QRectF(QSizeF)> bookRectFor)
{
    MushafPageCurl::Params params;
    params.enabled = enabled;
    params.controller = m_pageView->controller();
    params.pagesPerView = pagesPerView;
    params.pageBuilder = std::move(pageBuilder);
    params.bookRectFor = std::move(bookRectFor);
    // Drags belong to the curl while it is active.
    if (MushafPageCurl::isActive(this, enabled))
        m_pageView->setPhysics(PagePhysics::neverScrollable);
    m_curl = new MushafPageCurl(std::move(params), m_pageView, this);
    m_curl->setGeometry(rect());
    if (m_args.ctrl)
        m_args.ctrl->neighbours().curlTurn = [](bool forward) { return MushafPageCurl::turn(forward); };
}

void ReaderPagedView::keyPressEvent(QKeyEvent* event)
{
    if (m_args.ctrl && m_args.ctrl->controlRLByKeyboard(*event))
        event->accept();
    else
        QWidget::keyPressEvent(event);
}

void ReaderPagedView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    setFocus(Qt::OtherFocusReason);
}

void ReaderPagedView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_curl)
        m_curl->setGeometry(rect());
    else if (m_pageView)
        m_pageView->setGeometry(rect());
}

DefaultPageView::DefaultPageView(const ReaderViewArgs& args, bool verticalChain, QWidget* parent)
    : ReaderPagedView(args, parent), m_verticalChain(verticalChain)
{
    QuranCtrl* ctrl = args.ctrl;
    PatchedPreloadPageView::Options options;
    if (ctrl)
        options.controller = attachableController(*ctrl, ctrl->getPageController());
    // The curl takes the drags once it exists; until then pages are dragged.
    options.physics = PagePhysics::clamping;
    options.pageSnapping = !verticalChain;
    options.preloadPages = 2;
    options.scrollDirection = verticalChain ? Qt::Vertical : Qt::Horizontal;
    options.onPageChanged = args.onPageChanged;
    const ReaderViewArgs itemArgs = args;
    // The chain has no zoom: its pages already scroll.
    const double zoom = !verticalChain && ctrl ? ctrl->state().pageZoom.get() : 1.0;
    auto build = [itemArgs, verticalChain, zoom](int index) -> QWidget* {
        auto* page = new PageViewBuild(itemArgs, index, true);
        // Pages of the chain scroll under the bars; a single page keeps clear of them.
        const QMarginsF chrome = verticalChain ? QMarginsF() : itemArgs.chrome;
        auto* sheet = new MushafSheetLeaf(index, itemArgs.isDark, itemArgs.languageCode, page, nullptr, chrome);
        QWidget* held = sheet;
        if (zoom > 1)
            held = new ZoomedSheetScroll(sheet, zoom);
        auto* item = new ChainedPage(verticalChain, held);
        item->setObjectName(QStringLiteral("quran_page_%1").arg(index));
        return item;
    };
    options.itemBuilder = build;
    adopt(PatchedPreloadPageView::builder(std::move(options), this));
    if (verticalChain)
        new NotchTurnsPage(ctrl, m_pageView);
    else
        // A zoomed page turns by sliding: the curl lifts a whole fitted sheet.
        wrapInCurl(ctrl && ctrl->state().pageCurl.get() && zoom <= 1, 1, build,
                   [this, chrome = args.chrome](QSizeF size) {
                       return MushafSheetLeaf::rectIn(size, devicePixelRatioF(), chrome);
                   });
}

ChainedPage::ChainedPage(bool verticalChain, QWidget* child, QWidget* parent)
    : QWidget(parent), m_verticalChain(verticalChain), m_child(child)
{
    child->setParent(this);
}

void ChainedPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_child->setGeometry(rect());
}

bool ChainedPage::handOn(Qt::Orientation axis, double overscroll, std::optional<double> flingVelocity)
{
    if (!m_verticalChain || axis != Qt::Vertical)
        return false;
    auto* view = qobject_cast<PatchedPreloadPageView*>(parentWidget());
    if (!view || view->controller()->positionCount() != 1)
        return false;
    if (flingVelocity) {
        if (*flingVelocity == 0)
            return false;
        view->goBallistic(*flingVelocity);
        return true;
    }
    const double before = view->pixels();
    view->jumpTo(std::clamp(before + overscroll, view->minScrollExtent(), view->maxScrollExtent()));
    return view->pixels() != before;
}

ZoomedSheetScroll::ZoomedSheetScroll(MushafSheetLeaf* sheet, double zoom, QWidget* parent)
    : QWidget(parent), m_sheet(sheet), m_zoom(zoom)
{
    sheet->setParent(this);
}

double ZoomedSheetScroll::maxOffset() const
{
    return std::max(0.0, double(m_sheet->height() - height()));
}

void ZoomedSheetScroll::scrollTo(double offset)
{
    const double clamped = std::clamp(std::round(offset), 0.0, maxOffset());
    if (clamped == m_offset)
        return;
    m_offset = clamped;
    m_sheet->move(0, -int(m_offset));
}

void ZoomedSheetScroll::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

void ZoomedSheetScroll::place()
{
    const QSizeF viewport(size());
    // The chrome is the sheet's own; the content's height follows from it.
    m_sheet->setZoom(m_zoom, viewport);
    const int tall = int(MushafSheetGeometry::contentHeight(viewport, devicePixelRatioF(), m_sheet->chrome(), m_zoom));
    m_sheet->setGeometry(0, 0, width(), tall);
    m_offset = std::clamp(m_offset, 0.0, maxOffset());
    m_sheet->move(0, -int(m_offset));
}

void ZoomedSheetScroll::wheelEvent(QWheelEvent* event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        event->ignore();
        return;
    }
    // Every plain wheel step scrolls the zoomed page, also at its ends: a page
    // turns by key or drag, never by a scroll that ran one notch too far.
    event->accept();
    scrollTo(m_offset + PatchedPreloadPageView::wheelScrollDelta(*event).y());
}

NotchTurnsPage::NotchTurnsPage(QuranCtrl* ctrl, QWidget* view) : QObject(view), m_ctrl(ctrl)
{
    view->installEventFilter(this);
}

bool NotchTurnsPage::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() != QEvent::Wheel || !m_ctrl)
        return QObject::eventFilter(watched, event);
    const double dy = PatchedPreloadPageView::wheelScrollDelta(*static_cast<QWheelEvent*>(event)).y();
    if (dy == 0 || std::abs(dy) < kNotchPixels)
        return false;
    m_ctrl->turnPages(dy > 0 ? 1 : -1);
    event->accept();
    return true;
}

} // namespace mushafcore
