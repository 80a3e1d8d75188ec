/*
 * Shows one rendered page and draws strokes over it, with every stroke point held as a 0..1 share
 * of the page box, so marks keep their place at any size. An image future goes through
 * watchImage() into m_picture, and paintEvent() fits that picture with pageBox() and passes the
 * same box to the stroke painters. Pointer events take the opposite way: they are moved into box
 * coordinates and handed to the callbacks in pixels, together with the box size needed to
 * normalise them. The marks, the live stroke and the revision are borrowed pointers, read again on
 * later paints, so they must stay alive while the view can paint.
 */
#include "features/zorva_library/library_annotation_layer.h"

#include "l10n/app_localizations.h"

#include <QFutureWatcher>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace zorva {

QPointF libraryNormalized(const QSizeF& box, QPointF position)
{
    // An empty box divides by 1 instead of 0. In a 400 x 200 box, (300, 250) becomes (0.75, 1):
    // the overshoot below the page is clamped to its edge.
    const double w = box.width() > 0 ? box.width() : 1.0;
    const double h = box.height() > 0 ? box.height() : 1.0;
    return QPointF(std::clamp(position.x() / w, 0.0, 1.0), std::clamp(position.y() / h, 0.0, 1.0));
}

// Projects p onto the line through a and b, then limits the projection to the segment. With a (0,
// 0), b (10, 0) and p (13, 4), t is 1.3 clamped to 1, the nearest point is (10, 0) and the
// distance is 5.
double librarySegmentDistance(QPointF a, QPointF b, QPointF p)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // Two equal ends give a zero length; t = 0 then measures to the point itself and avoids 0 / 0.
    const double t = lengthSquared == 0 ? 0.0 : std::clamp(QPointF::dotProduct(p - a, ab) / lengthSquared, 0.0, 1.0);
    const QPointF nearest = a + t * ab;
    return std::hypot(p.x() - nearest.x(), p.y() - nearest.y());
}

// The result is an index into the list as passed, so it holds only until that list changes. The
// position is in pixels from the box's top left corner.
std::optional<qsizetype> libraryEraseTarget(const QList<LibraryStrokeRef>& strokes, const QSizeF& box,
                                            QPointF position, bool highlightsOnly)
{
    // The reach depends on the width alone, for vertical distances too: in a box 1000 px wide it
    // is 25 px for the eraser and 16 px for highlights only.
    const double threshold
        = (highlightsOnly ? library_ink::kHighlightHitShare : library_ink::kEraserHitShare) * box.width();
    std::optional<qsizetype> winner;
    double best = 0;
    for (qsizetype index = strokes.size() - 1; index >= 0; --index) {
        const LibraryPageStroke& stroke = *strokes[index];
        if (highlightsOnly && stroke.tool != LibraryMarkTool::highlighter)
            continue;
        const qsizetype n = stroke.points.size();
        std::optional<double> nearest;
        // The last point is paired with itself, which gives a one-point stroke a segment of zero
        // length to hit. A stroke without points never hits.
        for (qsizetype i = 0; i < n; ++i) {
            const QPointF a = stroke.points[i];
            const QPointF b = stroke.points[std::min(i + 1, n - 1)];
            // Points are scaled to pixels before measuring because the axes differ: in a 1000 x
            // 1400 box a share of 0.01 is 10 px across but 14 px down.
            const double distance = librarySegmentDistance(QPointF(a.x() * box.width(), a.y() * box.height()),
                                                           QPointF(b.x() * box.width(), b.y() * box.height()), position);
            if (distance <= threshold && (!nearest || distance < *nearest))
                nearest = distance;
        }
        if (!nearest)
            continue;
        // Strictly nearer only: at equal distance the stroke met first, the newer, keeps the win.
        if (!winner || *nearest < best) {
            winner = index;
            best = *nearest;
        }
        // Reached only after a hit, so the newest highlight in reach is taken even when an older
        // one lies nearer.
        if (highlightsOnly)
            break;
    }
    return winner;
}

