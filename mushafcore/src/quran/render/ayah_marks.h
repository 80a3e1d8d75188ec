#pragma once
// The ayah-end marks of the pack prints: the 1405 print's mark drawn from vector
// paths with the number in naskh, the 1421 print's from its PNG with the number
// written into it. Each replaces the page font's own mark glyph, which stays in
// the line (transparent) to keep its room.

#include <QColor>
#include <QPainterPath>
#include <QPointF>
#include <QRectF>
#include <QString>

#include <functional>
#include <memory>

class QPainter;

namespace mushafcore {

struct ColourFont;
class DecodedAssetImage;

struct MarkColours {
    QColor cap;
    QColor ring;
    bool operator==(const MarkColours&) const = default;
};

// Paints a mark for the glyph's box in the line and the line's baseline.
using PackMarkPainter = std::function<void(QPainter&, const QRectF& glyphBox, qreal baseline)>;

class Mushaf1405AyahMark {
public:
    static MarkColours forPalette(const QColor& accent, const QColor& background, bool classic);
    // The cap in mark units, built once.
    static const QPainterPath& cap();
    static void paint(QPainter& painter, QPointF centre, double fontSize, int number, const QColor& ink,
                      const MarkColours& colours);
    // Size of the number text and the size it is drawn at, for a mark of font size fs.
    static std::pair<double, double> numberSize(double fontSize, int number);
};

class Madinah1421AyahMark {
public:
    static DecodedAssetImage& image();
    static QColor numberInk(const QColor& colour);
    static void paint(QPainter& painter, QPointF glyphCentre, double baseline, double fontSize, QPointF centreEm,
                      int number, const QColor& ink);
};

// The mark of the active pack print for an ayah (1-based unique number).
PackMarkPainter archiveAyahMark(int number, const QString& glyphText, const std::shared_ptr<const ColourFont>& font,
                                double fontSize, const QColor& ink, const MarkColours& colours, bool stopped, int ayahUq);

QString arabicIndicDigits(int number);
// The slash over a stopped ayah's number, across the box it is painted in.
void paintStopSlash(QPainter& painter, const QRectF& box);
// The naskh face the marks write their numbers in.
QFont markNumberFont(double pixelSize);

} // namespace mushafcore
