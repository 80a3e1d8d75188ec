/*
 * Scrolls a long strip of pages, built as they come near, and lets a controller turn them from
 * outside. Drags, the wheel, animations and the ballistic ticker all move the offset through
 * setPixels, which lays out the pages, then tells the listeners. A new motion first stops the one
 * before it, and moveEnded wakes whoever awaits a turn. The view attaches itself to its controller
 * when built and detaches when destroyed; in between views the controller remembers the page.
 */
#include "mushafcore/ui/patched_preload_page_view.h"

#include "base/next_emission.h"
#include "core/utils/page_scroll.h"
#include "mushafcore/reader_motion.h"
#include "quran/presentation/widgets/display_modes/mushaf_spread_scroll_physics.h"

#include <QApplication>
#include <QMouseEvent>
#include <QTimer>
#include <QVariantAnimation>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace mushafcore {

namespace {

// The pixels of a mouse wheel notch (120 eighths of a degree).
constexpr double kPixelsPerNotch = 100.0;
// Drag samples older than this do not count towards the release velocity.
constexpr qint64 kVelocityWindowMs = 100;
// A free (unsnapped) fling loses speed at this rate per second.
constexpr double kFlingDecay = 4.0;

} // namespace

// --- ViewPageController

ViewPageController::ViewPageController(int initialPage, double viewportFraction, QObject* parent)
    : QObject(parent), m_initialPage(std::clamp(initialPage, 0, PatchedPreloadPageView::kItemCount - 1)),
      m_fraction(viewportFraction > 0 ? viewportFraction : 1.0)
{
}

ViewPageController::~ViewPageController()
{
    // A turn waiting on this controller must not wait forever.
    emit moveEnded();
}

PageControllerFactory ViewPageController::factory()
{
    return [](int initialPage, double fraction) -> std::shared_ptr<IPageController> {
        return std::make_shared<ViewPageController>(initialPage, fraction);
    };
}

// Empty while no view is attached, and also until the attached view has had its first layout.
std::optional<double> ViewPageController::page() const { return m_view ? m_view->page() : std::nullopt; }

bool ViewPageController::isScrolling() const { return m_view && m_view->isScrolling(); }

void ViewPageController::jumpToPage(int index)
{
    index = std::clamp(index, 0, PatchedPreloadPageView::kItemCount - 1);
    // Without a laid-out view there is no item extent to turn a page into pixels, so only the page
    // number is kept.
    if (!m_view || !m_view->hasPixels()) {
        m_keptPage = index;
        return;
    }
    m_view->stopMotion();
    m_view->jumpTo(index * m_view->itemExtent());
}

// Completes when the motion ends for whatever reason: arrival, a stop by a press or another turn,
// or the loss of the view.
QCoro::Task<> ViewPageController::animateToPage(int index, QEasingCurve curve, std::chrono::milliseconds duration)
{
    index = std::clamp(index, 0, PatchedPreloadPageView::kItemCount - 1);
    if (!m_view || !m_view->hasPixels() || ReaderMotion::animationsDisabled() || duration.count() <= 0) {
        jumpToPage(index);
        co_return;
    }
    // Must run before the wait is set up: it first stops any earlier motion, and the moveEnded of
    // that stop would otherwise pass for the end of this turn.
    m_view->animateTo(index * m_view->itemExtent(), curve, duration);
    // A hidden view jumps instead of animating. Nothing is moving then, no end would be signalled,
    // and the wait would hang.
    if (!m_view->isScrolling())
        co_return;
    // The end can be told twice before the loop turns (a turn that ends, then a quit
    // that detaches and disposes the controller): the wait hears the first.
    const zorva::NextEmission ended(this, &ViewPageController::moveEnded);
    co_await ended;
}

void ViewPageController::dispose()
{
    if (m_disposed)
        return;
    // Set before any signal goes out, so a listener that disposes again returns at once.
    m_disposed = true;
    if (m_view)
        m_view->stopMotion();
    emit moveEnded();
}

