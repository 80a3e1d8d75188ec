/*
 * Keeps a long column of pages of which just those near the view exist as widgets. The scroll
 * position is one number, m_offset; jumps, animation steps, drags and the wheel all pass through
 * setOffset(), which clamps it and lets layoutPages() create, drop and place pages. Each page sits
 * in a reporter that sends its height to the auto-scroll controller, and changes of the
 * controller's current page go out to the host. Drags and wheel steps also stop a running
 * animation.
 */
#include "quran/presentation/widgets/display_modes/auto_scroll_page_view.h"

#include "mushafcore/reader_motion.h"
#include "mushafcore/ui/page_view_build.h"

#include <QApplication>
#include <QMouseEvent>
#include <QVariantAnimation>
#include <QWheelEvent>
#include <QWindow>

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {
// Pages count from 1 here; PageViewBuild and onPageChanged are given page - 1.
constexpr int kLastPage = 604;
// Pages are laid out this many view heights ahead on either side, so their
// heights are known before they reach the top.
constexpr double kCacheViews = 3;

// A wheel step in pixels: a notch without pixel deltas moves 100.
double wheelPixels(const QWheelEvent& event)
{
    return event.pixelDelta().isNull() ? event.angleDelta().y() / 120.0 * 100 : event.pixelDelta().y();
}
} // namespace

