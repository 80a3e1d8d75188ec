/*
 * Draws the parts of the video frame as images and writes each one as a raw pixel file, returned
 * with its place in the frame. Text takes one path: a spec is laid out, painted over a blurred
 * shadow in a tight image, and written. Calls have an order: fitRows() sets the commentary row
 * heights, fit() then sizes the ayah into the space left, and ayah() and page() take that same fit
 * so that they line up. The footer and the backdrops do not depend on those steps.
 */
#include "features/ayah_video/ayah_video_painter.h"

#include "base/atomic_file.h"
#include "mushafcore/quran_getters.h"
#include "mushafcore/ui/tool_widgets.h"

#include <QDir>
#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QRegularExpression>
#include <QTextLayout>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace zorva {

namespace {

// The commentary and footer family, as the cards name it.
const QString kVideoSansFamily = QStringLiteral("Cairo");

// Layout and painting must get the same spec, since painting reads maxWidth and maxLines again to
// place the lines.
struct VideoTextSpec {
    QString text;
    QFont font;
    double lineFactor = 0; // 0: the font's own line height
    Qt::LayoutDirection direction = Qt::RightToLeft;
    int maxLines = 0; // 0: unlimited
    double maxWidth = 0;
    QColor color;
    QList<QTextLayout::FormatRange> formats;
};

// Move-only, because it owns its QTextLayout, which cannot be copied.
struct LaidVideoText {
    std::unique_ptr<QTextLayout> layout;
    double width = 0;  // the unwrapped width, capped at the style's width
    double height = 0; // of the lines shown
    int lines = 0;     // all the lines the text needs
    bool fits = true;
};

// Lays out the whole text even past maxLines, which is how it learns whether the text fits. With
// five lines needed and three allowed, height covers three, lines is 5 and fits is false.
LaidVideoText layOutVideoText(const VideoTextSpec& spec)
{
    LaidVideoText laid;
    laid.layout = std::make_unique<QTextLayout>(spec.text, spec.font);
    QTextOption option(Qt::AlignHCenter);
    option.setTextDirection(spec.direction);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    laid.layout->setTextOption(option);
    laid.layout->setFormats(spec.formats);
    // One fixed height for all lines, whatever glyphs they hold: a 40 px font with a factor of 1.5
    // gets 60 px lines.
    const double lineHeight
        = spec.lineFactor > 0 ? spec.font.pixelSize() * spec.lineFactor : QFontMetricsF(spec.font).height();
    double natural = 0;
    laid.layout->beginLayout();
    for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
        line.setLineWidth(spec.maxWidth);
        // The extra height of a tall line is shared above and below the glyphs.
        line.setPosition(QPointF(0, laid.lines * lineHeight + (lineHeight - line.height()) / 2));
        natural += line.naturalTextWidth();
        ++laid.lines;
    }
    laid.layout->endLayout();
    const int shown = spec.maxLines > 0 ? std::min(laid.lines, spec.maxLines) : laid.lines;
    laid.fits = spec.maxLines <= 0 || laid.lines <= spec.maxLines;
    laid.height = shown * lineHeight;
    // Wrapped lines are centred in the full width, so they need all of it; a single line needs
    // just its own width.
    laid.width = laid.lines > 1 ? spec.maxWidth : std::min(natural, spec.maxWidth);
    return laid;
}

// Three box passes a way come close to a Gaussian blur of this radius.
void blurVideoShadow(QImage& image, int radius)
{
    // Expects four bytes a pixel with premultiplied alpha, so that averaging the channels
    // separately does not bring in colour from transparent pixels.
    if (radius < 1 || image.isNull())
        return;
    const int w = image.width();
    const int h = image.height();
    std::vector<int> line;
    // Blurs `count` lines of `length` pixels. `at` turns an index pair into a pixel address, so
    // the same code serves rows and columns. Each line is copied first, because the sums need
    // values that the loop has already overwritten.
    const auto pass = [&](int count, int length, auto at) {
        line.assign(size_t(length) * 4, 0);
        for (int index = 0; index < count; ++index) {
            for (int i = 0; i < length; ++i) {
                const uchar* px = at(index, i);
                for (int c = 0; c < 4; ++c)
                    line[size_t(i) * 4 + c] = px[c];
            }
            for (int c = 0; c < 4; ++c) {
                // The window around pixel 0. Pixels beyond the edge count as 0 while the divisor
                // stays the same, so ink fades towards the border.
                int sum = 0;
                for (int i = -radius; i <= radius; ++i)
                    sum += (i >= 0 && i < length) ? line[size_t(i) * 4 + c] : 0;
                for (int i = 0; i < length; ++i) {
                    // At radius 9 the divisor is 19: a lone value of 190 becomes 10 in each of 19
                    // pixels.
                    at(index, i)[c] = uchar(sum / (2 * radius + 1));
                    // The window slides by one: the pixel leaving on the left is subtracted and
                    // the one entering on the right added. The cost for a pixel thus does not grow
                    // with the radius.
                    const int out = i - radius;
                    const int in = i + radius + 1;
                    sum -= (out >= 0) ? line[size_t(out) * 4 + c] : 0;
                    sum += (in < length) ? line[size_t(in) * 4 + c] : 0;
                }
            }
        }
    };
    // Three rounds carry ink up to 3 × radius pixels each way, 27 at radius 9. An image's margin
    // has to hold that spread or the shadow is cut off.
    for (int round = 0; round < 3; ++round) {
        pass(h, w, [&](int y, int x) { return image.scanLine(y) + x * 4; });
        pass(w, h, [&](int x, int y) { return image.scanLine(y) + x * 4; });
    }
}

