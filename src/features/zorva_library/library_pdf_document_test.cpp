/*
 * Runs the PDF document against small files written for each test. The fixture writes a numbered
 * file and opens it, and failures are compared through their message text. The cases cover image
 * sizes and content, the order and sharing of the page cache, closing with renders still queued,
 * and files that cannot be opened.
 */
#include "features/zorva_library/library_pdf_document.h"

#include "support/temp_dir.h"
#include "support/tiny_pdf.h"
#include "support/wait.h"

#include <QCoroFuture>
#include <QImage>

#include <gtest/gtest.h>

namespace zorva {
namespace {

using test::wait;

QCoro::Task<LibraryPageImage> awaitPage(QFuture<LibraryPageImage> future)
{
    // The future is taken by value, so the coroutine holds its own copy while suspended.
    co_return co_await future;
}

QString pdfErrorOf(const std::function<void()>& action)
{
    try {
        action();
    } catch (const LibraryPdfError& error) {
        // Other exception types pass through, so an unexpected one is not mistaken for a PDF
        // error.
        return error.message();
    }
    return QStringLiteral("no error");
}

class LibraryPdfDocumentTest : public ::testing::Test {
protected:
    std::unique_ptr<LibraryPdfDocument> openPages(const QList<QSizeF>& pages)
    {
        const QString file = dir.path(QStringLiteral("book%1.pdf").arg(++files));
        EXPECT_TRUE(test::writeTinyPdf(file, pages));
        return wait(LibraryPdfDocument::open(file));
    }
    // The body runs before the members are destroyed, so the temporary directory still exists
    // while draining.
    ~LibraryPdfDocumentTest() override { test::drain(); }

    test::TempDir dir;
    int files = 0;
};

TEST_F(LibraryPdfDocumentTest, PagesRenderAtTwiceTheirSizeCappedAt2400Pixels)
{
    // The three pages use scales 2, 1 and 0.5, that is, the fixed limit, the exact boundary and
    // the reduction to 2400 pixels. Page 1 alone sets the aspect ratio: 600 / 800 = 0.75.
    const struct {
        QSizeF points;
        QSize pixels;
    } cases[] = {
        {{600, 800}, {1200, 1600}},
        {{1800, 2400}, {1800, 2400}},
        {{4800, 3600}, {2400, 1800}},
    };
    QList<QSizeF> pages;
    for (const auto& c : cases)
        pages.append(c.points);
    auto document = openPages(pages);
    EXPECT_EQ(document->pageCount(), 3);
    EXPECT_DOUBLE_EQ(document->aspectRatio(), 0.75);
    for (int i = 0; i < 3; ++i) {
        const LibraryPageImage image = wait(awaitPage(document->image(i + 1)));
        EXPECT_EQ(QSize(image.width, image.height), cases[i].pixels);
        const QImage decoded = QImage::fromData(image.jpeg, "JPG");
        // Fatal on a mismatch, since the pixel reads below need a decoded image. Their grey limits
        // leave room for JPEG loss.
        ASSERT_EQ(decoded.size(), cases[i].pixels);
        // White paper above, the black bar the file draws at 25-45 % from the top.
        EXPECT_GT(qGray(decoded.pixel(decoded.width() / 2, decoded.height() / 10)), 240);
        EXPECT_LT(qGray(decoded.pixel(decoded.width() / 2, decoded.height() * 35 / 100)), 20);
    }
    wait(document->close());
}

TEST_F(LibraryPdfDocumentTest, KeepsTheSixMostRecentlyRequestedPagesAndSharesPendingRenders)
{
    auto document = openPages(test::tinyPdfPages(8));
    auto first = document->image(1);
    auto again = document->image(1);
    wait(awaitPage(first));
    wait(awaitPage(again));
    EXPECT_EQ(document->rendersRun(), 1);

    for (int page = 2; page <= 7; ++page)
        document->image(page);
    EXPECT_EQ(document->cachedPages(), (QList<int>{2, 3, 4, 5, 6, 7}));
    // Jobs run in order, so once page 7 is done pages 2 to 6 are too. The count then rests at 7
    // and can be compared.
    wait(awaitPage(document->image(7)));
    const int before = document->rendersRun();
    wait(awaitPage(document->image(1)));
    EXPECT_EQ(document->rendersRun(), before + 1); // page 1 had left the cache

    // Asked again between the others, page 2 stays longest.
    auto lru = openPages(test::tinyPdfPages(8));
    // After 1, 2, 3, 2 the order is 1, 3, 2; pages 4 to 6 fill the cache, 7 pushes out 1 and 8
    // pushes out 3.
    for (int page : {1, 2, 3, 2, 4, 5, 6, 7, 8})
        lru->image(page);
    EXPECT_EQ(lru->cachedPages(), (QList<int>{2, 4, 5, 6, 7, 8}));
    wait(lru->close());
    wait(document->close());
}

TEST_F(LibraryPdfDocumentTest, ClosingFailsTheRendersNotYetStartedAndCanBeCalledTwice)
{
    auto document = openPages(test::tinyPdfPages(6, QSizeF(1800, 2400)));
    QList<QFuture<LibraryPageImage>> queued;
    for (int page = 1; page <= 6; ++page)
        queued.append(document->image(page));
    wait(document->close());
    wait(document->close());
    EXPECT_TRUE(document->isClosed());
    EXPECT_TRUE(document->cachedPages().isEmpty());
    // The last one cannot have started before close was asked for.
    EXPECT_EQ(pdfErrorOf([&] { wait(awaitPage(queued.last())); }), u"PDF is closed"_qs);
    int closed = 0;
    for (auto& future : queued)
        closed += pdfErrorOf([&] { wait(awaitPage(future)); }) == u"PDF is closed"_qs;
    // How many renders start before the close depends on timing, but each job either raises the
    // counter or fails as closed, so the sum is fixed.
    EXPECT_EQ(closed + document->rendersRun(), 6);
}

TEST_F(LibraryPdfDocumentTest, RefusesEmptyAndUnreadableFiles)
{
    // A file without pages loads but has a page count of 0, whereas the junk file below already
    // fails in load().
    EXPECT_EQ(pdfErrorOf([&] { openPages({}); }), u"Empty PDF"_qs);
    const QString junk = dir.write(u"junk.pdf"_qs, "%PDF-1.4 nothing here");
    EXPECT_EQ(pdfErrorOf([&] { wait(LibraryPdfDocument::open(junk)); }), u"Invalid PDF file"_qs);
}

} // namespace
} // namespace zorva
