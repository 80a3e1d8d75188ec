#pragma once
// The reader's paged views over the shared page controller: the default view
// (one page per viewport, turned sideways, or chained down one column when the
// page flow is vertical), the single scrollable page and the open book of two
// pages. Each takes the keyboard and hands its keys to the reader controller.

#include "mushafcore/ui/reader_view_args.h"

#include <QWidget>

#include <functional>
#include <memory>

namespace mushafcore {

class IPageController;
class MushafPageCurl;
class MushafSheetLeaf;
class PatchedPreloadPageView;
class ViewPageController;

// The reader's shared controller as one a view can attach to; a controller
// that is not (no view made it) is replaced by one on the same page.
std::shared_ptr<ViewPageController> attachableController(QuranCtrl& ctrl, std::shared_ptr<IPageController> given);

// Base of the reader's paged views: the keys and the page view inside.
class ReaderPagedView : public QWidget {
    Q_OBJECT
public:
    PatchedPreloadPageView* pageView() const { return m_pageView; }
    const ReaderViewArgs& args() const { return m_args; }

protected:
    ReaderPagedView(const ReaderViewArgs& args, QWidget* parent);
    // Puts the page view in place, takes its taps and focus.
    void adopt(PatchedPreloadPageView* view);
    // Lets the pages turn like paper when the reader asks for it.
    void wrapInCurl(bool enabled, int pagesPerView, std::function<QWidget*(int)> pageBuilder,
                    std::function<QRectF(QSizeF)> bookRectFor);
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

    ReaderViewArgs m_args;
    PatchedPreloadPageView* m_pageView = nullptr;
    MushafPageCurl* m_curl = nullptr;
};

class DefaultPageView : public ReaderPagedView {
    Q_OBJECT
public:
    DefaultPageView(const ReaderViewArgs& args, bool verticalChain, QWidget* parent = nullptr);
    bool verticalChain() const { return m_verticalChain; }

private:
    bool m_verticalChain;
};

// Hands the over-scroll of a page's own scrolling on to the page column, so
// reading a page that scrolls inside itself flows on into the next one.
class ChainedPage : public QWidget {
    Q_OBJECT
public:
    ChainedPage(bool verticalChain, QWidget* child, QWidget* parent = nullptr);
    // An inner scrollable ran past its end by `overscroll` pixels while dragged,
    // or into it at `velocity` (px/s) when flung; false when nothing moved.
    bool handOn(Qt::Orientation axis, double overscroll, std::optional<double> flingVelocity = std::nullopt);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    bool m_verticalChain;
    QWidget* m_child;
};

// A single page zoomed past its fit: the sheet, taller than the window, scrolls
// up and down under the wheel (a wheel with Ctrl is left for the zoom itself).
class ZoomedSheetScroll : public QWidget {
    Q_OBJECT
public:
    ZoomedSheetScroll(MushafSheetLeaf* sheet, double zoom, QWidget* parent = nullptr);
    double offset() const { return m_offset; }
    double maxOffset() const;
    void scrollTo(double offset);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void place();

    MushafSheetLeaf* m_sheet;
    double m_zoom;
    double m_offset = 0;
};

// In the vertical chain: one wheel notch turns exactly one page; finer scrolls
// (a trackpad's) are left to the column.
class NotchTurnsPage : public QObject {
    Q_OBJECT
public:
    static constexpr double kNotchPixels = 8.0;
    NotchTurnsPage(QuranCtrl* ctrl, QWidget* view);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QuranCtrl* m_ctrl;
};

} // namespace mushafcore
