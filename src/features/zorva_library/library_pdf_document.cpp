/*
 * Opens a PDF on a thread of its own and turns its pages into JPEG images, handed back as futures.
 * The calling thread keeps the cache of recent pages and queues the jobs; a render job carries
 * copies of the renderer pointer and of two shared atomics, so it reads no member of the document
 * object. A page request goes from cache lookup to a queued render, and a render that fails is
 * taken out of the cache once its future finishes. Closing raises the shared flag, lets the queue
 * run out and has a final job delete the renderer.
 */
#include "features/zorva_library/library_pdf_document.h"

#include <QBuffer>
#include <QFutureWatcher>
#include <QImage>
#include <QPainter>
#include <QPdfDocument>
#include <QThreadPool>
#include <QtConcurrent>

#include <QCoroFuture>

#include <algorithm>
#include <atomic>
#include <cmath>

namespace zorva {

namespace {

bool goodPageSide(double side)
{
    return std::isfinite(side) && side > 0;
}

QString pdfLoadError(QPdfDocument::Error error)
{
    switch (error) {
    case QPdfDocument::Error::FileNotFound:
        return QStringLiteral("PDF file not found");
    case QPdfDocument::Error::InvalidFileFormat:
        return QStringLiteral("Invalid PDF file");
    case QPdfDocument::Error::IncorrectPassword:
        return QStringLiteral("PDF needs a password");
    case QPdfDocument::Error::UnsupportedSecurityScheme:
        return QStringLiteral("PDF security scheme not supported");
    default:
        return QStringLiteral("PDF could not be opened");
    }
}

} // namespace

// The worker thread and what lives on it. The renderer's document is made, used
// and deleted only by jobs of this one-thread pool, which runs them in the order
// they were queued.
struct LibraryPdfDocument::Worker {
    QThreadPool pool;
    QPdfDocument* pdf = nullptr; // touched only on the pool's thread
    std::shared_ptr<std::atomic<bool>> closed = std::make_shared<std::atomic<bool>>(false);
    std::shared_ptr<std::atomic<int>> renders = std::make_shared<std::atomic<int>>(0);