void ViewPageController::attach(PatchedPreloadPageView* view)
{
    if (m_view && m_view != view) {
        // A view rebuilt before the old one is gone opens where the old one was.
        m_view->stopMotion();
        if (const std::optional<double> shown = m_view->page())
            m_keptPage = static_cast<int>(PageScroll::roundHalfAway(*shown));
    }
    m_view = view;
}

// Keeps the nearest page for the next view and frees any waiting turn.
void ViewPageController::detach(PatchedPreloadPageView* view)
{
    // When a replacement view is attached before the old one is destroyed, the old one's late
    // detach must not cut off the new one.
    if (m_view != view)
        return;
    if (const std::optional<double> shown = view->page())
        m_keptPage = static_cast<int>(PageScroll::roundHalfAway(*shown));
    m_view = nullptr;
    emit moveEnded();
}

// --- PatchedPreloadPageView

PatchedPreloadPageView* PatchedPreloadPageView::builder(Options options, QWidget* parent)
{
    return new PatchedPreloadPageView(std::move(options), parent);
}

PatchedPreloadPageView::PatchedPreloadPageView(Options options, QWidget* parent)
    : QWidget(parent), m_options(std::move(options)), m_kept(std::max(1, m_options.keptAliveCapacity), 2)
{
    // The rest of the class uses the controller without a null check, so there has to be one from
    // here on.
    if (!m_options.controller)
        m_options.controller = std::make_shared<ViewPageController>(0, 1.0);
    m_options.controller->attach(this);
    // Starting from the opening page means that opening the view is not reported as a page change.
    m_reportedPage = m_options.controller->openingPage();
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    m_ballisticTicker = new QTimer(this);
    m_ballisticTicker->setInterval(16);
    connect(m_ballisticTicker, &QTimer::timeout, this, &PatchedPreloadPageView::tickBallistic);
}

// Detaching asks this view for its page, so it has to happen while the members still exist.
PatchedPreloadPageView::~PatchedPreloadPageView()
{
    if (m_animation)
        m_animation->stop();
    m_options.controller->detach(this);
}

double PatchedPreloadPageView::viewportExtent() const
{
    return m_options.scrollDirection == Qt::Horizontal ? width() : height();
}

// A viewport of 1000 with a fraction of 0.5 gives items of 500, two of them in view.
double PatchedPreloadPageView::itemExtent() const { return viewportExtent() * m_options.controller->viewportFraction(); }

// At this offset the last item ends at the far edge of the viewport. Content shorter than the
// viewport gives 0, so it cannot scroll.
double PatchedPreloadPageView::maxScrollExtent() const
{
    return std::max(0.0, kItemCount * itemExtent() - viewportExtent());
}

bool PatchedPreloadPageView::isScrolling() const
{
    return m_dragging || m_ballisticTicker->isActive()
        || (m_animation && m_animation->state() == QAbstractAnimation::Running);
}

std::optional<double> PatchedPreloadPageView::page() const
{
    if (!m_hasPixels)
        return std::nullopt;
    return PageScroll::fractionalPage(m_pixels, minScrollExtent(), maxScrollExtent(), viewportExtent(),
                                      m_options.controller->viewportFraction());
}

// Taken from the top-level window and not from this view, so the cache area of a small view still
// follows the size of its window.
double PatchedPreloadPageView::windowExtent() const
{
    const QWidget* top = window();
    return m_options.scrollDirection == Qt::Horizontal ? top->width() : top->height();
}

double PatchedPreloadPageView::cacheExtent() const
{
    return PageScroll::cacheExtent(m_options.preloadPages, windowExtent());
}

bool PatchedPreloadPageView::rtl() const
{
    return m_options.scrollDirection == Qt::Horizontal && layoutDirection() == Qt::RightToLeft;
}

