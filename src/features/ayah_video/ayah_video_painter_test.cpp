#include "features/ayah_video/ayah_video_painter.h"

#include "support/temp_dir.h"

#include <QFile>
#include <QFileInfo>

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
