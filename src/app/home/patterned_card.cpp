/*
 * Paints a frame and a faint, scheme-coloured pattern beneath a child widget that fills the inside
 * of the border. restyle takes the border colour and the pattern from the scheme, resizeEvent
 * places and masks the child, and paintEvent only draws what restyle stored. Colouring goes pixel
 * by pixel, so the result is kept in one static copy shared by the cards and made again when
 * picture, surface or dark flag differ. The size queries pass the child's answers on, widened by
 * the border.
 */
#include "app/home/patterned_card.h"

#include "theme/app_pictures.h"
#include "theme/zorva_edu_theme.h"
#include "widgets/zorva_style.h"

#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace zorva {

namespace {

// Rounds before clamping, so 254.6 gives 255 and -3.2 gives 0.
int channel(double value)
{
    return std::clamp(int(std::lround(value)), 0, 255);
}

// The last pixels worked out, by value: a pattern is mostly one paper colour with
// a few shades of ink, so each distinct pixel is worked out once instead of once
// for every place it stands.
class PatternPixelMemo {
public:
    // `work` must depend on the pixel alone, and one memo must serve one `work`, since a stored
    // result is returned without asking again.
    template <typename Work>
    QRgb operator()(QRgb pixel, const Work& work)
    {
        // Folds the four bytes into a slot number from 0 to 255. 0xFF102030 and 0xFF302010 both
        // land in slot 0xFF, so the full pixel is compared as well, and a newcomer simply replaces
        // the old entry.
        Slot& slot = m_slots[(pixel ^ (pixel >> 8) ^ (pixel >> 16) ^ (pixel >> 24)) & 0xFF];
        // The flag is needed for pixel 0, which equals the initial `in`: without it a fully
        // transparent pixel would get the initial `out` and never be worked out.
        if (!slot.filled || slot.in != pixel)
            slot = {true, pixel, work(pixel)};
        return slot.out;
    }

private:
    struct Slot {
        bool filled = false;
        QRgb in = 0;
        QRgb out = 0;
    };
    Slot m_slots[256];
};

// The multiply blend of an opaque colour over a picture's pixel (premultiplied):
// out = c × (1 − a) + c × p, and the pixel becomes opaque.
QImage multiplied(const QImage& picture, const QColor& color)
{
    QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const double c[3] = {color.redF(), color.greenF(), color.blueF()};
    const auto blend = [&c](QRgb p) {
        const double a = qAlpha(p) / 255.0;
        const int rgb[3] = {qRed(p), qGreen(p), qBlue(p)};
        int out[3];
        // The picture's channels already carry their alpha, so they are not multiplied by it
        // again. For a surface channel of 204 (c = 0.8), black ink with alpha 51 (a = 0.2) gives
        // 255 × 0.8 × 0.8 = 163, while a transparent or an opaque white pixel gives 204.
        for (int i = 0; i < 3; ++i)
            out[i] = channel(255 * c[i] * (1 - a) + c[i] * rgb[i]);
        return qRgba(out[0], out[1], out[2], 255);
    };
    PatternPixelMemo memo;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = memo(line[x], blend);
    }
    return image;
}

QImage matrixed(const QImage& picture, const ColorMatrix& matrix)
{
    // The matrix works on plain channel values and QColor::fromRgba expects them, so this format
    // is not premultiplied.
    QImage image = picture.convertToFormat(QImage::Format_ARGB32);
    const auto apply = [&matrix](QRgb p) { return matrix.apply(QColor::fromRgba(p)).rgba(); };
    PatternPixelMemo memo;
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = memo(line[x], apply);
    }
    return image;
}

} // namespace

// Each row holds four weights followed by the offset at index 4, and the rows come in the order
// red, green, blue, alpha.
QColor ColorMatrix::apply(const QColor& color) const
{
    const double in[4] = {double(color.red()), double(color.green()), double(color.blue()), double(color.alpha())};
    int out[4];
    for (int row = 0; row < 4; ++row) {
        double sum = m[row * 5 + 4];
        for (int i = 0; i < 4; ++i)
            sum += m[row * 5 + i] * in[i];
        out[row] = channel(sum);
    }
    return QColor(out[0], out[1], out[2], out[3]);
}

ColorMatrix PatternedCard::duotone(const QColor& surface)
{
    // Per channel: value × (surface − base) / 255 + base, so 0 gives the base and
    // 255 gives the surface.
    constexpr double base[3] = {232, 224, 204};
    const double s[3] = {surface.redF() * 255, surface.greenF() * 255, surface.blueF() * 255};
    ColorMatrix matrix;
    for (int i = 0; i < 3; ++i) {
        // A surface darker than the base gives a negative weight. With a surface red of 30 it is
        // (30 - 232) / 255, about -0.79, so 0 gives 232, 128 gives 131 and 255 gives 30.
        matrix.m[i * 5 + i] = (s[i] - base[i]) / 255;
        matrix.m[i * 5 + 4] = base[i];
    }
    matrix.m[3 * 5 + 3] = 1;
    return matrix;
}

