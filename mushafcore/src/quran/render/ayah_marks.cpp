/*
 * Draws the ayah-end marks and their numbers, either as vector shapes or over a picture.
 * archiveAyahMark looks up the active print once and returns a closure, which later paints the
 * mark and then, for a stopped ayah, the slash on top. Both kinds of mark write the number through
 * arabicIndicDigits and markNumberFont, measure it and shrink it to a width limit. Mark sizes are
 * fractions of the font size, so a mark scales with its text. The cap path and the picture holder
 * are function statics, made on first use and then shared.
 */
#include "quran/render/ayah_marks.h"

#include "mushafcore/mushaf_print_manager.h"
#include "quran/render/decoded_asset_image.h"

#include <QFontMetricsF>
#include <QPainter>

#include <array>
#include <cmath>

namespace mushafcore {

namespace {

// A cubic piece without its start, which is the end of the piece before it, or the top point for
// the first; reordering the table would break the outline.
struct CapSegment {
    QPointF c1, c2, end;
};

// The right half of the cap, from its top point (0, -1) down to (0, -0.4).
const std::array<CapSegment, 21> kCapRight = {{
    {{0.0047, -0.9925}, {0.0172, -0.9708}, {0.028, -0.955}},
    {{0.0388, -0.9392}, {0.048, -0.9222}, {0.065, -0.905}},
    {{0.082, -0.8878}, {0.1042, -0.87}, {0.13, -0.852}},
    {{0.1558, -0.834}, {0.1867, -0.816}, {0.22, -0.797}},
    {{0.2533, -0.778}, {0.2917, -0.7588}, {0.33, -0.738}},
    {{0.3683, -0.7172}, {0.4117, -0.695}, {0.45, -0.672}},
    {{0.4883, -0.649}, {0.5267, -0.6225}, {0.56, -0.6}},
    {{0.5933, -0.5775}, {0.6267, -0.5533}, {0.65, -0.537}},
    {{0.6733, -0.5207}, {0.6808, -0.5162}, {0.7, -0.502}},
    {{0.7192, -0.4878}, {0.7542, -0.4603}, {0.765, -0.452}},
    {{0.7558, -0.448}, {0.7292, -0.437}, {0.71, -0.428}},
    {{0.6908, -0.419}, {0.675, -0.4052}, {0.65, -0.398}},
    {{0.625, -0.3908}, {0.59, -0.3902}, {0.56, -0.385}},
    {{0.53, -0.3798}, {0.4925, -0.3708}, {0.47, -0.367}},
    {{0.4475, -0.3632}, {0.445, -0.3573}, {0.425, -0.362}},
    {{0.405, -0.3667}, {0.3792, -0.379}, {0.35, -0.395}},
    {{0.3208, -0.411}, {0.2792, -0.4458}, {0.25, -0.458}},
    {{0.2208, -0.4702}, {0.2, -0.4695}, {0.175, -0.468}},
    {{0.15, -0.4665}, {0.1217, -0.4562}, {0.1, -0.449}},
    {{0.0783, -0.4418}, {0.0617, -0.4332}, {0.045, -0.425}},
    {{0.0283, -0.4168}, {0.0075, -0.4042}, {0, -0.4}},
}};

QPointF mirrored(QPointF p) { return {-p.x(), p.y()}; }

const QPointF kDefault1421Centre(0.0332, 0.209);

} // namespace

// Shifts each decimal digit by 1584, from '0' (48) to U+0660 (1632), so 12 becomes U+0661 U+0662.
// The number must not be negative, as a minus sign would be shifted too.
QString arabicIndicDigits(int number)
{
    QString digits = QString::number(number);
    for (QChar& c : digits)
        c = QChar(c.unicode() + 1584);
    return digits;
}

// Rounds to whole pixels with a floor of 1, since Qt takes only a positive integer pixel size.
// Text widths follow the rounded size: 45.58 is measured as 46.
QFont markNumberFont(double pixelSize)
{
    QFont font(QStringLiteral("Noto Naskh Arabic"));
    font.setWeight(QFont::Bold);
    font.setPixelSize(std::max(1, static_cast<int>(std::lround(pixelSize))));
    return font;
}

// The pen is 12% of the box's shorter side, held between 2.5 and 4.5: a 40 by 30 box gives 3.6, a
// 10 by 10 box 2.5.
void paintStopSlash(QPainter& painter, const QRectF& box)
{
    const qreal width = std::clamp(0.12 * std::min(box.width(), box.height()), 2.5, 4.5);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xFFE53935u), width, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(box.left() + 0.38 * box.width(), box.top() + 0.82 * box.height()),
                     QPointF(box.left() + 0.62 * box.width(), box.top() + 0.18 * box.height()));
    painter.restore();
}

