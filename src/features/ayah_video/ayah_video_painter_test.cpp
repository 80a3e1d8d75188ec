#include "features/ayah_video/ayah_video_painter.h"

#include "mushafcore/mushaf_paragraph.h"
#include "mushafcore/page_reader_state.h"
#include "mushafcore/quran_fonts_service.h"
#include "mushafcore/testing/generated_reader.h"
#include "mushafcore/word_spans.h"
#include "support/temp_dir.h"
#include "support/wait.h"

#include <QFile>
#include <QFileInfo>
#include <QPainter>

#include <gtest/gtest.h>

using namespace zorva;

namespace {

QByteArray layerBytes(const PaintedLayer& layer)
{
    QFile file(layer.path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The pixel at (x, y) of a raw layer, as red, green, blue, alpha.
std::array<int, 4> layerPixel(const QByteArray& bytes, const PaintedLayer& layer, int x, int y)
{
    const qsizetype at = (qsizetype(y) * layer.width + x) * 4;
    return {uchar(bytes[at]), uchar(bytes[at + 1]), uchar(bytes[at + 2]), uchar(bytes[at + 3])};
}

QImage solidPicture(int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(colour);
    return image;
}

const QString kPlaceholderAyah = QStringLiteral("نص تجريبي للاختبار");

} // namespace

TEST(AyahVideoPainterTest, NearestRoundsHalvesAwayFromZero)
{
    const std::pair<double, int> cases[] = {{39.5, 40}, {39.49, 39}, {-0.5, -1}, {-1.6, -2}, {0.0, 0}, {(1080 - 1001) / 2.0, 40}};
    for (const auto& [value, expected] : cases)
        EXPECT_EQ(AyahVideoPainter::nearest(value), expected) << value;
}

TEST(AyahVideoPainterTest, LogoOnlyFooterSitsAt1680WithTheLogoScaled)
{
    zorva::test::TempDir dir;
    AyahVideoPainter painter(u"ayahNumber"_qs, {}, dir.path(), AyahVideoInk::of(true));
    const PaintedLayer footer = painter.footer({}, solidPicture(600, 300, Qt::red), QString());
    // A 600 x 300 logo drawn 144 high is 288 wide; the content is the logo alone.
    EXPECT_EQ(footer.width, 288 + 72);
    EXPECT_EQ(footer.height, 216);
    EXPECT_EQ(footer.y, 1680);
    EXPECT_EQ(footer.x, (1080 - 360) / 2);
    EXPECT_EQ(QFileInfo(footer.path).fileName(), u"layer_0.rgba"_qs);
    const QByteArray bytes = layerBytes(footer);
    ASSERT_EQ(bytes.size(), qsizetype(footer.width) * footer.height * 4);
    // Premultiplied at 88 %: opaque red comes out as red equal to alpha, about 224.
    const auto inside = layerPixel(bytes, footer, footer.width / 2, 36 + 72);
    EXPECT_NEAR(inside[0], 224, 2);
    EXPECT_EQ(inside[0], inside[3]);
    EXPECT_EQ(inside[1], 0);
    // The logo's edges: the first and last of its 288 columns are covered, the margin is not.
    EXPECT_GT(layerPixel(bytes, footer, 36, 108)[3], 200);
    EXPECT_GT(layerPixel(bytes, footer, 36 + 287, 108)[3], 200);
    EXPECT_EQ(layerPixel(bytes, footer, 34, 108)[3], 0);
    EXPECT_EQ(layerPixel(bytes, footer, footer.width / 2, 20)[3], 0);
}

TEST(AyahVideoPainterTest, TextLayersArePremultipliedAndNumberedInOrder)
{
    zorva::test::TempDir dir;
    AyahVideoPainter painter(u"ayahNumber"_qs, {AyahVideoCommentary::english}, dir.path(), AyahVideoInk::of(false));
    const QList<QString> pages = painter.paginate(AyahVideoCommentary::english, u"A short placeholder line"_qs);
    ASSERT_EQ(pages.size(), 1);
    painter.fitRows({{AyahVideoCommentary::english, pages}});
    const AyahVideoFit fit = painter.fit(kPlaceholderAyah, 7);
    const PaintedLayer page = painter.page(AyahVideoCommentary::english, pages.first(), fit);
    const PaintedLayer ayah = painter.ayah(kPlaceholderAyah, 7, fit);
    EXPECT_EQ(QFileInfo(page.path).fileName(), u"layer_0.rgba"_qs);
    EXPECT_EQ(QFileInfo(ayah.path).fileName(), u"layer_1.rgba"_qs);
    for (const PaintedLayer& layer : {page, ayah}) {
        const QByteArray bytes = layerBytes(layer);
        ASSERT_EQ(bytes.size(), qsizetype(layer.width) * layer.height * 4);
        int inked = 0;
        for (qsizetype i = 0; i < bytes.size(); i += 4) {
            const int alpha = uchar(bytes[i + 3]);
            for (int c = 0; c < 3; ++c)
                ASSERT_LE(uchar(bytes[i + c]), alpha) << "colour above alpha at byte " << i;
            inked += alpha > 128 ? 1 : 0;
        }
        EXPECT_GT(inked, 50);
        EXPECT_EQ(layer.x, AyahVideoPainter::nearest((1080 - layer.width) / 2.0));
    }
    // One block centred on 960: the ayah on top, the row 34 px under it.
    EXPECT_EQ(fit.fontSize, 60);
    const double top = 960 - (fit.height + painter.rowsHeight()) / 2;
    EXPECT_EQ(ayah.y, AyahVideoPainter::nearest(top - 36));
    EXPECT_EQ(page.y, AyahVideoPainter::nearest(top + fit.height + 34 - 36));
    EXPECT_EQ(page.height, int(std::ceil(painter.rowHeight(AyahVideoCommentary::english) + 72)));
}

TEST(AyahVideoPainterTest, RowsPaginationAndFit)
{
    zorva::test::TempDir dir;
    const AyahVideoInk ink = AyahVideoInk::of(true);
    AyahVideoPainter none(u"ayahNumber"_qs, {}, dir.path(), ink);
    none.fitRows({});
    EXPECT_EQ(none.rowsHeight(), 0);

    AyahVideoPainter both(u"ayahNumber"_qs, {AyahVideoCommentary::english, AyahVideoCommentary::muyassar}, dir.path(), ink);
    // Long English text breaks into pages of at most four lines, every word kept in order.
    QStringList words;
    for (int i = 0; i < 160; ++i)
        words.append(QStringLiteral("placeholder%1").arg(i));
    const QList<QString> pages = both.paginate(AyahVideoCommentary::english, words.join(u"  \n "_qs));
    ASSERT_GT(pages.size(), 1);
    EXPECT_EQ(QStringList(pages).join(u' '), words.join(u' '));
    EXPECT_EQ(both.paginate(AyahVideoCommentary::english, QString(3000, u'x')).size(), 1);
    both.fitRows({{AyahVideoCommentary::english, pages}, {AyahVideoCommentary::muyassar, {}}});
    const double english = both.rowHeight(AyahVideoCommentary::english);
    EXPECT_NEAR(english, 4 * 32 * 1.55, 0.01);
    EXPECT_EQ(both.rowHeight(AyahVideoCommentary::muyassar), 0);
    // The chosen kind without pages still keeps its 34 px gap.
    EXPECT_DOUBLE_EQ(both.rowsHeight(), english + 34 + 34);

    // A very long ayah shrinks in steps of 2 until it fits in what the rows leave.
    const QString longAyah = QStringList(400, kPlaceholderAyah).join(u' ');
    const AyahVideoFit fit = both.fit(longAyah, 255);
    EXPECT_LT(fit.fontSize, 60);
    EXPECT_TRUE(fit.fontSize == 1 || int(fit.fontSize) % 2 == 0);
    EXPECT_TRUE(fit.fontSize == 1 || fit.height <= 1052 - both.rowsHeight());
}

TEST(AyahVideoPainterTest, BackgroundsFillTheFrame)
{
    zorva::test::TempDir dir;
    AyahVideoPainter painter(u"ayahNumber"_qs, {}, dir.path(), AyahVideoInk::of(true));
    const PaintedLayer gradient = painter.gradient();
    EXPECT_EQ(gradient, (PaintedLayer{gradient.path, 0, 0, 1080, 1920}));
    const QByteArray g = layerBytes(gradient);
    ASSERT_EQ(g.size(), 1080 * 1920 * 4);
    EXPECT_EQ(layerPixel(g, gradient, 500, 0), (std::array<int, 4>{0x48, 0x41, 0x39, 255}));
    const auto bottom = layerPixel(g, gradient, 500, 1919);
    EXPECT_NEAR(bottom[0], 0x23, 1);
    EXPECT_NEAR(bottom[2], 0x1A, 1);

    // A landscape picture: only its centred portrait part is shown.
    QImage wide = solidPicture(4000, 3000, Qt::blue);
    for (int y = 0; y < 3000; ++y)
        for (int x = 2000 - 800; x < 2000 + 800; ++x)
            wide.setPixel(x, y, qRgb(0, 255, 0));
    const PaintedLayer still = painter.still(wide);
    const QByteArray s = layerBytes(still);
    EXPECT_EQ(QFileInfo(still.path).fileName(), u"layer_1.rgba"_qs);
    // The shown part is 1687.5 px wide of the picture: all green but its outer edges.
    EXPECT_EQ(layerPixel(s, still, 540, 960), (std::array<int, 4>{0, 255, 0, 255}));
    EXPECT_EQ(layerPixel(s, still, 5, 960)[2], 255);
    EXPECT_EQ(layerPixel(s, still, 1074, 960)[2], 255);
}

TEST(AyahVideoPainterTest, InkAndLumaRules)
{
    const AyahVideoInk light = AyahVideoInk::of(true);
    EXPECT_EQ(light.color, QColor(Qt::white));
    EXPECT_EQ(light.shadow.alpha(), 158);
    const AyahVideoInk dark = AyahVideoInk::of(false);
    EXPECT_EQ(dark.color.rgba(), 0xFF111111);
    EXPECT_EQ(dark.shadow, QColor(255, 255, 255, 140));
    EXPECT_EQ(AyahVideoInk::of(true, QColor(0x12, 0x34, 0x56)).color, QColor(0x12, 0x34, 0x56));

    // A grey of 158 has a luma of 158 / 255 = 0.6196; a red stripe at the border is not sampled.
    QImage grey = solidPicture(100, 100, QColor(158, 158, 158));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 19; ++x)
            grey.setPixel(x, y, qRgb(255, 0, 0));
    EXPECT_NEAR(ayahVideoPictureLuma(grey), 158 / 255.0, 1e-9);
    EXPECT_EQ(ayahVideoPictureLuma(QImage()), 0);
}

namespace {

// Dark ink on white, cropped to the box of its ink and scaled to `rows` rows: inked or not per pixel.
std::vector<std::vector<bool>> inkOf(const QImage& picture, int rows)
{
    const QImage grey = picture.convertToFormat(QImage::Format_Grayscale8);
    QRect box;
    for (int y = 0; y < grey.height(); ++y)
        for (int x = 0; x < grey.width(); ++x)
            if (grey.constScanLine(y)[x] < 128)
                box |= QRect(x, y, 1, 1);
    if (box.isEmpty())
        return {};
    const QImage scaled = grey.copy(box).scaledToHeight(rows, Qt::SmoothTransformation);
    std::vector<std::vector<bool>> ink(size_t(scaled.height()), std::vector<bool>(size_t(scaled.width())));
    for (int y = 0; y < scaled.height(); ++y)
        for (int x = 0; x < scaled.width(); ++x)
            ink[size_t(y)][size_t(x)] = scaled.constScanLine(y)[x] < 128;
    return ink;
}

// How far the two inks' shares per row lie apart (0 the same, 2 nothing in common),
// and how much of their ink overlaps (intersection over union, columns aligned at the left).
std::pair<double, double> inkDistance(const std::vector<std::vector<bool>>& a, const std::vector<std::vector<bool>>& b)
{
    const auto shares = [](const std::vector<std::vector<bool>>& ink) {
        std::vector<double> rows;
        double total = 0;
        for (const auto& row : ink) {
            rows.push_back(double(std::count(row.begin(), row.end(), true)));
            total += rows.back();
        }
        for (double& share : rows)
            share /= total;
        return rows;
    };
    const std::vector<double> sa = shares(a);
    const std::vector<double> sb = shares(b);
    double rowsApart = 0;
    for (size_t y = 0; y < sa.size(); ++y)
        rowsApart += std::abs(sa[y] - sb[y]);
    double both = 0;
    double either = 0;
    const size_t width = std::max(a.front().size(), b.front().size());
    for (size_t y = 0; y < a.size(); ++y)
        for (size_t x = 0; x < width; ++x) {
            const bool inA = x < a[y].size() && a[y][x];
            const bool inB = x < b[y].size() && b[y][x];
            both += inA && inB ? 1 : 0;
            either += inA || inB ? 1 : 0;
        }
    return {rowsApart, either > 0 ? both / either : 0};
}

class AyahVideoQuranTextTest : public mushafcore::test::GeneratedReaderFixture {};

TEST_F(AyahVideoQuranTextTest, AyahMarksSitWhereTheReadersPageDrawsThem)
{
    loadReader();
    // Al Imran 23 as the set-up installs it; words 13 to 15 hold tooth letters under
    // fathas, dammas and the Quranic sukun, where misplaced marks show first.
    constexpr int kPage = 53;
    const QStringList words = m_ctrl->surahs()[2].ayahs[22].text.split(u' ', Qt::SkipEmptyParts);
    ASSERT_GT(words.size(), 15);
    const QString text = words.mid(12, 3).join(u' ');
    const QColor ink = AyahVideoInk::of(false).color;

    // The video's ayah layer over white: its white shadow vanishes and the ink stays.
    zorva::test::TempDir dir;
    AyahVideoPainter painter(u"ayahNumber"_qs, {}, dir.path(), AyahVideoInk::of(false));
    painter.fitRows({});
    const AyahVideoFit fit = painter.fit(text, std::nullopt);
    const PaintedLayer layer = painter.ayah(text, std::nullopt, fit);
    const QByteArray bytes = layerBytes(layer);
    ASSERT_EQ(bytes.size(), qsizetype(layer.width) * layer.height * 4);
    const QImage layerImage(reinterpret_cast<const uchar*>(bytes.constData()), layer.width, layer.height,
                            layer.width * 4, QImage::Format_RGBA8888_Premultiplied);
    QImage frame(layer.width, layer.height, QImage::Format_RGB32);
    frame.fill(Qt::white);
    {
        QPainter paint(&frame);
        paint.drawImage(0, 0, layerImage);
    }

    // The same words as the reader draws its page: the page's own word glyphs.
    zorva::test::wait(mushafcore::QuranFontsService::ensurePagesLoaded(kPage, 0));
    zorva::test::wait(m_ctrl->prewarmQpcV4Pages(kPage - 1));
    ASSERT_TRUE(mushafcore::QuranFontsService::isPageReady(kPage));
    mushafcore::PageReaderState state;
    m_ctrl->fillPageReaderState(state);
    state.tajweed = false;
    std::vector<mushafcore::ParagraphPiece> pieces;
    int tag = 0;
    for (const mushafcore::QpcV4RenderBlock& block : m_ctrl->getQpcV4BlocksForPageSync(kPage)) {
        const auto* line = std::get_if<mushafcore::QpcV4AyahLineBlock>(&block);
        for (const mushafcore::QpcV4WordSegment& segment : line ? line->segments : std::vector<mushafcore::QpcV4WordSegment>{}) {
            if (segment.surah != 3 || segment.ayah != 23 || segment.wordNumber < 13 || segment.wordNumber > 15)
                continue;
            mushafcore::WordSpanArgs args;
            args.ayahNumber = segment.ayah;
            args.ayahUq = segment.ayahUq;
            args.glyphText = segment.glyphText;
            args.fontSize = fit.fontSize;
            args.pageIndex = kPage - 1;
            args.textColor = ink;
            args.wordId = segment.wordId;
            args.wordRef = mushafcore::WordRef{segment.surah, segment.ayah, segment.wordNumber};
            for (mushafcore::ParagraphPiece& piece : mushafcore::qpcV4SpanSegment(args, state, tag++))
                pieces.push_back(std::move(piece));
        }
    }
    ASSERT_EQ(tag, 3);
    mushafcore::ParagraphOptions options;
    options.breakBetweenTags = true;
    mushafcore::MushafParagraph paragraph(std::move(pieces), options);
    paragraph.layout();
    QImage reader(int(std::ceil(paragraph.size().width())) + 72, int(std::ceil(paragraph.size().height())) + 72,
                  QImage::Format_RGB32);
    reader.fill(Qt::white);
    {
        QPainter paint(&reader);
        paint.setRenderHint(QPainter::Antialiasing);
        paragraph.paint(paint, QPointF(36, 36));
    }

    // Scaled to one height, the two inks must have the same shape: the marks in the same
    // rows over the same letters. A face that sets the marks elsewhere, or breaks the words
    // at the sukun as a sans face does, lies far outside these bounds.
    const auto video = inkOf(frame, 120);
    const auto page = inkOf(reader, 120);
    ASSERT_FALSE(video.empty());
    ASSERT_FALSE(page.empty());
    EXPECT_NEAR(double(video.front().size()) / double(page.front().size()), 1.0, 0.04);
    const auto [rowsApart, overlap] = inkDistance(video, page);
    EXPECT_LT(rowsApart, 0.12);
    EXPECT_GT(overlap, 0.65);
}

} // namespace
