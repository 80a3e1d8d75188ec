// Arabic letters told apart only by their dots (ب ت ث ن ي, ش س, ج ح خ, ف ق) must
// keep every dot on screen, in every family the interface draws Arabic with, at
// every size class, drawn the way the screens draw: QPainter::drawText straight
// onto a surface, and through the scaled stage that the home screen lays its
// cards on. Where each dot must be comes from the glyph outlines of the font
// file, not from the renderer under test.

#include "theme/zorva_edu_theme.h"
#include "theme/zorva_fonts.h"
#include "theme/zorva_text_style.h"
#include "widgets/zorva_scaled_stage.h"

#include <QApplication>
#include <QFontInfo>
#include <QGlyphRun>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QRawFont>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <cmath>

namespace zorva {
namespace {

const QString kDottedLetters = QStringLiteral("ب ت ث ن ي ش ج خ ف ق الذين شهر رجب");

struct Face {
    QString family;
    int weight;
};

// The families the interface asks for by name when it draws Arabic, with the
// weights its text styles use; the Thmanyah names reach their stand-in.
const Face kFaces[] = {
    {QStringLiteral("Zain"), 400},
    {QStringLiteral("Zain"), 700},
    {QStringLiteral("Zain"), 800},
    {QStringLiteral("Almarai"), 400},
    {QStringLiteral("Almarai"), 700},
    {QStringLiteral("Almarai"), 800},
    {QStringLiteral("Reem Kufi"), 400},
    {QStringLiteral("Reem Kufi"), 700},
    {QStringLiteral("Cairo"), 400},
    {QStringLiteral("Cairo"), 700},
    {QStringLiteral("Amiri"), 400},
    {QStringLiteral("Amiri"), 700},
    {QString::fromLatin1(ZorvaFonts::kThmanyahDisplay), 400},
    {QString::fromLatin1(ZorvaFonts::kThmanyahText), 700},
};

// Caption, body, title, headline and display sizes of the text styles.
const int kPixelSizes[] = {12, 14, 16, 22, 32, 57};

// A dot of one glyph, in the coordinates of the line the text was laid out on.
struct Dot {
    QRectF box;
    double area = 0;
};

// The small closed shapes of the glyph outlines: the dots (and the hamzas).
QList<Dot> dotsOf(const QString& text, const QFont& font, double* ascent)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    line.setLineWidth(1e6);
    layout.endLayout();
    line.setPosition(QPointF(0, 0));
    *ascent = line.ascent();

    // Well under the square of the font's size: a letter's body is larger.
    const double smallShape = 0.04 * font.pixelSize() * font.pixelSize();
    QList<Dot> dots;
    for (const QGlyphRun& run : layout.glyphRuns()) {
        const QRawFont raw = run.rawFont();
        const QList<quint32> glyphs = run.glyphIndexes();
        const QList<QPointF> positions = run.positions();
        for (int i = 0; i < glyphs.size(); ++i) {
            const QList<QPolygonF> shapes = raw.pathForGlyph(glyphs[i]).toSubpathPolygons();
            for (const QPolygonF& shape : shapes) {
                const QRectF box = shape.boundingRect();
                const double area = box.width() * box.height();
                // Dots are small shapes of their own, whether a part of the
                // letter's glyph or a mark glyph placed on it; a counter inside
                // a letter's body is not one.
                if (area > smallShape || area < 1.0)
                    continue;
                bool inside = false;
                for (const QPolygonF& other : shapes)
                    inside = inside || (&other != &shape && other.boundingRect().contains(box));
                if (!inside)
                    dots.append({box.translated(positions[i]), area});
            }
        }
    }
    return dots;
}

// How much ink lies on the dot's box (grown by a pixel for anti-aliasing), in
// square pixels of full ink.
double inkOver(const QImage& image, const QRectF& box)
{
    const QRect pixels = box.adjusted(-1, -1, 1, 1).toAlignedRect() & image.rect();
    double ink = 0;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            ink += (255 - qGray(image.pixel(x, y))) / 255.0;
    return ink;
}

// Draws the letters as the screens do; `scale` other than 1 draws them on a
// scaled stage, as the home screen's cards are.
class Lettering : public QWidget {
public:
    Lettering(const QFont& font, QPointF baseline) : m_font(font), m_baseline(baseline) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.fillRect(rect(), Qt::white);
        painter.setFont(m_font);
        painter.setPen(Qt::black);
        painter.setLayoutDirection(Qt::RightToLeft);
        painter.drawText(m_baseline, kDottedLetters);
    }

private:
    QFont m_font;
    QPointF m_baseline;
};

struct Drawn {
    QImage image;
    QList<Dot> dots;
    QString family;
};

Drawn draw(const Face& face, int pixels, double scale)
{
    ZorvaTextStyle style;
    style.family = face.family;
    style.size = pixels;
    style.weight = face.weight;
    const QFont font = style.font();

    double ascent = 0;
    const QList<Dot> dots = dotsOf(kDottedLetters, font, &ascent);
    const QPointF baseline(pixels, pixels + ascent);
    const QSize size(pixels * 24, pixels * 4);

    Drawn drawn{QImage(), {}, QFontInfo(font).family()};
    Lettering lettering(font, baseline);
    lettering.resize(size);
    if (scale == 1) {
        drawn.image = lettering.grab().toImage();
    } else {
        ZorvaScaledStage stage;
        stage.resize((QSizeF(size) * scale).toSize() + QSize(2, 2));
        stage.addChild(&lettering);
        stage.place(&lettering, QRectF(QPointF(0, 0), QSizeF(size)));
        stage.setStageScale(scale);
        drawn.image = stage.grab().toImage();
        stage.removeChild(&lettering);
    }
    for (const Dot& dot : dots) {
        const QRectF box = dot.box.translated(baseline.x(), baseline.y() - ascent);
        drawn.dots.append({QRectF(box.topLeft() * scale, box.size() * scale), dot.area * scale * scale});
    }
    return drawn;
}

TEST(ArabicDots, EveryDotOfTheOutlineIsInkedInEveryInterfaceFamily)
{
    ZorvaFonts::registerPackaged();
    for (const Face& face : kFaces) {
        for (const int pixels : kPixelSizes) {
            for (const double scale : {1.0, 0.8}) {
                const Drawn drawn = draw(face, pixels, scale);
                SCOPED_TRACE(QStringLiteral("%1 (drawn with %2) weight %3, %4 px, scale %5")
                                 .arg(face.family, drawn.family)
                                 .arg(face.weight)
                                 .arg(pixels)
                                 .arg(scale)
                                 .toStdString());
                // Every one of the fourteen dotted letters has at least one dot
                // (small sizes leave out the dots below a pixel).
                if (pixels >= 22) {
                    ASSERT_GE(drawn.dots.size(), 14);
                }
                for (const Dot& dot : drawn.dots) {
                    // A dot smaller than a pixel fades into anti-aliasing; above
                    // that, at least a third of its area must carry full ink.
                    if (dot.area < 1.5)
                        continue;
                    EXPECT_GE(inkOver(drawn.image, dot.box), dot.area / 3)
                        << "no dot drawn at " << dot.box.x() << "," << dot.box.y() << " size "
                        << dot.box.width() << "x" << dot.box.height();
                }
            }
        }
    }
}

} // namespace
} // namespace zorva
