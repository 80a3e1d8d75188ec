#pragma once
// Pen and highlighter on PDF pages: the inks, the stroke being drawn, the
// geometry of drawing and erasing, the painter of a page's marks, and the page
// view (LibraryPdfPage) that shows one rendered page under its marks and turns
// pointer input into ink and erase calls. The reader screen owns the marks and
// the editing; this file holds everything that does not need the screen.

#include "features/zorva_library/library_pdf_document.h"
#include "features/zorva_library/library_reader_store.h"
#include "utils/observable.h"

#include <QFuture>
#include <QImage>
#include <QPointer>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QPainter;
class QPushButton;

namespace zorva {

enum class LibraryHighlighterInk { yellow, green, blue, pink, orange };

struct LibraryInk {
    static constexpr std::array<quint32, 5> highlighters{0xFFFFE066u, 0xFF9BE8A0u, 0xFF8FD3F4u, 0xFFFFB3C7u, 0xFFFFC08Au};
    static constexpr std::array<quint32, 5> pens{0xFFD32F2Fu, 0xFF1565C0u, 0xFF212121u, 0xFF2E7D32u, 0xFF6D4C41u};
    static constexpr std::array<LibraryHighlighterInk, 5> inks{LibraryHighlighterInk::yellow, LibraryHighlighterInk::green,
                                                              LibraryHighlighterInk::blue, LibraryHighlighterInk::pink,
                                                              LibraryHighlighterInk::orange};
    static quint32 colorOf(LibraryHighlighterInk ink) { return highlighters[size_t(ink)]; }
};

enum class LibraryAnnotationMode { highlighter, pen, eraser };

// Widths and thresholds as shares of the page box's width.
namespace library_ink {
inline constexpr double kHighlighterWidth = 0.032;
inline constexpr double kPenWidth = 0.005;
// Half the highlighter's band: a secondary press anywhere on a highlight takes it.
inline constexpr double kHighlightHitShare = 0.016;
inline constexpr double kEraserHitShare = 0.025;
} // namespace library_ink

struct LibraryLiveStroke {
    int page = 1;
    LibraryMarkTool tool = LibraryMarkTool::pen;
    quint32 color = 0;
    QList<QPointF> points;

    bool operator==(const LibraryLiveStroke&) const = default;
    LibraryLiveStroke extendTo(QPointF point) const
    {
        LibraryLiveStroke next = *this;
        next.points.append(point);
        return next;
    }
};

// A position in the page box as a point of the page: each axis clamped to 0..1.
QPointF libraryNormalized(const QSizeF& box, QPointF position);
// Distance from `p` to the segment a-b.
double librarySegmentDistance(QPointF a, QPointF b, QPointF p);
// The stroke an erase at `position` removes: scanned newest first; the nearest
// within the threshold wins, the newer at equal distance. With `highlightsOnly`
// pen strokes are passed over and the scan stops at the first hit.
std::optional<qsizetype> libraryEraseTarget(const QList<LibraryStrokeRef>& strokes, const QSizeF& box,
                                            QPointF position, bool highlightsOnly);

// Draws one stroke into `box` (highlighter: butt caps, multiplied; pen: round, source over).
void paintLibraryStroke(QPainter& painter, const QRectF& box, LibraryMarkTool tool, quint32 color,
                        const QList<QPointF>& points);
// The page's strokes oldest first, then the live stroke when it is on this page.
void paintLibraryMarks(QPainter& painter, const QRectF& box, const QList<LibraryStrokeRef>& strokes,
                       const std::optional<LibraryLiveStroke>& live, int page);

using LibraryLiveStrokeValue = ObservableValue<std::optional<LibraryLiveStroke>>;
using LibraryRevision = ObservableValue<int>;

struct LibraryPageCallbacks {
    std::function<void(int page, QSizeF box, QPointF position)> inkDown;
    std::function<void(int page, QSizeF box, QPointF position)> inkMove;
    std::function<void()> inkUp;
    std::function<void(int page, QSizeF box, QPointF position)> eraseHighlight;
    std::function<void(int page)> touch;
    std::function<void()> retry;
};

// One page: its rendered image fitted and centred, the marks over it, and the
// pointer routing (primary button draws while annotating, a secondary press
// removes a highlight at any time). A progress disc while the image renders; the
// unreadable-file text with Retry when it fails.
class LibraryPdfPage : public QWidget {
    Q_OBJECT
public:
    struct Inputs {
        QFuture<LibraryPageImage> image;
        int page = 1;
        bool annotating = false;
        const LibraryMarks* marks = nullptr;
        LibraryLiveStrokeValue* liveStroke = nullptr;
        LibraryRevision* revision = nullptr;
        LibraryPageCallbacks callbacks;
    };

    explicit LibraryPdfPage(Inputs inputs, QWidget* parent = nullptr);

    int page() const { return m_inputs.page; }
    void setAnnotating(bool on) { m_inputs.annotating = on; }
    void setMarks(const LibraryMarks* marks);
    // A fresh image future (after Retry).
    void setImage(QFuture<LibraryPageImage> image);
    bool hasImage() const { return !m_picture.isNull(); }
    bool failed() const { return m_failed; }
    QPushButton* retryButton() const { return m_retry; }
    // Where the page is drawn inside the view.
    QRectF pageBox() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void watchImage();
    void layoutFailure();
    QPointF local(QPointF position) const;

    Inputs m_inputs;
    QImage m_picture;
    QSize m_imageSize{1, 1};
    bool m_failed = false;
    bool m_drawing = false;
    quint64 m_watch = 0;
    QWidget* m_failure = nullptr;
    QPushButton* m_retry = nullptr;
};

} // namespace zorva