// From right to left, item 0 starts at the right edge and later ones lie further left. With a
// width and extent of 400 and an offset of 400, item 1 is at x 0 and item 2 at x -400.
QRectF PatchedPreloadPageView::itemRect(int index) const
{
    const double extent = itemExtent();
    const double start = index * extent - m_pixels;
    if (m_options.scrollDirection == Qt::Vertical)
        return QRectF(0, start, width(), extent);
    if (rtl())
        return QRectF(width() - start - extent, 0, extent, height());
    return QRectF(start, 0, extent, height());
}

// Takes effect once, at the first positive size, whether a resize, a show or a jump gets here
// first. Before that the opening page cannot be turned into an offset.
void PatchedPreloadPageView::applyFirstLayout()
{
    if (m_hasPixels || viewportExtent() <= 0)
        return;
    m_hasPixels = true;
    m_pixels = std::clamp(m_options.controller->openingPage() * itemExtent(), minScrollExtent(), maxScrollExtent());
    // The opening page is entered here because report does so only when the page changes.
    m_kept.show(m_reportedPage);
}

void PatchedPreloadPageView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSizeF old = event->oldSize();
    const double oldExtent = (m_options.scrollDirection == Qt::Horizontal ? old.width() : old.height())
        * m_options.controller->viewportFraction();
    // The first resize carries an invalid old size, which the check on the extent filters out. An
    // offset of 800 at an extent of 400 is page 2, and becomes 1000 when the extent grows to 500.
    if (m_hasPixels && oldExtent > 0) {
        // A new viewport keeps the page, not the pixels; no scroll happened.
        m_pixels = std::clamp(m_pixels / oldExtent * itemExtent(), minScrollExtent(), maxScrollExtent());
    }
    applyFirstLayout();
    layoutItems();
}

void PatchedPreloadPageView::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    applyFirstLayout();
    layoutItems();
}

// Builds and places the pages in the cache area, then hides or deletes those that have left it.
void PatchedPreloadPageView::layoutItems()
{
    if (!m_hasPixels || !m_options.itemBuilder)
        return;
    const double extent = itemExtent();
    if (extent <= 0)
        return;
    const double cache = cacheExtent();
    const double from = m_pixels - cache;
    const double to = m_pixels + viewportExtent() + cache;
    // Rounding outwards can take in one item too many, which the test below removes. With extent,
    // viewport and cache all 400 and an offset of 800, the area is 400 to 1600: the bounds give
    // items 1 to 4, and item 4, starting at 1600, is dropped.
    const int first = std::max(0, static_cast<int>(std::floor(from / extent)));
    const int last = std::min(kItemCount - 1, static_cast<int>(std::ceil(to / extent)));
    QList<int> inRange;
    for (int index = first; index <= last; ++index) {
        const double start = index * extent;
        // Built while some of it lies strictly inside the cache area.
        if (start < to && start + extent > from)
            inRange.append(index);
    }
    for (int index : inRange) {
        QWidget* item = m_items.value(index);
        if (!item) {
            item = m_options.itemBuilder(index);
            // A page the builder declines is not stored, so it is asked for again at the next
            // layout.
            if (!item)
                continue;
            // The view takes ownership here. Changing the parent hides a widget, which is why it
            // is shown further down.
            item->setParent(this);
            m_items.insert(index, item);
        }
        item->setGeometry(itemRect(index).toRect());
        if (item->isHidden())
            item->show();
    }
    for (auto it = m_items.begin(); it != m_items.end();) {
        if (inRange.contains(it.key())) {
            ++it;
            continue;
        }
        // A kept page is only hidden, so it comes back with its state and without another call to
        // the builder.
        if (m_kept.keeps(it.key())) {
            it.value()->hide();
            ++it;
        } else {
            delete it.value();
            it = m_items.erase(it);
        }
    }
}

