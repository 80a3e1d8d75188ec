// One frame of a page turn painted on one core at 1200 x 1700 pixels, with the
// milliseconds and share of each stage as counters. With --shots <folder> it
// also writes frames at a quarter and half of a turn, light and dark.

#include "leafcurl/api.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QPainter>

#include <cstring>

namespace {

class StillClock final : public leafcurl::CurlClock {
public:
    double nowSeconds() const override { return 0; }
    void startTicking(std::function<void()>) override { }
    void stopTicking() override { }
};

// Two printed-looking pages side by side.
QImage spreadPicture(int width, int height, bool dark, int firstPage)
{
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    const QColor paper = dark ? QColor(0x26, 0x23, 0x1f) : QColor(0xfb, 0xf3, 0xdf);
    const QColor ink = dark ? QColor(0xe8, 0xe0, 0xcc) : QColor(0x22, 0x1c, 0x14);
    image.fill(paper);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int half = 0; half < 2; ++half) {
        const QRectF page(half * width / 2.0, 0, width / 2.0, height);
        painter.setPen(QPen(QColor(0xb0, 0x8a, 0x3c), 6));
        painter.drawRect(page.adjusted(40, 60, -40, -60));
        QFont font = painter.font();
        font.setPixelSize(int(height / 40));
        painter.setFont(font);
        painter.setPen(ink);
        const QRectF text = page.adjusted(70, 100, -70, -100);
        for (int line = 0; line < 15; ++line) {
            const double y = text.top() + line * text.height() / 15;
            painter.drawText(QRectF(text.left(), y, text.width(), text.height() / 15), Qt::AlignCenter,
                QStringLiteral("Page %1, line %2").arg(firstPage + half).arg(line + 1));
        }
    }
    return image;
}

struct Turn {
    StillClock clock;
    leafcurl::BookCurl curl { leafcurl::BookFlipEffects {}.copyWith(), clock };
    leafcurl::BookCurlLayer layer { [] { } };
    QImage target { 1200, 1700, QImage::Format_ARGB32_Premultiplied };

    explicit Turn(bool dark)
    {
        const QImage shown = spreadPicture(1200, 1700, dark, 2);
        const QImage landing = spreadPicture(1200, 1700, dark, 4);
        curl.begin(true, shown, leafcurl::BookCurlLayout::spread, QRectF(0, 0, 1200, 1700), Qt::LeftToRight, 0.6,
            &landing);
        layer.setCurl(&curl);
    }
    void paint(double progress, leafcurl::BookFrameStages* stages = nullptr)
    {
        curl.drag(progress);
        target.fill(Qt::black);
        layer.paint(target, 1200, 1700, 1.0, stages);
    }
};

void BM_CurlFrame(benchmark::State& state)
{
    Turn turn(false);
    const double progress = state.range(0) / 100.0;
    leafcurl::BookFrameStages sum, one;
    // The first frame prepares the atlas for the leaf once per turn; it is not a steady frame.
    turn.paint(progress + 2e-4);
    int frames = 0;
    for (auto _ : state) {
        // Alternate slightly so every frame is a real change.
        turn.paint(progress + (frames % 2) * 1e-4, &one);
        sum.geometry += one.geometry, sum.base += one.base, sum.shadow += one.shadow;
        sum.shading += one.shading, sum.leaf += one.leaf, sum.edge += one.edge;
        ++frames;
        benchmark::DoNotOptimize(turn.target.constBits());
    }
    const double total = sum.geometry + sum.base + sum.shadow + sum.shading + sum.leaf + sum.edge;
    const auto share = [&](double part) { return total > 0 ? 100.0 * part / total : 0.0; };
    state.counters["frame_ms"] = total / frames;
    state.counters["geometry_%"] = share(sum.geometry);
    state.counters["base_%"] = share(sum.base);
    state.counters["shadow_%"] = share(sum.shadow);
    state.counters["shading_%"] = share(sum.shading);
    state.counters["leaf_%"] = share(sum.leaf);
    state.counters["edge_%"] = share(sum.edge);
}
BENCHMARK(BM_CurlFrame)->Arg(10)->Arg(25)->Arg(50)->Arg(75)->Unit(benchmark::kMillisecond);

// The floor any frame pays: every pixel of the book written once from a page image.
void BM_PlainCopy(benchmark::State& state)
{
    const QImage source = spreadPicture(1200, 1700, false, 2);
    QImage target(1200, 1700, QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        for (int y = 0; y < 1700; ++y)
            std::memcpy(target.scanLine(y), source.constScanLine(y), 1200 * 4);
        benchmark::DoNotOptimize(target.constBits());
    }
}
BENCHMARK(BM_PlainCopy)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QGuiApplication app(argc, argv);
    for (int i = 1; i + 1 < argc; ++i) {
        if (std::strcmp(argv[i], "--shots") != 0)
            continue;
        const QString folder = QString::fromLocal8Bit(argv[i + 1]);
        for (bool dark : { false, true }) {
            Turn turn(dark);
            for (int percent : { 25, 50 }) {
                turn.paint(percent / 100.0);
                turn.target.save(QStringLiteral("%1/curl_%2_%3.png").arg(folder, dark ? "dark" : "light").arg(percent));
            }
        }
        return 0;
    }
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    return 0;
}