QImage PatternedCard::colored(const QImage& picture, const QColor& surface, bool dark)
{
    if (picture.isNull())
        return {};
    return dark ? matrixed(picture, duotone(surface)) : multiplied(picture, surface);
}

namespace {

// The band's cards all draw the same coloured pattern: one copy serves them, made
// again when the scheme (or the packaged picture) changes.
QImage sharedBandPattern(const QColor& surface, bool dark)
{
    struct Made {
        qint64 source = 0;
        QRgb surface = 0;
        bool dark = false;
        QImage image;
    };
    static Made made;
    const QImage source = AppPictures::picture(PatternedCard::kPatternAsset);
    // Copies of a QImage share their cache key, so an unchanged picture is recognised without
    // comparing pixels. A null result is not treated as made, so a picture that was absent is
    // tried again at the next call.
    if (made.image.isNull() || made.source != source.cacheKey() || made.surface != surface.rgba() || made.dark != dark)
        made = {source.cacheKey(), surface.rgba(), dark, PatternedCard::colored(source, surface, dark)};
    return made.image;
}

} // namespace

QColor PatternedCard::ground(const QPalette& palette)
{
    const ZorvaScheme scheme(palette);
    // Uses the same opacity as paintEvent, so the two must change together or the ground no longer
    // matches the painted pattern.
    return ZorvaEduTheme::mix(palette.color(QPalette::Window), scheme.surface, kPatternOpacity);
}

PatternedCard::PatternedCard(QWidget* child, QWidget* parent) : ZorvaThemedWidget(parent), m_child(child)
{
    m_child->setParent(this);
    // In a constructor this call reaches this class's own restyle, so colours and pattern are set
    // before the first paint.
    restyle();
}

void PatternedCard::restyle()
{
    const ZorvaScheme scheme = ZorvaScheme::of(*this);
    m_border = scheme.divider;
    m_pattern = sharedBandPattern(scheme.surface, scheme.dark);
    update();
}

QSize PatternedCard::sizeHint() const
{
    return m_child->sizeHint() + QSize(2 * kBorder, 2 * kBorder);
}

QSize PatternedCard::minimumSizeHint() const
{
    // A widget without a minimum reports -1 for both sides; raising that to 0 first makes the
    // card's minimum 2 × 2.
    return m_child->minimumSizeHint().expandedTo(QSize(0, 0)) + QSize(2 * kBorder, 2 * kBorder);
}

bool PatternedCard::hasHeightForWidth() const
{
    return m_child->hasHeightForWidth();
}

int PatternedCard::heightForWidth(int width) const
{
    const int inner = m_child->heightForWidth(width - 2 * kBorder);
    // A negative answer means that the height does not depend on the width and is passed on as it
    // is. Otherwise, for a card width of 300, the child is asked about 298 and its answer grows by
    // 2.
    return inner < 0 ? inner : inner + 2 * kBorder;
}

void PatternedCard::resizeEvent(QResizeEvent* event)
{
    ZorvaThemedWidget::resizeEvent(event);
    // Inside the border, clipped to the card's corners.
    m_child->setGeometry(rect().adjusted(kBorder, kBorder, -kBorder, -kBorder));
    QPainterPath path;
    // The path is in the child's own coordinates. Its radius is smaller by the border, 19 instead
    // of 20, so that it runs parallel to the frame.
    path.addRoundedRect(QRectF(m_child->rect()), kRadius - kBorder, kRadius - kBorder);
    m_child->setMask(QRegion(path.toFillPolygon().toPolygon()));
}

void PatternedCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    // A pen of width 1 is centred on its path, so the half-pixel inset makes the straight edges
    // cover whole pixels.
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QPainterPath frame;
    frame.addRoundedRect(box, kRadius, kRadius);
    if (!m_pattern.isNull()) {
        // Keeps the clip and the opacity away from the border drawn afterwards.
        painter.save();
        painter.setClipPath(frame);
        // Covers the card, anchored at the middle of its right edge.
        const QSizeF picture = m_pattern.size();
        // The larger ratio leaves no gap. A 600 × 400 picture on a 300 × 400 card has ratios 0.5
        // and 1, so it is drawn at full size from x = -300 and its left half is cut off.
        const double scale = std::max(width() / picture.width(), height() / picture.height());
        const QSizeF drawn = picture * scale;
        const QRectF target(width() - drawn.width(), (height() - drawn.height()) / 2, drawn.width(), drawn.height());
        painter.setOpacity(kPatternOpacity);
        painter.drawImage(target, m_pattern);
        painter.restore();
    }
    painter.setPen(QPen(m_border, kBorder));
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(frame);
}

} // namespace zorva