// The clamped value is compared, so pushing against an edge emits nothing. Pages are laid out
// before the signal and the report, and listeners find them in place for the new offset.
void PatchedPreloadPageView::setPixels(double pixels)
{
    pixels = std::clamp(pixels, minScrollExtent(), maxScrollExtent());
    if (!m_hasPixels || pixels == m_pixels)
        return;
    m_pixels = pixels;
    layoutItems();
    emit scrollUpdated(m_pixels);
    report();
}

void PatchedPreloadPageView::report()
{
    const std::optional<double> shown = page();
    const int page = shown ? static_cast<int>(PageScroll::roundHalfAway(*shown)) : m_reportedPage;
    if (page == m_reportedPage)
        return;
    // Stored before the callback, so a scroll started from there is compared with the new page.
    m_reportedPage = page;
    for (int released : m_kept.show(page)) {
        // A released page that is still showing lies in the cache area. It stays, and layoutItems
        // deletes it once it leaves.
        if (QWidget* item = m_items.value(released); item && item->isHidden()) {
            delete item;
            m_items.remove(released);
        }
    }
    if (m_options.onPageChanged)
        m_options.onPageChanged(page);
}

void PatchedPreloadPageView::jumpTo(double pixels)
{
    // setPixels ignores calls made before the first layout, so that is attempted first.
    applyFirstLayout();
    setPixels(pixels);
}

void PatchedPreloadPageView::scrollBy(double delta)
{
    if (delta != 0)
        setPixels(m_pixels + delta);
}

void PatchedPreloadPageView::stopMotion()
{
    // Read before stopping, as afterwards nothing is moving. An animation stopped short of its end
    // does not emit finished, so moveEnded has to come from here, and it does so only if something
    // was in motion.
    const bool wasMoving = m_ballisticTicker->isActive() || (m_animation && m_animation->state() == QAbstractAnimation::Running);
    m_ballisticTicker->stop();
    m_spring.reset();
    if (m_animation)
        m_animation->stop();
    if (wasMoving)
        emit m_options.controller->moveEnded();
}

void PatchedPreloadPageView::animateTo(double pixels, const QEasingCurve& curve, std::chrono::milliseconds duration)
{
    stopMotion();
    pixels = std::clamp(pixels, minScrollExtent(), maxScrollExtent());
    if (ReaderMotion::animationsDisabled() || duration.count() <= 0 || !isVisible()) {
        jumpTo(pixels);
        return;
    }
    // One animation object is reused for all turns, so its signals are connected once.
    if (!m_animation) {
        m_animation = new QVariantAnimation(this);
        // A stopped animation left at its end emits its new end value when it is
        // set: only a running one moves the pages.
        connect(m_animation, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
            if (m_animation->state() == QAbstractAnimation::Running)
                setPixels(value.toDouble());
        });
        connect(m_animation, &QVariantAnimation::finished, this,
                [this] { emit m_options.controller->moveEnded(); });
        connect(m_animation, &QAbstractAnimation::stateChanged, this,
                [this](QAbstractAnimation::State now, QAbstractAnimation::State before) {
                    if ((now == QAbstractAnimation::Running) != (before == QAbstractAnimation::Running))
                        emit animatedMove(now == QAbstractAnimation::Running);
                });
    }
    // Starting at the present offset lets a turn that replaces another go on from where that one
    // stopped.
    m_animation->setStartValue(m_pixels);
    m_animation->setEndValue(pixels);
    m_animation->setEasingCurve(curve);
    m_animation->setDuration(static_cast<int>(duration.count()));
    m_animation->start();
}