MarkColours Mushaf1405AyahMark::forPalette(const QColor& accent, const QColor& background, bool classic)
{
    if (classic)
        return {QColor(0xFF907339u), QColor(0xFF5AA160u)};
    // Moves a channel 45% of the way from accent to background, alpha included: 200 towards 100
    // gives 155.
    const auto mix = [](int a, int b) { return static_cast<int>(std::lround(a + (b - a) * 0.45)); };
    return {accent, QColor(mix(accent.red(), background.red()), mix(accent.green(), background.green()),
                           mix(accent.blue(), background.blue()), mix(accent.alpha(), background.alpha()))};
}

const QPainterPath& Mushaf1405AyahMark::cap()
{
    static const QPainterPath path = [] {
        QPainterPath p;
        p.moveTo(0, -1);
        for (const CapSegment& s : kCapRight)
            p.cubicTo(s.c1, s.c2, s.end);
        // Walks the table backwards to climb the left side. A cubic run in reverse swaps its
        // control points and ends where the piece before it ended, so piece 0 returns to the top.
        // Testing before the decrement lets the unsigned index stop after 0.
        for (size_t k = kCapRight.size(); k-- > 0;) {
            const QPointF end = k == 0 ? QPointF(0, -1) : kCapRight[k - 1].end;
            p.cubicTo(mirrored(kCapRight[k].c2), mirrored(kCapRight[k].c1), mirrored(end));
        }
        p.closeSubpath();
        return p;
    }();
    return path;
}

// Starts at 0.86 of the mark's unit s and scales down in proportion when the digits are wider than
// 1.0926 s. At font size 100, s is 53, the size 45.58 and the limit 57.9; digits measuring 80
// would bring the size to about 33. The width returned is the clamped estimate, so paint measures
// again with the rounded font.
std::pair<double, double> Mushaf1405AyahMark::numberSize(double fontSize, int number)
{
    const double s = fontSize * 1.06 / 2;
    double size = 0.86 * s;
    const double width = QFontMetricsF(markNumberFont(size)).horizontalAdvance(arabicIndicDigits(number));
    const double limit = 1.0926 * s;
    if (width > limit)
        size *= limit / width;
    return {std::min(width, limit), size};
}

void Mushaf1405AyahMark::paint(QPainter& painter, QPointF centre, double fontSize, int number, const QColor& ink,
                               const MarkColours& colours)
{
    const double s = fontSize * 1.06 / 2;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(centre);
    // From here lengths are in units of s, pen widths too: the ring's 0.154 stroke about radius
    // 0.684 covers 0.607 to 0.761.
    painter.scale(s, s);
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(colours.ring, 0.154));
    painter.drawEllipse(QPointF(0, 0), 0.684, 0.684);
    for (int half = 0; half < 2; ++half) {
        painter.save();
        // The second pass flips y, so the same drawing gives the lower cap; the save and restore
        // around it keep the flip from reaching the number.
        if (half == 1)
            painter.scale(1, -1);
        painter.fillPath(cap(), colours.cap);
        QPen outline(ink, 0.04, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
        outline.setMiterLimit(8);
        painter.strokePath(cap(), outline);
        painter.setPen(Qt::NoPen);
        painter.setBrush(ink);
        painter.drawEllipse(QPointF(0, -0.658), 0.088, 0.088);
        // The sign turns both the offset and the tilt, which makes the two ellipses mirror images.
        for (int side : {1, -1}) {
            painter.save();
            painter.translate(0.312 * side, -0.579);
            painter.rotate(27.4 * side);
            painter.drawEllipse(QPointF(0, 0), 0.16, 0.025);
            painter.restore();
        }
        painter.restore();
    }
    painter.restore();

    const auto [width, size] = numberSize(fontSize, number);
    const QFont font = markNumberFont(size);
    const QFontMetricsF metrics(font);
    const QString digits = arabicIndicDigits(number);
    const double w = metrics.horizontalAdvance(digits);
    const double h = metrics.height();
    painter.save();
    painter.setFont(font);
    painter.setPen(ink);
    // Drawn after the restore, in unscaled coordinates, or s would enlarge the digits again. The
    // text box is centred across and sits 0.07 s below the centre; drawText takes a baseline,
    // hence the ascent added.
    const QPointF topLeft = centre - QPointF(w / 2, h / 2 - 0.07 * s);
    painter.drawText(QPointF(topLeft.x(), topLeft.y() + metrics.ascent()), digits);
    painter.restore();
}

