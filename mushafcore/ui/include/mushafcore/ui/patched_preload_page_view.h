#pragma once
// The paged list under every paged reader view: 604 items, one per mushaf page
// (or per half of a spread), turned sideways right to left or chained down a
// column. Pages near the shown one are built, laid out and painted before they
// come into view, and stay built while the view lives (bounded: the pages
// around the shown one and the most recently shown few).
//
// The view is the scroll position of a ViewPageController: the reader moves it
// through the controller, and the view reports each page that becomes current
// when a scroll passes the half-way point of a turn.

#include "mushafcore/kept_alive_pages.h"
#include "mushafcore/page_controller.h"

#include <QElapsedTimer>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QWidget>

class QVariantAnimation;
class QWheelEvent;
class QTimer;

namespace mushafcore {

class PatchedPreloadPageView;

// A page controller that one view at a time attaches to. It remembers the page
// a detached view reached, so a rebuilt view opens there again.
class ViewPageController final : public QObject, public IPageController {
    Q_OBJECT
public:
    ViewPageController(int initialPage, double viewportFraction, QObject* parent = nullptr);
    ~ViewPageController() override;

    // The reader's factory of these.
    static PageControllerFactory factory();

    int initialPage() const override { return m_initialPage; }
    double viewportFraction() const override { return m_fraction; }
    int positionCount() const override { return m_view ? 1 : 0; }
    std::optional<double> page() const override;
    bool isScrolling() const override;
    void jumpToPage(int index) override;
    QCoro::Task<> animateToPage(int index, QEasingCurve curve, std::chrono::milliseconds duration) override;
    void dispose() override;

    PatchedPreloadPageView* position() const { return m_view; }
    // Where the next view to attach opens: the kept page, else the initial one.
    int openingPage() const { return m_keptPage.value_or(m_initialPage); }
    bool isDisposed() const { return m_disposed; }

signals:
    // A move that animateToPage waits for ended (finished, interrupted or detached).
    void moveEnded();

private:
    friend class PatchedPreloadPageView;
    void attach(PatchedPreloadPageView* view);
    void detach(PatchedPreloadPageView* view);

    int m_initialPage;
    double m_fraction;
    std::optional<int> m_keptPage;
    QPointer<PatchedPreloadPageView> m_view;
    bool m_disposed = false;
};

enum class PagePhysics { clamping, neverScrollable, spread };

class PatchedPreloadPageView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kItemCount = 604;

    struct Options {
        std::shared_ptr<ViewPageController> controller;
        std::function<QWidget*(int index)> itemBuilder;
        std::function<void(int index)> onPageChanged;
        bool pageSnapping = true;
        PagePhysics physics = PagePhysics::clamping;
        int preloadPages = 2;
        Qt::Orientation scrollDirection = Qt::Horizontal;
        // How many pages beyond the built ones stay alive.
        int keptAliveCapacity = 16;
    };

    static PatchedPreloadPageView* builder(Options options, QWidget* parent = nullptr);
    ~PatchedPreloadPageView() override;

    const std::shared_ptr<ViewPageController>& controller() const { return m_options.controller; }
    Qt::Orientation scrollDirection() const { return m_options.scrollDirection; }
    PagePhysics physics() const { return m_options.physics; }
    void setPhysics(PagePhysics physics) { m_options.physics = physics; }
    bool pageSnapping() const { return m_options.pageSnapping; }

    // --- the scroll position
    bool hasPixels() const { return m_hasPixels; }
    double pixels() const { return m_pixels; }
    double minScrollExtent() const { return 0; }
    double maxScrollExtent() const;
    double viewportExtent() const;
    double itemExtent() const;
    bool isScrolling() const;
    std::optional<double> page() const;
    int reportedPage() const { return m_reportedPage; }
    void jumpTo(double pixels);
    // Moves by a user scroll (wheel, drag or a page handing on its over-scroll), clamped.
    void scrollBy(double delta);
    // A released drag or a fling handed on: settles as the physics says.
    void goBallistic(double velocity);
    void animateTo(double pixels, const QEasingCurve& curve, std::chrono::milliseconds duration);
    void stopMotion();

    // A wheel event's scroll in logical pixels; positive is down or right.
    static QPointF wheelScrollDelta(const QWheelEvent& event);

    // --- built items
    double cacheExtent() const;
    QWidget* builtItem(int index) const { return m_items.value(index); }
    QList<int> builtIndexes() const { return m_items.keys(); }
    // The item's rectangle in the view's coordinates.
    QRectF itemRect(int index) const;

signals:
    // Every change of the scroll offset by a scroll (not by a new layout).
    void scrollUpdated(double pixels);
    // A press and release on an item without a drag.
    void itemTapped(int index);
    // An animated move (a turn by key or by the reader) began (true) or ended,
    // however it ended.
    void animatedMove(bool running);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    explicit PatchedPreloadPageView(Options options, QWidget* parent);
    void setPixels(double pixels);
    void applyFirstLayout();
    void layoutItems();
    void report();
    bool rtl() const;
    // The signed scroll change of a pointer move along the axis.
    double scrollDeltaOf(QPointF moved) const;
    void tickBallistic();
    double windowExtent() const;

    Options m_options;
    double m_pixels = 0;
    bool m_hasPixels = false;
    int m_reportedPage = 0;
    QMap<int, QWidget*> m_items;
    KeptAlivePages m_kept;

    // Drag state.
    bool m_pressed = false;
    bool m_dragging = false;
    QPointF m_pressPos;
    QPointF m_lastPos;
    struct Sample {
        qint64 ms;
        double offset;
    };
    std::vector<Sample> m_samples;
    double m_dragOffset = 0;

    // Settling and animated moves.
    QVariantAnimation* m_animation = nullptr;
    QTimer* m_ballisticTicker = nullptr;
    QElapsedTimer m_ballisticClock;
    std::optional<std::pair<double, double>> m_spring; // start, velocity
    double m_springTarget = 0;
};

} // namespace mushafcore