// Picks the offset at which a released page comes to rest, then starts the ticker towards it. The
// velocity is in pixels per second, positive towards higher offsets, and 0 asks only for settling.
void PatchedPreloadPageView::goBallistic(double velocity)
{
    stopMotion();
    if (!m_hasPixels || m_options.physics == PagePhysics::neverScrollable)
        return;
    const double min = minScrollExtent();
    const double max = maxScrollExtent();
    std::optional<double> target;
    if (m_options.physics == PagePhysics::spread) {
        const auto settle = MushafSpreadScrollPhysics::createBallisticSimulation({m_pixels, min, max, viewportExtent()},
                                                                                velocity);
        if (settle.kind != MushafSpreadScrollPhysics::Ballistic::Kind::spring)
            return;
        target = settle.target;
    } else if (m_options.pageSnapping) {
        // At an edge, moving outwards or standing, the clamping parent decides: it stays.
        if ((velocity <= 0 && m_pixels <= min) || (velocity >= 0 && m_pixels >= max))
            return;
        target = PageScroll::settleTarget(m_pixels, velocity, itemExtent(), min, max);
    } else {
        if (std::abs(velocity) < PageScroll::kMinFlingVelocity)
            return;
        // A speed that decays at rate 4 covers a quarter of its starting value: a fling at 800
        // pixels per second runs 200 pixels, or to the edge if that is nearer.
        target = std::clamp(m_pixels + velocity / kFlingDecay, min, max);
    }
    // Already at rest on the target, so no ticker is started.
    if (*target == m_pixels)
        return;
    if (ReaderMotion::animationsDisabled()) {
        setPixels(*target);
        return;
    }
    // Holds the start and the velocity for the free fling as well, not just for the spring. The
    // ticker stops itself when this is empty.
    m_spring = std::make_pair(m_pixels, velocity);
    m_springTarget = *target;
    m_ballisticClock.start();
    m_ballisticTicker->start();
}

// Computes the offset from the time since the start, not from the previous step, so late or missed
// ticks do not slow the motion.
void PatchedPreloadPageView::tickBallistic()
{
    if (!m_spring) {
        m_ballisticTicker->stop();
        return;
    }
    const double t = m_ballisticClock.nsecsElapsed() / 1e9;
    double next = 0;
    bool done = false;
    // This choice has to match the one in goBallistic, where the target was set for either a
    // spring or a free fling.
    if (m_options.physics == PagePhysics::spread || m_options.pageSnapping) {
        const SettleSpring spring(m_spring->first, m_springTarget, m_spring->second);
        done = spring.isDone(t);
        next = done ? m_springTarget : spring.x(t);
    } else {
        // Friction: the offset closes in on where the fling runs out.
        const double start = m_spring->first;
        // From 0 towards 200 this gives about 126 after a quarter of a second. It starts at 800
        // pixels per second, the velocity that led to that target.
        next = start + (m_springTarget - start) * (1 - std::exp(-kFlingDecay * t));
        // The curve never quite reaches its target, so coming within the tolerance counts as
        // arrival and the rest is skipped.
        done = std::abs(next - m_springTarget) < PageScroll::kToleranceDistance;
        if (done)
            next = m_springTarget;
    }
    setPixels(next);
    if (done) {
        // The ticker is stopped before the signal, so listeners that ask find the view at rest.
        m_ballisticTicker->stop();
        m_spring.reset();
        emit m_options.controller->moveEnded();
    }
}

// The content follows the pointer: dragging 30 pixels to the left raises the offset by 30, or
// lowers it by 30 when the pages run from right to left.
double PatchedPreloadPageView::scrollDeltaOf(QPointF moved) const
{
    if (m_options.scrollDirection == Qt::Vertical)
        return -moved.y();
    return rtl() ? moved.x() : -moved.x();
}

void PatchedPreloadPageView::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    // A press catches pages that are still moving and holds them where they are.
    stopMotion();
    m_pressed = true;
    m_dragging = false;
    m_pressPos = m_lastPos = event->position();
    m_dragOffset = 0;
    m_samples.clear();
    m_samples.push_back({static_cast<qint64>(event->timestamp()), 0});
    event->accept();
}