void paintLibraryStroke(QPainter& painter, const QRectF& box, LibraryMarkTool tool, quint32 color,
                        const QList<QPointF>& points)
{
    if (points.isEmpty())
        return;
    const bool highlighter = tool == LibraryMarkTool::highlighter;
    // The width grows with the box: at 1000 px wide the highlighter is 32 px and the pen 5 px.
    const double width = (highlighter ? library_ink::kHighlighterWidth : library_ink::kPenWidth) * box.width();
    QPen pen(QColor::fromRgba(color), width, Qt::SolidLine, highlighter ? Qt::FlatCap : Qt::RoundCap, Qt::RoundJoin);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // Multiplied ink only darkens what lies under it, so the print stays black.
    painter.setCompositionMode(highlighter ? QPainter::CompositionMode_Multiply : QPainter::CompositionMode_SourceOver);
    auto at = [&](QPointF p) { return QPointF(box.left() + p.x() * box.width(), box.top() + p.y() * box.height()); };
    // A path with a single point has no line to stroke, so a tap is drawn as a filled square or
    // dot as wide as the ink.
    if (points.size() == 1) {
        const QPointF centre = at(points.first());
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor::fromRgba(color));
        if (highlighter)
            painter.drawRect(QRectF(centre.x() - width / 2, centre.y() - width / 2, width, width));
        else
            painter.drawEllipse(centre, width / 2, width / 2);
    } else {
        // All segments go into one path that is stroked once. Drawn one by one, highlighter
        // segments would multiply twice where they meet and leave dark spots.
        QPainterPath path(at(points.first()));
        for (qsizetype i = 1; i < points.size(); ++i)
            path.lineTo(at(points[i]));
        painter.setPen(pen);
        painter.setBrush(Qt::NoBrush);
        painter.drawPath(path);
    }
    painter.restore();
}

void paintLibraryMarks(QPainter& painter, const QRectF& box, const QList<LibraryStrokeRef>& strokes,
                       const std::optional<LibraryLiveStroke>& live, int page)
{
    painter.save();
    // A stroke on the edge reaches half its width past the box; the clip cuts that off, and
    // restore() brings back the caller's clip.
    painter.setClipRect(box);
    for (const LibraryStrokeRef& stroke : strokes)
        paintLibraryStroke(painter, box, stroke->tool, stroke->color, stroke->points);
    if (live && live->page == page)
        paintLibraryStroke(painter, box, live->tool, live->color, live->points);
    painter.restore();
}

// --- the page view ---

LibraryPdfPage::LibraryPdfPage(Inputs inputs, QWidget* parent) : QWidget(parent), m_inputs(std::move(inputs))
{
    // The margins around the fitted page are not painted here, so Qt has to keep filling the
    // background.
    setAttribute(Qt::WA_OpaquePaintEvent, false);
    setMouseTracking(false);
    if (m_inputs.liveStroke)
        connect(m_inputs.liveStroke, &Observable::changed, this, [this] { update(); });
    // The number itself is not read. Its change is the sign to repaint after the marks were edited
    // in place behind the borrowed pointer.
    if (m_inputs.revision)
        connect(m_inputs.revision, &Observable::changed, this, [this] { update(); });
    watchImage();
}

void LibraryPdfPage::setMarks(const LibraryMarks* marks)
{
    m_inputs.marks = marks;
    update();
}

void LibraryPdfPage::setImage(QFuture<LibraryPageImage> image)
{
    m_inputs.image = std::move(image);
    watchImage();
}

void LibraryPdfPage::watchImage()
{
    m_failed = false;
    if (m_failure)
        m_failure->hide();
    // Each call takes a new number, and a result whose number is no longer current is dropped. If
    // the first image (1) finishes after setImage() has started the second (2), it cannot replace
    // the newer one.
    const quint64 watch = ++m_watch;
    auto apply = [this, watch](const QFuture<LibraryPageImage>& future) {
        if (watch != m_watch)
            return;
        try {
            // result() rethrows an exception stored in the future, which leads to the failure
            // panel below.
            const LibraryPageImage image = future.result();
            QImage decoded = QImage::fromData(image.jpeg, "JPG");
            // At least 1 x 1, so that pageBox() always has a ratio to scale by.
            m_imageSize = QSize(std::max(1, image.width), std::max(1, image.height));
            if (!decoded.isNull())
                m_picture = std::move(decoded); // the previous picture stays until the new one decodes
        } catch (...) {
            m_failed = true;
            layoutFailure();
        }
        update();
    };
    // A finished future is applied at once, without a round through the event loop showing the
    // progress arc.
    if (m_inputs.image.isFinished()) {
        apply(m_inputs.image);
        return;
    }
    auto* watcher = new QFutureWatcher<LibraryPageImage>(this);
    // Connected before setFuture(), so a future that finishes in between is not missed.
    // deleteLater() leaves the watcher valid for the future() call after it.
    connect(watcher, &QFutureWatcherBase::finished, this, [watcher, apply] {
        watcher->deleteLater();
        apply(watcher->future());
    });
    watcher->setFuture(m_inputs.image);
}

