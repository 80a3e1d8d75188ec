#pragma once
// A gallery of views shown one at a time (or, vertically, as one continuous
// column), each filling the gallery. Horizontal galleries run right to left:
// view 0 sits at the right and the next view comes in from the left, as the
// pages of an Arabic book do. Views are made on demand by the factory and only
// those near the current one are kept. Swiping by mouse drag snaps to a view;
// Ctrl+wheel or a pinch zooms the current view within the scale range, and while
// it is zoomed a drag pans it instead, never past its edges; both can be switched
// off. Jumps are immediate; slides animate unless motion is reduced.

#include <QPointer>
#include <QVariantAnimation>
#include <QWidget>

#include <functional>
#include <map>

namespace zorva {

class ZorvaPageGallery : public QWidget {
    Q_OBJECT
public:
    using Factory = std::function<QWidget*(int index)>;

    ZorvaPageGallery(int count, Factory factory, Qt::Orientation orientation, int initialIndex,
                     QWidget* parent = nullptr);

    int count() const { return m_count; }
    int currentIndex() const { return m_current; }
    Qt::Orientation orientation() const { return m_orientation; }
    // Vertical galleries scroll continuously unless snapping is on.
    void setSnapping(bool snap) { m_snap = snap; }
    void setGesturesEnabled(bool enabled);
    bool gesturesEnabled() const { return m_gestures; }
    void setScaleRange(double low, double high);
    double scale() const { return m_scale; }
    void setScale(double scale);
    // How far the zoomed view is moved from its centred place, in pixels.
    QPointF pan() const { return m_pan; }

    void jumpTo(int index);
    // Slides there over `ms` on an ease-out cubic curve; `done` runs once it has arrived.
    void slideTo(int index, int ms, std::function<void()> done = {});
    bool isSliding() const { return m_slide.state() == QAbstractAnimation::Running; }
    // Scrolls a vertical gallery by `pixels` (positive: onwards).
    void scrollBy(double pixels);
    // The view of `index` when it is made now.
    QWidget* viewAt(int index) const;

signals:
    // The current view became `index` (swipe, scroll past half a view, jump or slide).
    void settled(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    double span() const;
    void setPosition(double position);
    void place();
    void settleAt(int index);
    QPointF clampedPan(QPointF pan) const;

    int m_count = 0;
    Factory m_factory;
    Qt::Orientation m_orientation;
    bool m_snap = true;
    bool m_gestures = true;
    double m_minScale = 1.0;
    double m_maxScale = 4.0;
    double m_scale = 1.0;
    QPointF m_pan;
    double m_position = 0; // in views: 1.5 is halfway between views 1 and 2
    int m_current = 0;
    std::map<int, QPointer<QWidget>> m_views;
    QVariantAnimation m_slide;
    std::function<void()> m_slideDone;
    bool m_dragging = false;
    // The drag began on a zoomed view: it pans rather than swipes.
    bool m_panning = false;
    QPointF m_dragStart;
    double m_dragFrom = 0;
    QPointF m_panFrom;
};

} // namespace zorva