void PatchedPreloadPageView::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_pressed) {
        event->ignore();
        return;
    }
    const QPointF pos = event->position();
    if (!m_dragging) {
        const QPointF moved = pos - m_pressPos;
        const double along = m_options.scrollDirection == Qt::Horizontal ? moved.x() : moved.y();
        // Until the pointer has gone this far along the scroll axis, the press can still become a
        // tap.
        if (std::abs(along) < QApplication::startDragDistance())
            return;
        // A view that cannot scroll never enters a drag, so its release still counts as a tap
        // however far the pointer went.
        m_dragging = m_options.physics != PagePhysics::neverScrollable;
        // Measured from the press, so the first step makes up for the distance spent on the
        // threshold.
        m_lastPos = m_pressPos;
        if (!m_dragging)
            return;
    }
    const double delta = scrollDeltaOf(pos - m_lastPos);
    m_lastPos = pos;
    // Sums the pointer's own travel without clamping, so the release velocity is right even where
    // an edge held the pages.
    m_dragOffset += delta;
    const qint64 now = static_cast<qint64>(event->timestamp());
    m_samples.push_back({now, m_dragOffset});
    while (!m_samples.empty() && now - m_samples.front().ms > kVelocityWindowMs)
        m_samples.erase(m_samples.begin());
    scrollBy(delta);
}

void PatchedPreloadPageView::mouseReleaseEvent(QMouseEvent* event)
{
    if (!m_pressed || event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_pressed = false;
    if (!m_dragging) {
        // Pages kept alive but hidden still have an entry and a rectangle, so visibility is
        // checked too.
        for (auto it = m_items.cbegin(); it != m_items.cend(); ++it) {
            if (it.value()->isVisible() && itemRect(it.key()).contains(event->position())) {
                emit itemTapped(it.key());
                break;
            }
        }
        return;
    }
    m_dragging = false;
    // Only the last moments of the drag count: a pause before letting go is no fling.
    const qint64 now = static_cast<qint64>(event->timestamp());
    std::vector<Sample> recent;
    for (const Sample& sample : m_samples) {
        if (now - sample.ms <= kVelocityWindowMs)
            recent.push_back(sample);
    }
    // The release is the last sample. After a pause longer than the window it is the only one, and
    // the velocity stays 0.
    recent.push_back({now, m_dragOffset});
    double velocity = 0;
    // Samples with equal times would divide by zero. A travel of 60 pixels in 50 milliseconds
    // gives 1200 pixels per second.
    if (recent.back().ms > recent.front().ms)
        velocity = (recent.back().offset - recent.front().offset) / ((recent.back().ms - recent.front().ms) / 1000.0);
    // Too slow for a fling: with 0, a snapping view just settles and a free one stays put.
    if (std::abs(velocity) < PageScroll::kMinFlingVelocity)
        velocity = 0;
    goBallistic(velocity);
}

QPointF PatchedPreloadPageView::wheelScrollDelta(const QWheelEvent& event)
{
    // Positive is down or right: the way the content travels off.
    if (!event.pixelDelta().isNull())
        return -QPointF(event.pixelDelta());
    // One notch down arrives as -120 and gives +100 pixels.
    return QPointF(event.angleDelta()) / -120.0 * kPixelsPerNotch;
}

void PatchedPreloadPageView::wheelEvent(QWheelEvent* event)
{
    if (m_options.physics == PagePhysics::neverScrollable) {
        event->ignore();
        return;
    }
    const QPointF delta = wheelScrollDelta(*event);
    double along = 0;
    if (m_options.scrollDirection == Qt::Vertical)
        along = delta.y();
    else
        along = rtl() ? -delta.x() : delta.x();
    // A wheel turned along the other axis is left for a parent that scrolls that way.
    if (along == 0) {
        event->ignore();
        return;
    }
    event->accept();
    stopMotion();
    scrollBy(along);
    // Each wheel step starts settling at once, and the next step stops that and scrolls on from
    // there. A free view stays where the wheel left it.
    if (m_options.pageSnapping || m_options.physics == PagePhysics::spread)
        goBallistic(0);
}

} // namespace mushafcore