_PageExtentReporter::_PageExtentReporter(QWidget* child, std::function<void(double)> onExtent, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_onExtent(std::move(onExtent))
{
    if (m_child)
        m_child->setParent(this);
}

void _PageExtentReporter::resizeEvent(QResizeEvent*)
{
    placeChild();
    if (m_onExtent)
        m_onExtent(height());
}

void _PageExtentReporter::placeChild()
{
    if (!m_child)
        return;
    // The page keeps its printed proportion, centred across the column.
    const double w = std::min<double>(width(), height() * AutoScrollPageView::kPageWidth / AutoScrollPageView::kPageHeight);
    // At 400 by 752 the width is 375 and the page starts at x 13; at 300 by 752 it takes the full
    // 300.
    const int childWidth = int(std::lround(w));
    // A child without height for width counts as -1 and gets the reporter's height. The result is
    // never below height(), which std::clamp needs in the next line for a valid range.
    const int childHeight = std::max(height(), m_child->hasHeightForWidth() ? m_child->heightForWidth(childWidth) : -1);
    m_childOffset = std::clamp(m_childOffset, 0, childHeight - height());
    m_child->setGeometry(int(std::lround((width() - w) / 2)), -m_childOffset, childWidth, childHeight);
}

// A child's new height for width does not resize the reporter, so resizeEvent() would not run and
// the child would keep its old size.
bool _PageExtentReporter::event(QEvent* event)
{
    // The child's height for its width changed.
    if (event->type() == QEvent::LayoutRequest)
        placeChild();
    return QWidget::event(event);
}

void _PageExtentReporter::wheelEvent(QWheelEvent* event)
{
    const int before = m_childOffset;
    if (m_child && m_child->height() > height()) {
        // With a child of 900 in a height of 752 the offset ends at 148: from 140 a notch down
        // stops at 148 and is accepted; the next changes nothing, is ignored and so goes on to the
        // parent column.
        m_childOffset = std::clamp(int(std::lround(m_childOffset - wheelPixels(*event))), 0, m_child->height() - height());
        m_child->move(m_child->x(), -m_childOffset);
    }
    // At an end the column scrolls.
    event->setAccepted(m_childOffset != before);
}

AutoScrollPageView::AutoScrollPageView(const ReaderViewArgs& args, AutoScrollCtrl& autoScroll, QWidget* parent)
    : QWidget(parent)
    , m_args(args)
    , m_autoScroll(autoScroll)
{
    setLayoutDirection(Qt::RightToLeft);
    m_startPage = std::clamp(m_autoScroll.state().startPage(), 1, kLastPage);
    m_reportedPage = m_autoScroll.state().currentPage();
    attachToController();
    connect(&m_autoScroll, &AutoScrollCtrl::scrollControllerChanged, this, [this] {
        m_startPage = std::clamp(m_autoScroll.state().startPage(), 1, kLastPage);
        // Set directly, since setOffset() would skip the layout for an unchanged offset. The old
        // pages were placed around the former start page, so they are deleted and the map cleared
        // before layoutPages() fills it again.
        m_offset = 0;
        for (const auto& [page, reporter] : m_pages)
            delete reporter;
        m_pages.clear();
        attachToController();
        layoutPages();
    });
    // The host follows the page at the top edge: its callback, the current and the saved page.
    connect(&m_autoScroll.state(), &AutoScrollState::changed, this, [this] {
        const int page = m_autoScroll.state().currentPage();
        if (page == m_reportedPage)
            return;
        // Stored before the callback, so a state change made inside it does not report the same
        // page twice.
        m_reportedPage = page;
        if (m_args.onPageChanged)
            m_args.onPageChanged(page - 1);
    });
}

AutoScrollPageView::~AutoScrollPageView()
{
    stopAnimation();
    if (m_controller)
        m_controller->detach(this);
}

void AutoScrollPageView::attachToController()
{
    if (m_controller)
        m_controller->detach(this);
    m_controller = m_autoScroll.scrollController();
    m_controller->attach(this);
}

double AutoScrollPageView::pageWidthFor(double availableWidth, double availableHeight, double windowHeight)
{
    const double h = std::isfinite(availableHeight) && availableHeight > 0 ? availableHeight : windowHeight;
    return std::min(availableWidth, h * kPageWidth / kPageHeight);
}

int AutoScrollPageView::itemsBefore() const { return m_startPage - 1; }

int AutoScrollPageView::itemsAfter() const { return std::clamp(kLastPage + 1 - m_startPage, 1, kLastPage); }

double AutoScrollPageView::pageWidth() const
{
    const double windowHeight = window() && window()->windowHandle() ? window()->height() : height();
    return pageWidthFor(width(), height(), windowHeight);
}

double AutoScrollPageView::pageHeight() const { return pageWidth() * kPageHeight / kPageWidth; }

// Start page 3 with pages 752 high gives -1504, which puts page 1 at the top edge.
double AutoScrollPageView::minScrollExtent() const { return -itemsBefore() * pageHeight(); }

double AutoScrollPageView::maxScrollExtent() const
{
    // At this offset the last page's bottom meets the view's bottom. The floor of 0 keeps the
    // start page reachable at the top even when too few pages follow to fill the view.
    return std::max(0.0, itemsAfter() * pageHeight() - viewportExtent());
}

std::vector<int> AutoScrollPageView::builtPages() const
{
    std::vector<int> pages;
    for (const auto& [page, reporter] : m_pages)
        pages.push_back(page);
    return pages;
}

_PageExtentReporter* AutoScrollPageView::reporterOf(int page) const
{
    const auto found = m_pages.find(page);
    return found == m_pages.end() ? nullptr : found->second;
}

void AutoScrollPageView::jumpTo(double to)
{
    stopAnimation();
    setOffset(to);
}

// The done callback runs once: at the target, at once when there is nothing to animate, or when
// something interrupts the move. It therefore does not prove that the target was reached.
void AutoScrollPageView::animateTo(double to, std::chrono::milliseconds duration, const QEasingCurve& curve,
                                   std::function<void()> done)
{
    stopAnimation();
    if (ReaderMotion::animationsDisabled() || duration.count() <= 0) {
        setOffset(to);
        if (done)
            done();
        return;
    }
    m_animationDone = std::move(done);
    auto* animation = new QVariantAnimation(this);
    animation->setStartValue(m_offset);
    animation->setEndValue(to);
    animation->setDuration(int(duration.count()));
    animation->setEasingCurve(curve);
    connect(animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) { setOffset(v.toDouble()); });
    connect(animation, &QVariantAnimation::finished, this, [this] { stopAnimation(); });
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void AutoScrollPageView::stopAnimation()
{
    // Completion and interruption both end the stepped move.
    if (m_animation) {
        // Disconnected before stop(), so no signal of the ended move can come back into this
        // object. The animation deletes itself once stopped.
        QVariantAnimation* animation = m_animation;
        m_animation = nullptr;
        animation->disconnect(this);
        animation->stop();
    }
    // Taken out of the member before the call, since done may start another animation that stores
    // its own callback there.
    if (auto done = std::move(m_animationDone)) {
        m_animationDone = nullptr;
        done();
    }
}

void AutoScrollPageView::setOffset(double pixels)
{
    pixels = std::clamp(pixels, minScrollExtent(), std::max(minScrollExtent(), maxScrollExtent()));
    if (pixels == m_offset)
        return;
    m_offset = pixels;
    layoutPages();
}

void AutoScrollPageView::resizeEvent(QResizeEvent*)
{
    m_autoScroll.setPixelRatio(devicePixelRatioF());
    layoutPages();
}

void AutoScrollPageView::showEvent(QShowEvent*)
{
    m_autoScroll.setPixelRatio(devicePixelRatioF());
    layoutPages();
}

void AutoScrollPageView::layoutPages()
{
    const double h = pageHeight();
    const double view = height();
    // Without a size there is nothing to place, and h divides below; the next resize or show tries
    // again.
    if (h <= 0 || view <= 0)
        return;
    const double cache = kCacheViews * view;
    // With start page 100, offset 0 and both page and view 752 high this gives pages 97 to 104.
    // Floor matters above the start page: at offset -100 the quotient -3.13 must become -4, where
    // a plain cast would give -3 and lose page 96.
    const int first = std::max(1, m_startPage + int(std::floor((m_offset - cache) / h)));
    const int last = std::min(kLastPage, m_startPage + int(std::floor((m_offset + view + cache) / h)));
    // Pages that left the cache are dropped; their heights stay with the controller.
    for (auto it = m_pages.begin(); it != m_pages.end();) {
        if (it->first < first || it->first > last) {
            delete it->second;
            it = m_pages.erase(it);
        } else {
            ++it;
        }
    }
    for (int page = first; page <= last; ++page) {
        _PageExtentReporter*& reporter = m_pages[page];
        if (!reporter) {
            auto* content = new PageViewBuild(m_args, page - 1, false, nullptr);
            content->setObjectName(QStringLiteral("auto_scroll_page_%1").arg(page - 1));
            reporter = new _PageExtentReporter(
                content, [this, page](double extent) { m_autoScroll.recordPageExtent(page, extent); }, this);
            reporter->show();
        }
        // Start page 100 and offset 800 with pages 752 high place page 101 at -48. Scrolling moves
        // the reporter without resizing it, so heights are reported when the size changes, not at
        // each step.
        const double top = (page - m_startPage) * h - m_offset;
        reporter->setGeometry(0, int(std::lround(top)), width(), int(std::lround(h)));
    }
}

void AutoScrollPageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mousePressEvent(event);
    m_pressed = true;
    m_dragging = false;
    m_lastDragY = event->position().y();
}

void AutoScrollPageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed)
        return;
    const double y = event->position().y();
    if (!m_dragging) {
        // Until the drag starts m_lastDragY stays at the press, so the first step makes up the
        // distance held back: pressed at 400 and started at 385, the offset grows by 15.
        if (std::abs(y - m_lastDragY) < QApplication::startDragDistance())
            return;
        m_dragging = true;
        stopAnimation();
        m_autoScroll.beginUserScroll();
    }
    setOffset(m_offset - (y - m_lastDragY));
    m_lastDragY = y;
}

void AutoScrollPageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return QWidget::mouseReleaseEvent(event);
    m_pressed = false;
    if (m_dragging) {
        m_dragging = false;
        m_autoScroll.endUserScroll();
        return;
    }
    // A click on a word pauses or resumes the scroll (the next press forgets one a drag
    // left); so does a click on the page's blank space, which no page takes.
    bool taken = false;
    // takeTap() stands first so that || cannot skip it; each page is asked even after one has
    // taken the click.
    for (PageViewBuild* page : findChildren<PageViewBuild*>())
        taken = page->takeTap() || taken;
    if (!taken && m_autoScroll.state().isRunning())
        m_autoScroll.togglePause();
}

void AutoScrollPageView::wheelEvent(QWheelEvent* event)
{
    const double dy = wheelPixels(*event);
    // A purely sideways step leaves the column and its animation alone.
    if (dy == 0)
        return;
    stopAnimation();
    setOffset(m_offset - dy);
    // A wheel step is a scroll without a drag: it only ends any scrolling.
    m_autoScroll.endUserScroll();
    event->accept();
}

} // namespace mushafcore
