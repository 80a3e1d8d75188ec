// The cost of making one built-in page font usable (decompress, check, repair,
// register the seven colour variants) and of painting one page of glyph layers,
// on the generated assets (build/bench/quran_page_bench, from the build folder).
//
// With "--shots <folder>" it instead draws page 50 to PNG in the plain,
// tajweed-dark and "wrong words in red" variants, for looking at.

#include "base/gzip.h"
#include "mushafcore/font_file_check.h"
#include "mushafcore/packaged_assets.h"
#include "mushafcore/qpc_v4_assets.h"
#include "mushafcore/quran_fonts_service.h"
#include "quran/colour_font_registry.h"
#include "quran/colr_frame_layers.h"
#include "quran/cpal_palette.h"

#include <QCoroTask>
#include <QDir>
#include <QEventLoop>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <benchmark/benchmark.h>

#include <cstdio>
#include <functional>
#include <memory>

using namespace mushafcore;

namespace {

constexpr int kPage = 50;

QString assetRoot()
{
    // Run from the build folder (or give ZORVA_ASSETS).
    const QString given = qEnvironmentVariable("ZORVA_ASSETS");
    return given.isEmpty() ? QDir::current().filePath(QStringLiteral("assets")) : given;
}

QByteArray compressedPage(int page) { return PackagedAssets::readFrom(assetRoot(), QuranFontsService::assetPath(page)); }

// The seven variants, as the page font service makes them.
void registerVariants(int page, const QByteArray& restored)
{
    const int index = page - 1;
    const std::pair<QString, std::function<void(QByteArray&)>> variants[] = {
        {QuranFontsService::getFontFamily(index), [](QByteArray& f) { CpalPalette::clearAnnotationFrames(f); }},
        {QuranFontsService::getDarkFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalBaseColor(f); }},
        {QuranFontsService::getNoTajweedFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFF000000u)); }},
        {QuranFontsService::getNoTajweedDarkFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFFFFFFFFu)); }},
        {QuranFontsService::getRedFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFFFF0000u)); }},
        {QuranFontsService::getHiddenFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0, 0, 0, 0)); }},
        {QuranFontsService::getCorrectFontFamily(index), [](QByteArray& f) { CpalPalette::modifyCpalAllColors(f, QColor(0xFF1B8A4Bu)); }},
    };
    for (const auto& [family, rewrite] : variants) {
        QByteArray bytes = restored;
        rewrite(bytes);
        ColourFontRegistry::instance().registerFont(family, bytes);
    }
}

void prepare(int page)
{
    const QByteArray font = zorva::gunzip(compressedPage(page)).value();
    if (!FontFileCheck::isIntact(font))
        std::abort();
    registerVariants(page, QuranFontsService::restoreSolidFrameLayers(font));
}

std::shared_ptr<const QpcV4AssetsStore> pageStore()
{
    static std::shared_ptr<const QpcV4AssetsStore> store = [] {
        PackagedAssets::setRoot(assetRoot());
        std::shared_ptr<const QpcV4AssetsStore> loaded;
        QEventLoop loop;
        auto task = [&]() -> QCoro::Task<> {
            loaded = co_await QpcV4AssetsLoader::load();
            loop.quit();
        };
        auto running = task();
        if (!loaded)
            loop.exec();
        return loaded;
    }();
    return store;
}

struct PageLook {
    QColor background;
    QColor ink;
    std::function<QString(int wordId)> family;
};

// A plain page layout for drawing: words right to left, justified lines filled
// to the measure, centred lines centred; surah-name and basmalah lines in Amiri.
void paintPage(QPainter& painter, const QpcV4AssetsStore& store, int page, const QSizeF& size, const PageLook& look)
{
    painter.fillRect(QRectF(QPointF(0, 0), size), look.background);
    const std::vector<QpcV4AyahInfoLine>& lines = store.lines.value(page);
    const qreal margin = size.width() * 0.06;
    const qreal measure = size.width() - 2 * margin;
    const qreal lineHeight = (size.height() - 2 * margin) / 15;
    // One pixel size for the page: the widest line at natural spacing fits the measure.
    qreal widestAtOne = 1;
    for (const QpcV4AyahInfoLine& line : lines) {
        if (line.lineType != QpcV4LineType::ayah)
            continue;
        qreal width = 0;
        for (int id = *line.firstWordId; id <= *line.lastWordId; ++id) {
            const auto font = ColourFontRegistry::instance().font(look.family(id));
            width += ColourGlyphPainter::advance(*font, store.words.value(id).text, 1) * 1.08;
        }
        widestAtOne = std::max(widestAtOne, width);
    }
    const qreal pixelSize = std::min(measure / widestAtOne, lineHeight * 0.95);
    for (const QpcV4AyahInfoLine& line : lines) {
        const qreal baseline = margin + lineHeight * (line.lineNumber - 0.28);
        if (line.lineType != QpcV4LineType::ayah) {
            const QRectF band(margin, baseline - lineHeight * 0.72, measure, lineHeight * 0.9);
            if (line.lineType == QpcV4LineType::surahName) {
                painter.setPen(QPen(look.ink, 1.5));
                painter.setBrush(Qt::NoBrush);
                painter.drawRoundedRect(band.adjusted(measure * 0.12, 0, -measure * 0.12, 0), 8, 8);
            }
            QFont amiri(QStringLiteral("Amiri Quran"));
            amiri.setPixelSize(int(lineHeight * 0.45));
            painter.setFont(amiri);
            painter.setPen(look.ink);
            painter.drawText(band, Qt::AlignCenter,
                             line.lineType == QpcV4LineType::surahName ? QStringLiteral("سورة آل عمران")
                                                                       : QStringLiteral("بِسْمِ ٱللَّهِ ٱلرَّحْمَٰنِ ٱلرَّحِيمِ"));
            continue;
        }
        std::vector<qreal> advances;
        qreal natural = 0;
        for (int id = *line.firstWordId; id <= *line.lastWordId; ++id) {
            const auto font = ColourFontRegistry::instance().font(look.family(id));
            advances.push_back(ColourGlyphPainter::advance(*font, store.words.value(id).text, pixelSize));
            natural += advances.back();
        }
        const int gaps = std::max(1, int(advances.size()) - 1);
        const qreal gap = line.isCentered ? natural * 0.08 / gaps : (measure - natural) / gaps;
        const qreal used = natural + gap * gaps;
        qreal x = line.isCentered ? margin + (measure + used) / 2 : margin + measure;
        size_t k = 0;
        for (int id = *line.firstWordId; id <= *line.lastWordId; ++id, ++k) {
            x -= advances[k];
            const auto font = ColourFontRegistry::instance().font(look.family(id));
            ColourGlyphPainter::drawText(painter, *font, store.words.value(id).text, QPointF(x, baseline), pixelSize, look.ink);
            x -= gap;
        }
    }
}

