/*
 * Shows one view of many at a fractional position and keeps just the views near it alive.
 * m_position is where the gallery is drawn, while m_current is the view it last settled on; during
 * a drag or slide the two differ. Drags, scrolling, slides and jumps go through setPosition() to
 * place(), which makes, drops and positions the views. settleAt() then updates m_current, resets
 * the zoom if the view changed and emits settled. Zoom and pan apply to the view nearest the
 * position.
 */
#include "widgets/zorva_page_gallery.h"

#include "widgets/motion.h"

#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace zorva {

namespace {
// A drag past this share of a view turns to the next one when released.
constexpr double kGallerySwipeShare = 0.2;
// Views kept beyond those on screen. Resting at 3 keeps 2 to 4; at 1.5 it keeps 0 to 3.
constexpr int kGalleryKeepAround = 1;
} // namespace

ZorvaPageGallery::ZorvaPageGallery(int count, Factory factory, Qt::Orientation orientation, int initialIndex,
                                   QWidget* parent)
    : QWidget(parent), m_count(std::max(0, count)), m_factory(std::move(factory)), m_orientation(orientation)
{
    setAttribute(Qt::WA_AcceptTouchEvents);
    m_current = std::clamp(initialIndex, 0, std::max(0, m_count - 1));
    m_position = m_current;
    m_slide.setEasingCurve(QEasingCurve::OutCubic);
    connect(&m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) { setPosition(value.toDouble()); });
    connect(&m_slide, &QVariantAnimation::finished, this, [this] {
        // The callback is moved out before it runs, so it may start another slide and store a new
        // one. A slide stopped halfway does not emit finished, and its callback is not run.
        if (auto done = std::exchange(m_slideDone, {}))
            done();
    });
    place();
}

void ZorvaPageGallery::setGesturesEnabled(bool enabled)
{
    m_gestures = enabled;
    // Switching off also ends a drag in progress and returns the zoom to 1.0, as far as the scale
    // range allows.
    if (!enabled) {
        m_dragging = false;
        m_panning = false;
        m_pan = {};
        setScale(1.0);
    }
}

void ZorvaPageGallery::setScaleRange(double low, double high)
{
    m_minScale = low;
    // std::clamp needs its bounds in order, so a high below low is raised to low. The current
    // scale is then brought into the new range.
    m_maxScale = std::max(low, high);
    setScale(m_scale);
}

void ZorvaPageGallery::setScale(double scale)
{
    m_scale = std::clamp(scale, m_minScale, m_maxScale);
    m_pan = clampedPan(m_pan);
    place();
}

// In a gallery 400 wide at scale 1.5 the view overhangs by 200, so it may move 100 either way. At
// scale 1.0 or less the reach is zero and the pan returns to the centre.
QPointF ZorvaPageGallery::clampedPan(QPointF pan) const
{
    // The zoomed view always covers the gallery: it moves at most by what it overhangs.
    const double reachX = std::max(0.0, (m_scale - 1.0) * width() / 2.0);
    const double reachY = std::max(0.0, (m_scale - 1.0) * height() / 2.0);
    return QPointF(std::clamp(pan.x(), -reachX, reachX), std::clamp(pan.y(), -reachY, reachY));
}

double ZorvaPageGallery::span() const
{
    // At least 1, because positions are worked out by dividing by it, also before the gallery has
    // a size.
    return m_orientation == Qt::Horizontal ? std::max(1, width()) : std::max(1, height());
}

void ZorvaPageGallery::jumpTo(int index)
{
    m_slide.stop();
    // Forgets the callback of a slide that this jump replaces.
    m_slideDone = {};
    index = std::clamp(index, 0, std::max(0, m_count - 1));
    setPosition(index);
    settleAt(index);
}

// With motion reduced or no duration, the jump, the settled signal and `done` all happen before
// this returns. Otherwise they come when the animation finishes, settled before `done`.
void ZorvaPageGallery::slideTo(int index, int ms, std::function<void()> done)
{
    index = std::clamp(index, 0, std::max(0, m_count - 1));
    m_slide.stop();
    if (Motion::instance().reduceMotion() || ms <= 0) {
        jumpTo(index);
        if (done)
            done();
        return;
    }
    m_slideDone = [this, index, done = std::move(done)] {
        settleAt(index);
        if (done)
            done();
    };
    m_slide.setStartValue(m_position);
    m_slide.setEndValue(double(index));
    m_slide.setDuration(ms);
    m_slide.start();
}

void ZorvaPageGallery::scrollBy(double pixels)
{
    const double next = std::clamp(m_position + pixels / span(), 0.0, double(std::max(0, m_count - 1)));
    setPosition(next);
    // The current view changes at the halfway point while the position stays where it was
    // scrolled. In a view 500 tall, 300 pixels from view 0 give 0.6, which settles on view 1.
    const int index = int(std::lround(next));
    if (index != m_current)
        settleAt(index);
}

void ZorvaPageGallery::settleAt(int index)
{
    const bool moved = index != m_current;
    m_current = index;
    if (moved) {
        m_scale = 1.0;
        m_pan = {};
    }
    place();
    // Emitted last, so slots see the new index, zoom and placement. It is also emitted when the
    // index has not changed.
    emit settled(index);
}

