#pragma once
// The auto-scroll column: all 604 pages one under another, each as high as the
// window allows, moved by the auto-scroll controller through its scroll
// controller. Offset 0 is the top of the start page; the pages before it lie
// above. Each laid-out page reports its height so the controller can find
// pages and pace itself; the page at the top edge is reported to the host.

#include "mushafcore/auto_scroll_ctrl.h"
#include "mushafcore/ui/reader_view_args.h"

#include <QPointer>
#include <QWidget>

#include <functional>
#include <map>

class QVariantAnimation;

namespace mushafcore {

class PageViewBuild;

// Lays its one child over its whole size and tells its height after every layout.
// A child taller than that (a page standing as a column in a landscape window)
// scrolls inside it under the wheel; at either end the wheel goes on to the column.
class _PageExtentReporter : public QWidget {
    Q_OBJECT
public:
    _PageExtentReporter(QWidget* child, std::function<void(double)> onExtent, QWidget* parent = nullptr);
    void setOnExtent(std::function<void(double)> onExtent) { m_onExtent = std::move(onExtent); }
    QWidget* child() const { return m_child; }
    // How far the child is scrolled up inside the reporter.
    int childOffset() const { return m_childOffset; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void placeChild();

    QWidget* m_child;
    std::function<void(double)> m_onExtent;
    int m_childOffset = 0;
};

class AutoScrollPageView : public QWidget, public AutoScrollColumn {
    Q_OBJECT
public:
    static constexpr double kPageWidth = 375;
    static constexpr double kPageHeight = 752;

    AutoScrollPageView(const ReaderViewArgs& args, AutoScrollCtrl& autoScroll, QWidget* parent = nullptr);
    ~AutoScrollPageView() override;

    // A printed page's proportion at full height, narrower when the window is.
    // An unusable height (not finite or not above 0) takes `windowHeight`.
    static double pageWidthFor(double availableWidth, double availableHeight, double windowHeight);

    // Items above the centre (pages start-1 .. 1) and at and below it (start .. 604).
    int itemsBefore() const;
    int itemsAfter() const;
    double pageWidth() const;
    double pageHeight() const;
    // Pages (1-based) laid out now: those within three view heights of the view.
    std::vector<int> builtPages() const;
    _PageExtentReporter* reporterOf(int page) const;

    // The column's scroll position.
    double pixels() const override { return m_offset; }
    double minScrollExtent() const override;
    double maxScrollExtent() const override;
    double viewportExtent() const override { return height(); }
    void jumpTo(double pixels) override;
    void animateTo(double pixels, std::chrono::milliseconds duration, const QEasingCurve& curve,
                   std::function<void()> done) override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void attachToController();
    void setOffset(double pixels);
    void stopAnimation();
    void layoutPages();

    ReaderViewArgs m_args;
    AutoScrollCtrl& m_autoScroll;
    QPointer<AutoScrollScrollController> m_controller;
    int m_startPage = 1;
    int m_reportedPage = 1;
    double m_offset = 0;
    std::map<int, _PageExtentReporter*> m_pages;
    QPointer<QVariantAnimation> m_animation;
    std::function<void()> m_animationDone;
    bool m_dragging = false;
    bool m_pressed = false;
    double m_lastDragY = 0;
};

} // namespace mushafcore
