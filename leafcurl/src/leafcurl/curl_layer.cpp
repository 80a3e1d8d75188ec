/*
 * Links a curl's scene to a host's image: scene notifications become repaint requests, and
 * painting turns the book's logical rectangle into a pixel map for the renderer. The curl is held
 * by plain pointer with a listener on its scene, so detach it with setCurl(nullptr) before it is
 * destroyed.
 */
#include "leafcurl/curl_layer.h"

#include "leafcurl/engine.h"

#include <cmath>

namespace leafcurl {

BookCurlLayer::BookCurlLayer(std::function<void()> repaint)
    : m_repaint(std::move(repaint))
{
}

// With a curl attached this calls the repaint callback once more, so whatever that callback
// captures must still be alive.
BookCurlLayer::~BookCurlLayer() { setCurl(nullptr); }

void BookCurlLayer::setCurl(BookCurl* curl)
{
    if (curl == m_curl)
        return;
    if (m_curl)
        m_curl->scene().removeListener(m_listener);
    m_renderer = BookRenderer();
    m_curl = curl;
    m_listener = m_curl ? m_curl->scene().addListener([this] { onScene(); }) : 0;
    if (m_repaint)
        m_repaint();
}

void BookCurlLayer::onScene()
{
    // BookCurl::end() notifies with active already false, which is the moment to drop the
    // renderer's atlas too.
    if (m_curl && !m_curl->scene().active)
        m_renderer.releaseAtlas();
    if (m_repaint)
        m_repaint();
}

void BookCurlLayer::paint(
    QImage& target, double viewWidth, double viewHeight, double devicePixelRatio, BookFrameStages* stages)
{
    paintAt(target, QRectF(0, 0, viewWidth, viewHeight), devicePixelRatio, stages);
}

void BookCurlLayer::paintAt(QImage& target, const QRectF& book, double devicePixelRatio, BookFrameStages* stages)
{
    if (!m_curl)
        return;
    FlipScene& scene = m_curl->scene();
    const double viewWidth = book.width(), viewHeight = book.height();
    // Written as !(x > 0) so that a NaN size is rejected as well.
    if (!scene.active || !scene.atlas || !(viewWidth > 0) || !(viewHeight > 0) || target.isNull())
        return;
    const bool single = m_curl->layout() == BookCurlLayout::single;
    const double width = single ? 2 * viewWidth : viewWidth;
    // A single page shows the right half of a book of twice its width: the
    // other half must not spill out, so it paints into a window onto the
    // target's pixels over the book alone.
    QImage* into = &target;
    double ox = book.left() * devicePixelRatio, oy = book.top() * devicePixelRatio;
    if (single) {
        // Rounds outwards to whole pixels; QRect's second corner is inclusive, hence the −1. At
        // ratio 1.5 a book from 10 to 111 covers pixels 15 to 166.
        const QRect pixels = QRect(QPoint(int(std::floor(ox)), int(std::floor(oy))),
            QPoint(int(std::ceil((book.right()) * devicePixelRatio)) - 1,
                int(std::ceil(book.bottom() * devicePixelRatio)) - 1))
                                 .intersected(target.rect());
        if (pixels.isEmpty())
            return;
        // The factor 4 requires a target with 32-bit pixels.
        uchar* corner = target.bits() + size_t(pixels.top()) * target.bytesPerLine() + size_t(pixels.left()) * 4;
        // Kept while the host paints into the same image, so a frame allocates nothing.
        if (m_window.constBits() != corner || m_window.size() != pixels.size()
            || m_window.bytesPerLine() != target.bytesPerLine())
            m_window = QImage(corner, pixels.width(), pixels.height(), target.bytesPerLine(), target.format());
        into = &m_window;
        ox -= pixels.left();
        oy -= pixels.top();
    }
    BookPixelMap map;
    map.sy = devicePixelRatio;
    map.ty = oy;
    if (m_curl->textDirection() == Qt::RightToLeft) {
        map.sx = -devicePixelRatio;
        map.tx = ox + width * devicePixelRatio;
        if (single)
            map.tx -= viewWidth * devicePixelRatio; // shows the mirrored right half
    } else {
        // For a single page 400 wide at the origin and ratio 2, tx is −800, so the spine at 400
        // lands on pixel 0 and the outer edge at 800 on pixel 800.
        map.sx = devicePixelRatio;
        map.tx = ox + (single ? -viewWidth * devicePixelRatio : 0.0);
    }
    m_renderer.paint(*into, scene, width, viewHeight, map, stages);
}

} // namespace leafcurl