constexpr int kVideoShadowRadius = 9; // three passes: close to a blur radius of 18
constexpr double kVideoShadowDy = 2;

// Paints the laid text at `origin` (the top-left of its box of `boxWidth`) with its shadow.
void paintVideoText(QImage& target, const LaidVideoText& laid, const VideoTextSpec& spec, QPointF origin,
                    const QColor& shadow, double opacity = 1)
{
    // The layout centres its lines in maxWidth, but the image is only as wide as the text. With
    // 900 and 500 the drawing starts 200 px further left, which puts the glyphs exactly at
    // `origin`.
    const QPointF drawAt(origin.x() - (spec.maxWidth - laid.width) / 2, origin.y());
    QImage shade(target.size(), QImage::Format_ARGB32_Premultiplied);
    shade.fill(Qt::transparent);
    {
        // This scope ends the painter before the blur reads and writes the image's bytes.
        QPainter painter(&shade);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setPen(shadow);
        painter.setClipRect(QRectF(0, 0, shade.width(), shade.height()));
        laid.layout->draw(&painter, drawAt + QPointF(0, kVideoShadowDy));
    }
    blurVideoShadow(shade, kVideoShadowRadius);
    QPainter painter(&target);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setOpacity(opacity);
    painter.drawImage(0, 0, shade);
    painter.setPen(spec.color);
    const int shown = spec.maxLines > 0 ? std::min(laid.lines, spec.maxLines) : laid.lines;
    for (int i = 0; i < shown; ++i)
        laid.layout->lineAt(i).draw(&painter, drawAt);
}

// Qt takes whole pixel sizes above zero, so the size is rounded and kept at 1 or more.
QFont videoFont(const QString& family, double size, int weight)
{
    QFont font(family);
    font.setPixelSize(std::max(1, int(std::lround(size))));
    font.setWeight(static_cast<QFont::Weight>(weight));
    return font;
}

QFont quranVideoFont(double size) { return mushafcore::tools::quranFont(size); }

// paginate(), fitRows() and page() share this spec, so a page is painted just as it was measured.
VideoTextSpec pageSpec(AyahVideoCommentary kind, const QString& text, const QColor& color)
{
    VideoTextSpec spec;
    spec.text = text;
    spec.font = videoFont(kVideoSansFamily, AyahVideoPainter::kPageSize, 600);
    spec.lineFactor = AyahVideoPainter::kPageLineHeight;
    spec.direction = kind == AyahVideoCommentary::english ? Qt::LeftToRight : Qt::RightToLeft;
    spec.maxLines = AyahVideoPainter::kPageMaxLines;
    spec.maxWidth = AyahVideoPainter::kPageWidth;
    spec.color = color;
    return spec;
}

VideoTextSpec footerSpec(const QString& text, double size, const QColor& color)
{
    VideoTextSpec spec;
    spec.text = text;
    spec.font = videoFont(kVideoSansFamily, size, 600);
    spec.maxLines = 1;
    spec.maxWidth = AyahVideoPainter::kPageWidth;
    // Fades the text to 0.88 of its own alpha, the same opacity the footer gives the logo.
    QColor faded = color;
    faded.setAlphaF(color.alphaF() * 0.88f);
    spec.color = faded;
    return spec;
}

