#pragma once
// One downloaded book part while the reader shows it. Every touch of the PDF
// (opening, page sizes, rendering, closing) runs on one worker thread of the
// document's own, one job after another in request order, so a 2,400-pixel render
// never holds the UI thread and the renderer never sees two requests at once.
// The six most recently requested pages stay cached as JPEG images.

#include <QException>
#include <QFuture>
#include <QObject>
#include <QSize>
#include <QSizeF>
#include <QString>

#include <QCoroTask>

#include <memory>
#include <vector>

namespace zorva {

// A rendered page: JPEG bytes and the pixel size they decode to.
struct LibraryPageImage {
    QByteArray jpeg;
    int width = 0;
    int height = 0;
};

// A PDF that cannot be used ("Empty PDF", "Invalid PDF page dimensions", the
// renderer's own failure) or a document in the wrong state ("PDF is closed",
// "PDF page did not render"). A QException, so it crosses the worker thread.
class LibraryPdfError : public QException {
public:
    explicit LibraryPdfError(QString message) : m_message(std::move(message)), m_bytes(m_message.toUtf8()) {}
    const char* what() const noexcept override { return m_bytes.constData(); }
    QString message() const { return m_message; }
    void raise() const override { throw *this; }
    LibraryPdfError* clone() const override { return new LibraryPdfError(*this); }

private:
    QString m_message;
    QByteArray m_bytes;
};

class LibraryPdfDocument : public QObject {
    Q_OBJECT
public:
    static constexpr int kCachedPages = 6;
    static constexpr double kMaxScale = 2.0;
    static constexpr double kMaxPixels = 2400.0;

    // Throws LibraryPdfError.
    static QCoro::Task<std::unique_ptr<LibraryPdfDocument>> open(QString file);
    ~LibraryPdfDocument() override;

    int pageCount() const { return m_pageCount; }
    // Width over height of page 1: finite and above 0.
    double aspectRatio() const { return m_aspectRatio; }

    // The page's image (1-based), shared by every caller while the page is cached;
    // a failed render leaves the cache, so the next request renders again.
    QFuture<LibraryPageImage> image(int page);
    // Waits for the renders already queued (those not started fail with "PDF is
    // closed"), then closes the renderer's document. A second call does nothing.
    QCoro::Task<> close();
    bool isClosed() const;

    // Cached pages, least recently requested first.
    QList<int> cachedPages() const;
    // Renders that reached the renderer so far.
    int rendersRun() const;

    // The image size of a page of `points`: scale min(2, 2400 / longer side).
    static QSize pixelSizeFor(const QSizeF& points);

private:
    struct Worker;
    struct Entry {
        int page = 0;
        quint64 serial = 0;
        QFuture<LibraryPageImage> image;
    };

    LibraryPdfDocument(std::unique_ptr<Worker> worker, int pageCount, double aspectRatio);
    void forget(int page, quint64 serial);

    std::unique_ptr<Worker> m_worker;
    int m_pageCount = 0;
    double m_aspectRatio = 1.0;
    std::vector<Entry> m_images;
    quint64 m_serial = 0;
    bool m_closed = false;
};

} // namespace zorva
