#pragma once
// Turns the reader's pages like paper: a sideways drag lifts the current leaf
// as a curled sheet (drawn by the leafcurl engine over a photograph of the
// pages), and at the end the page view jumps to the landing pages in one step,
// under the finished leaf. Programmatic one-leaf turns use the same machinery.

#include <QCoroTask>
#include <QImage>
#include <QMarginsF>
#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

namespace leafcurl {
class BookCurl;
class BookCurlLayer;
class CurlClock;
} // namespace leafcurl

namespace mushafcore {

class PatchedPreloadPageView;
class ViewPageController;
class CurlCommand;

class MushafPageCurl : public QWidget {
    Q_OBJECT
public:
    enum class Phase { idle, armed, capturing, turning, settling };

    struct Params {
        bool enabled = false;
        std::shared_ptr<ViewPageController> controller;
        int pageCount = 604;
        int pagesPerView = 1;
        std::function<QWidget*(int index)> pageBuilder;
        std::function<QRectF(QSizeF size)> bookRectFor;
        // Photographs a laid-out layer; QWidget::grab unless a test replaces it.
        std::function<QImage(QWidget*)> photograph;
    };

    MushafPageCurl(Params params, PatchedPreloadPageView* child, QWidget* parent = nullptr);
    ~MushafPageCurl() override;

    static bool isActive(const QWidget* context, bool enabled);
    // A turn of one leaf on the live curl view; none when none was started.
    static std::optional<QCoro::Task<>> turn(bool forward);
    // Both pages of the open book; `chrome` as the leaves take it (a book filling the window ignores it).
    static QRectF spreadBookRect(QSizeF size, bool fillsWindow, double devicePixelRatio, QMarginsF chrome = {});

    Phase phase() const { return m_phase; }
    void setPhotograph(std::function<QImage(QWidget*)> photograph) { m_params.photograph = std::move(photograph); }
    std::optional<int> targetIndex() const { return m_targetIndex; }
    leafcurl::BookCurl* curl() const { return m_curl.get(); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    bool active() const { return isActive(this, m_params.enabled); }
    std::optional<int> restingIndex() const;
    bool measure();
    int landing() const { return m_restIndex + (m_forward ? m_params.pagesPerView : -m_params.pagesPerView); }
    bool real(int index) const { return index >= 0 && index + m_params.pagesPerView <= m_params.pageCount; }
    double progressOf(double x) const;
    void onDragStart(QPointF position);
    void onDragUpdate(double dx);
    void onDragEnd(double velocity);
    void release(double v);
    void settle(double v);
    void jump(int index);
    std::optional<QCoro::Task<>> command(bool forward);
    void startCapture(bool forward);
    void capture(int attempt);
    void captureFailed(const QString& error);
    void abort(bool rebuild = true);
    void rebuild();
    void finishCommand();
    // Pages typeset ahead wait while the leaf moves, until the frame after it is painted.
    void holdPagesAhead();
    void releasePagesAhead();
    // While a spread's leaf turns, what lies beneath it is shown as one picture.
    void freezeBeneath();
    void thawBeneath();
    leafcurl::BookCurl& engine();

    Params m_params;
    QPointer<PatchedPreloadPageView> m_child;
    QWidget* m_target = nullptr; // the landing pages, laid out beneath the live view
    QPointer<QWidget> m_overlay;
    QPointer<QWidget> m_backdrop;
    QMetaObject::Connection m_thawOnLight;
    bool m_holdingPagesAhead = false;
    bool m_releaseOnFrame = false;
    Phase m_phase = Phase::idle;
    bool m_dragging = false;
    QPointer<CurlCommand> m_command;
    std::optional<int> m_targetIndex;
    int m_restIndex = 0;
    bool m_forward = true;
    bool m_noLanding = false;
    double m_grab = 0.5;
    double m_dragDx = 0;
    QSize m_mediaSize;
    QRectF m_bookRect;
    std::unique_ptr<leafcurl::CurlClock> m_clock;
    std::unique_ptr<leafcurl::BookCurl> m_curl;
    std::unique_ptr<leafcurl::BookCurlLayer> m_layer;
    // Pointer tracking of the drag.
    bool m_pressed = false;
    QPointF m_lastPos;
    QPointF m_pressPos;
    qint64 m_lastMs = 0;
    double m_velocity = 0;
};

// Completes the future of a programmatic turn.
class CurlCommand : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    bool done = false;
    void finish();
signals:
    void finished();
};

} // namespace mushafcore