void ZorvaPageGallery::setPosition(double position)
{
    m_position = position;
    place();
}

QWidget* ZorvaPageGallery::viewAt(int index) const
{
    const auto found = m_views.find(index);
    return found == m_views.end() ? nullptr : found->second.data();
}

void ZorvaPageGallery::place()
{
    if (m_count == 0)
        return;
    const int centre = int(std::lround(m_position));
    const int low = std::max(0, int(std::floor(m_position)) - kGalleryKeepAround);
    const int high = std::min(m_count - 1, int(std::ceil(m_position)) + kGalleryKeepAround);
    for (auto it = m_views.begin(); it != m_views.end();) {
        // The null check also clears entries whose widget was destroyed elsewhere; if in range,
        // the view is made again below.
        if (it->first < low || it->first > high || !it->second) {
            if (it->second)
                it->second->deleteLater();
            it = m_views.erase(it);
        } else {
            ++it;
        }
    }
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    for (int index = low; index <= high; ++index) {
        QPointer<QWidget>& view = m_views[index];
        if (!view) {
            // The factory must return a widget, as it is used at once. show() is needed because a
            // child added to a visible parent stays hidden.
            view = m_factory(index);
            view->setParent(this);
            view->show();
        }
        const double offset = (index - m_position) * span();
        QRectF frame(0, 0, width(), height());
        // With a width of 400 at position 1, view 2 has an offset of 400: it lies at x = 400 left
        // to right and at x = -400 right to left.
        if (m_orientation == Qt::Horizontal)
            frame.translate(rtl ? -offset : offset, 0);
        else
            frame.translate(0, offset);
        if (index == centre && m_scale != 1.0) {
            const QPointF middle = frame.center();
            frame.setSize(frame.size() * m_scale);
            frame.moveCenter(middle + m_pan);
        }
        view->setGeometry(frame.toAlignedRect());
    }
}

void ZorvaPageGallery::resizeEvent(QResizeEvent*)
{
    // The pan limits depend on the gallery's size, so a smaller gallery may need a smaller pan.
    m_pan = clampedPan(m_pan);
    place();
}

void ZorvaPageGallery::mousePressEvent(QMouseEvent* event)
{
    if (!m_gestures || event->button() != Qt::LeftButton) {
        QWidget::mousePressEvent(event);
        return;
    }
    // Catches a running slide where it is; the drag carries on from that position.
    m_slide.stop();
    m_dragging = true;
    m_panning = m_scale > 1.0;
    m_dragStart = event->position();
    m_dragFrom = m_position;
    m_panFrom = m_pan;
    event->accept();
}

void ZorvaPageGallery::mouseMoveEvent(QMouseEvent* event)
{
    if (!m_dragging)
        return;
    const QPointF moved = event->position() - m_dragStart;
    if (m_panning) {
        m_pan = clampedPan(m_panFrom + moved);
        place();
        return;
    }
    double along = m_orientation == Qt::Horizontal ? moved.x() : moved.y();
    // Dragging towards the start edge brings the next view in.
    if (m_orientation == Qt::Horizontal && layoutDirection() == Qt::RightToLeft)
        along = -along;
    // In a gallery 400 wide, dragging 100 pixels left gives along = -100 and moves the position on
    // by 0.25 when running left to right.
    setPosition(std::clamp(m_dragFrom - along / span(), 0.0, double(std::max(0, m_count - 1))));
}

void ZorvaPageGallery::mouseReleaseEvent(QMouseEvent*)
{
    if (!m_dragging)
        return;
    m_dragging = false;
    if (std::exchange(m_panning, false))
        return;
    // A free-scrolling column stays where it was let go; just the current index follows.
    if (!m_snap && m_orientation == Qt::Vertical) {
        const int index = int(std::lround(m_position));
        if (index != m_current)
            settleAt(index);
        return;
    }
    // At a width of 400 the threshold is 80 pixels. A drag turns one view at most, and a shorter
    // one slides back; slideTo() keeps the target in range at both ends.
    const double moved = m_position - m_dragFrom;
    int target = m_current;
    if (moved > kGallerySwipeShare)
        target = m_current + 1;
    else if (moved < -kGallerySwipeShare)
        target = m_current - 1;
    slideTo(target, 220);
}

void ZorvaPageGallery::wheelEvent(QWheelEvent* event)
{
    if (m_gestures && (event->modifiers() & Qt::ControlModifier)) {
        // A power makes equal turns in opposite directions cancel out, unless the range cuts one
        // short. A delta of 120 multiplies the scale by about 1.2.
        setScale(m_scale * std::pow(1.0015, event->angleDelta().y()));
        event->accept();
        return;
    }
    if (m_orientation == Qt::Vertical && !m_snap) {
        scrollBy(-event->angleDelta().y() * 1.0);
        event->accept();
        return;
    }
    // Left unaccepted, so a parent such as a scroll area can use it.
    event->ignore();
}

bool ZorvaPageGallery::event(QEvent* event)
{
    if (event->type() == QEvent::NativeGesture && m_gestures) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        if (gesture->gestureType() == Qt::ZoomNativeGesture) {
            setScale(m_scale * (1.0 + gesture->value()));
            return true;
        }
    }
    if (event->type() == QEvent::LayoutDirectionChange)
        place();
    return QWidget::event(event);
}

} // namespace zorva