void LibraryPdfPage::layoutFailure()
{
    // Built on the first failure and reused later, so retryButton() is null until then.
    if (!m_failure) {
        m_failure = new QWidget(this);
        auto* column = new QVBoxLayout(m_failure);
        column->setSpacing(16);
        auto* text = new QLabel(AppLocalizations::of().libraryFileUnreadable(), m_failure);
        text->setAlignment(Qt::AlignCenter);
        text->setWordWrap(true);
        m_retry = new QPushButton(AppLocalizations::of().libraryRetry(), m_failure);
        column->addStretch();
        column->addWidget(text);
        column->addWidget(m_retry, 0, Qt::AlignCenter);
        column->addStretch();
        // The click only asks for a retry; the panel goes away when setImage() brings a new
        // future.
        connect(m_retry, &QPushButton::clicked, this, [this] {
            if (m_inputs.callbacks.retry)
                m_inputs.callbacks.retry();
        });
    }
    m_failure->setGeometry(rect());
    m_failure->show();
}

void LibraryPdfPage::resizeEvent(QResizeEvent*)
{
    // The panel is in no layout, so it has to follow the view's size by hand.
    if (m_failure)
        m_failure->setGeometry(rect());
}

QRectF LibraryPdfPage::pageBox() const
{
    // A 600 x 800 image in a 500 x 400 view is fitted to 300 x 400 and starts at (100, 0).
    const QSizeF fitted = QSizeF(m_imageSize).scaled(QSizeF(size()), Qt::KeepAspectRatio);
    return QRectF(QPointF((width() - fitted.width()) / 2, (height() - fitted.height()) / 2), fitted);
}

void LibraryPdfPage::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    if (m_failed && m_picture.isNull())
        return;
    if (m_picture.isNull()) {
        // Rendering: a quarter arc in the palette's highlight colour, in the middle.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(palette().color(QPalette::Highlight), 4, Qt::SolidLine, Qt::RoundCap));
        const QRectF disc(width() / 2.0 - 16, height() / 2.0 - 16, 32, 32);
        // Qt counts sixteenths of a degree, anticlockwise from three o'clock: this arc starts at
        // twelve and runs 270 degrees clockwise to nine.
        painter.drawArc(disc, 90 * 16, -270 * 16);
        return;
    }
    const QRectF box = pageBox();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(box, m_picture);
    static const QList<LibraryStrokeRef> kNoStrokes;
    const QList<LibraryStrokeRef>* strokes = &kNoStrokes;
    if (m_inputs.marks) {
        const auto found = m_inputs.marks->find(m_inputs.page);
        if (found != m_inputs.marks->end())
            strokes = &found->second;
    }
    std::optional<LibraryLiveStroke> live;
    if (m_inputs.liveStroke)
        live = m_inputs.liveStroke->value();
    paintLibraryMarks(painter, box, *strokes, live, m_inputs.page);
}

QPointF LibraryPdfPage::local(QPointF position) const
{
    return position - pageBox().topLeft();
}

void LibraryPdfPage::mousePressEvent(QMouseEvent* event)
{
    const QRectF box = pageBox();
    if (m_picture.isNull() || !box.contains(event->position())) {
        QWidget::mousePressEvent(event);
        return;
    }
    event->accept();
    const auto& call = m_inputs.callbacks;
    if (call.touch)
        call.touch(m_inputs.page);
    // buttons() holds every pressed button, so the right one must be down alone. This comes before
    // the annotating check, so highlights can be removed in either state.
    if (event->buttons() == Qt::RightButton) {
        if (call.eraseHighlight)
            call.eraseHighlight(m_inputs.page, box.size(), local(event->position()));
        return;
    }
    if (!m_inputs.annotating) {
        // Not drawing: the drag belongs to the gallery around the page, which turns
        // the page or, while it is zoomed, pans it.
        event->ignore();
        return;
    }
    if (event->buttons() == Qt::LeftButton && !m_drawing) {
        m_drawing = true;
        if (call.inkDown)
            call.inkDown(m_inputs.page, box.size(), local(event->position()));
    }
}

void LibraryPdfPage::mouseMoveEvent(QMouseEvent* event)
{
    // Another button pressed during a stroke pauses it but leaves m_drawing set; the stroke goes
    // on once the left button is alone again.
    if (!m_drawing || !m_inputs.annotating || event->buttons() != Qt::LeftButton) {
        QWidget::mouseMoveEvent(event);
        return;
    }
    event->accept();
    // The position is not clamped and may lie outside the box; libraryNormalized() brings such
    // points to the page edge.
    if (m_inputs.callbacks.inkMove)
        m_inputs.callbacks.inkMove(m_inputs.page, pageBox().size(), local(event->position()));
}

void LibraryPdfPage::mouseReleaseEvent(QMouseEvent* event)
{
    // Annotating is not tested here: if it was switched off during a stroke, inkUp must still
    // follow inkDown and m_drawing must be cleared, or the next press could not start a stroke.
    if (!m_drawing || event->button() != Qt::LeftButton) {
        QWidget::mouseReleaseEvent(event);
        return;
    }
    event->accept();
    m_drawing = false;
    if (m_inputs.callbacks.inkUp)
        m_inputs.callbacks.inkUp();
}

} // namespace zorva