PageLook plainLook()
{
    return {QColor(0xFFFFF8EEu), Qt::black, [](int) { return QuranFontsService::getNoTajweedFontFamily(kPage - 1); }};
}

void BM_DecompressPageFont(benchmark::State& state)
{
    const QByteArray compressed = compressedPage(kPage);
    for (auto _ : state)
        benchmark::DoNotOptimize(zorva::gunzip(compressed));
}
BENCHMARK(BM_DecompressPageFont)->Unit(benchmark::kMicrosecond);

void BM_CheckPageFont(benchmark::State& state)
{
    const QByteArray font = zorva::gunzip(compressedPage(kPage)).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(FontFileCheck::isIntact(font));
}
BENCHMARK(BM_CheckPageFont)->Unit(benchmark::kMicrosecond);

void BM_RepairPageFont(benchmark::State& state)
{
    const QByteArray font = zorva::gunzip(compressedPage(kPage)).value();
    for (auto _ : state)
        benchmark::DoNotOptimize(QuranFontsService::restoreSolidFrameLayers(font));
}
BENCHMARK(BM_RepairPageFont)->Unit(benchmark::kMicrosecond);

void BM_RegisterSevenVariants(benchmark::State& state)
{
    const QByteArray restored = QuranFontsService::restoreSolidFrameLayers(zorva::gunzip(compressedPage(kPage)).value());
    for (auto _ : state)
        registerVariants(kPage, restored);
}
BENCHMARK(BM_RegisterSevenVariants)->Unit(benchmark::kMicrosecond);

void BM_PreparePageFontWhole(benchmark::State& state)
{
    for (auto _ : state)
        prepare(kPage);
}
BENCHMARK(BM_PreparePageFontWhole)->Unit(benchmark::kMicrosecond);

void BM_PaintPageGlyphLayers(benchmark::State& state)
{
    prepare(kPage);
    const auto store = pageStore();
    QImage image(int(state.range(0)), int(state.range(1)), QImage::Format_ARGB32_Premultiplied);
    const PageLook look = plainLook();
    for (auto _ : state) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPage(painter, *store, kPage, image.size(), look);
    }
}
BENCHMARK(BM_PaintPageGlyphLayers)->Args({900, 1400})->Args({1200, 1700})->Unit(benchmark::kMillisecond);

int writeShots(const QString& folder)
{
    QDir().mkpath(folder);
    prepare(kPage);
    const auto store = pageStore();
    constexpr int index = kPage - 1;
    // Every ninth word marked wrong, as a recitation check would.
    const auto wrong = [](int id) {
        return id % 9 == 0 ? QuranFontsService::getRedFontFamily(index) : QuranFontsService::getNoTajweedFontFamily(index);
    };
    const std::pair<const char*, PageLook> looks[] = {
        {"page50-plain.png", plainLook()},
        {"page50-tajweed-light.png", {QColor(0xFFFFF8EEu), Qt::black, [](int) { return QuranFontsService::getFontFamily(index); }}},
        {"page50-tajweed-dark.png", {QColor(0xFF1C1B19u), Qt::white, [](int) { return QuranFontsService::getDarkFontFamily(index); }}},
        {"page50-wrong-words-red.png", {QColor(0xFFFFF8EEu), Qt::black, wrong}},
    };
    for (const auto& [name, look] : looks) {
        QImage image(900, 1400, QImage::Format_ARGB32_Premultiplied);
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        paintPage(painter, *store, kPage, image.size(), look);
        painter.end();
        if (!image.save(QDir(folder).filePath(QString::fromLatin1(name))))
            return 1;
    }
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    if (argc == 3 && QByteArray(argv[1]) == "--shots")
        return writeShots(QString::fromLocal8Bit(argv[2]));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