    Worker()
    {
        pool.setMaxThreadCount(1);
        // The thread outlives idle spells, so the document always lives on the same one.
        pool.setExpiryTimeout(-1);
    }
    ~Worker()
    {
        // The flag goes up first, so renders still queued fail quickly, and the delete job waits
        // behind them. After close() the pointer is null and that job deletes nothing. A render
        // already running is waited for, so destruction can block the calling thread.
        closed->store(true);
        (void)QtConcurrent::run(&pool, [pdf = pdf] { delete pdf; });
        pool.waitForDone();
    }
};

LibraryPdfDocument::LibraryPdfDocument(std::unique_ptr<Worker> worker, int pageCount, double aspectRatio)
    : m_worker(std::move(worker)), m_pageCount(pageCount), m_aspectRatio(aspectRatio)
{
}

// Defaulted here because Worker is an incomplete type in the header; destroying m_worker runs the
// shutdown in ~Worker.
LibraryPdfDocument::~LibraryPdfDocument() = default;

QSize LibraryPdfDocument::pixelSizeFor(const QSizeF& points)
{
    // The longer side sets the scale: 600 x 800 points gives min(2, 2400 / 800) = 2, so 1200 x
    // 1600 pixels; 4800 x 3600 gives 0.5, so 2400 x 1800. The lower bound of 1 matters for very
    // thin pages: 10000 x 1 scales by 0.24, and its short side would round to 0.
    const double scale = std::min(kMaxScale, kMaxPixels / std::max(points.width(), points.height()));
    return QSize(std::max(1, int(std::lround(points.width() * scale))),
                 std::max(1, int(std::lround(points.height() * scale))));
}

QCoro::Task<std::unique_ptr<LibraryPdfDocument>> LibraryPdfDocument::open(QString file)
{
    auto worker = std::make_unique<Worker>();
    struct Opened {
        QPdfDocument* pdf = nullptr;
        int pages = 0;
        double aspect = 0;
    };
    // Runs on the worker: a failure closes the renderer's document before it is passed on.
    // The job is made in a statement of its own: GCC mishandles a lambda's captures inside a co_await expression.
    QFuture<Opened> opening = QtConcurrent::run(&worker->pool, [file] {
        auto pdf = std::make_unique<QPdfDocument>();
        const QPdfDocument::Error error = pdf->load(file);
        if (error != QPdfDocument::Error::None)
            throw LibraryPdfError(pdfLoadError(error));
        const int pages = pdf->pageCount();
        if (pages <= 0) {
            pdf->close();
            throw LibraryPdfError(QStringLiteral("Empty PDF"));
        }
        const QSizeF first = pdf->pagePointSize(0);
        const double aspect = first.width() / first.height();
        // The ratio is tested besides the sides, since two finite positive sides can still
        // overflow to infinity or underflow to 0 when divided.
        if (!goodPageSide(first.width()) || !goodPageSide(first.height()) || !std::isfinite(aspect) || aspect <= 0) {
            pdf->close();
            throw LibraryPdfError(QStringLiteral("Invalid PDF page dimensions"));
        }
        return Opened{pdf.release(), pages, aspect};
    });
    // A LibraryPdfError thrown in the job is rethrown here; worker->pdf is then still null, so
    // ~Worker has nothing to delete.
    const Opened opened = co_await opening;
    worker->pdf = opened.pdf;
    co_return std::unique_ptr<LibraryPdfDocument>(
        new LibraryPdfDocument(std::move(worker), opened.pages, opened.aspect));
}

QFuture<LibraryPageImage> LibraryPdfDocument::image(int page)
{
    // A hit moves to the back, which keeps m_images ordered from least to most recently requested.
    // Entries are added before their render ends, so a second request for a pending page gets the
    // same future.
    const auto found = std::find_if(m_images.begin(), m_images.end(), [page](const Entry& e) { return e.page == page; });
    if (found != m_images.end()) {
        Entry entry = *found;
        m_images.erase(found);
        m_images.push_back(entry);
        return entry.image;
    }
    QFuture<LibraryPageImage> future = QtConcurrent::run(
        &m_worker->pool, [pdf = m_worker->pdf, closed = m_worker->closed, renders = m_worker->renders, page] {
            // Must come before pdf is used: a request made after close() carries a null pointer.
            if (closed->load())
                throw LibraryPdfError(QStringLiteral("PDF is closed"));
            const QSizeF points = pdf->pagePointSize(page - 1);
            if (!goodPageSide(points.width()) || !goodPageSide(points.height()))
                throw LibraryPdfError(QStringLiteral("Invalid PDF page dimensions"));
            const QSize size = pixelSizeFor(points);
            renders->fetch_add(1);
            const QImage drawn = pdf->render(page - 1, size);
            if (drawn.isNull())
                throw LibraryPdfError(QStringLiteral("PDF page did not render"));
            // Whatever the renderer leaves transparent shows white paper.
            QImage paper(drawn.size(), QImage::Format_RGB32);
            paper.fill(Qt::white);
            {
                QPainter painter(&paper);
                painter.drawImage(0, 0, drawn);
            }
            QByteArray bytes;
            QBuffer buffer(&bytes);
            buffer.open(QIODevice::WriteOnly);
            if (!paper.save(&buffer, "JPG", 88))
                throw LibraryPdfError(QStringLiteral("PDF page did not render"));
            return LibraryPageImage{bytes, paper.width(), paper.height()};
        });
    // The serial tells two renders of one page apart. If page 1 is evicted and requested again
    // while its first render is pending, a late failure of the first must not remove the second's
    // entry.
    const quint64 serial = ++m_serial;
    m_images.push_back(Entry{page, serial, future});
    // A failed render leaves the cache, so the next request for the page tries afresh.
    auto* watcher = new QFutureWatcher<LibraryPageImage>(this);
    // Connected before setFuture, so a future that has already finished is still reported. With
    // the document as context the handler runs on the document's thread, where m_images is used
    // without a lock.
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, page, serial] {
        watcher->deleteLater();
        try {
            (void)watcher->future().result();
        } catch (...) {
            forget(page, serial);
        }
    });
    watcher->setFuture(future);
    // Eviction drops the cache's copy of the future but does not cancel the job; callers holding
    // the future still get their image.
    while (int(m_images.size()) > kCachedPages)
        m_images.erase(m_images.begin());
    return future;
}

void LibraryPdfDocument::forget(int page, quint64 serial)
{
    std::erase_if(m_images, [&](const Entry& e) { return e.page == page && e.serial == serial; });
}

QCoro::Task<> LibraryPdfDocument::close()
{
    if (m_closed)
        co_return;
    // Set before the first suspension, so a second call returns at once, even while the first is
    // still waiting.
    m_closed = true;
    m_worker->closed->store(true);
    // Taking the pointer out leaves ~Worker a null one, which prevents a second delete.
    QPdfDocument* pdf = std::exchange(m_worker->pdf, nullptr);
    // Queued last, so it runs once every render queued before it has run or failed.
    QFuture<void> closing = QtConcurrent::run(&m_worker->pool, [pdf] {
        if (pdf)
            pdf->close();
        delete pdf;
    });
    co_await closing;
    m_images.clear();
}

bool LibraryPdfDocument::isClosed() const
{
    return m_closed;
}

QList<int> LibraryPdfDocument::cachedPages() const
{
    QList<int> pages;
    for (const Entry& entry : m_images)
        pages.append(entry.page);
    return pages;
}

int LibraryPdfDocument::rendersRun() const
{
    return m_worker->renders->load();
}

} // namespace zorva