// A side of 0 would make a null image that cannot be painted on, hence the minimum of 1.
QImage transparentVideoLayer(int width, int height)
{
    QImage image(std::max(1, width), std::max(1, height), QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

// A chosen colour replaces the text colour alone; the shadow still follows lightText. Its alpha is
// 158 of 255 behind light text and 140 behind dark text.
AyahVideoInk AyahVideoInk::of(bool lightText, std::optional<QColor> color)
{
    AyahVideoInk ink;
    ink.lightText = lightText;
    ink.color = color ? *color : (lightText ? QColor(Qt::white) : QColor::fromRgba(0xFF111111));
    ink.shadow = lightText ? QColor(0, 0, 0, int(std::lround(0.62 * 255))) : QColor(255, 255, 255, int(std::lround(0.55 * 255)));
    return ink;
}

// No row is measured yet: until fitRows() runs, each commentary row counts as 0 high.
AyahVideoPainter::AyahVideoPainter(QString numberFamily, QList<AyahVideoCommentary> commentaries, QString folder,
                                   AyahVideoInk ink)
    : m_numberFamily(std::move(numberFamily))
    , m_commentaries(std::move(commentaries))
    , m_folder(std::move(folder))
    , m_ink(std::move(ink))
{
}

// Halves go away from zero: 2.5 becomes 3 and -2.5 becomes -3.
int AyahVideoPainter::nearest(double v) { return int(std::round(v)); }

namespace {

VideoTextSpec ayahSpecFor(const QString& text, std::optional<int> number, double size, const QString& numberFamily,
                          const QColor& color)
{
    VideoTextSpec spec;
    spec.text = text;
    spec.font = quranVideoFont(size);
    spec.lineFactor = AyahVideoPainter::kAyahLineHeight;
    spec.direction = Qt::RightToLeft;
    spec.maxWidth = AyahVideoPainter::kAyahWidth;
    spec.color = color;
    // The number follows the text after a space and gets a font of its own. For a text of 10
    // UTF-16 units the range starts at 11. An unnumbered text, the basmala, gets neither.
    if (number) {
        const QString digits = mushafcore::convertMushafNumbers(QString::number(*number));
        spec.text = text + QLatin1Char(' ') + digits;
        QTextLayout::FormatRange range;
        range.start = int(text.size() + 1);
        range.length = int(digits.size());
        // Only the family name is taken from the returned font, so the size of 10 has no effect on
        // the result.
        const QString family = numberFamily == u"ayahNumber" ? mushafcore::tools::familyFont(numberFamily, 10).family()
                                                               : numberFamily;
        range.format.setFont(videoFont(family, size * 1.05, 400));
        spec.formats.append(range);
    }
    return spec;
}

} // namespace

// Fills each page with as many words as fit before starting the next. Runs of white space become
// single spaces, and blank text gives no pages.
QList<QString> AyahVideoPainter::paginate(AyahVideoCommentary kind, const QString& text) const
{
    const QStringList words = text.trimmed().split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts);
    QList<QString> pages;
    const auto fits = [&](qsizetype from, qsizetype to) {
        return layOutVideoText(pageSpec(kind, words.mid(from, to - from).join(QLatin1Char(' ')), m_ink.color)).fits;
    };
    qsizetype i = 0;
    while (i < words.size()) {
        // A page takes at least one word, even one too long to fit; otherwise the loop would not
        // advance.
        qsizetype lo = i + 1;
        qsizetype hi = words.size();
        while (lo < hi) {
            // Rounding up is needed: with lo = 6 and hi = 7, rounding down would test 6 again and
            // the search would not end. For 10 words of which 6 fit, it tries 6, 8 and 7 and
            // settles on 6.
            const qsizetype mid = (lo + hi + 1) / 2;
            if (fits(i, mid))
                lo = mid;
            else
                hi = mid - 1;
        }
        pages.append(words.mid(i, lo - i).join(QLatin1Char(' ')));
        i = lo;
    }
    return pages;
}

// Replaces the earlier heights. A row is as high as the tallest page of its kind, so the ayah
// above does not shift when a shorter page follows.
void AyahVideoPainter::fitRows(const std::map<AyahVideoCommentary, QList<QString>>& pagesByKind)
{
    m_rows.clear();
    for (const auto& [kind, pages] : pagesByKind) {
        double tallest = 0;
        for (const QString& page : pages)
            tallest = std::max(tallest, layOutVideoText(pageSpec(kind, page, m_ink.color)).height);
        m_rows[kind] = tallest;
    }
}

double AyahVideoPainter::rowHeight(AyahVideoCommentary kind) const
{
    const auto found = m_rows.find(kind);
    return found == m_rows.end() ? 0 : found->second;
}

// A gap is counted for each requested kind, even one whose row is 0 high; page() steps down by the
// same sum.
double AyahVideoPainter::rowsHeight() const
{
    double height = 0;
    for (AyahVideoCommentary kind : m_commentaries)
        height += rowHeight(kind) + kRowGap;
    return height;
}

// Steps down by 2 from the largest size until the ayah fits beside the rows. It stops at size 1
// even if the text is still too tall, and the height returned is the real one in both cases.
AyahVideoFit AyahVideoPainter::fit(const QString& text, std::optional<int> number) const
{
    const double room = std::max(kBlockHeight - rowsHeight(), 0.0);
    double size = kAyahMaxSize;
    double height = layOutVideoText(ayahSpecFor(text, number, size, m_numberFamily, m_ink.color)).height;
    while (size > 1 && height > room) {
        size = std::max(size - 2, 1.0);
        height = layOutVideoText(ayahSpecFor(text, number, size, m_numberFamily, m_ink.color)).height;
    }
    return {size, height};
}

// Ayah and rows are centred as one block: with 400 for the ayah and 200 for the rows, it starts
// 300 above kCentreY.
double AyahVideoPainter::blockTop(const AyahVideoFit& fit) const { return kCentreY - (fit.height + rowsHeight()) / 2; }

PaintedLayer AyahVideoPainter::ayah(const QString& text, std::optional<int> number, const AyahVideoFit& fit)
{
    const VideoTextSpec spec = ayahSpecFor(text, number, fit.fontSize, m_numberFamily, m_ink.color);
    const LaidVideoText laid = layOutVideoText(spec);
    QImage image = transparentVideoLayer(int(std::ceil(laid.width + 2 * kMargin)), int(std::ceil(laid.height + 2 * kMargin)));
    paintVideoText(image, laid, spec, QPointF(kMargin, kMargin), m_ink.shadow);
    // The margin is taken off again, so the text itself starts at the block's top and just the
    // shadow reaches above it.
    return write(image, nearest((kFrameWidth - image.width()) / 2.0), nearest(blockTop(fit) - kMargin));
}

PaintedLayer AyahVideoPainter::page(AyahVideoCommentary kind, const QString& text, const AyahVideoFit& fit)
{
    const VideoTextSpec spec = pageSpec(kind, text, m_ink.color);
    const LaidVideoText laid = layOutVideoText(spec);
    QImage image = transparentVideoLayer(int(std::ceil(laid.width + 2 * kMargin)), int(std::ceil(laid.height + 2 * kMargin)));
    paintVideoText(image, laid, spec, QPointF(kMargin, kMargin), m_ink.shadow);
    // Walks down the rows in the order of m_commentaries. The second kind starts below the ayah, a
    // gap, the first row's full height and another gap. A page shorter than its row stays at the
    // row's top.
    double rowTop = blockTop(fit) + fit.height;
    for (AyahVideoCommentary each : m_commentaries) {
        rowTop += kRowGap;
        if (each == kind)
            break;
        rowTop += rowHeight(each);
    }
    return write(image, nearest((kFrameWidth - image.width()) / 2.0), nearest(rowTop - kMargin));
}

// Stacks the name, the logo and the credits, each centred in an image as wide as the widest of
// them. An empty name takes no space.
PaintedLayer AyahVideoPainter::footer(const QList<QString>& credits, const QImage& logo, const QString& name)
{
    std::vector<std::pair<VideoTextSpec, LaidVideoText>> lines;
    if (!name.isEmpty()) {
        VideoTextSpec spec = footerSpec(name, 30, m_ink.color);
        LaidVideoText laid = layOutVideoText(spec);
        lines.emplace_back(std::move(spec), std::move(laid));
    }
    std::vector<std::pair<VideoTextSpec, LaidVideoText>> creditLines;
    for (const QString& credit : credits) {
        VideoTextSpec spec = footerSpec(credit, 20, m_ink.color);
        LaidVideoText laid = layOutVideoText(spec);
        creditLines.emplace_back(std::move(spec), std::move(laid));
    }
    const double logoWidth = logo.isNull() || logo.height() == 0 ? 0 : logo.width() * kLogoHeight / logo.height();
    // The logo's height is counted even when there is no logo, and the painting below skips the
    // same space. A name and two credits add three gaps, one between each pair of the four items.
    double content = kLogoHeight;
    double widest = logoWidth;
    for (const auto* group : {&lines, &creditLines}) {
        for (const auto& [spec, laid] : *group) {
            content += laid.height + kFooterGap;
            widest = std::max(widest, laid.width);
        }
    }
    QImage image = transparentVideoLayer(int(std::ceil(widest + 2 * kMargin)), int(std::ceil(2 * kMargin + content)));
    const double width = image.width();
    const auto centredOrigin = [&](const LaidVideoText& laid, double top) {
        return QPointF((width - laid.width) / 2, top);
    };
    double top = kMargin;
    for (const auto& [spec, laid] : lines) {
        paintVideoText(image, laid, spec, centredOrigin(laid, top), m_ink.shadow);
        top += laid.height + kFooterGap;
    }
    // This painter ends with its block, since paintVideoText() opens its own on the same image.
    if (!logo.isNull()) {
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.setOpacity(0.88);
        painter.drawImage(QRectF((width - logoWidth) / 2, top, logoWidth, kLogoHeight), logo);
    }
    top += kLogoHeight + kFooterGap;
    for (const auto& [spec, laid] : creditLines) {
        paintVideoText(image, laid, spec, centredOrigin(laid, top), m_ink.shadow);
        top += laid.height + kFooterGap;
    }
    // Fixed at the bottom: the content ends at kFooterBottom, so more credits push the footer's
    // top upwards.
    return write(image, nearest((kFrameWidth - width) / 2), nearest(kFooterBottom - content - kMargin));
}

PaintedLayer AyahVideoPainter::gradient()
{
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    QLinearGradient fill(0, 0, 0, kFrameHeight);
    fill.setColorAt(0, kGradientTop);
    fill.setColorAt(1, kGradientBottom);
    painter.fillRect(image.rect(), fill);
    // Ends the painting before write() reads the pixels.
    painter.end();
    return write(image, 0, 0);
}

// Fills the frame completely by cropping, without stretching. Black remains when the picture is
// null, and shows through where it is transparent.
PaintedLayer AyahVideoPainter::still(const QImage& picture)
{
    QImage image(kFrameWidth, kFrameHeight, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::black);
    if (!picture.isNull()) {
        // The largest centred part of the picture in the frame's proportions.
        const double frameAspect = double(kFrameWidth) / kFrameHeight;
        QRectF source(0, 0, picture.width(), picture.height());
        // In a 1080 by 1920 frame, a 2560 by 1920 picture is too wide: the part used is 1080 wide
        // and starts at (2560 - 1080) / 2 = 740. A picture that is too tall loses equal parts at
        // top and bottom.
        if (picture.width() > picture.height() * frameAspect) {
            const double w = picture.height() * frameAspect;
            source = QRectF((picture.width() - w) / 2, 0, w, picture.height());
        } else {
            const double h = picture.width() / frameAspect;
            source = QRectF(0, (picture.height() - h) / 2, picture.width(), h);
        }
        QPainter painter(&image);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(QRectF(0, 0, kFrameWidth, kFrameHeight), picture, source);
    }
    return write(image, 0, 0);
}

// The file holds bare pixels in R, G, B, A order with premultiplied alpha and no header, so the
// size must travel in the returned layer. A 360 by 216 layer takes 360 × 216 × 4 = 311,040 bytes.
PaintedLayer AyahVideoPainter::write(const QImage& image, int x, int y)
{
    const QImage rgba = image.convertToFormat(QImage::Format_RGBA8888_Premultiplied);
    if (rgba.isNull())
        throw std::logic_error("a layer could not be read back");
    QByteArray bytes;
    const qsizetype row = qsizetype(rgba.width()) * 4;
    bytes.reserve(row * rgba.height());
    // Copied line by line, so that the file has exactly width × 4 bytes a row.
    for (int line = 0; line < rgba.height(); ++line)
        bytes.append(reinterpret_cast<const char*>(rgba.constScanLine(line)), row);
    // The counter gives each layer of this painter its own file name.
    const QString path = QDir(m_folder).filePath(QStringLiteral("layer_%1.rgba").arg(m_counter++));
    writeFileAtomic(path, bytes);
    return {path, x, y, rgba.width(), rgba.height()};
}

// Average brightness from 0 to 1 over the middle three fifths each way, where the text mostly
// stands, read at every fourth pixel. A 400 by 300 picture gives 60 × 45 = 2,700 samples.
double ayahVideoPictureLuma(const QImage& picture)
{
    const QImage image = picture.convertToFormat(QImage::Format_RGBA8888);
    const int w = image.width();
    const int h = image.height();
    double sum = 0;
    qint64 samples = 0;
    for (int y = h / 5; y < h - h / 5; y += 4) {
        const uchar* line = image.constScanLine(y);
        for (int x = w / 5; x < w - w / 5; x += 4) {
            const uchar* px = line + x * 4;
            sum += 0.2126 * px[0] + 0.7152 * px[1] + 0.0722 * px[2];
            ++samples;
        }
    }
    // A null picture has no samples and counts as black, which calls for light text.
    return samples == 0 ? 0 : sum / samples / 255;
}

} // namespace zorva
