// The book library's costs: one page rendered at 2,400 px on the document's
// worker (with the time the UI thread spends asking for it), a page turn in the
// reader when the next view was prepared ahead (the turn and the repaint that
// shows it), and the marks of a page with 500 strokes painted over it
// (build/bench/zorva_library_bench).

#include "features/zorva_library/book_reader_screen.h"
#include "features/zorva_library/library_annotation_layer.h"
#include "features/zorva_library/library_pdf_document.h"
#include "support/fake_clock.h"
#include "support/fake_tool_data.h"
#include "support/temp_dir.h"
#include "support/tiny_pdf.h"
#include "support/wait.h"
#include "widgets/motion.h"
#include "widgets/zorva_page_gallery.h"

#include <QApplication>
#include <QCoroFuture>
#include <QElapsedTimer>
#include <QPainter>
#include <QTest>

#include <benchmark/benchmark.h>

#include <random>

namespace zorva {
namespace {

// Turns the future into a task that test::wait can take. The future is passed by value, so the
// coroutine frame keeps its own handle while it is suspended.
QCoro::Task<LibraryPageImage> benchAwaitPage(QFuture<LibraryPageImage> future)
{
    co_return co_await future;
}

// Times each request from the call until the image arrives, and adds up apart from that the time
// the call to image() itself holds this thread.
void BM_RenderPageAt2400(benchmark::State& state)
{
    test::TempDir dir;
    const QString file = dir.path(QStringLiteral("bench.pdf"));
    test::writeTinyPdf(file, test::tinyPdfPages(12, QSizeF(1800, 2400)));
    auto document = test::wait(LibraryPdfDocument::open(file));
    // Starts at 0 so that the first step gives page 1; after page 12, 12 % 12 + 1 gives 1 again.
    int page = 0;
    double askedNs = 0;
    for (auto _ : state) {
        // Twelve pages in turn against a cache of six: every request renders.
        page = page % 12 + 1;
        QElapsedTimer asked;
        asked.start();
        QFuture<LibraryPageImage> future = document->image(page);
        // Read before the wait, so the render itself is not counted here.
        askedNs += double(asked.nsecsElapsed());
        const LibraryPageImage image = test::wait(benchAwaitPage(future));
        benchmark::DoNotOptimize(image.jpeg.data());
    }
    // Nanoseconds to microseconds per request: 3,000,000 ns over 100 requests gives 30.
    state.counters["ui_us_per_request"] = askedNs / 1000.0 / double(state.iterations());
    test::wait(document->close());
}
BENCHMARK(BM_RenderPageAt2400)->Unit(benchmark::kMillisecond);

// Only the turn and its repaint are timed; going back to the start and waiting for the next view
// happen while the clock is paused.
void BM_TurnPreparedPage(benchmark::State& state)
{
    Motion::instance().setReduceMotion(true);
    test::TempDir dir;
    const QString file = dir.path(QStringLiteral("turn.pdf"));
    test::writeTinyPdf(file, test::tinyPdfPages(400));
    test::FakeToolData profiles;
    profiles.active = QStringLiteral("p");
    test::FakeClock clock;
    LibraryBookReaderServices services;
    services.profiles = &profiles;
    services.clock = &clock;
    services.setFullScreen = [](bool) {};
    LibraryBookReaderScreen reader(QStringLiteral("b/p"), QStringLiteral("Book"), file, services);
    reader.resize(1400, 1000);
    reader.show();
    if (!QTest::qWaitFor([&] { return reader.isLoaded(); }, 20000)) {
        state.SkipWithError("the book did not load");
        return;
    }
    reader.applyComfort(LibraryReadMode::single, 0, 0);
    // Also false while no view holds the next page yet, so the wait below goes on until the view
    // exists and has its image.
    auto prepared = [&] {
        // The next view is made beside the current one; its image has arrived.
        for (LibraryPdfPage* view : reader.pageViews())
            if (view->page() == reader.state().page + 1)
                return view->hasImage();
        return false;
    };
    for (auto _ : state) {
        state.PauseTiming();
        // The book has 400 pages: a turn from 398 lands on 399, and the next round goes back to
        // page 1, so there is a following page to prepare.
        if (reader.state().page >= 399)
            reader.go(1, false);
        (void)QTest::qWaitFor(prepared, 20000);
        state.ResumeTiming();
        reader.turn(+1);
        // repaint() paints at once, where update() would leave the painting to the event loop,
        // outside the timed part.
        reader.gallery()->repaint();
    }
    state.counters["page"] = reader.state().page;
}
BENCHMARK(BM_TurnPreparedPage)->Unit(benchmark::kMicrosecond);

void BM_PaintFiveHundredStrokes(benchmark::State& state)
{
    // A fixed seed gives the same strokes on every run, so results can be compared.
    std::mt19937 random(5);
    std::uniform_real_distribution<double> unit(0.0, 1.0);
    QList<LibraryStrokeRef> strokes;
    for (int i = 0; i < 500; ++i) {
        LibraryPageStroke stroke;
        // Every third stroke is a highlighter: 167 of the 500, and 333 pens.
        stroke.tool = i % 3 == 0 ? LibraryMarkTool::highlighter : LibraryMarkTool::pen;
        stroke.color = stroke.tool == LibraryMarkTool::highlighter ? LibraryInk::highlighters[i % 5] : LibraryInk::pens[i % 5];
        const QPointF start(unit(random), unit(random));
        // 24 points, 0.01 apart, make a stroke 0.23 wide; one that starts near 1 runs past the
        // right edge.
        for (int p = 0; p < 24; ++p)
            stroke.points.append(start + QPointF(p * 0.01, unit(random) * 0.01));
        strokes.append(std::make_shared<const LibraryPageStroke>(stroke));
    }
    QImage page(1200, 1600, QImage::Format_ARGB32_Premultiplied);
    const QRectF box(0, 0, 1200, 1600);
    for (auto _ : state) {
        // Cleared each round so that translucent marks do not build up; the fill is part of the
        // measured time.
        page.fill(Qt::white);
        QPainter painter(&page);
        paintLibraryMarks(painter, box, strokes, std::nullopt, 1);
        painter.end();
        benchmark::DoNotOptimize(page.constBits());
    }
}
BENCHMARK(BM_PaintFiveHundredStrokes)->Unit(benchmark::kMillisecond);

} // namespace
} // namespace zorva

int main(int argc, char** argv)
{
    // Keeps a platform chosen by the caller and falls back to offscreen. It must be set before
    // QApplication, which reads it when constructed.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
