#include "leafcurl/curl_layer.h"

#include "leafcurl/engine.h"

namespace leafcurl {

BookCurlLayer::BookCurlLayer(std::function<void()> repaint)
    : m_repaint(std::move(repaint))
{
}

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
    if (m_curl && !m_curl->scene().active)
        m_renderer.releaseAtlas();
    if (m_repaint)
        m_repaint();
}

void BookCurlLayer::paint(
    QImage& target, double viewWidth, double viewHeight, double devicePixelRatio, BookFrameStages* stages)
{
    if (!m_curl)
        return;
    FlipScene& scene = m_curl->scene();
    if (!scene.active || !scene.atlas || !(viewWidth > 0) || !(viewHeight > 0))
        return;
    const bool single = m_curl->layout() == BookCurlLayout::single;
    const double width = single ? 2 * viewWidth : viewWidth;
    BookPixelMap map;
    map.sy = devicePixelRatio;
    if (m_curl->textDirection() == Qt::RightToLeft) {
        map.sx = -devicePixelRatio;
        map.tx = width * devicePixelRatio;
        if (single)
            map.tx -= viewWidth * devicePixelRatio; // shows the mirrored right half
    } else {
        map.sx = devicePixelRatio;
        map.tx = single ? -viewWidth * devicePixelRatio : 0.0;
    }
    m_renderer.paint(target, scene, width, viewHeight, map, stages);
}

} // namespace leafcurl
