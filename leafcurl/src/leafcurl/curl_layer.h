#pragma once
// What a host view needs to show a curl: it listens to the curl's scene, asks
// for a repaint on every change, and paints the book (a single page as the
// right half of a two-page book; a right-to-left book mirrored) into the
// view's image.

#include "leafcurl/rendering.h"

#include <QImage>
#include <QRectF>

#include <functional>

namespace leafcurl {

class BookCurl;

class BookCurlLayer {
public:
    explicit BookCurlLayer(std::function<void()> repaint);
    ~BookCurlLayer();
    BookCurlLayer(const BookCurlLayer&) = delete;
    BookCurlLayer& operator=(const BookCurlLayer&) = delete;

    void setCurl(BookCurl* curl);
    BookCurl* curl() const { return m_curl; }
    // `target` covers the view (logical size × dpr); it already holds what lies beneath.
    void paint(QImage& target, double viewWidth, double viewHeight, double devicePixelRatio,
        BookFrameStages* stages = nullptr);
    // The same with the book at `book` (logical units) inside a larger view, so
    // that a spread's lifted leaf can reach beyond the book; a single page stays
    // clipped to its book.
    void paintAt(QImage& target, const QRectF& book, double devicePixelRatio, BookFrameStages* stages = nullptr);
    bool holdsAtlas() const { return m_renderer.preparedAtlas() != nullptr; }

private:
    void onScene();

    std::function<void()> m_repaint;
    BookCurl* m_curl = nullptr;
    int m_listener = 0;
    BookRenderer m_renderer;
    QImage m_window; // a single page's book inside the host's image
};

} // namespace leafcurl