// One holder for the process: archiveAyahMark starts its load, and paint reads whatever picture it
// has.
DecodedAssetImage& Madinah1421AyahMark::image()
{
    static DecodedAssetImage image(QStringLiteral("packages/mushafcore/assets/images/madinah_1421_ayah_mark.png"));
    return image;
}

// Weighs the linearised channels into a relative luminance; above 0.4, as with white at 1.0, the
// ink becomes near-black. That replacement lies near 0.01, so applying this twice, as
// archiveAyahMark and paint do together, changes nothing more.
QColor Madinah1421AyahMark::numberInk(const QColor& colour)
{
    const auto channel = [](double c) { return c <= 0.03928 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4); };
    const double luminance = 0.2126 * channel(colour.redF()) + 0.7152 * channel(colour.greenF())
        + 0.0722 * channel(colour.blueF());
    return luminance > 0.4 ? QColor(0xFF1C1C1Cu) : colour;
}

void Madinah1421AyahMark::paint(QPainter& painter, QPointF glyphCentre, double baseline, double fontSize,
                                QPointF centreEm, int number, const QColor& ink)
{
    // With no picture neither the mark nor its number is drawn; the closure's slash does not
    // depend on this.
    const std::optional<QImage>& picture = image().image();
    if (!picture)
        return;
    // centreEm is in font sizes with y upwards from the baseline, hence the subtraction. At size
    // 100 the default centre lies 3.32 right of the glyph's centre and 20.9 above the baseline.
    const QPointF centre(glyphCentre.x() + centreEm.x() * fontSize, baseline - centreEm.y() * fontSize);
    // The layout is 220 by 285 units of u, and the picture is stretched to it whatever its pixel
    // size: about 79.3 by 102.8 at font size 100.
    const double u = fontSize * 0.9916 / 275;
    const QRectF target(centre.x() - 110 * u, centre.y() - 142.5 * u, 220 * u, 285 * u);
    painter.save();
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.drawImage(target, *picture);
    const QRectF box(target.left() + 26 * u, target.top() + 94 * u, 166 * u, 120 * u);
    // Picks the size of which 0.568 fills 55% of the number box's height, about 116 u. The same
    // 0.568 sets the baseline below, half that height under the box's centre.
    double c = 120 * u * 0.55 / 0.568;
    const QString digits = arabicIndicDigits(number);
    double width = QFontMetricsF(markNumberFont(c)).horizontalAdvance(digits);
    // The limit is 82% of the box's width, about 136 u. The width is measured again after
    // shrinking because the font rounds to whole pixels, and centring needs the real one.
    if (width > 0.82 * 166 * u) {
        c *= 0.82 * 166 * u / width;
        width = QFontMetricsF(markNumberFont(c)).horizontalAdvance(digits);
    }
    painter.setFont(markNumberFont(c));
    painter.setPen(numberInk(ink));
    painter.drawText(QPointF(box.center().x() - width / 2, box.center().y() + c * 0.568 / 2), digits);
    painter.restore();
}

PackMarkPainter archiveAyahMark(int number, const QString& glyphText, const std::shared_ptr<const ColourFont>& font,
                                double fontSize, const QColor& ink, const MarkColours& colours, bool stopped, int ayahUq)
{
    Q_UNUSED(glyphText);
    Q_UNUSED(font);
    const auto slash = [stopped](QPainter& painter, const QRectF& box) {
        if (stopped)
            paintStopSlash(painter, box);
    };
    // The print is read now, not when painting, so a closure made before a change of print keeps
    // drawing the earlier mark and has to be made anew.
    if (Mushaf1405::instance().activePrint() == MushafPrint::madinah1421) {
        Madinah1421AyahMark::image().load();
        const QPointF centreEm = Mushaf1405::instance().markCentre(ayahUq).value_or(kDefault1421Centre);
        // Captures by value, since the closure outlives this call and its reference arguments.
        return [=](QPainter& painter, const QRectF& box, qreal baseline) {
            Madinah1421AyahMark::paint(painter, box.center(), baseline, fontSize, centreEm, number,
                                       Madinah1421AyahMark::numberInk(ink));
            slash(painter, box);
        };
    }
    // This mark is centred 0.29 of the font size above the baseline: size 100 on baseline 200 puts
    // it at y 171.
    return [=](QPainter& painter, const QRectF& box, qreal baseline) {
        Mushaf1405AyahMark::paint(painter, QPointF(box.center().x(), baseline - 0.29 * fontSize), fontSize, number, ink,
                                  colours);
        slash(painter, box);
    };
}

} // namespace mushafcore
